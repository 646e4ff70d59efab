#include "readers/spectrum_files.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "readers/spectrum_checks.h"

#include <string_view>

namespace orvessa {

namespace {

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

void CheckContent(const SpectrumSource& source, const SpectrumFormat& format)
{
    const std::string& fileName = source.FileName();
    switch (ContentOf(source.Lines())) {
    case Content::Text: return;
    case Content::Sif:
        throw FileError(NameWithoutFolder(fileName) + " is an Andor SIF file, not a " + format.Name +
                        ": give it the extension .sif to open it");
    case Content::Binary:
        throw FileError(NameWithoutFolder(fileName) + " is not a text file, so it cannot be read as a " + format.Name);
    }
}

FileFormat ReadByFormat(const std::string& fileName, Acquisition& into, const ReadContext& context)
{
    const SpectrumFormat& format = FormatOf(FormatByName(fileName));
    const SpectrumSource source(fileName);
    if (format.Text)
        CheckContent(source, format);
    format.Reader.Read(source, into, context);
    // The formats that split at commas find nothing in blank-separated columns.
    if (format.Text && into.Count() < 2 && format.Format != FileFormat::AndorAscii) {
        const SpectrumFormat& columns = FormatOf(FileFormat::TwoColumnText);
        Acquisition plain;
        columns.Reader.Read(source, plain, context);
        if (plain.Count() >= 2) {
            into = std::move(plain);
            return columns.Format;
        }
    }
    return format.Format;
}

}  // namespace

FileFormat ReadSpectrumFile(const std::string& fileName, Acquisition& into, const ReadContext& context)
{
    FileFormat format;
    try {
        format = ReadByFormat(fileName, into, context);
        CheckSpectrumValues(fileName, into);
    } catch (const FileError&) {
        // A refused file leaves none of its points behind.
        into.Wavelengths.clear();
        into.Intensity.clear();
        into.Frames.Clear();
        throw;
    }
    // A camera image holds its rows one after the other and must keep them; a file of one spectrum
    // is put in order whatever its order was.
    const bool rows = format == FileFormat::AndorSif || RepeatsOneRow(into.Wavelengths);
    const Reorder reorder = rows ? Reorder::ReverseDescending : Reorder::SortAnyOrder;
    if (const std::string note = PutInAscendingOrder(fileName, into, reorder); !note.empty())
        context.Show(note);
    return format;
}

}  // namespace orvessa
