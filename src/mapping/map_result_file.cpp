/*
 * Writes and reads the HDF5 result file of a map analysis. OpenOrCreate either reopens a file
 * whose source, description, columns and rows match, or creates every dataset up front. WriteRow
 * then fills one row of each quantity, the mask, the damaged list and rows_done, and flushes, so
 * that a row marked done on disk had its values written first. ReadMapResults reads the whole file
 * back. OpenOrCreate, WriteRow, ReadMapResults and the destructor hold Hdf5LibraryLock, and each
 * turns an HDF5 exception into a FileError naming the path.
 */
#include "mapping/map_result_file.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "readers/hdf5_map.h"

#include <H5Cpp.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace orvessa {

namespace {

// Dataset names shared by the writer and by ReadMapResults, which treats a missing rows_done as
// "not a result file".
constexpr const char* kMask = "mask";
constexpr const char* kDamaged = "damaged";
constexpr const char* kRowsDone = "rows_done";

// Falls back to a fixed text so that an error message never ends in an empty reason.
std::string Detail(const H5::Exception& e)
{
    const std::string text = e.getDetailMsg();
    return text.empty() ? "the HDF5 library gave no reason" : text;
}

// A fixed-length string type sized to the value; an empty value still gets one byte, since a
// string type of size zero cannot be made. An existing attribute of the name is removed first,
// because createAttribute does not replace one.
void WriteText(H5::H5Object& object, const std::string& name, const std::string& value)
{
    const H5::StrType type(H5::PredType::C_S1, value.empty() ? 1 : value.size());
    if (object.attrExists(name))
        object.removeAttr(name);
    H5::Attribute attribute = object.createAttribute(name, type, H5::DataSpace(H5S_SCALAR));
    attribute.write(type, value);
}

// A missing attribute reads as "". Reading with the attribute's own string type brings back the
// whole fixed length that WriteText gave it.
std::string ReadText(const H5::H5Object& object, const std::string& name)
{
    if (!object.attrExists(name))
        return {};
    const H5::Attribute attribute = object.openAttribute(name);
    std::string value;
    attribute.read(attribute.getStrType(), value);
    return value;
}

// Stored as little-endian 32-bit, converted from the native int. There is no removal of an earlier
// attribute, so this is only called on a newly created file.
void WriteInt(H5::H5Object& object, const std::string& name, int value)
{
    H5::Attribute attribute = object.createAttribute(name, H5::PredType::STD_I32LE, H5::DataSpace(H5S_SCALAR));
    attribute.write(H5::PredType::NATIVE_INT, &value);
}

// A missing attribute reads as 0, so a file without "columns" or "rows" fails the size check in
// OpenOrCreate unless the layout is empty too.
int ReadInt(const H5::H5Object& object, const std::string& name)
{
    int value = 0;
    if (object.attrExists(name))
        object.openAttribute(name).read(H5::PredType::NATIVE_INT, &value);
    return value;
}

void WriteVector(H5::H5File& file, const char* name, const Vector& values)
{
    const hsize_t n = values.size();
    H5::DataSet set = file.createDataSet(name, H5::PredType::IEEE_F64LE, H5::DataSpace(1, &n));
    set.write(values.data(), H5::PredType::NATIVE_DOUBLE);
}

// A missing dataset gives an empty vector, as for a map without positions; a zero-length one skips
// the read.
Vector ReadVector(const H5::H5File& file, const char* name)
{
    if (!file.nameExists(name))
        return {};
    const H5::DataSet set = file.openDataSet(name);
    Vector values(static_cast<size_t>(set.getSpace().getSimpleExtentNpoints()));
    if (!values.empty())
        set.read(values.data(), H5::PredType::NATIVE_DOUBLE);
    return values;
}

// The quantities as one text, a line each: subject, measure and unit separated by tabs.
std::string QuantityList(const MapQuantities& quantities)
{
    std::string text;
    for (const MapQuantity& q : quantities)
        text += q.Subject + '\t' + q.Measure + '\t' + q.Unit + '\n';
    return text;
}

// Undoes QuantityList: "Fe\tline_intensity\tcounts nm" gives Subject "Fe", Measure
// "line_intensity", Unit "counts nm". Missing fields stay empty, and a line with an empty subject
// is dropped.
MapQuantities ParseQuantityList(const std::string& text)
{
    MapQuantities quantities;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        MapQuantity q;
        std::getline(fields, q.Subject, '\t');
        std::getline(fields, q.Measure, '\t');
        std::getline(fields, q.Unit, '\t');
        if (!q.Subject.empty())
            quantities.push_back(q);
    }
    return quantities;
}

// Variable-length C strings, used both to write and to read the damaged list.
H5::StrType VariableText()
{
    return H5::StrType(H5::PredType::C_S1, H5T_VARIABLE);
}

// Selects a 1 x columns block at (row, 0) and writes a flat buffer of columns values into it; row
// 3 of a 200-column map gives start {3, 0} and count {1, 200}. The caller must pass a buffer of at
// least columns values in memoryType.
void WriteRowOf(H5::DataSet& set, int row, int columns, const H5::PredType& memoryType, const void* data)
{
    H5::DataSpace fileSpace = set.getSpace();
    const hsize_t start[2] = {static_cast<hsize_t>(row), 0};
    const hsize_t count[2] = {1, static_cast<hsize_t>(columns)};
    fileSpace.selectHyperslab(H5S_SELECT_SET, count, start);
    const hsize_t n = static_cast<hsize_t>(columns);
    set.write(data, memoryType, H5::DataSpace(1, &n), fileSpace);
}

}  // namespace

// Quantities are in the order of the quantities given to OpenOrCreate, which is also the order of
// the blocks in MapRowResult.Values. RowsDone is the in-memory copy of rows_done, so RowDone needs
// no HDF5 call.
struct MapResultFile::Impl {
    H5::H5File File;
    std::vector<H5::DataSet> Quantities;
    H5::DataSet Mask;
    H5::DataSet Damaged;
    H5::DataSet RowsDoneSet;
    std::vector<uint8_t> RowsDone;
    int Columns = 0;
    std::string Path;
};

MapResultFile::MapResultFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Closing the handles calls into HDF5, so the reset happens under the library lock.
MapResultFile::~MapResultFile()
{
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    impl_.reset();
}

std::unique_ptr<MapResultFile> MapResultFile::OpenOrCreate(const std::string& path, const MapLayout& layout,
                                                           const MapQuantities& quantities,
                                                           const std::string& description)
{
    QuietHdf5Library();
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    auto impl = std::make_unique<Impl>();
    impl->Columns = layout.Columns;
    impl->Path = path;
    // Only the file name is compared, so the same map read from another folder still matches.
    const std::string source = NameWithoutFolder(layout.FileName);
    const hsize_t dims[2] = {static_cast<hsize_t>(layout.Rows), static_cast<hsize_t>(layout.Columns)};
    try {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            // An existing file that is not HDF5 is refused rather than truncated.
            if (!H5::H5File::isHdf5(path.c_str()))
                throw FileError(path + " is there and is not a map's result file; remove it or write to another file");
            impl->File = H5::H5File(path, H5F_ACC_RDWR);
            const std::string theirs = ReadText(impl->File, "description");
            // All four must match before the results are reused. The quantity list is not
            // compared, but each quantity's dataset is opened by path, and a missing one throws an
            // H5 exception that becomes the FileError below.
            if (ReadText(impl->File, "source") != source || theirs != description ||
                ReadInt(impl->File, "columns") != layout.Columns || ReadInt(impl->File, "rows") != layout.Rows)
                throw FileError(path + " holds the results of " + ReadText(impl->File, "source") + " (" + theirs +
                                "), not of " + source + " (" + description + "); remove it or write to another file");
            for (const MapQuantity& q : quantities)
                impl->Quantities.push_back(impl->File.openDataSet(q.Path()));
            impl->Mask = impl->File.openDataSet(kMask);
            impl->Damaged = impl->File.openDataSet(kDamaged);
            impl->RowsDoneSet = impl->File.openDataSet(kRowsDone);
            // The done rows are loaded so that RowDone reports them and a run skips them; the rows
            // check above makes this size match the dataset.
            impl->RowsDone.resize(static_cast<size_t>(layout.Rows));
            impl->RowsDoneSet.read(impl->RowsDone.data(), H5::PredType::NATIVE_UINT8);
            return std::unique_ptr<MapResultFile>(new MapResultFile(std::move(impl)));
        }
        // From here on the file is new: every dataset is made now, so WriteRow only ever writes
        // into existing space.
        impl->File = H5::H5File(path, H5F_ACC_TRUNC);
        WriteText(impl->File, "source", source);
        WriteText(impl->File, "description", description);
        WriteText(impl->File, "quantities", QuantityList(quantities));
        WriteInt(impl->File, "columns", layout.Columns);
        WriteInt(impl->File, "rows", layout.Rows);
        if (!layout.XMicrons.empty())
            WriteVector(impl->File, "x_um", layout.XMicrons);
        if (!layout.YMicrons.empty())
            WriteVector(impl->File, "y_um", layout.YMicrons);
        // One chunk per row makes each WriteRow fill whole chunks. The NaN fill value makes rows
        // never written read back as NaN.
        const H5::DataSpace space(2, dims);
        const hsize_t chunk[2] = {1, dims[1]};
        H5::DSetCreatPropList values;
        values.setChunk(2, chunk);
        const float none = std::nanf("");
        values.setFillValue(H5::PredType::NATIVE_FLOAT, &none);
        H5::LinkCreatPropList links;
        // Lets a path like "maps/Fe/line_intensity" create the maps and maps/Fe groups it needs.
        links.setCreateIntermediateGroup(true);
        for (const MapQuantity& q : quantities) {
            H5::DataSet set = impl->File.createDataSet(q.Path(), H5::PredType::IEEE_F32LE, space, values,
                                                       H5::DSetAccPropList::DEFAULT, links);
            WriteText(set, "unit", q.Unit);
            WriteText(set, "subject", q.Subject);
            WriteText(set, "measure", q.Measure);
            impl->Quantities.push_back(set);
        }
        // No fill value is set, so the mask of unwritten rows holds HDF5's default of zero.
        H5::DSetCreatPropList flags;
        flags.setChunk(2, chunk);
        impl->Mask = impl->File.createDataSet(kMask, H5::PredType::STD_U8LE, space, flags);
        // The damaged list starts with zero entries and no upper bound so WriteRow can extend it;
        // an extendible dataset must be chunked, hence the 256-entry chunk.
        const hsize_t none0 = 0;
        const hsize_t unlimited = H5S_UNLIMITED;
        const hsize_t textChunk = 256;
        H5::DSetCreatPropList texts;
        texts.setChunk(1, &textChunk);
        impl->Damaged = impl->File.createDataSet(kDamaged, VariableText(), H5::DataSpace(1, &none0, &unlimited), texts);
        const hsize_t rows = dims[0];
        // rows_done is written out as zeros and the file flushed, so a run stopped before its
        // first row still leaves a file that reopens.
        impl->RowsDoneSet = impl->File.createDataSet(kRowsDone, H5::PredType::STD_U8LE, H5::DataSpace(1, &rows));
        impl->RowsDone.assign(static_cast<size_t>(layout.Rows), 0);
        impl->RowsDoneSet.write(impl->RowsDone.data(), H5::PredType::NATIVE_UINT8);
        impl->File.flush(H5F_SCOPE_GLOBAL);
    } catch (const H5::Exception& e) {
        throw FileError(path + " cannot be written as a map's result file: " + Detail(e));
    }
    return std::unique_ptr<MapResultFile>(new MapResultFile(std::move(impl)));
}

// A row outside the map reads as not done instead of indexing past the vector.
bool MapResultFile::RowDone(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < impl_->RowsDone.size() && impl_->RowsDone[static_cast<size_t>(row)];
}

int MapResultFile::RowsDone() const
{
    int done = 0;
    for (const uint8_t d : impl_->RowsDone)
        done += d ? 1 : 0;
    return done;
}

// row.Values must hold one block of row.Columns floats per quantity, in Quantities order, and
// row.Damage one text per column. rows_done is written last and the file flushed after, so a
// stopped run never finds a row marked done whose values are missing.
void MapResultFile::WriteRow(const MapRowResult& row)
{
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    try {
        for (size_t q = 0; q < impl_->Quantities.size(); ++q)
            WriteRowOf(impl_->Quantities[q], row.Row, row.Columns, H5::PredType::NATIVE_FLOAT,
                       row.Values.data() + q * static_cast<size_t>(row.Columns));
        // The mask is 1 exactly where a damage text is non-empty; column 5 of row 2 with reason
        // "saturated" is listed as "x=5 y=2: saturated".
        std::vector<uint8_t> mask(static_cast<size_t>(row.Columns), 0);
        std::vector<std::string> reasons;
        for (int c = 0; c < row.Columns; ++c)
            if (!row.Damage[static_cast<size_t>(c)].empty()) {
                mask[static_cast<size_t>(c)] = 1;
                reasons.push_back("x=" + std::to_string(c) + " y=" + std::to_string(row.Row) + ": " +
                                  row.Damage[static_cast<size_t>(c)]);
            }
        WriteRowOf(impl_->Mask, row.Row, row.Columns, H5::PredType::NATIVE_UINT8, mask.data());
        if (!reasons.empty()) {
            // The list grows by the new reasons, which are written after the old ones: with 4
            // stored and 2 new, it is extended to 6 and entries 4 and 5 are selected.
            hsize_t size = static_cast<hsize_t>(impl_->Damaged.getSpace().getSimpleExtentNpoints());
            const hsize_t added = reasons.size();
            const hsize_t grown = size + added;
            impl_->Damaged.extend(&grown);
            H5::DataSpace fileSpace = impl_->Damaged.getSpace();
            fileSpace.selectHyperslab(H5S_SELECT_SET, &added, &size);
            // The pointers stay valid because reasons outlives the write.
            std::vector<const char*> texts;
            for (const std::string& r : reasons)
                texts.push_back(r.c_str());
            impl_->Damaged.write(texts.data(), VariableText(), H5::DataSpace(1, &added), fileSpace);
        }
        impl_->RowsDone[static_cast<size_t>(row.Row)] = 1;
        // Only this row's byte of rows_done is rewritten.
        const uint8_t done = 1;
        H5::DataSpace doneSpace = impl_->RowsDoneSet.getSpace();
        const hsize_t one = 1;
        const hsize_t at = static_cast<hsize_t>(row.Row);
        doneSpace.selectHyperslab(H5S_SELECT_SET, &one, &at);
        impl_->RowsDoneSet.write(&done, H5::PredType::NATIVE_UINT8, H5::DataSpace(1, &one), doneSpace);
        // Flushing after every row keeps the finished rows on disk if the run stops.
        impl_->File.flush(H5F_SCOPE_GLOBAL);
    } catch (const H5::Exception& e) {
        throw FileError(impl_->Path + ": row " + std::to_string(row.Row) + " cannot be written: " + Detail(e));
    }
}

// Reads every quantity listed in the "quantities" attribute as a whole columns x rows grid, row
// after row, along with the mask, rows_done and the damaged texts.
MapResults ReadMapResults(const std::string& path)
{
    QuietHdf5Library();
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    MapResults results;
    try {
        if (!H5::H5File::isHdf5(path.c_str()))
            throw FileError(path + " is not a map's result file (not HDF5)");
        const H5::H5File file(path, H5F_ACC_RDONLY);
        if (!file.nameExists(kRowsDone))
            throw FileError(path + " is not a map's result file (no rows_done)");
        results.Source = ReadText(file, "source");
        results.Description = ReadText(file, "description");
        results.Columns = ReadInt(file, "columns");
        results.Rows = ReadInt(file, "rows");
        results.Quantities = ParseQuantityList(ReadText(file, "quantities"));
        results.XMicrons = ReadVector(file, "x_um");
        results.YMicrons = ReadVector(file, "y_um");
        const size_t cells = static_cast<size_t>(results.Columns) * static_cast<size_t>(results.Rows);
        for (const MapQuantity& q : results.Quantities) {
            std::vector<float> values(cells);
            file.openDataSet(q.Path()).read(values.data(), H5::PredType::NATIVE_FLOAT);
            results.Values.push_back(std::move(values));
        }
        results.Mask.resize(cells);
        file.openDataSet(kMask).read(results.Mask.data(), H5::PredType::NATIVE_UINT8);
        results.RowsDone.resize(static_cast<size_t>(results.Rows));
        file.openDataSet(kRowsDone).read(results.RowsDone.data(), H5::PredType::NATIVE_UINT8);
        const H5::DataSet damaged = file.openDataSet(kDamaged);
        const H5::DataSpace space = damaged.getSpace();
        // HDF5 allocates the variable-length strings; they are copied into std::string, a null
        // entry becoming "", and then given back with vlenReclaim.
        std::vector<char*> texts(static_cast<size_t>(space.getSimpleExtentNpoints()));
        if (!texts.empty()) {
            const H5::StrType type = VariableText();
            damaged.read(texts.data(), type);
            for (char* t : texts)
                results.Damaged.emplace_back(t ? t : "");
            H5::DataSet::vlenReclaim(texts.data(), type, space);
        }
    } catch (const H5::Exception& e) {
        throw FileError(path + " cannot be read as a map's result file: " + Detail(e));
    }
    return results;
}

}  // namespace orvessa
