/*
 * Compares dotted version numbers part by part as 32-bit integers. The result is 1, -1 or 0, or -2
 * when the two versions cannot be compared.
 */
#include "update/versions.h"

#include "base/message_text.h"
#include "update/update_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

namespace orvessa {

namespace {

std::vector<std::string> SplitAtDots(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

int32_t PartValue(const std::string& part)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The part holds only digits here, so the only possible failure is a value beyond int32_t,
    // such as 3000000000.
    if (error != std::errc() || end != part.data() + part.size())
        throw UpdateError("Version number " + ShortForMessage(part) + " is too large");
    return value;
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b)
{
    const std::vector<std::string> pa = a.empty() ? std::vector<std::string>{} : SplitAtDots(a);
    const std::vector<std::string> pb = b.empty() ? std::vector<std::string>{} : SplitAtDots(b);
    const size_t n = std::min(pa.size(), pb.size());
    // An empty version has no parts to compare, so it gives -2.
    if (n == 0)
        return -2;
    // Only the parts both versions have are compared. "1.6" against "1.6.1" gives 0, while "1.10"
    // against "1.9" gives 1, since 10 > 9 numerically.
    for (size_t i = 0; i < n; ++i) {
        // A part that is not all digits makes the pair incomparable, whether it is the empty part
        // of "1..2" or the "6a" of "1.6a".
        if (!AllDigits(pa[i]) || !AllDigits(pb[i]))
            return -2;
        const int32_t x = PartValue(pa[i]);
        const int32_t y = PartValue(pb[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

}  // namespace orvessa
