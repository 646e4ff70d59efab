#pragma once
// What the text reader targets share: the bytes decoded and split into lines as a file's would be,
// one reader's read, then the checks every read spectrum passes. Conversion errors and refusals
// are answers, not findings.
#include "base/errors.h"
#include "base/text_file.h"
#include "readers/spectrum_checks.h"
#include "readers/spectrum_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvessa::fuzz {

inline void ParseText(const SpectrumReader& reader, const std::uint8_t* data, std::size_t size)
{
    const SpectrumSource source("input", TextLines(DecodeText(std::string(reinterpret_cast<const char*>(data), size))));
    Acquisition read;
    try {
        reader.Read(source, read, {});
        CheckSpectrumValues("input", read);
        PutInAscendingOrder("input", read, Reorder::SortAnyOrder);
    } catch (const Error&) {
    }
}

}  // namespace orvessa::fuzz
