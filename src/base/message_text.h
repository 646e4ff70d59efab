#pragma once
#include <cstddef>
#include <string>

namespace orvessa {

// A text quoted in a message, cut to `limit` characters with an ellipsis, never inside a UTF-8
// character: a damaged file's megabyte-long token must not become a megabyte-long message.
std::string ShortForMessage(const std::string& text, std::size_t limit = 40);

}  // namespace orvessa
