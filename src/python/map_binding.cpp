/*
 * Gives Python the analysis of maps. A Map opens a map source and builds a plan from an analyser
 * pool's options. It then either analyses a block of rows into an in-memory BlockStore handed back
 * as numpy arrays, or runs the whole map into a result file. A MapResultFile lets a client write
 * such blocks into that file format itself, and read_map_results turns a result file back into
 * arrays. Reading and analysis run without the GIL, and each Map lets one run at a time use its
 * source and keeps its pixel analysers from one block to the next.
 */
#include "python/map_binding.h"

#include "mapping/map_result_file.h"
#include "mapping/map_run.h"
#include "mapping/pixel_analysis.h"
#include "python/analyser_pool.h"
#include "python/python_values.h"
#include "readers/map_source.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace orvessa {

namespace {

// The rows [first, end) of a map in memory, quantity after quantity: one block of a divided map.
class BlockStore : public MapResultStore {
public:
    // values_ starts as NaN so that a point no row writes stays NaN, and damage_ has one empty
    // text per point. Example: 3 quantities, rows 10 to 14 and 100 columns give 3 x 4 x 100 = 1200
    // floats and 400 texts.
    BlockStore(int columns, int first, int end, size_t quantities)
        : columns_(static_cast<size_t>(columns)),
          first_(first),
          rows_(static_cast<size_t>(end - first)),
          values_(quantities * rows_ * columns_, std::nanf("")),
          damage_(rows_ * columns_)
    {
    }
    // A block starts as fresh memory, so it reports each of its rows as not yet done.
    bool RowDone(int) const override { return false; }
    void WriteRow(const MapRowResult& row) override
    {
        // Rows are expected within [first, end); the index is made relative to the block's first
        // row.
        const size_t r = static_cast<size_t>(row.Row - first_);
        // The quantity count is recovered from the buffer size; the max keeps a block of zero rows
        // or columns from dividing by zero.
        const size_t quantities = values_.size() / std::max<size_t>(1, rows_ * columns_);
        // A row's values lie quantity after quantity, columns values each, and quantity q of block
        // row r lands at (q x rows + r) x columns. Example: 4 rows, 100 columns, q = 2 and r = 1
        // give offset 900.
        for (size_t q = 0; q < quantities; ++q)
            std::copy_n(row.Values.begin() + static_cast<std::ptrdiff_t>(q * columns_), columns_,
                        values_.begin() + static_cast<std::ptrdiff_t>((q * rows_ + r) * columns_));
        // Damage texts lie row after row within the block, columns texts per row.
        std::copy(row.Damage.begin(), row.Damage.end(), damage_.begin() + static_cast<std::ptrdiff_t>(r * columns_));
    }
    const std::vector<float>& Values() const { return values_; }
    const std::vector<std::string>& Damage() const { return damage_; }

private:
    size_t columns_;
    int first_;
    size_t rows_;
    std::vector<float> values_;
    std::vector<std::string> damage_;
};

// A Python text as the bytes it stands for (surrogate escapes back to the bytes of a file name).
std::string Bytes(const py::handle& text)
{
    // With surrogateescape, a text decoded from raw file-name bytes turns back into exactly those
    // bytes. On failure the Python error stays set and is rethrown.
    PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (!bytes)
        throw py::error_already_set();
    // Takes ownership of the new reference, so it is released on every path out.
    const py::bytes held = py::reinterpret_steal<py::bytes>(bytes);
    return std::string(held);
}

// Copies into a new C-ordered array of the given shape; values are expected to hold exactly as
// many floats as the shape has elements.
py::array_t<float> FloatArray(const std::vector<float>& values, std::vector<py::ssize_t> shape)
{
    py::array_t<float> array(shape);
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// One dict per quantity, in the order of the list given.
py::list QuantitiesOf(const MapQuantities& quantities)
{
    py::list list;
    for (const MapQuantity& q : quantities) {
        py::dict d;
        d["subject"] = Text(q.Subject);
        d["measure"] = Text(q.Measure);
        d["unit"] = Text(q.Unit);
        d["label"] = Text(q.Label());
        d["path"] = Text(q.Path());
        list.append(d);
    }
    return list;
}

// Zero or a negative count asks for one job per hardware thread. hardware_concurrency may report
// 0, hence at least 1.
int JobsOf(int jobs)
{
    return jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

py::dict SummaryOf(const MapRunSummary& s)
{
    py::dict d;
    d["rows_analysed"] = s.RowsAnalysed;
    d["rows_skipped"] = s.RowsSkipped;
    d["spectra"] = s.Spectra;
    d["damaged"] = s.Damaged;
    d["seconds"] = s.Seconds;
    return d;
}

// A map opened with a plan made from an analyser pool's options (whose lines the plan shares).
class PyMap {
public:
    // Opening the source and building the plan run without the GIL. The pool is held here because
    // the plan shares its lines and must not outlive them.
    PyMap(const std::string& path, std::shared_ptr<AnalyserPool> pool, bool identify, const std::string& lines,
          const std::string& standard, const std::string& raster)
        : pool_(std::move(pool))
    {
        py::gil_scoped_release unlocked;
        source_ = OpenMapSource(path, raster);
        plan_ = MapPlanOf(pool_->Options(), *source_, identify, lines, standard);
    }

    const MapLayout& Layout() const { return source_->Layout(); }
    const MapPlan& Plan() const { return *plan_; }
    py::array_t<double> Wavelengths() const { return ToArray(Layout().Wavelengths); }
    py::array_t<double> XMicrons() const { return ToArray(Layout().XMicrons); }
    py::array_t<double> YMicrons() const { return ToArray(Layout().YMicrons); }
    py::list Quantities() const { return QuantitiesOf(plan_->Quantities()); }
    py::list Warnings() const { return Texts(source_->Warnings()); }

    // Rows [first, end): the values as quantities x rows x columns (NaN where there is none) and
    // the damaged points as (row, column, reason).
    py::dict Analyse(int first, int end, int jobs)
    {
        const MapLayout& layout = Layout();
        // Accepts 0 <= first <= end <= Rows. first == end is an empty block whose values array has
        // zero rows.
        if (first < 0 || end > layout.Rows || first > end)
            throw py::index_error("rows " + std::to_string(first) + " to " + std::to_string(end) +
                                  " are not rows of a map of " + std::to_string(layout.Rows));
        const size_t quantities = plan_->Quantities().size();
        BlockStore store(layout.Columns, first, end, quantities);
        MapRunSummary summary;
        {
            py::gil_scoped_release unlocked;
            // Taken only after the GIL is released, so a thread waiting here does not hold up
            // other Python threads.
            const std::lock_guard<std::mutex> hold(running_);  // the source is read by one run at a time
            MapRunOptions options;
            options.Jobs = JobsOf(jobs);
            options.FirstRow = first;
            options.EndRow = end;
            // The Map's own analysers go with every run, so later blocks reuse those built for
            // earlier ones.
            options.Analysers = &analysers_;
            summary = RunMap(*source_, *plan_, store, options);
        }
        py::list damage;
        // Damage is flattened row by row within the block, so index i is row first + i / columns
        // and column i % columns. Example: 100 columns, first = 10 and i = 250 give (12, 50).
        for (size_t i = 0; i < store.Damage().size(); ++i)
            if (!store.Damage()[i].empty())
                damage.append(py::make_tuple(first + static_cast<int>(i) / layout.Columns,
                                             static_cast<int>(i) % layout.Columns, Text(store.Damage()[i])));
        py::dict d;
        d["first"] = first;
        d["end"] = end;
        // The shape matches the BlockStore layout, quantity after quantity, then row, then column.
        d["values"] = FloatArray(store.Values(), {static_cast<py::ssize_t>(quantities), end - first, layout.Columns});
        d["damage"] = damage;
        d["seconds"] = summary.Seconds;
        return d;
    }

    // The whole map into its result file, as orvessa-cli map writes it (rows done are skipped).
    py::dict Write(const std::string& path, int jobs)
    {
        MapRunSummary summary;
        {
            py::gil_scoped_release unlocked;
            const std::lock_guard<std::mutex> hold(running_);
            // No FirstRow or EndRow is set, so the run takes the options' default range. The file
            // is opened or created under the same lock as the run.
            const auto store = MapResultFile::OpenOrCreate(path, Layout(), plan_->Quantities(), plan_->Description());
            MapRunOptions options;
            options.Jobs = JobsOf(jobs);
            summary = RunMap(*source_, *plan_, *store, options);
        }
        return SummaryOf(summary);
    }

private:
    std::shared_ptr<AnalyserPool> pool_;
    std::unique_ptr<MapSource> source_;
    std::unique_ptr<MapPlan> plan_;
    std::mutex running_;
    std::vector<std::unique_ptr<PixelAnalyser>> analysers_;  // kept from one block of rows to the next
};

// The result file of a map written block by block, by a client that gets the blocks from elsewhere.
class PyResultFile {
public:
    // Takes the shape from the map and opens or creates the file with the map's layout, quantities
    // and description, without the GIL. The map itself is not kept.
    PyResultFile(const std::string& path, const PyMap& map)
        : columns_(map.Layout().Columns), rows_(map.Layout().Rows), quantities_(map.Plan().Quantities().size())
    {
        py::gil_scoped_release unlocked;
        file_ = MapResultFile::OpenOrCreate(path, map.Layout(), map.Plan().Quantities(), map.Plan().Description());
    }

    // Asks the file row by row; raises ValueError once the file is closed.
    std::vector<bool> RowsDone() const
    {
        std::vector<bool> done(static_cast<size_t>(rows_));
        for (int r = 0; r < rows_; ++r)
            done[static_cast<size_t>(r)] = Open().RowDone(r);
        return done;
    }

    // What PyMap::Analyse handed back for rows from `first` on.
    void WriteRows(int first, py::array_t<float, py::array::c_style | py::array::forcecast> values,
                   const py::list& damage)
    {
        // The row count comes from the middle axis. -1 marks an array that is not 3-D, which then
        // fails the shape check.
        const py::ssize_t rows = values.ndim() == 3 ? values.shape(1) : -1;
        if (rows < 0 || values.shape(0) != static_cast<py::ssize_t>(quantities_) || values.shape(2) != columns_)
            throw py::value_error("the values are quantities x rows x columns: " + std::to_string(quantities_) +
                                  " x rows x " + std::to_string(columns_));
        // first + rows may equal rows_ exactly, the end of the map.
        if (first < 0 || first + rows > rows_)
            throw py::index_error("rows from " + std::to_string(first) + " are not rows of a map of " +
                                  std::to_string(rows_));
        std::vector<MapRowResult> results(static_cast<size_t>(rows));
        const float* v = values.data();
        for (py::ssize_t r = 0; r < rows; ++r) {
            MapRowResult& row = results[static_cast<size_t>(r)];
            row.Row = first + static_cast<int>(r);
            row.Columns = columns_;
            // Every point starts undamaged; only the points listed in damage get a reason.
            row.Damage.assign(static_cast<size_t>(columns_), "");
            for (size_t q = 0; q < quantities_; ++q) {
                // Takes quantity q of block row r from the C-ordered array, so each row's values
                // come out quantity after quantity, the layout that BlockStore::WriteRow reads.
                const float* from = v + (static_cast<py::ssize_t>(q) * rows + r) * columns_;
                row.Values.insert(row.Values.end(), from, from + columns_);
            }
        }
        for (const py::handle& item : damage) {
            const auto point = item.cast<py::tuple>();
            // Damage names map rows, so they are made relative to first. A point outside the block
            // raises IndexError before any row is written.
            const int row = point[0].cast<int>() - first, column = point[1].cast<int>();
            if (row < 0 || row >= rows || column < 0 || column >= columns_)
                throw py::index_error("a damaged point outside the rows written");
            // Reasons keep the bytes of their text, as in file names.
            results[static_cast<size_t>(row)].Damage[static_cast<size_t>(column)] = Bytes(point[2]);
        }
        // Open can raise a Python error, so it runs while the GIL is still held; only the writing
        // goes without it.
        MapResultFile& file = Open();
        py::gil_scoped_release unlocked;
        for (const MapRowResult& row : results)
            file.WriteRow(row);
    }

    // Releases the file; every later call but this one raises ValueError.
    void Close() { file_.reset(); }

private:
    MapResultFile& Open() const
    {
        if (!file_)
            throw py::value_error("the result file is closed");
        return *file_;
    }

    int columns_, rows_;
    size_t quantities_;
    std::unique_ptr<MapResultFile> file_;
};

// Reads the file without the GIL, then builds the dict: values as one rows x columns array per
// quantity, the mask as bytes and rows done as booleans.
py::dict ReadResults(const std::string& path)
{
    MapResults r;
    {
        py::gil_scoped_release unlocked;
        r = ReadMapResults(path);
    }
    const std::vector<py::ssize_t> shape{r.Rows, r.Columns};
    py::dict d;
    d["source"] = Text(r.Source);
    d["description"] = Text(r.Description);
    d["columns"] = r.Columns;
    d["rows"] = r.Rows;
    d["x_um"] = ToArray(r.XMicrons);
    d["y_um"] = ToArray(r.YMicrons);
    d["quantities"] = QuantitiesOf(r.Quantities);
    py::list values;
    for (const std::vector<float>& v : r.Values)
        values.append(FloatArray(v, shape));
    d["values"] = values;
    py::array_t<uint8_t> mask(shape);
    std::copy(r.Mask.begin(), r.Mask.end(), mask.mutable_data());
    d["mask"] = mask;
    d["rows_done"] = std::vector<bool>(r.RowsDone.begin(), r.RowsDone.end());
    d["damaged"] = Texts(r.Damaged);
    return d;
}

}  // namespace

// The pool is registered only as an opaque handle held by shared_ptr, so a Map keeps it alive;
// Python gets one from Analyser.pool.
void AddMapBindings(py::module_& m)
{
    py::class_<AnalyserPool, std::shared_ptr<AnalyserPool>>(m, "AnalyserPool",
                                                            "The analysers and lines of one set of options.");
    py::class_<PyMap>(m, "Map")
        .def(py::init<const std::string&, std::shared_ptr<AnalyserPool>, bool, const std::string&, const std::string&,
                      const std::string&>(),
             py::arg("path"), py::arg("pool"), py::arg("identify"), py::arg("lines"), py::arg("standard"),
             py::arg("raster"))
        .def_property_readonly("columns", [](const PyMap& map) { return map.Layout().Columns; })
        .def_property_readonly("rows", [](const PyMap& map) { return map.Layout().Rows; })
        .def_property_readonly("wavelengths", &PyMap::Wavelengths)
        .def_property_readonly("x_um", &PyMap::XMicrons)
        .def_property_readonly("y_um", &PyMap::YMicrons)
        .def_property_readonly("quantities", &PyMap::Quantities)
        .def_property_readonly("description", [](const PyMap& map) { return Text(map.Plan().Description()); })
        .def_property_readonly("warnings", &PyMap::Warnings)
        .def("analyse", &PyMap::Analyse, py::arg("first"), py::arg("end"), py::arg("jobs"))
        .def("write", &PyMap::Write, py::arg("path"), py::arg("jobs"));
    py::class_<PyResultFile>(m, "MapResultFile")
        .def(py::init<const std::string&, const PyMap&>(), py::arg("path"), py::arg("map"))
        .def_property_readonly("rows_done", &PyResultFile::RowsDone)
        .def("write_rows", &PyResultFile::WriteRows, py::arg("first"), py::arg("values"), py::arg("damage"))
        .def("close", &PyResultFile::Close);
    m.def("read_map_results", &ReadResults, py::arg("path"),
          "A map's result file read back: its quantities, values (rows x columns per quantity), mask, rows "
          "done and damaged points.");
}

}  // namespace orvessa
