#pragma once
// What the text reader targets share: the bytes decoded and split into lines as a file's would be,
// one reader's parse, then the checks every read spectrum passes. Conversion errors and refusals
// are answers, not findings.
#include "base/errors.h"
#include "base/text_file.h"
#include "readers/spectrum_checks.h"
#include "readers/spectrum_reader.h"
#include "spectrum/spectrum.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvessa::fuzz {

inline void ParseText(const TextSpectrumReader& reader, const std::uint8_t* data, std::size_t size)
{
    const TextLines lines(DecodeText(std::string(reinterpret_cast<const char*>(data), size)));
    Spectrum s;
    s.SetShift(0.18);
    try {
        reader.Parse("input", lines, s);
        CheckSpectrumValues("input", s);
        PutInAscendingOrder("input", s, Reorder::SortAnyOrder);
    } catch (const Error&) {
    }
}

}  // namespace orvessa::fuzz
