/*
 * Writes a PDF report of one file. A CliWorker analyses the file, and the callback that sees the
 * analysed session builds the report HTML and chart data. It then hands them to the report module.
 * The worker's usual output is printed either way.
 */
#include "cli/pdf_report.h"

#include "base/file_names.h"
#include "cli/program_module.h"
#include "pipeline/pdf_report_module.h"
#include "pipeline/recording_listener.h"
#include "pipeline/report_document.h"

#include <ostream>

namespace orvessa {

namespace {

// A load failure becomes the reason in why; otherwise the module reports through call.Error, which
// points at the same string.
bool WriteThroughModule(const PdfReportCall& call, const std::string& exePath, std::string& why)
{
    std::string failure;
    const auto entry = ProgramEntry<PdfReportEntry>(exePath, kPdfReportModuleName, kPdfReportEntryName, failure);
    if (entry == nullptr) {
        why = "the report writer cannot be loaded: " + failure;
        return false;
    }
    return entry(call);
}

}  // namespace

int RunPdfReport(const std::string& file, const RunSettings& run, const std::string& pdf, const std::string& exePath,
                 std::ostream& out, std::ostream& err)
{
    CliWorker worker(run);
    for (const std::string& m : worker.StartupMessages())
        err << "orvessa-cli: " << m << '\n';
    bool written = false;
    // This reason stands when the callback never runs or finds no spectrum.
    std::string why = "no spectrum was read from " + file;
    const FileOutput output = worker.Analyse(file, [&](const FileView& view) {
        const Session& session = *view.Pipeline;
        if (!session.HasSpectrum())
            return;
        ReportInput input;
        input.Files = file;
        input.Date = DateNow();
        input.ChartImage = "chart.png";
        // Frame data is passed only for two or more frames; otherwise it is null.
        input.Frames = view.Seen->Frames && view.Seen->Frames->Frames >= 2 ? &*view.Seen->Frames : nullptr;
        const std::string html = ReportHtml(session, input);
        const Spectrum& s = session.Current();
        const std::string axis = s.OtherXAxis();
        PdfReportCall call;
        call.Html = &html;
        call.Wavelengths = s.WL.data();
        call.Intensity = s.Int.data();
        call.Points = s.WL.size();
        call.ChartTitle = NameWithoutFolder(file);
        // The spectrum's other axis title replaces the wavelength one whenever it is not empty.
        call.XAxisTitle = axis.empty() ? "Wavelength, nm" : axis;
        call.Path = pdf;
        call.Error = &why;
        written = WriteThroughModule(call, exePath, why);
    });
    out << output.Out;
    err << output.Err;
    if (!written) {
        err << "orvessa-cli: the report " << pdf << " was not written: " << why << '\n';
        return 1;
    }
    return output.Failed ? 1 : 0;
}

}  // namespace orvessa
