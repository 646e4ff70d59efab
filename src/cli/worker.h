#pragma once
#include "cli/report.h"
#include "pipeline/file_analyser.h"

#include <functional>
#include <string>

namespace orvessa {

// How every file of a run is analysed and written.
struct RunSettings : AnalysisOptions {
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
    explicit CliWorker(const RunSettings& run) : run_(run), analyser_(run) {}
    CliWorker(const CliWorker&) = delete;
    CliWorker& operator=(const CliWorker&) = delete;

    // Messages of the element database's start-up, the same for every worker.
    const std::vector<std::string>& StartupMessages() const { return analyser_.StartupMessages(); }

    // Analyses one file as the first one opened after start-up; `inspect`, when given, sees what
    // the file left behind before the outputs are made.
    FileOutput Analyse(const std::string& file, const std::function<void(const FileView&)>& inspect = {});

private:
    const RunSettings& run_;
    FileAnalyser analyser_;
};

}  // namespace orvessa
