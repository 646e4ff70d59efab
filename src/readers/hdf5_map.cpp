/*
 * Reads and writes spectral maps stored in HDF5. Hdf5MapSource checks the whole layout once in its
 * constructor and keeps the file and the spectra dataset open. Each ReadRow call then copies one
 * row through a hyperslab selection. Hdf5MapWriter creates the same datasets and fills them one
 * WriteRow call at a time. Every call into the library, including the handle closing in the
 * destructors, happens under Hdf5LibraryLock, and QuietHdf5Library runs before the first of them.
 */
#include "readers/hdf5_map.h"

#include "base/errors.h"

#include <H5Cpp.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

namespace orvessa {

namespace {

constexpr const char* kWavelengths = "wavelength";
constexpr const char* kSpectra = "spectra";
constexpr const char* kColumnPositions = "x_um";
constexpr const char* kRowPositions = "y_um";

std::string Detail(const H5::Exception& e)
{
    std::string text = e.getDetailMsg();
    return text.empty() ? "the HDF5 library gave no reason" : text;
}

// A scalar dataspace reports zero dimensions and gives an empty vector; the max with 0 keeps a
// negative count from turning into a huge size_t.
std::vector<hsize_t> Shape(const H5::DataSet& set)
{
    const H5::DataSpace space = set.getSpace();
    std::vector<hsize_t> dims(static_cast<size_t>(std::max(space.getSimpleExtentNdims(), 0)));
    if (!dims.empty())
        space.getSimpleExtentDims(dims.data());
    return dims;
}

std::string ShapeText(const std::vector<hsize_t>& dims)
{
    std::ostringstream text;
    for (size_t i = 0; i < dims.size(); ++i)
        text << (i ? " x " : "") << dims[i];
    return dims.empty() ? "a single value" : text.str();
}

// Only a one-dimensional dataset is read, converted to double; any other shape gives an empty
// vector, which the callers then refuse through the size checks.
Vector ReadVector(const H5::DataSet& set)
{
    const std::vector<hsize_t> dims = Shape(set);
    Vector values(dims.size() == 1 ? dims[0] : 0);
    if (!values.empty())
        set.read(values.data(), H5::PredType::NATIVE_DOUBLE);
    return values;
}

// Keeps string attributes and single integers or floats; arrays and other types are skipped.
// Numbers use the stream's default six significant digits, so 1234567 is kept as "1.23457e+06".
void CollectAttributes(const H5::H5Object& object, const std::string& prefix, std::vector<std::string>& into)
{
    const int count = object.getNumAttrs();
    for (int i = 0; i < count; ++i) {
        const H5::Attribute attribute = object.openAttribute(static_cast<unsigned>(i));
        const std::string name = prefix + attribute.getName();
        if (attribute.getTypeClass() == H5T_STRING) {
            std::string value;
            attribute.read(attribute.getStrType(), value);
            into.push_back(name + "=" + value);
        } else if (attribute.getSpace().getSimpleExtentNpoints() == 1 &&
                   (attribute.getTypeClass() == H5T_FLOAT || attribute.getTypeClass() == H5T_INTEGER)) {
            double value = 0;
            attribute.read(H5::PredType::NATIVE_DOUBLE, &value);
            std::ostringstream text;
            text << value;
            into.push_back(name + "=" + text.str());
        }
    }
}

class Hdf5MapSource : public MapSource {
public:
    // refuse throws FileError, which is not an H5::Exception, so it passes through both catch
    // blocks unchanged; only the library's own errors get the damaged-file message.
    explicit Hdf5MapSource(const std::string& fileName)
    {
        QuietHdf5Library();
        const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
        layout_.FileName = fileName;
        const auto refuse = [&](const std::string& why) {
            throw FileError(fileName + " cannot be read as an HDF5 map: " + why);
        };
        try {
            if (!H5::H5File::isHdf5(fileName.c_str()))
                refuse("it is not an HDF5 file");
            file_ = H5::H5File(fileName, H5F_ACC_RDONLY);
        } catch (const H5::Exception& e) {
            refuse("it cannot be opened (" + Detail(e) + "); it may be truncated or damaged");
        }
        try {
            for (const char* name : {kWavelengths, kSpectra})
                if (!file_.nameExists(name))
                    refuse(std::string("the dataset \"") + name + "\" is missing");
            layout_.Wavelengths = ReadVector(file_.openDataSet(kWavelengths));
            if (layout_.Wavelengths.size() < 2)
                refuse("\"wavelength\" must hold at least 2 values in one dimension");
            // is_sorted with less_equal holds only when each value is strictly above the one
            // before, so 500, 500 is refused; NaN compares false both ways, hence the separate
            // finiteness test.
            if (!std::is_sorted(layout_.Wavelengths.begin(), layout_.Wavelengths.end(), std::less_equal<>()) ||
                !std::all_of(layout_.Wavelengths.begin(), layout_.Wavelengths.end(),
                             [](double w) { return std::isfinite(w); }))
                refuse("\"wavelength\" must rise from one value to the next");
            spectra_ = file_.openDataSet(kSpectra);
            const std::vector<hsize_t> dims = Shape(spectra_);
            // With 100 wavelengths, 2 x 3 x 100 passes while 2 x 3 x 99 or 0 x 3 x 100 is refused.
            if (dims.size() != 3 || dims[2] != layout_.Wavelengths.size() || dims[0] == 0 || dims[1] == 0)
                refuse("\"spectra\" is " + ShapeText(dims) + ", not rows x columns x " +
                       std::to_string(layout_.Wavelengths.size()) + " (the length of \"wavelength\")");
            const H5T_class_t type = spectra_.getTypeClass();
            if (type != H5T_FLOAT && type != H5T_INTEGER)
                refuse("\"spectra\" does not hold numbers");
            const H5::DataType stored = spectra_.getDataType();
            // Only unsigned 16-bit integers take the raw path in ReadRow; every other numeric type
            // is converted to float by the library.
            counts16_ = type == H5T_INTEGER && stored.getSize() == 2 && spectra_.getIntType().getSign() == H5T_SGN_NONE;
            layout_.Rows = static_cast<int>(dims[0]);
            layout_.Columns = static_cast<int>(dims[1]);
            ReadPositions(kColumnPositions, layout_.Columns, layout_.XMicrons, refuse);
            ReadPositions(kRowPositions, layout_.Rows, layout_.YMicrons, refuse);
            // Attributes of the spectra dataset get the "spectra." prefix, so they cannot collide
            // with the file's own.
            CollectAttributes(file_, "", layout_.Properties);
            CollectAttributes(spectra_, "spectra.", layout_.Properties);
        } catch (const H5::Exception& e) {
            refuse(Detail(e) + "; it may be truncated or damaged");
        }
    }

    const MapLayout& Layout() const override { return layout_; }

    // StartRow throws RangeError for a row outside the map before any library call, and sizes
    // into.Intensity to Columns * points, exactly the selection read here.
    void ReadRow(int row, MapRow& into) override
    {
        StartRow(layout_, row, into);
        const size_t points = layout_.Wavelengths.size();
        try {
            const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
            H5::DataSpace fileSpace = spectra_.getSpace();
            // For a 3 x 4 x 100 map and row 2, start {2,0,0} and count {1,4,100} select the 400
            // values of that row.
            const hsize_t start[3] = {static_cast<hsize_t>(row), 0, 0};
            const hsize_t count[3] = {1, static_cast<hsize_t>(layout_.Columns), points};
            fileSpace.selectHyperslab(H5S_SELECT_SET, count, start);
            // A memory space of the selection's own shape lets the library copy whole rows.
            const H5::DataSpace memory(3, count);
            // The library's own conversion of integers is many times slower than the reading:
            // 16-bit counts are read as they are and converted here.
            if (counts16_) {
                // counts_ is kept between calls, so later rows reuse its memory; the copy widens
                // each count to float.
                counts_.resize(into.Intensity.size());
                spectra_.read(counts_.data(), H5::PredType::NATIVE_UINT16, memory, fileSpace);
                std::copy(counts_.begin(), counts_.end(), into.Intensity.begin());
            } else {
                spectra_.read(into.Intensity.data(), H5::PredType::NATIVE_FLOAT, memory, fileSpace);
            }
        } catch (const H5::Exception& e) {
            // The lock guard has already released the lock here. Every spectrum of the row gets
            // the same reason, and MarkDamagedSpectra is skipped.
            std::fill(into.Damage.begin(), into.Damage.end(),
                      "row " + std::to_string(row) + " of " + layout_.FileName + " cannot be read: " + Detail(e));
            return;
        }
        MarkDamagedSpectra(into);
    }

    // Closing handles calls into the library, so they are emptied under the lock instead of by
    // member destruction afterwards.
    ~Hdf5MapSource() override
    {
        const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
        spectra_ = H5::DataSet();
        file_ = H5::H5File();
    }

private:
    template <typename Refuse>
    void ReadPositions(const char* name, int count, Vector& into, Refuse refuse)
    {
        if (!file_.nameExists(name))
            return;
        into = ReadVector(file_.openDataSet(name));
        if (static_cast<int>(into.size()) != count)
            refuse(std::string("\"") + name + "\" holds " + std::to_string(into.size()) + " positions for " +
                   std::to_string(count));
    }

    MapLayout layout_;
    H5::H5File file_;
    H5::DataSet spectra_;
    bool counts16_ = false;  // unsigned 16-bit counts
    std::vector<uint16_t> counts_;
};

}  // namespace

// std::call_once turns off the library's error printing exactly once, even when several threads
// open files together.
void QuietHdf5Library()
{
    static std::once_flag once;
    std::call_once(once, [] { H5::Exception::dontPrint(); });
}

std::mutex& Hdf5LibraryLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<MapSource> OpenHdf5Map(const std::string& fileName)
{
    return std::make_unique<Hdf5MapSource>(fileName);
}

// WriteRow checks rows against the Layout copy; Counts is a reusable uint16 buffer for one row.
struct Hdf5MapWriter::Impl {
    H5::H5File File;
    H5::DataSet Spectra;
    MapLayout Layout;
    MapSampleType Type = MapSampleType::Float32;
    std::vector<uint16_t> Counts;
};

// H5F_ACC_TRUNC replaces any existing file. Chunks of one row each match the one-row hyperslabs of
// WriteRow and ReadRow.
Hdf5MapWriter::Hdf5MapWriter(const std::string& fileName, const MapLayout& layout, MapSampleType type)
    : impl_(std::make_unique<Impl>())
{
    QuietHdf5Library();
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    impl_->Layout = layout;
    impl_->Type = type;
    try {
        impl_->File = H5::H5File(fileName, H5F_ACC_TRUNC);
        const auto writeVector = [&](const char* name, const Vector& values) {
            const hsize_t n = values.size();
            const H5::DataSpace space(1, &n);
            H5::DataSet set = impl_->File.createDataSet(name, H5::PredType::IEEE_F64LE, space);
            set.write(values.data(), H5::PredType::NATIVE_DOUBLE);
        };
        writeVector(kWavelengths, layout.Wavelengths);
        if (!layout.XMicrons.empty())
            writeVector(kColumnPositions, layout.XMicrons);
        if (!layout.YMicrons.empty())
            writeVector(kRowPositions, layout.YMicrons);
        const hsize_t dims[3] = {static_cast<hsize_t>(layout.Rows), static_cast<hsize_t>(layout.Columns),
                                 layout.Wavelengths.size()};
        const hsize_t chunk[3] = {1, dims[1], dims[2]};
        H5::DSetCreatPropList properties;
        properties.setChunk(3, chunk);
        const H5::DataSpace space(3, dims);
        impl_->Spectra = impl_->File.createDataSet(
            kSpectra, type == MapSampleType::Float32 ? H5::PredType::IEEE_F32LE : H5::PredType::STD_U16LE, space,
            properties);
    } catch (const H5::Exception& e) {
        throw FileError(fileName + " cannot be written: " + Detail(e));
    }
}

Hdf5MapWriter::~Hdf5MapWriter()
{
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    impl_.reset();
}

// The check comes before the lock: a row outside 0..Rows-1, or a length other than Columns *
// wavelengths (400 for 4 columns and 100 wavelengths), writes nothing.
void Hdf5MapWriter::WriteRow(int row, const std::vector<float>& intensity)
{
    const MapLayout& layout = impl_->Layout;
    const size_t points = layout.Wavelengths.size();
    if (row < 0 || row >= layout.Rows || intensity.size() != static_cast<size_t>(layout.Columns) * points)
        throw RangeError("row " + std::to_string(row) + " does not fit the map");
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    H5::DataSpace fileSpace = impl_->Spectra.getSpace();
    const hsize_t start[3] = {static_cast<hsize_t>(row), 0, 0};
    const hsize_t count[3] = {1, static_cast<hsize_t>(layout.Columns), points};
    fileSpace.selectHyperslab(H5S_SELECT_SET, count, start);
    const H5::DataSpace memory(3, count);
    if (impl_->Type == MapSampleType::Float32) {
        impl_->Spectra.write(intensity.data(), H5::PredType::NATIVE_FLOAT, memory, fileSpace);
        return;
    }
    // lround rounds half away from zero, then the clamp clips: 12.5 gives 13, -3.6 gives -4 then
    // 0, 70000.2 gives 65535.
    impl_->Counts.resize(intensity.size());
    std::transform(intensity.begin(), intensity.end(), impl_->Counts.begin(),
                   [](float v) { return static_cast<uint16_t>(std::clamp(std::lround(v), 0L, 65535L)); });
    impl_->Spectra.write(impl_->Counts.data(), H5::PredType::NATIVE_UINT16, memory, fileSpace);
}

// The attribute goes on the file itself, so the reader lists it without a prefix; an empty value
// gets a string type of length 1.
void Hdf5MapWriter::SetAttribute(const std::string& name, const std::string& value)
{
    const std::lock_guard<std::mutex> hold(Hdf5LibraryLock());
    const H5::StrType type(H5::PredType::C_S1, value.empty() ? 1 : value.size());
    H5::Attribute attribute = impl_->File.createAttribute(name, type, H5::DataSpace(H5S_SCALAR));
    attribute.write(type, value);
}

}  // namespace orvessa
