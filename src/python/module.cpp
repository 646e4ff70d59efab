// The extension module orvessa._orvessa: the analyses of the pipeline for the Python package
// orvessa, which gives them their Python face. Analyses release the GIL.
#include "base/memory_reuse.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "config/settings_location.h"
#include "elements/line_database.h"
#include "pipeline/file_analyser.h"
#include "pipeline/file_report.h"
#include "python/analyser_pool.h"
#include "python/map_binding.h"
#include "python/python_values.h"
#include "quantification/spectrometer_response.h"
#include "spectrum/wavelength_grid.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace orvessa {

namespace {

// What one analysis hands back, taken while the analyser is borrowed, turned into Python objects
// once the GIL is held again.
struct Outcome {
    // The file name as the analyser's view reports it.
    std::string File;
    // Empty when the analysis succeeded; the signal vectors are filled only then.
    std::string Error;
    std::vector<std::string> Messages;
    std::string Line;
    // Plain vectors rather than numpy arrays, since Collect runs without the GIL.
    Vector WL, Intensity, BackgroundFree, PeakSignal, GridWL, GridSignal, Fitted;
    Vector PeakWL, PeakHeight;
};

// Reads the analyser's view and session while the analyser is still borrowed. On an error it stops
// after the messages and the JSON error line, leaving every signal and peak vector empty.
Outcome Collect(const FileAnalyser& analyser, std::string error)
{
    const FileView view = analyser.View();
    Outcome o;
    o.File = view.File;
    o.Error = std::move(error);
    o.Messages = view.Seen->Messages;
    // A report line for a success and an error line naming the file otherwise, so json_line is
    // always filled.
    o.Line = o.Error.empty() ? JsonReportLine(view) : JsonErrorLine(view.File, o.Error);
    if (!o.Error.empty())
        return o;
    const Session& session = analyser.CurrentSession();
    const Spectrum& s = session.Current();
    o.WL = s.WL;
    o.Intensity = s.Int;
    o.BackgroundFree = s.BackgroundFree;
    o.PeakSignal = s.Peaks;
    o.GridSignal = s.Pseudo;
    // Grid wavelengths are computed point by point for the grid's Dim points.
    const WavelengthGrid grid = session.Grid();
    for (int i = 0; i < grid.Dim; ++i)
        o.GridWL.push_back(grid.WaveLength(i));
    // Fitted stays empty when the session holds no analysis.
    if (session.Analysed())
        o.Fitted = session.Analysis().Fitted;
    // Peak positions and heights go into two parallel vectors of equal length.
    for (const Peak& p : s.PeakList) {
        o.PeakWL.push_back(p.WL);
        o.PeakHeight.push_back(p.Int);
    }
    return o;
}

py::object ErrorText(const std::string& error)
{
    // None for success and the text otherwise, as both open and open_line hand it back.
    return error.empty() ? py::object(py::none()) : py::object(Text(error));
}

// Needs the GIL. signals is an empty dict on error, while peak_wl and peak_height are always
// present and empty on error.
py::dict OutcomeToPython(const Outcome& o)
{
    py::dict d;
    d["file"] = Text(o.File);
    d["error"] = ErrorText(o.Error);
    d["messages"] = Texts(o.Messages);
    d["record"] = RecordOf(o.Line);
    d["json_line"] = o.Line;
    py::dict signals;
    if (o.Error.empty()) {
        signals["wl"] = ToArray(o.WL);
        signals["intensity"] = ToArray(o.Intensity);
        signals["background_free"] = ToArray(o.BackgroundFree);
        signals["peak_signal"] = ToArray(o.PeakSignal);
        signals["grid_wl"] = ToArray(o.GridWL);
        signals["grid_signal"] = ToArray(o.GridSignal);
        signals["fitted"] = ToArray(o.Fitted);
    }
    d["signals"] = signals;
    d["peak_wl"] = ToArray(o.PeakWL);
    d["peak_height"] = ToArray(o.PeakHeight);
    return d;
}

// A plain function for std::all_of, which cannot take the overloaded std::isfinite directly.
bool IsFinite(double x)
{
    return std::isfinite(x);
}

// The analyses of one set of options; its pool lives as long as the longest-lived holder.
class PyAnalyser {
public:
    // Checks the element symbols before anything is read. The settings file's values are overlaid
    // with values, and literal forces literal verdicts. The pool, whose first analyser is built in
    // its constructor, is made without the GIL.
    PyAnalyser(const std::string& lineFolder, const std::string& settingsPath, const py::dict& values,
               std::optional<std::vector<std::string>> elements, bool blackMass, bool literal,
               const std::optional<std::string>& response)
    {
        if (elements)
            CheckElementSymbols(*elements);
        auto states = std::make_unique<IniFile>(settingsPath);
        AnalysisOptions options;
        options.Session.StartSettings = WithValues(ReadSettings(*states), values);
        if (literal)
            options.Session.StartSettings.Verdicts = VerdictMode::Literal;
        options.Session.LineFileFolder = lineFolder;
        options.Elements = std::move(elements);
        options.BlackMass = blackMass;
        if (response)
            options.Session.Response =
                std::make_shared<const SpectrometerResponse>(SpectrometerResponse::Read(*response));
        py::gil_scoped_release unlocked;
        pool_ = std::make_shared<AnalyserPool>(std::move(options), std::move(states));
    }

    py::list StartupMessages() const { return Texts(pool_->StartupMessages()); }
    // For the maps of these options, which share the pool's lines.
    std::shared_ptr<AnalyserPool> Pool() const { return pool_; }

    py::dict Open(const std::string& file)
    {
        Outcome o;
        {
            py::gil_scoped_release unlocked;
            // The lease gives the analyser back when the block ends, before the GIL is taken
            // again; the outcome has copied all it needs by then.
            auto analyser = pool_->Borrow();
            o = Collect(*analyser, analyser->Analyse(file));
        }
        return OutcomeToPython(o);
    }

    // The JSON line, the messages and the error (None when analysed) alone: what a batch writes,
    // without turning the record into Python objects.
    py::tuple OpenLine(const std::string& file)
    {
        // Collects the same line, messages and error as Collect, but skips the signal vectors.
        std::string line, error;
        std::vector<std::string> messages;
        {
            py::gil_scoped_release unlocked;
            auto analyser = pool_->Borrow();
            error = analyser->Analyse(file);
            const FileView view = analyser->View();
            messages = view.Seen->Messages;
            line = error.empty() ? JsonReportLine(view) : JsonErrorLine(file, error);
        }
        return py::make_tuple(line, Texts(messages), ErrorText(error));
    }

    py::dict AnalyseArrays(const std::string& name, py::array_t<double, py::array::c_style | py::array::forcecast> wl,
                           py::array_t<double, py::array::c_style | py::array::forcecast> intensities)
    {
        // Both arrays are C-ordered doubles after forcecast, so count x points values lie
        // contiguous in memory.
        if (wl.ndim() != 1)
            throw py::value_error("the wavelengths are one array of numbers");
        if (intensities.ndim() != 1 && intensities.ndim() != 2)
            throw py::value_error("the intensities are one spectrum or a 2-D array of acquisitions");
        const py::ssize_t points = wl.shape(0);
        // A 1-D array is one acquisition, and a 2-D array holds count acquisitions of points
        // values each. Example: shape (5, 2048) with 2048 wavelengths gives 5 acquisitions.
        const py::ssize_t count = intensities.ndim() == 1 ? 1 : intensities.shape(0);
        const py::ssize_t length = intensities.ndim() == 1 ? intensities.shape(0) : intensities.shape(1);
        if (length != points)
            throw py::value_error("every acquisition needs one intensity per wavelength (" + std::to_string(points) +
                                  "), not " + std::to_string(length));
        const double* w = wl.data();
        const double* v = intensities.data();
        // NaN and infinity in either array raise ValueError before any analyser is borrowed.
        if (!std::all_of(w, w + points, IsFinite) || !std::all_of(v, v + count * points, IsFinite))
            throw py::value_error("the wavelengths and intensities must be finite numbers");
        const Vector wavelengths(w, w + points);
        std::vector<Vector> acquisitions;
        for (py::ssize_t a = 0; a < count; ++a)
            acquisitions.emplace_back(v + a * points, v + (a + 1) * points);
        Outcome o;
        {
            py::gil_scoped_release unlocked;
            auto analyser = pool_->Borrow();
            o = Collect(*analyser, analyser->AnalyseArrays(name, wavelengths, acquisitions));
        }
        return OutcomeToPython(o);
    }

private:
    std::shared_ptr<AnalyserPool> pool_;
};

}  // namespace

}  // namespace orvessa

PYBIND11_MODULE(_orvessa, m)
{
    using orvessa::PyAnalyser;
    m.doc() = "The analyses of Orvessa's pipeline; use the package orvessa.";
    m.def(
        "line_file_folder", [](const std::string& programFolder) { return orvessa::LineFileFolderFor(programFolder); },
        "The line-file folder of the programs in programFolder: elements/ beside them or the installed one.");
    m.def(
        "application_settings_path",
        [](const std::string& programFolder) { return orvessa::ReadOnlySettingsPath(programFolder + "/orvessa"); },
        "The settings file orvessa-cli in programFolder reads.");
    m.def("settings_table", &orvessa::SettingTableForPython,
          "The settings record's keys, keywords, types, defaults, ranges, units, labels and help, in the "
          "settings file's order.");
    m.def("keep_freed_memory", &orvessa::KeepFreedMemoryForReuse,
          "Keeps memory freed in this process for reuse instead of handing it back to the system, as the "
          "programs do: a process that analyses one file after another then takes no fresh pages per file.");
    m.def("check_element_symbols", &orvessa::CheckElementSymbols,
          "Raises ValueError naming the first symbol that is not an element's (symbols are matched exactly).");
    m.def(
        "json_error_line",
        [](const std::string& file, const std::string& message) { return orvessa::JsonErrorLine(file, message); },
        "The JSON line of a file that could not be analysed, as orvessa-cli --json writes it.");
    // Registers Map and MapResultFile before Analyser; a Map takes the pool that Analyser.pool
    // hands out.
    orvessa::AddMapBindings(m);
    py::class_<PyAnalyser>(m, "Analyser")
        .def(py::init<const std::string&, const std::string&, const py::dict&, std::optional<std::vector<std::string>>,
                      bool, bool, const std::optional<std::string>&>(),
             py::arg("line_folder"), py::arg("settings_path"), py::arg("values"), py::arg("elements"),
             py::arg("black_mass"), py::arg("literal"), py::arg("response") = py::none())
        .def_property_readonly("startup_messages", &PyAnalyser::StartupMessages)
        .def_property_readonly("pool", &PyAnalyser::Pool)
        .def("open", &PyAnalyser::Open, py::arg("file"))
        .def("open_line", &PyAnalyser::OpenLine, py::arg("file"))
        .def("analyse_arrays", &PyAnalyser::AnalyseArrays, py::arg("name"), py::arg("wavelengths"),
             py::arg("intensities"));
}
