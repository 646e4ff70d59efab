#pragma once
#include "base/vectors.h"
#include "readers/spectrum_reader.h"

#include <string>
#include <vector>

namespace orvessa {

// A CSV table: fields at tabs, commas and semicolons, the decimal point; the first row of numbers
// fixes the column count, rows of another count or with a field that does not convert are skipped.
// Every column becomes a frame after their mean; the file name is kept. A table without a row of
// numbers may hold its spectra as rows: under a header row whose last fields are the wavelengths
// (at least 8, ascending), every row with a number under each wavelength becomes a frame, the
// fields before them (names, compositions) unread.
class CsvTableReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

// A table held in memory as the reader reads a file of these columns: the wavelengths, the mean
// of the columns, every column a frame when there are several, `name` as the file name. Raises
// std::invalid_argument when a column's length is not the wavelengths'.
Acquisition TableAcquisition(const std::string& name, const Vector& wavelengths, const std::vector<Vector>& columns);

}  // namespace orvessa
