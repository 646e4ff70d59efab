#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// Plain two-column text, as many instruments and programs write it under names of their own
// (".dat", ".spa", ".txt"): wavelength and intensity separated by blanks or tabs, one point per
// line, with a decimal point (or the user's decimal separator). Lines that are not two numbers
// (headers, comments) are skipped. The target's shift applies; FileName is set.
class TwoColumnTextReader : public TextSpectrumReader {
public:
    FileFormat Format() const override { return FileFormat::TwoColumnText; }
    void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const override;
};

}  // namespace orvessa
