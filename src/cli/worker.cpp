/*
 * Analyses one file and turns the outcome into the text a run writes to standard output and
 * standard error.
 */
#include "cli/worker.h"

namespace orvessa {

FileOutput CliWorker::Analyse(const std::string& file, const std::function<void(const FileView&)>& inspect)
{
    const std::string error = analyser_.Analyse(file);
    const FileView view = analyser_.View();
    if (inspect)
        inspect(view);
    FileOutput output;
    for (const std::string& m : view.Seen->Messages)
        output.Err += file + ": " + m + '\n';
    if (!error.empty()) {
        output.Failed = true;
        // The error is added only when it is not already the file's last message, so it is not
        // printed twice.
        if (view.Seen->Messages.empty() || view.Seen->Messages.back() != error)
            output.Err += file + ": " + error + '\n';
        if (run_.Json)
            output.Out = JsonErrorLine(file, error);
        return output;
    }
    output.Out = run_.Json ? JsonReportLine(view) : TextReport(view, run_.Aligned);
    return output;
}

}  // namespace orvessa
