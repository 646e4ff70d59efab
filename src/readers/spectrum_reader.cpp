#include "readers/spectrum_reader.h"

namespace orvessa {

const char* FormatName(FileFormat format)
{
    switch (format) {
    case FileFormat::SpectrometerText: return "spectrometer text file";
    case FileFormat::AndorAscii: return "Andor ASCII export";
    case FileFormat::CsvTable: return "CSV table";
    case FileFormat::AndorSif: return "Andor SIF file";
    case FileFormat::TwoColumnText: return "two-column text file";
    }
    return "spectrum file";
}

void ReadContext::Show(const std::string& text) const
{
    if (Messages)
        Messages(text);
}

void TextSpectrumReader::Read(const std::string& fileName, Spectrum& target, const ReadContext&) const
{
    Parse(fileName, ReadTextLines(fileName), target);
}

}  // namespace orvessa
