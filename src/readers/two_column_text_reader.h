#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// Plain two-column text, as many instruments and programs write it under names of their own
// (".dat", ".spa", ".txt"): wavelength and intensity separated by blanks or tabs, one point per
// line, with a decimal point (or the user's decimal separator). Lines that are not two numbers
// (headers, comments) are skipped; the file name is kept.
class TwoColumnTextReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

}  // namespace orvessa
