#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// How the bytes of a text file were read.
enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Latin1 };

// Bytes of a text file to UTF-8. A byte-order mark selects UTF-8 or UTF-16 (little or big endian)
// and is dropped; without one the bytes are taken as UTF-8 when they are valid UTF-8, else as
// Latin-1 (the 8-bit files older instrument software writes). Undecodable sequences become U+FFFD.
std::string DecodeText(std::string bytes, TextEncoding* encoding = nullptr);

// The lines of a text: one buffer and the extent of every line in it, so that a file of many
// short lines costs no allocation per line. A line ends at CR, LF or CR LF (so CR CR LF leaves an
// empty line between); a line break at the very end starts no further line.
class TextLines {
public:
    TextLines() = default;
    explicit TextLines(std::string text);

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](size_t i) const
    {
        return std::string_view(text_.data() + lines_[i].Start, lines_[i].Length);
    }

private:
    struct Extent {
        size_t Start;
        size_t Length;
    };
    std::string text_;
    std::vector<Extent> lines_;
};

// More lines than a text spectrum file of the largest spectrum holds, headers and all.
inline constexpr size_t kMaxTextLines = 4'000'000;

// Reads a whole file in one go (ReadInputFile: regular files within the size cap) and returns its
// lines as UTF-8. Raises FileError naming the file when it cannot be opened or read, is no regular
// file, or is too large or has more than kMaxTextLines lines.
TextLines ReadTextLines(const std::string& fileName, TextEncoding* encoding = nullptr);

}  // namespace orvessa
