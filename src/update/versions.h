#pragma once
#include <string>

namespace orvessa {

// Compares two dotted version texts over their common number of parts: 1 when a is newer, -1 when
// older, 0 when equal over that length (1.5.1 against 1.5 is 0), -2 when either has no parts or a
// part that is not all decimal digits. A part too large for a 32-bit integer raises UpdateError.
int CompareVersions(const std::string& a, const std::string& b);

}  // namespace orvessa
