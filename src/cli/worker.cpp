#include "cli/worker.h"

#include <exception>

namespace orvessa {

std::vector<std::string> EnableOnly(ElementTable& elements, const std::vector<std::string>& symbols)
{
    std::vector<std::string> refused;
    for (int i = 0; i < elements.Count(); ++i)
        elements[i].SetEnabled(false);
    for (const std::string& s : symbols) {
        bool enabled = false;
        for (int i = 0; i < elements.Count(); ++i)
            if (elements[i].Symbol() == s) {
                elements[i].SetEnabled(true);
                enabled = elements[i].Enabled();
            }
        if (!enabled)
            refused.push_back(s);
    }
    return refused;
}

CliWorker::CliWorker(const RunSettings& run) : run_(run), session_(run.Session, &seen_)
{
    startupMessages_ = seen_.Messages;
    if (run.Elements)
        for (const std::string& s : EnableOnly(session_.Elements(), *run.Elements))
            startupMessages_.push_back("Element " + s + " has no lines in the line database and stays disabled");
    session_.SetBlackMass(run.BlackMass);
}

FileOutput CliWorker::Analyse(const std::string& file, const std::function<void(const FileView&)>& inspect)
{
    // Every file starts from the state right after start-up: the grid of the line database.
    session_.Restart();
    seen_ = CliListener{};
    FileOutput output;
    const FileView view{file, &session_, &seen_};

    std::string error;
    try {
        session_.OpenSpectrum(file);
        // A file that yields no spectrum (a table without two rows, an unreadable SIF file, a
        // text file without data lines) is refused like one that cannot be read.
        if (session_.Current().Count() < 2)
            error = seen_.Messages.empty() ? "No spectrum found in " + file : seen_.Messages.back();
    } catch (const std::exception& e) {
        error = e.what();
    }

    if (inspect)
        inspect(view);
    for (const std::string& m : seen_.Messages)
        output.Err += file + ": " + m + '\n';
    if (!error.empty()) {
        output.Failed = true;
        if (seen_.Messages.empty() || seen_.Messages.back() != error)
            output.Err += file + ": " + error + '\n';
        if (run_.Json)
            output.Out = JsonLine(JsonError(file, error));
        return output;
    }
    output.Out = run_.Json ? JsonLine(JsonReport(view)) : TextReport(view, run_.Aligned);
    return output;
}

}  // namespace orvessa
