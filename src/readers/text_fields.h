#pragma once
// What the text readers share: the test of a data line, the split into fields, the conversion of
// a field with a message that names the file and the line.
#include "base/number_format.h"
#include "readers/spectrum_reader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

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

// A data line is not empty and holds nothing but the given characters; headers, footers
// ("Exposure Time (secs): 0.01") and blank lines fail the test.
bool IsDataLine(std::string_view line, const CharSet& allowed);

// Splits at every separator character (two in a row give an empty field, one at either end an
// empty first or last field) and trims every field. The fields are views into the line.
void SplitFields(std::string_view line, const CharSet& separators, std::vector<std::string_view>& fields);

// Without leading and trailing blanks and control characters.
std::string_view TrimField(std::string_view field);

// Converts one field of a text file; raises ConvertError naming the file and the 1-based line (a
// long field is shortened in the message).
double ConvertField(std::string_view field, const std::string& fileName, size_t lineIndex);

// Raises FileError naming the file and the limit when a spectrum that holds `count` points would
// take one more than kMaxSpectrumPoints: the readers stop there instead of filling memory.
void CheckRoomForPoint(const std::string& fileName, size_t count);

// Empties the points of `into` and makes room for one per line.
void StartPoints(Acquisition& into, size_t lines);

// A text of delimited columns: which lines hold data, where fields end, and whether empty fields
// after the first value are no values (exports end their lines with a separator and may leave
// columns empty) or, as a field that does not convert, an error.
struct DelimitedColumns {
    CharSet LineChars;
    CharSet Separators;
    bool SkipEmptyValues;
};

// One point per data line of at least two fields: the first field the wavelength, the mean of the
// others the intensity, in the user's number format. The whole line converts before anything is
// stored, so a line that fails adds nothing.
void ReadDelimitedColumns(const SpectrumSource& source, Acquisition& into, const DelimitedColumns& columns);

}  // namespace orvessa
