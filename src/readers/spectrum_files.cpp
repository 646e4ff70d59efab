#include "readers/spectrum_files.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "readers/andor_ascii_reader.h"
#include "readers/andor_sif_reader.h"
#include "readers/csv_table_reader.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrometer_text_reader.h"
#include "readers/spectrum_checks.h"
#include "readers/two_column_text_reader.h"
#include "spectrum/spectrum.h"

#include <string_view>

namespace orvessa {

namespace {

const SpectrometerTextReader kSpectrometerText;
const AndorAsciiReader kAndorAscii;
const CsvTableReader kCsvTable;
const AndorSifReader kAndorSif;
const TwoColumnTextReader kTwoColumnText;

// How much of a text the content check looks at.
constexpr size_t kHead = 4096;

constexpr std::string_view kSifSignature = "Andor Technology Multi-Channel File";

enum class Content { Text, Sif, Binary };

// A SIF file starts with its signature; a file whose decoded text holds NUL bytes or is more than
// a tenth other control characters is no text.
Content ContentOf(const TextLines& lines)
{
    if (lines.empty())
        return Content::Text;
    if (lines[0].substr(0, kSifSignature.size()) == kSifSignature)
        return Content::Sif;
    size_t seen = 0;
    size_t control = 0;
    for (size_t i = 0; i < lines.size() && seen < kHead; ++i) {
        for (const char c : lines[i].substr(0, kHead - seen)) {
            const auto u = static_cast<unsigned char>(c);
            if (u == 0)
                return Content::Binary;
            if (u < ' ' && c != '\t' && c != '\f' && c != '\v')
                ++control;
        }
        seen += lines[i].size() + 1;
    }
    return control * 10 > seen ? Content::Binary : Content::Text;
}

void CheckContent(const std::string& fileName, FileFormat format, const TextLines& lines)
{
    switch (ContentOf(lines)) {
    case Content::Text: return;
    case Content::Sif:
        throw FileError(NameWithoutFolder(fileName) + " is an Andor SIF file, not a " + FormatName(format) +
                        ": give it the extension .sif to open it");
    case Content::Binary:
        throw FileError(NameWithoutFolder(fileName) + " is not a text file, so it cannot be read as a " +
                        FormatName(format));
    }
}

}  // namespace

FileFormat FormatByName(const std::string& fileName)
{
    if (HasExtension(fileName, ".sif"))
        return FileFormat::AndorSif;
    if (HasExtension(fileName, ".asc"))
        return FileFormat::AndorAscii;
    if (HasExtension(fileName, ".csv") && IsSingleFile(fileName))
        return FileFormat::CsvTable;
    return FileFormat::SpectrometerText;
}

const SpectrumReader& ReaderOf(FileFormat format)
{
    switch (format) {
    case FileFormat::SpectrometerText: return kSpectrometerText;
    case FileFormat::AndorAscii: return kAndorAscii;
    case FileFormat::CsvTable: return kCsvTable;
    case FileFormat::AndorSif: return kAndorSif;
    case FileFormat::TwoColumnText: return kTwoColumnText;
    }
    return kSpectrometerText;
}

namespace {

FileFormat ReadByFormat(const std::string& fileName, Spectrum& target, const ReadContext& context)
{
    const FileFormat format = FormatByName(fileName);
    if (format == FileFormat::AndorSif) {
        kAndorSif.Read(fileName, target, context);
        return format;
    }
    const TextLines lines = ReadTextLines(fileName);
    CheckContent(fileName, format, lines);
    const auto& reader = static_cast<const TextSpectrumReader&>(ReaderOf(format));
    reader.Parse(fileName, lines, target);
    // The formats that split at commas find nothing in blank-separated columns.
    if (target.Count() < 2 && format != FileFormat::AndorAscii) {
        Spectrum columns;
        columns.SetShift(target.Shift());
        kTwoColumnText.Parse(fileName, lines, columns);
        if (columns.Count() >= 2) {
            target.Assign(columns);
            target.FileName = columns.FileName;
            target.Frames.Clear();
            return FileFormat::TwoColumnText;
        }
    }
    return format;
}

}  // namespace

FileFormat ReadSpectrumFile(const std::string& fileName, Spectrum& target, const ReadContext& context)
{
    FileFormat format;
    try {
        format = ReadByFormat(fileName, target, context);
        CheckSpectrumValues(fileName, target);
    } catch (const FileError&) {
        // A refused file leaves no part of itself behind.
        target.Clear();
        target.Frames.Clear();
        throw;
    }
    if (const std::string note = PutInAscendingOrder(fileName, target, Reorder::ReverseDescending); !note.empty())
        context.Show(note);
    return format;
}

}  // namespace orvessa
