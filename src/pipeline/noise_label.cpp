#include "base/number_format.h"
#include "pipeline/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvessa {

namespace {
constexpr int kPrecision = 4;  // significant digits
}

// Rounds to 4 significant digits, half away from zero, then writes the integer part with thousands
// separators; a number that needs more than 4 integer digits is written as mantissa and exponent.
std::string FormatNoise(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const NumberFormat& fs = UserNumberFormat();
    const bool negative = value < 0;
    const std::string printed = PrintedNumber(std::fabs(value), std::chars_format::scientific, 16);
    const char* buf = printed.c_str();
    // buf: d.dddddddddddddddde±XX; digits holds the 17 significant digits, value = 0.digits x 10^exponent.
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 16);
    int exponent = std::atoi(buf + 19) + 1;
    if (value == 0)
        exponent = 0;

    // Keep at most 4 significant digits, none after the decimal separator.
    const int keep = std::min(kPrecision, exponent);
    if (keep < 0 || (keep == 0 && digits[0] < '5'))
        return "0";
    if (keep == 0) {
        digits.assign(1, '1');  // assign(count, char): GCC 12 warns falsely on assigning a literal here
        exponent += 1;
    } else {
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                exponent += 1;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = negative ? "-" : "";
    if (exponent > kPrecision) {
        text += digits[0];
        if (digits.size() > 1) {
            text += fs.DecimalSeparator;
            text.append(digits, 1);
        }
        return text + "E" + std::to_string(exponent - 1);
    }
    std::string integer = digits;
    integer.resize(static_cast<size_t>(exponent), '0');
    for (size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += fs.ThousandSeparator;
        text += integer[i];
    }
    return text;
}

}  // namespace orvessa
