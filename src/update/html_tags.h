#pragma once
#include <string>
#include <vector>

namespace orvessa {

// Every tag of an HTML text in document order, each as its full text from "<" to the closing ">"
// inclusive. A ">" inside a quoted attribute value does not end a tag; a "<" not followed by a
// letter, "/", "!" or "?" is text; an unclosed tag at the end is dropped. Comments count as tags.
// At most kMostTags are scanned: a folder page of ours has a few dozen.
inline constexpr size_t kMostTags = 100000;
std::vector<std::string> ScanTags(const std::string& html);

}  // namespace orvessa
