#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// An Andor ASCII export: the lines of nothing but digits, "+ - . , E e", tabs and blanks, split at
// tabs, blanks and commas; the intensity is the mean of the second and the non-empty further fields
// (the user's number format). Header and footer blocks fall out.
class AndorAsciiReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

}  // namespace orvessa
