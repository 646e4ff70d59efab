/*
 * Runs orvessa-cli map in stages. It opens the map source and makes the plan, then analyses rows
 * into a result file that may already hold rows from an earlier run, and prints a summary. Finally
 * it reads the results back to name damaged points and write the optional pictures and table. A
 * failure before the summary ends the command; picture and table failures only set the status to
 * 1.
 */
#include "cli/map_command.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "cli/program_module.h"
#include "mapping/map_picture_module.h"
#include "mapping/map_result_file.h"
#include "mapping/map_run.h"
#include "mapping/map_table.h"
#include "mapping/pixel_analysis.h"
#include "readers/map_source.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace orvessa {

namespace {

// At most this many damaged points are named on the terminal; the result file keeps every one.
constexpr int kNamedDamage = 5;

// Joins subject and measure with '_' and replaces every character other than letters, digits, '_',
// '-' and '.' with '_'. For example, subject "Cu I" with measure "area" gives "Cu_I_area.png".
std::string PictureName(const MapQuantity& q)
{
    std::string name = q.Subject + "_" + q.Measure;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            c = '_';
    return name + ".png";
}

bool WritePictures(const MapResults& results, double step, const std::string& folder, const std::string& exePath,
                   std::ostream& err)
{
    std::error_code error;
    // The error_code overload does not throw, and its result is not checked before the pictures
    // are written.
    std::filesystem::create_directories(folder, error);
    std::string failure;
    const auto entry = ProgramEntry<MapPictureEntry>(exePath, kMapPictureModuleName, kMapPictureEntryName, failure);
    if (entry == nullptr) {
        err << "orvessa-cli map: the pictures were not written: the picture writer cannot be loaded: " << failure
            << '\n';
        return false;
    }
    bool all = true;
    // A failing picture is reported and the loop goes on, so the result is false if any one
    // picture failed.
    for (size_t q = 0; q < results.Quantities.size(); ++q) {
        std::string why;
        MapPictureCall call;
        call.Values = results.Values[q].data();
        call.Columns = results.Columns;
        call.Rows = results.Rows;
        call.ColumnStepMicrons = step;
        call.Title = results.Quantities[q].Label();
        call.Unit = results.Quantities[q].Unit;
        // Status maps hold codes rather than measured values, and the writer is told so through
        // Codes.
        call.Codes = results.Quantities[q].Measure == "status";
        call.Path = (std::filesystem::path(folder) / PictureName(results.Quantities[q])).string();
        call.Error = &why;
        if (!entry(call)) {
            err << "orvessa-cli map: " << call.Path << " was not written: " << why << '\n';
            all = false;
        }
    }
    return all;
}

}  // namespace

std::string DefaultMapResultName(const std::string& map)
{
    std::filesystem::path name = std::filesystem::path(map).filename();
    if (name.empty())  // a folder given with a trailing separator
        name = std::filesystem::path(map).parent_path().filename();
    // stem drops only the last extension: "runs/a.b.h5" gives "a.b-map.h5", and "runs/scan1/"
    // gives "scan1-map.h5".
    return name.stem().string() + "-map.h5";
}

int RunMapCommand(const MapOptions& o, const AnalysisOptions& analysis, int jobs, const std::string& exePath,
                  std::ostream& out, std::ostream& err)
{
    std::unique_ptr<MapSource> source;
    std::unique_ptr<MapPlan> plan;
    // An invalid_argument from opening or planning gives status 2; any other exception gives 1.
    try {
        source = OpenMapSource(o.Map, o.Raster);
        plan = MapPlanOf(analysis, *source, o.Identify, o.Lines, o.Standard);
    } catch (const std::invalid_argument& e) {
        err << "orvessa-cli map: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "orvessa-cli map: " << e.what() << '\n';
        return 1;
    }
    for (const std::string& w : source->Warnings())
        err << "orvessa-cli map: " << w << '\n';
    const MapLayout& layout = source->Layout();
    const std::string resultPath = o.Out.empty() ? DefaultMapResultName(o.Map) : o.Out;
    MapRunSummary summary;
    try {
        // Opening an existing result file lets the run go on from the rows that file already
        // holds.
        const auto store = MapResultFile::OpenOrCreate(resultPath, layout, plan->Quantities(), plan->Description());
        const int doneBefore = store->RowsDone();
        if (doneBefore > 0)
            err << "orvessa-cli map: going on with " << resultPath << ": " << store->RowsDone() << " of " << layout.Rows
                << " rows were done\n";
        MapRunOptions options;
        // Zero jobs means one worker per core; hardware_concurrency may return 0, hence the floor
        // of 1.
        options.Jobs = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Progress is drawn only when stderr is a terminal, since each update rewrites the same
        // line with '\r'.
        const bool terminal = ::isatty(STDERR_FILENO) != 0;
        const auto started = std::chrono::steady_clock::now();
        options.Progress = [&](int done, int total) {
            if (!terminal)
                return;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // Integer percent: row 37 of 200 shows 18 %. std::max guards against a zero total.
            err << "\rorvessa-cli map: row " << done << " of " << total << " (" << (100 * done / std::max(total, 1))
                << " %)";
            if (seconds > 0)
                err << ", " << std::fixed << std::setprecision(0)
                    << static_cast<double>(done - doneBefore) * layout.Columns / seconds << " spectra/s"
                    << std::defaultfloat << std::setprecision(6);
            err << "   " << std::flush;
        };
        summary = RunMap(*source, *plan, *store, options);
        // Ends the progress line so later messages start on a new line.
        if (terminal)
            err << '\n';
    } catch (const std::exception& e) {
        err << "orvessa-cli map: " << e.what() << '\n';
        return 1;
    }
    out << NameWithoutFolder(o.Map) << ": " << layout.Columns << " x " << layout.Rows << " points, " << summary.Spectra
        << " analysed in " << std::fixed << std::setprecision(2) << summary.Seconds << " s";
    if (summary.Seconds > 0 && summary.Spectra > 0)
        out << " (" << std::setprecision(0) << static_cast<double>(summary.Spectra) / summary.Seconds << " spectra/s)";
    out << std::defaultfloat << std::setprecision(6);
    if (summary.RowsSkipped > 0)
        out << ", " << summary.RowsSkipped << " rows done before";
    out << "; " << summary.Damaged << " damaged\n";
    out << "Results: " << resultPath << " (" << plan->Quantities().size() << " maps)\n";

    MapResults results;
    try {
        // Results are read back from the file, so the damaged list, pictures and table also cover
        // rows from earlier runs.
        results = ReadMapResults(resultPath);
    } catch (const std::exception& e) {
        err << "orvessa-cli map: " << e.what() << '\n';
        return 1;
    }
    for (size_t i = 0; i < results.Damaged.size() && i < static_cast<size_t>(kNamedDamage); ++i)
        err << "orvessa-cli map: damaged: " << results.Damaged[i] << '\n';
    // With 8 damaged points, five are named, then "... and 3 more".
    if (results.Damaged.size() > static_cast<size_t>(kNamedDamage))
        err << "orvessa-cli map: ... and " << results.Damaged.size() - kNamedDamage
            << " more damaged points (the result file's \"damaged\" lists them all)\n";
    int status = 0;
    // Picture and table failures set the status to 1 but do not stop the other output.
    if (!o.Png.empty()) {
        if (WritePictures(results, layout.ColumnStep(), o.Png, exePath, err))
            out << "Pictures: " << o.Png << '\n';
        else
            status = 1;
    }
    if (!o.Table.empty()) {
        try {
            WriteMapTable(results, o.Table);
            out << "Table: " << o.Table << '\n';
        } catch (const std::exception& e) {
            err << "orvessa-cli map: " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace orvessa
