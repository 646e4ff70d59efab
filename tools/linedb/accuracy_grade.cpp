/*
 * Maps a NIST accuracy grade to a number on a 1 to 5 scale. It first strips trailing quote marks
 * and whitespace, then leading whitespace. A grade such as "B'" gives 2, "E+" gives nothing, and a
 * two-letter grade other than AA, such as "AB", fails the sign check.
 */
#include "accuracy_grade.h"

#include <cctype>

namespace orvessa {

std::optional<float> AccuracyValue(std::string_view grade)
{
    while (!grade.empty() && (grade.back() == '\'' || std::isspace(static_cast<unsigned char>(grade.back()))))
        grade.remove_suffix(1);
    while (!grade.empty() && std::isspace(static_cast<unsigned char>(grade.front())))
        grade.remove_prefix(1);
    if (grade.empty())
        return kUngradedAccuracy;
    if (grade == "AAA" || grade == "AA")
        return 1.0f;
    // One letter, optionally followed by + or -.
    std::string_view sign = grade.substr(1);
    if (!(sign.empty() || sign == "+" || sign == "-"))
        return std::nullopt;
    switch (grade.front()) {
    case 'A': return 1.0f;
    case 'B': return 2.0f;
    case 'C': return 3.0f;
    case 'D': return 4.0f;
    case 'E': return sign.empty() ? std::optional<float>(5.0f) : std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace orvessa
