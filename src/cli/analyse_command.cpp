/*
 * Runs the command line in two phases. The first parses the arguments and checks the files,
 * folders and element symbols they name, and any std::invalid_argument there becomes a hint and
 * exit status 2. The second reads the settings and hands control to the help, unmix, calibrate,
 * settings report, map, PDF report or batch path, the first that applies; an exception there gives
 * status 1. RunCommandLine then flushes standard output and turns a failed write into a failing
 * status.
 */
#include "cli/analyse_command.h"

#include "base/input_file.h"
#include "base/number_format.h"
#include "base/program_version.h"
#include "cli/batch.h"
#include "cli/calibrate_command.h"
#include "cli/cli_options.h"
#include "cli/formats_command.h"
#include "cli/help_module.h"
#include "cli/map_command.h"
#include "cli/pdf_report.h"
#include "cli/unmix_command.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "config/settings_location.h"
#include "config/settings_report.h"
#include "config/start_up.h"
#include "elements/line_database.h"
#include "pipeline/file_analyser.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// From this many files on, a terminal shows how far the run is.
constexpr size_t kProgressFrom = 2;

// The desktop application beside this program, whose settings file the analyses follow.
constexpr const char* kApplication = "orvessa";

// The settings file of the application, or the one named by --settings; only ever read.
std::unique_ptr<IniFile> OpenSettingsReadOnly(const CliOptions& o, const std::string& exePath)
{
    // A named settings file must pass FileProblem, whose non-empty answer is the reason it cannot
    // be used; the application's own file is not checked here.
    if (!o.SettingsPath.empty()) {
        if (const std::string why = FileProblem(o.SettingsPath); !why.empty())
            throw std::invalid_argument("settings file " + why);
        return std::make_unique<IniFile>(o.SettingsPath);
    }
    // Otherwise the name comes from the program's folder: /opt/o/bin/orvessa-cli gives
    // /opt/o/bin/orvessa, which ReadOnlySettingsPath turns into the file to read.
    return std::make_unique<IniFile>(ReadOnlySettingsPath((fs::path(exePath).parent_path() / kApplication).string()));
}

// A folder name as the line files are looked up in: ending in a separator.
std::string AsFolder(std::string folder)
{
    // For example "db" becomes "db/", while "db/" and the empty string stay as they are.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

namespace {

int RunCommand(int argc, char** argv)
{
    // What this program writes is read by other programs and other machines.
    UseUserLocaleWithInvariantNumbers();

    CliOptions o;
    std::unique_ptr<IniFile> settingsFile;
    try {
        o = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (o.Help) {
            std::cout << *o.Help << (o.Help->ends_with('\n') ? "" : "\n");
            return 0;
        }
        if (o.Version) {
            std::cout << "Orvessa " << ProgramVersion() << '\n';
            return 0;
        }
        if (o.Formats.Requested) {
            std::cout << FormatsText(o.Formats.Html);
            return 0;
        }
        if (o.Files.empty() && !o.ShowSettings && !o.Unmix.Requested && !o.Manual.Requested &&
            !o.CheckUpdate.Requested && !o.Calibrate.Requested && !o.Map.Requested)
            throw std::invalid_argument("no file given");
        if (!o.LineDb.empty()) {
            std::error_code ec;
            // The error_code form returns false for a missing or unreadable path instead of
            // raising filesystem_error, which the usage catch below would not take, so a bad
            // folder stays exit status 2.
            if (!fs::is_directory(o.LineDb, ec))
                throw std::invalid_argument("line-file folder " + o.LineDb + " not found");
        }
        if (o.Elements)
            CheckElementSymbols(*o.Elements);
        // Opened inside the usage phase so a bad --settings file is a usage error; argv[0] is
        // passed only when there is one.
        settingsFile = OpenSettingsReadOnly(o, RunningExecutablePath(argc > 0 ? argv[0] : nullptr));
        // An absent option yields an empty reason, so FileProblem is asked only about names that
        // were given.
        if (const std::string why = o.Calibration.empty() ? "" : FileProblem(o.Calibration); !why.empty())
            throw std::invalid_argument("calibration " + why);
        if (const std::string why = o.Response.empty() ? "" : FileProblem(o.Response); !why.empty())
            throw std::invalid_argument("response " + why);
        // The report covers one file: no file and two files both end here, and the message gives
        // the count.
        if (!o.Report.empty() && o.Files.size() != 1)
            throw std::invalid_argument("--report writes the report of one file, not of " +
                                        std::to_string(o.Files.size()));
    } catch (const std::invalid_argument& e) {
        std::cerr << "orvessa-cli: " << e.what() << "\nRun orvessa-cli --help for the commands and options.\n";
        return 2;
    }

    try {
        RunSettings run;
        const auto warn = [](const std::string& text) { std::cerr << "orvessa-cli: " << text << '\n'; };
        // An unreadable settings file only warns; the run goes on.
        if (const std::string failure = settingsFile->ReadFailure(); !failure.empty())
            warn(failure + "; the default settings are used");
        run.Session.StartSettings = ReadSettings(*settingsFile, {}, warn);
        // These flags can only switch on the literal verdicts and the quantification; leaving them
        // out keeps what the settings file says.
        if (o.Literal)
            run.Session.StartSettings.Verdicts = VerdictMode::Literal;
        if (o.Quantify)
            run.Session.StartSettings.Quantify = true;
        run.Session.LineFileFolder = o.LineDb.empty() ? ProgramLineFileFolder() : AsFolder(o.LineDb);
        // A raw pointer into settingsFile, which lives until RunCommand returns, after every path
        // that uses run.
        run.Session.ElementStates = settingsFile.get();
        // Help, unmix and calibrate return before --calibration and --response are loaded, so
        // those options do not reach them; unmix receives only the merge shift of the settings.
        if (o.Manual.Requested || o.CheckUpdate.Requested)
            return RunHelpCommand(
                {&o, settingsFile.get(), RunningExecutablePath(argc > 0 ? argv[0] : nullptr), &std::cout, &std::cerr});
        if (o.Unmix.Requested)
            return RunUnmix(o.Unmix, run.Session.StartSettings.MergeShift, std::cout, std::cerr);
        if (o.Calibrate.Requested)
            return RunCalibrate(o.Calibrate, run.Session, std::cout, std::cerr);
        if (!o.Calibration.empty())
            run.Session.Calibration = std::make_shared<const CalibrationModel>(ReadCalibration(o.Calibration));
        if (!o.Response.empty()) {
            run.Session.Response = std::make_shared<const SpectrometerResponse>(SpectrometerResponse::Read(o.Response));
            // Only a warning: the response is still loaded and the run continues.
            if (!run.Session.StartSettings.Quantify)
                warn("--response divides the spectra for the quantification, which is off: add --quantify");
        }
        if (o.ShowSettings) {
            std::cout << DescribeSettings(run.Session.StartSettings, settingsFile.get())
                      << "Line files: " << run.Session.LineFileFolder << '\n';
            return 0;
        }
        run.Elements = o.Elements;
        run.BlackMass = o.BlackMass;
        // The map path returns before Json and Aligned are set, so those flags do not reach it.
        if (o.Map.Requested)
            return RunMapCommand(o.Map, run, o.Jobs, RunningExecutablePath(argc > 0 ? argv[0] : nullptr), std::cout,
                                 std::cerr);
        run.Json = o.Json;
        run.Aligned = o.Aligned;
        if (!o.Report.empty())
            return RunPdfReport(o.Files.front(), run, o.Report, RunningExecutablePath(argc > 0 ? argv[0] : nullptr),
                                std::cout, std::cerr);
        // Progress needs at least two files and a terminal on standard error, so a redirected log
        // gets no carriage-return lines.
        const bool progress = o.Files.size() >= kProgressFrom && ::isatty(STDERR_FILENO);
        // RunBatch returns false when any file failed, which gives status 1.
        return RunBatch(o.Files, run, o.Jobs, std::cout, std::cerr, progress) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "orvessa-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

int RunCommandLine(int argc, char** argv)
{
    const int status = RunCommand(argc, argv);
    // Output that could not be written (a full disk, a closed or broken standard output) is a
    // failure, whatever was analysed: a cut record must not pass for a result.
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "orvessa-cli: the output could not be written to standard output"
                  << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
        // A failed status is kept as it is (2 stays 2); only a success turns into 1.
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace orvessa
