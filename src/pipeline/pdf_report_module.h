#pragma once
// The PDF writer of the report lives in a module of its own, orvessa-report-pdf.so (Qt's PDF
// writer and text layout), which orvessa-cli loads only when a report is asked for: linking Qt
// into the command line would cost every run a good part of its start-up.
#include <cstddef>
#include <string>

namespace orvessa {

// What the program hands the module: the report's HTML, whose chart picture is named "chart.png",
// and the spectrum to draw as that picture.
struct PdfReportCall {
    const std::string* Html = nullptr;
    const double* Wavelengths = nullptr;
    const double* Intensity = nullptr;
    std::size_t Points = 0;
    std::string ChartTitle;
    std::string XAxisTitle;        // "Wavelength, nm", or the file's own axis
    std::string Path;              // the PDF to write
    std::string* Error = nullptr;  // why the file could not be written
};

// The module's one entry: writes the PDF; false, with the reason in *Error, when it cannot.
using PdfReportEntry = bool (*)(const PdfReportCall& call);
inline constexpr const char* kPdfReportEntryName = "OrvessaWritePdfReport";
inline constexpr const char* kPdfReportModuleName = "orvessa-report-pdf.so";

}  // namespace orvessa
