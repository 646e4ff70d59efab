#pragma once
// The list of what every line file of a folder holds, written beside them when they are built. A
// line file that parses can still be the wrong one (cut to its header, an older build, another
// element's): its counts give it away.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvessa {

inline constexpr const char* kLineFileContentsName = "contents.txt";

struct LineFileCounts {
    int Ions = 0;
    std::uint64_t Lines = 0;
    std::uint64_t Bytes = 0;

    bool operator==(const LineFileCounts&) const = default;
};

// File name ("Iron.db") -> what it holds.
using LineFileContents = std::map<std::string, LineFileCounts>;

std::string LineFileContentsText(const LineFileContents& contents);
// Nothing, with the line and why, for a text that is not such a list.
std::optional<LineFileContents> ParseLineFileContents(std::string_view text, std::string* why = nullptr);

// "2 ions, 4321 lines, 86444 bytes".
std::string CountsText(const LineFileCounts& counts);

}  // namespace orvessa
