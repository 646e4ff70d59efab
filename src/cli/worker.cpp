#include "cli/worker.h"

#include "cli/cli_listener.h"
#include "cli/report.h"
#include "base/messages.h"
#include "pipeline/pipeline.h"
#include "elements/element_database.h"

#include <exception>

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

CliWorker::CliWorker(const RunSettings& run) : run_(run), layout_(elements_)
{
    Options = run.Options;
    DefaultOptions = run.DefaultOptions;
    {
        ScopedMessageCapture capture([this](const std::string& m) { startupMessages_.push_back(m); });
        StartElementDatabase(elements_, layout_, run.StatesFile);
    }
    if (run.Elements)
        for (const std::string& s : EnableOnly(elements_, *run.Elements))
            startupMessages_.push_back("Element " + s + " has no lines in the line database and stays disabled");
    startOptions_ = Options;
    startDefaults_ = DefaultOptions;
}

FileOutput CliWorker::Analyse(const std::string& file, const std::function<void(const FileView&)>& inspect)
{
    // Every file starts from the state right after start-up: the grid of the line database.
    Options = startOptions_;
    DefaultOptions = startDefaults_;

    FileOutput output;
    CliListener seen;
    FileView view{file, nullptr, &seen, {}};
    SpectrumPipeline pipeline(elements_, analysis_, &seen);
    pipeline.BlackMass = run_.BlackMass;
    view.Pipeline = &pipeline;

    std::string error;
    {
        ScopedMessageCapture capture([&view](const std::string& m) { view.Messages.push_back(m); });
        try {
            pipeline.OpenSpectrum(file);
            // A file that yields no spectrum (a table without two rows, an unreadable SIF file, a
            // text file without data lines) is refused like one that cannot be read.
            if (pipeline.Spectrum12->Count() < 2)
                error = view.Messages.empty() ? "No spectrum found in " + file : view.Messages.back();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }

    if (inspect)
        inspect(view);
    for (const std::string& m : view.Messages)
        output.Err += file + ": " + m + '\n';
    if (!error.empty()) {
        output.Failed = true;
        if (view.Messages.empty() || view.Messages.back() != error)
            output.Err += file + ": " + error + '\n';
        if (run_.Json)
            output.Out = JsonLine(JsonError(file, error));
        return output;
    }
    output.Out = run_.Json ? JsonLine(JsonReport(view)) : TextReport(view, run_.Aligned);
    return output;
}
