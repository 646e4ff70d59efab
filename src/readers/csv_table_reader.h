#pragma once
#include "base/vectors.h"
#include "readers/spectrum_reader.h"

#include <string>
#include <vector>

namespace orvessa {

// A CSV table: fields at tabs, commas and semicolons, the decimal point; the first row of numbers
// fixes the column count, rows of another count or with a field that does not convert are skipped.
// Every column becomes a frame after their mean; FileName is set, no shift.
class CsvTableReader : public TextSpectrumReader {
public:
    FileFormat Format() const override { return FileFormat::CsvTable; }
    void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const override;
};

// Fills `target` with a table held in memory, exactly as the reader does with a file of these
// columns: the wavelengths, the mean of the columns, every column a frame when there are several.
// Raises std::invalid_argument when a column's length is not the wavelengths'.
void FillTable(Spectrum& target, const std::string& name, const Vector& wavelengths,
               const std::vector<Vector>& columns);

}  // namespace orvessa
