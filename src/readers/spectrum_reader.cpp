/*
 * Passes reader messages to an optional sink and decodes a source's lines on first request only.
 */
#include "readers/spectrum_reader.h"

namespace orvessa {

void ReadContext::Show(const std::string& text) const
{
    if (Messages)
        Messages(text);
}

const TextLines& SpectrumSource::Lines() const
{
    if (!lines_)
        lines_ = ReadTextLines(fileName_);
    return *lines_;
}

}  // namespace orvessa
