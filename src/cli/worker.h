#pragma once
#include "cli/cli_listener.h"
#include "cli/report.h"
#include "pipeline/session.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvessa {

class IniFile;

// How every file of a run is analysed.
struct RunSettings {
    SessionConfig Session;  // the settings as loaded, the line files, the element states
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

// One worker of a run with a session of its own; workers run side by side on threads.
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
    CliListener seen_;
    Session session_;
    std::vector<std::string> startupMessages_;
};

// Enables exactly the elements of `symbols` (matched exactly); the others are disabled. Returns
// the symbols that could not be enabled: unknown ones and elements without lines.
std::vector<std::string> EnableOnly(ElementTable& elements, const std::vector<std::string>& symbols);

}  // namespace orvessa
