#pragma once
#include "pipeline/file_report.h"
#include "pipeline/recording_listener.h"
#include "pipeline/session.h"

#include <optional>
#include <string>
#include <vector>

namespace orvessa {

// How every file of a run is analysed.
struct AnalysisOptions {
    SessionConfig Session;  // the settings as loaded, the line files, the element states
    std::optional<std::vector<std::string>> Elements;
    bool BlackMass = false;
};

// The start-up message that says why the line database is incomplete ("NO DATABASE FOUND: ...").
std::string DatabaseFailure(const std::vector<std::string>& messages);

// A session that analyses one file after another, each as the first one opened after start-up, so
// a result never depends on the files before it. The faces without windows (the command line, the
// Python module) run their analyses through it; one analyser serves one thread at a time.
class FileAnalyser {
public:
    // Raises Error with the start-up's message when a line file is missing or damaged.
    explicit FileAnalyser(const AnalysisOptions& options);
    FileAnalyser(const FileAnalyser&) = delete;
    FileAnalyser& operator=(const FileAnalyser&) = delete;

    // Messages of the element database's start-up, the same for every analyser of these options.
    const std::vector<std::string>& StartupMessages() const { return startupMessages_; }

    // Analyses a spectrum file. Returns why it could not be analysed, "" when it was.
    std::string Analyse(const std::string& file);
    // Analyses acquisitions held in memory, as a CSV table of these columns named `name` would be.
    std::string AnalyseArrays(const std::string& name, const Vector& wavelengths,
                              const std::vector<Vector>& acquisitions);

    // What the last analysis left behind.
    FileView View() const { return {file_, &session_, &seen_}; }
    const Session& CurrentSession() const { return session_; }
    Session& CurrentSession() { return session_; }

private:
    template <typename Open>
    std::string Run(const std::string& name, Open open);

    RecordingListener seen_;
    Session session_;
    std::vector<std::string> startupMessages_;
    std::string file_;
};

// Reads the line files of `options` into `lines` once, so that the analysers of these options copy
// them instead of reading the folder each: `options` then refer to `lines` (which must outlive
// them) and to their element states already applied. An incomplete database is not shared: every
// analyser then reads the folder itself and says what is missing.
void ShareLoadedLines(AnalysisOptions& options, ElementTable& lines, const PeriodicTable& layout);

// Raises std::invalid_argument naming the first symbol of the compiled-in element table's that is
// not there ("Fe" is, "fe" is not).
void CheckElementSymbols(const std::vector<std::string>& symbols);

// Enables exactly the elements of `symbols` (matched exactly); the others are disabled. Returns
// the symbols that could not be enabled: unknown ones and elements without lines.
std::vector<std::string> EnableOnly(ElementTable& elements, const std::vector<std::string>& symbols);

}  // namespace orvessa
