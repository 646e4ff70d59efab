#pragma once
#include <string>
#include <string_view>
#include <vector>

// How the bytes of a text file were read.
enum class TTextEncoding { teUTF8, teUTF8Bom, teUTF16LE, teUTF16BE, teLatin1 };

// Bytes of a text file to UTF-8. A byte-order mark selects UTF-8 or UTF-16 (little or big endian)
// and is dropped; without one the bytes are taken as UTF-8 when they are valid UTF-8, else as
// Latin-1 (the 8-bit files older instrument software writes). Undecodable sequences become U+FFFD.
std::string DecodeText(std::string_view bytes, TTextEncoding* encoding = nullptr);

// Splits text into lines; a line ends at CR, LF or CR LF (so CR CR LF leaves an empty line between).
// A line break at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file in one go and returns its lines as UTF-8. Raises EFileError naming the file
// when it cannot be opened or read.
std::vector<std::string> ReadTextLines(const std::string& fileName, TTextEncoding* encoding = nullptr);
