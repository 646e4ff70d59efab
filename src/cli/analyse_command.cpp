#include "cli/analyse_command.h"

#include "cli/batch.h"
#include "cli/cli_options.h"
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "config/settings_report.h"
#include "config/start_up.h"
#include "base/number_format.h"
#include "config/settings.h"
#include "elements/element.h"

#include <clocale>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Beyond this many files a terminal shows how far the run is.
constexpr size_t kProgressFrom = 10;

void CheckSymbols(const std::vector<std::string>& symbols)
{
    const ElementTable table;  // the compiled-in table only
    for (const std::string& s : symbols) {
        bool known = false;
        for (int i = 0; i < table.Count() && !known; ++i)
            known = table[i].Symbol() == s;
        if (!known)
            throw std::invalid_argument("unknown element symbol '" + s + "' (symbols are matched exactly, e.g. Fe)");
    }
}

// The desktop application beside this program, whose settings file the analyses follow.
constexpr const char* kApplication = "orvessa";

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The settings file of the application, or the one named by --settings; only ever read. Where
// the application would migrate its predecessor's file or seed a new one from the file beside the
// executable, this reads that file in place instead.
void OpenSettingsReadOnly(const CliOptions& o, const std::string& exePath)
{
    if (!o.SettingsPath.empty()) {
        if (!IsFile(o.SettingsPath))
            throw std::invalid_argument("settings file " + o.SettingsPath + " not found");
        SetSettingsFile(std::make_unique<IniFile>(o.SettingsPath));
        return;
    }
    ComputeFixedPaths((fs::path(exePath).parent_path() / kApplication).string());
    std::string path = IniPath;
    const std::string predecessor = HomePath.empty() ? "" : (fs::path(HomePath) / "morv" / "morv.ini").string();
    if (!IsFile(path) && IsFile(predecessor))
        path = predecessor;
    else if (!IsFile(path) && IsFile(ExeIniPath))
        path = ExeIniPath;
    SetSettingsFile(std::make_unique<IniFile>(path));
}

}  // namespace

int RunCommandLine(int argc, char** argv)
{
    // The user's separators for the texts; the C library keeps the decimal point, as at start-up
    // of the application.
    std::setlocale(LC_ALL, "");
    LoadUserNumberFormat();
    std::setlocale(LC_NUMERIC, "C");

    CliOptions o;
    try {
        o = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (o.Help) {
            std::cout << UsageText();
            return 0;
        }
        if (o.Version) {
            std::cout << "Orvessa " << ORVESSA_VERSION << '\n';
            return 0;
        }
        if (o.Files.empty() && !o.ShowSettings)
            throw std::invalid_argument("no file given");
        if (!o.LineDb.empty()) {
            std::error_code ec;
            if (!fs::is_directory(o.LineDb, ec))
                throw std::invalid_argument("line-file folder " + o.LineDb + " not found");
            SetLineFileFolder(o.LineDb);
        }
        if (o.Elements)
            CheckSymbols(*o.Elements);
        OpenSettingsReadOnly(o, RunningExecutablePath(argc > 0 ? argv[0] : nullptr));
    } catch (const std::invalid_argument& e) {
        std::cerr << "orvessa-cli: " << e.what() << "\n\n" << UsageText();
        return 2;
    }

    try {
        if (SettingsFile())
            LoadOptions(*SettingsFile());
        if (o.ShowSettings) {
            std::cout << DescribeSettings() << "Line files: " << LineFileFolder() << '\n';
            return 0;
        }
        RunSettings run;
        run.Options = Options;
        run.DefaultOptions = DefaultOptions;
        run.StatesFile = SettingsFile();
        run.Elements = o.Elements;
        run.BlackMass = o.BlackMass;
        run.Json = o.Json;
        run.Aligned = o.Aligned;
        const bool progress = o.Files.size() >= kProgressFrom && ::isatty(STDERR_FILENO);
        return RunBatch(o.Files, run, o.Jobs, std::cout, std::cerr, progress) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "orvessa-cli: " << e.what() << '\n';
        return 1;
    }
}
