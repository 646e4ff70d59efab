// The text loaders of Spectrum: spectrometer text files, Andor ASCII exports and CSV tables.
#include "core/errors.h"
#include "core/number_format.h"
#include "core/spectra.h"
#include "core/spectrum_files.h"
#include "core/text_file.h"

#include <array>
#include <string_view>

namespace {

// A set of characters as a table, so that the per-character tests of long files stay cheap.
class CharSet {
public:
    constexpr explicit CharSet(std::string_view chars)
    {
        for (const char c : chars)
            in_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(char c) const { return in_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> in_{};
};

constexpr CharSet kSpectrometerLineChars(" +,-.0123456789Ee");
constexpr CharSet kAsciiExportLineChars("\t +,-.0123456789Ee");
constexpr CharSet kSpectrometerSeparators(",");
constexpr CharSet kAsciiExportSeparators("\t ,");
constexpr CharSet kCsvSeparators("\t,;");

// A data line is not empty and holds nothing but the given characters; headers, footers
// ("Exposure Time (secs): 0.01") and blank lines fail the test.
bool IsDataLine(std::string_view line, const CharSet& allowed)
{
    if (line.empty())
        return false;
    for (const char c : line)
        if (!allowed.Has(c))
            return false;
    return true;
}

// Splits at every separator character (two in a row give an empty field, one at either end an
// empty first or last field) and trims every field. The fields are views into the line.
void SplitFields(std::string_view line, const CharSet& separators, std::vector<std::string_view>& fields)
{
    fields.clear();
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (separators.Has(line[i])) {
            fields.push_back(TrimField(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    fields.push_back(TrimField(line.substr(start)));
}

// Converts one field of a text file; a failure names the file and the 1-based line.
double ConvertField(std::string_view field, const NumberFormat& fs, const std::string& fname, size_t lineIndex)
{
    double v = 0;
    if (!TryStrToFloat(field, v, fs))
        throw EConvertError(fname + ", line " + std::to_string(lineIndex + 1) + ": '" + std::string(field) +
                            "' is not a valid floating point value");
    return v;
}

}  // namespace

void Spectrum::Load(const std::string& fname)
{
    const TextLines lines = ReadTextLines(fname);
    Clear();
    fwl.reserve(lines.size());
    Int.reserve(lines.size());
    const NumberFormat& fs = FormatSettings();
    std::vector<std::string_view> fields;
    try {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!IsDataLine(lines[i], kSpectrometerLineChars))
                continue;
            SplitFields(lines[i], kSpectrometerSeparators, fields);
            if (fields.size() < 2)
                continue;
            // The whole line converts before anything is stored, so a failing line adds nothing.
            const double x = ConvertField(fields[0], fs, fname, i);
            double sum = 0;
            for (size_t k = 1; k < fields.size(); ++k)
                sum += ConvertField(fields[k], fs, fname, i);
            fwl.push_back(x);
            Int.push_back(sum / static_cast<double>(fields.size() - 1));
        }
    } catch (...) {
        // The lines read so far stay, with WL matching fwl.
        SetShift(fShift);
        throw;
    }
    // A shift set before loading (the red spectrometer's merge shift) applies to the new data.
    SetShift(fShift);
}

void Spectrum::AndorLoad(const std::string& fname)
{
    const TextLines lines = ReadTextLines(fname);
    Clear();
    fwl.reserve(lines.size());
    Int.reserve(lines.size());
    const NumberFormat& fs = FormatSettings();
    std::vector<std::string_view> fields;
    try {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!IsDataLine(lines[i], kAsciiExportLineChars))
                continue;
            SplitFields(lines[i], kAsciiExportSeparators, fields);
            if (fields.size() < 2)
                continue;
            const double x = ConvertField(fields[0], fs, fname, i);
            double sum = ConvertField(fields[1], fs, fname, i);
            int n = 1;
            // Exports end their lines with a separator and may leave columns empty: those are no values.
            for (size_t k = 2; k < fields.size(); ++k) {
                if (fields[k].empty())
                    continue;
                sum += ConvertField(fields[k], fs, fname, i);
                ++n;
            }
            fwl.push_back(x);
            Int.push_back(sum / n);
        }
    } catch (...) {
        SetShift(0);
        throw;
    }
    SetShift(0);
}

void Spectrum::LoadCSV(const std::string& fname)
{
    const TextLines lines = ReadTextLines(fname);
    Clear();
    Spectra.Clear();
    fwl.reserve(lines.size());
    Int.reserve(lines.size());
    std::vector<std::string_view> fields;
    std::vector<double> values;
    size_t size = 0;  // intensity columns, fixed by the first row that has any
    for (size_t i = 0; i < lines.size(); ++i) {
        SplitFields(lines[i], kCsvSeparators, fields);
        double x = 0;
        if (fields.size() < 2 || !TryStrToFloat(fields[0], x, InvariantFormat))
            continue;
        values.clear();
        bool numeric = true;
        for (size_t k = 1; k < fields.size() && numeric; ++k) {
            if (fields[k].empty())
                continue;
            double v = 0;
            numeric = TryStrToFloat(fields[k], v, InvariantFormat);
            values.push_back(v);
        }
        if (!numeric || values.empty())
            continue;
        if (size == 0) {
            size = values.size();
            for (size_t c = 0; c < (size > 1 ? size + 1 : 1); ++c)
                Spectra.Add({});
        }
        if (values.size() != size)
            continue;
        double sum = 0;
        for (const double v : values)
            sum += v;
        const double mean = sum / static_cast<double>(size);
        fwl.push_back(x);
        Int.push_back(mean);
        Spectra[0].push_back(mean);
        if (size > 1)
            for (size_t c = 0; c < size; ++c)
                Spectra[static_cast<int>(c) + 1].push_back(values[c]);
    }
    FileName = fname;
    SetShift(0);
}
