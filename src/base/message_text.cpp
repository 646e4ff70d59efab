#include "base/message_text.h"

namespace orvessa {

std::string ShortForMessage(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;  // text[n] continues a UTF-8 sequence: cut before that sequence
    return text.substr(0, n) + "\xE2\x80\xA6";
}

}  // namespace orvessa
