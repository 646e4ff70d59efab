#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// A CSV table: fields at tabs, commas and semicolons, the decimal point; the first row of numbers
// fixes the column count, rows of another count or with a field that does not convert are skipped.
// Every column becomes a frame after their mean; FileName is set, no shift.
class CsvTableReader : public TextSpectrumReader {
public:
    FileFormat Format() const override { return FileFormat::CsvTable; }
    void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const override;
};

}  // namespace orvessa
