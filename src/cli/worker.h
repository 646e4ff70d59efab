#pragma once
#include "analysis/element_analysis.h"
#include "cli/report.h"
#include "core/options.h"
#include "elements/element.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class IniFile;

// How every file of a run is analysed.
struct TRunSettings {
    TOptions Options;                   // the settings record as loaded by the main thread
    TOptions DefaultOptions;
    const IniFile* Settings = nullptr;  // element states; only read
    std::optional<std::vector<std::string>> Elements;
    bool BlackMass = false;
    bool Json = false;
    bool Aligned = false;
};

// The output of one file: what goes to standard output and to standard error.
struct TFileOutput {
    std::string Out;
    std::string Err;
    bool Failed = false;
};

// One worker of a run with its own element table and engine. Construct and use it on the thread
// that runs it: the settings record is per thread.
class TCliWorker {
public:
    explicit TCliWorker(const TRunSettings& run);
    TCliWorker(const TCliWorker&) = delete;
    TCliWorker& operator=(const TCliWorker&) = delete;

    // Messages of the element database's start-up, the same for every worker.
    const std::vector<std::string>& StartupMessages() const { return startupMessages_; }

    // Analyses one file as the first one opened after start-up; `inspect`, when given, sees what
    // the file left behind before the outputs are made.
    TFileOutput Analyse(const std::string& file, const std::function<void(const TFileView&)>& inspect = {});

private:
    const TRunSettings& run_;
    TElements elements_;
    TPeriodicTable layout_;
    TElementAnalysis analysis_;
    TOptions startOptions_;
    TOptions startDefaults_;
    std::vector<std::string> startupMessages_;
};

// Enables exactly the elements of `symbols` (matched exactly); the others are disabled. Returns
// the symbols that could not be enabled: unknown ones and elements without lines.
std::vector<std::string> EnableOnly(TElements& elements, const std::vector<std::string>& symbols);
