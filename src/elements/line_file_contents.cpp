#include "elements/line_file_contents.h"

#include <charconv>

namespace orvessa {

namespace {
constexpr std::string_view kHeader = "# line file, ions, lines, bytes";

bool NextNumber(std::string_view& rest, std::uint64_t& value)
{
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // from_chars for an unsigned type takes no sign and reports out-of-range values, so "-1" or a
    // too large number fails; e.g. " 12 34" yields 12 and leaves " 34".
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end == rest.data())
        return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    return true;
}
}  // namespace

std::string LineFileContentsText(const LineFileContents& contents)
{
    std::string text(kHeader);
    text += '\n';
    for (const auto& [file, counts] : contents)
        text += file + " " + std::to_string(counts.Ions) + " " + std::to_string(counts.Lines) + " " +
                std::to_string(counts.Bytes) + "\n";
    return text;
}

std::optional<LineFileContents> ParseLineFileContents(std::string_view text, std::string* why)
{
    LineFileContents contents;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const size_t space = line.find(' ');
        std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
        std::uint64_t ions = 0;
        LineFileCounts counts;
        // An empty name, over 1000 ions, a missing number or anything after the third number
        // rejects the line; the ion bound also keeps the cast to int in range.
        if (space == 0 || space == std::string_view::npos || !NextNumber(rest, ions) || ions > 1000 ||
            !NextNumber(rest, counts.Lines) || !NextNumber(rest, counts.Bytes) || !rest.empty()) {
            if (why)
                *why = "line " + std::to_string(lineNumber) + " is not \"<file> <ions> <lines> <bytes>\"";
            return std::nullopt;
        }
        counts.Ions = static_cast<int>(ions);
        // A repeated file name keeps the counts of its last line.
        contents[std::string(line.substr(0, space))] = counts;
    }
    return contents;
}

std::string CountsText(const LineFileCounts& counts)
{
    return std::to_string(counts.Ions) + (counts.Ions == 1 ? " ion, " : " ions, ") + std::to_string(counts.Lines) +
           (counts.Lines == 1 ? " line, " : " lines, ") + std::to_string(counts.Bytes) + " bytes";
}

}  // namespace orvessa
