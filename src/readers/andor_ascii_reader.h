#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// An Andor ASCII export: the lines of nothing but digits, "+ - . , E e", tabs and blanks, split at
// tabs, blanks and commas; the intensity is the mean of the second and the non-empty further fields
// (the user's number format). Header and footer blocks fall out. No shift.
class AndorAsciiReader : public TextSpectrumReader {
public:
    FileFormat Format() const override { return FileFormat::AndorAscii; }
    void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const override;
};

}  // namespace orvessa
