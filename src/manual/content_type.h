#pragma once
#include <string>

namespace orvessa {

// The Content-Type the manual server sends for a file, chosen by the file name's extension (letter
// case ignored); "application/octet-stream" for any other extension or none.
std::string MimeTypeOf(const std::string& fileName);

}  // namespace orvessa
