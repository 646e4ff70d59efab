#pragma once
#include "analysis/element_analysis.h"
#include "cli/report.h"
#include "config/settings.h"
#include "elements/element.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class IniFile;

// How every file of a run is analysed.
struct RunSettings {
    Settings Options;                   // the settings record as loaded by the main thread
    Settings DefaultOptions;
    const IniFile* StatesFile = nullptr;  // element states; only read
    std::optional<std::vector<std::string>> Elements;
    bool BlackMass = false;
    bool Json = false;
    bool Aligned = false;
};

// The output of one file: what goes to standard output and to standard error.
struct FileOutput {
    std::string Out;
    std::string Err;
    bool Failed = false;
};

// One worker of a run with its own element table and engine. Construct and use it on the thread
// that runs it: the settings record is per thread.
class CliWorker {
public:
    explicit CliWorker(const RunSettings& run);
    CliWorker(const CliWorker&) = delete;
    CliWorker& operator=(const CliWorker&) = delete;

    // Messages of the element database's start-up, the same for every worker.
    const std::vector<std::string>& StartupMessages() const { return startupMessages_; }

    // Analyses one file as the first one opened after start-up; `inspect`, when given, sees what
    // the file left behind before the outputs are made.
    FileOutput Analyse(const std::string& file, const std::function<void(const FileView&)>& inspect = {});

private:
    const RunSettings& run_;
    ElementTable elements_;
    PeriodicTable layout_;
    ElementAnalysis analysis_;
    Settings startOptions_;
    Settings startDefaults_;
    std::vector<std::string> startupMessages_;
};

// Enables exactly the elements of `symbols` (matched exactly); the others are disabled. Returns
// the symbols that could not be enabled: unknown ones and elements without lines.
std::vector<std::string> EnableOnly(ElementTable& elements, const std::vector<std::string>& symbols);
