/*
 * Converts between numbers and text under a NumberFormat, whose separators LoadUserNumberFormat
 * copies from the C locale into one process-wide instance. Parsing trims blanks, then either hands
 * the text straight to std::from_chars or first checks its characters and rewrites a foreign
 * decimal separator to a point. The throwing forms wrap the Try forms. Printing goes through
 * std::to_chars, which ignores the C locale, and WithSeparator swaps the point for the user's
 * separator afterwards.
 */
#include "base/number_format.h"

#include "base/errors.h"
#include "base/message_text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orvessa {

namespace {

std::string_view TrimBlanks(std::string_view s)
{
    // Every byte up to and including the space counts as blank, so tabs, CR, LF and other control
    // bytes are trimmed too.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// printf-style output with '.' swapped for the user's separator.
std::string WithSeparator(std::string text, const NumberFormat& fs)
{
    if (fs.DecimalSeparator != '.')
        for (char& c : text)
            if (c == '.')
                c = fs.DecimalSeparator;
    return text;
}

}  // namespace

NumberFormat& UserNumberFormat()
{
    static NumberFormat settings;
    return settings;
}

void LoadUserNumberFormat()
{
    const std::lconv* lc = std::localeconv();
    NumberFormat& fs = UserNumberFormat();
    if (lc && lc->decimal_point && lc->decimal_point[0])
        fs.DecimalSeparator = lc->decimal_point[0];
    // A missing or non-ASCII thousands separator falls back to the comma, or to the point when the
    // decimal separator is a comma.
    if (lc && lc->thousands_sep && lc->thousands_sep[0] && static_cast<unsigned char>(lc->thousands_sep[0]) < 0x80)
        fs.ThousandSeparator = lc->thousands_sep[0];
    else
        fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
}

bool TryStrToFloat(std::string_view text, double& value, const NumberFormat& fs)
{
    text = TrimBlanks(text);
    if (text.empty())
        return false;
    // With the point as decimal separator and no plus sign in front, from_chars alone accepts
    // exactly the finite numbers the check below lets through: anything else stops it before the
    // end or is not finite.
    std::string buf;
    // from_chars refuses a leading '+', so a text such as "+1.5" also takes this path to have its
    // sign stripped.
    if (fs.DecimalSeparator != '.' || text.front() == '+') {
        // Only digits, exponent marks, the decimal separator and signs in front of the number or of
        // its exponent; a separator other than the point is read as one.
        bool foreignSeparator = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // Several separators pass this loop, but from_chars then stops at the second one and
            // the end check refuses the text: "1,2,3" becomes "1.2.3" and fails.
            if (c == fs.DecimalSeparator)
                foreignSeparator = foreignSeparator || c != '.';
            else if (!((c >= '0' && c <= '9') || c == 'e' || c == 'E' ||
                       ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E'))))
                return false;  // a point under a decimal comma, letters, thousands separators, blanks inside
        }
        if (foreignSeparator) {
            buf.assign(text);
            std::replace(buf.begin(), buf.end(), fs.DecimalSeparator, '.');
            text = buf;
        }
        if (text.front() == '+')
            text.remove_prefix(1);
        if (text.empty())
            return false;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite refuses; overflow gives
    // result_out_of_range; a trailing character, as in "1.5x", leaves ptr short of the end.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view text, const NumberFormat& fs)
{
    double v = 0;
    if (!TryStrToFloat(text, v, fs))
        throw ConvertError("'" + ShortForMessage(std::string(text)) + "' is not a valid floating point value");
    return v;
}

bool TryReadStoredFloat(std::string_view text, double& value)
{
    // The invariant reading goes first, so "1.5" reads 1.5 even under a decimal comma, and "1,5"
    // reaches the user format only because the point reading stops at the comma.
    return TryStrToFloat(text, value, kInvariantFormat) ||
           (UserNumberFormat().DecimalSeparator != '.' && TryStrToFloat(text, value, UserNumberFormat()));
}

bool TryStrToInt(std::string_view text, int& value)
{
    text = TrimBlanks(text);
    if (text.empty())
        return false;
    bool negative = false;
    // The sign comes off before the base prefix, so "-0x10" gives -16; a second sign is refused
    // below, since from_chars would take a '-' of its own.
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    // Negation comes before the wrap, so "-0xFFFFFFFF" stays -4294967295 and is refused as out of
    // range.
    if (negative)
        v = -v;
    // Hexadecimal texts name 32-bit patterns: 0xFFFFFFFF is -1, as the platform's readers take it.
    if (base == 16 && v > std::numeric_limits<int>::max() && v <= 0xFFFFFFFFLL)
        v -= 0x100000000LL;
    // Decimal texts get no wrap: "4294967295" is refused here, while "0x80000000" has already
    // become -2147483648.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw ConvertError("'" + ShortForMessage(std::string(text)) + "' is not a valid integer value");
    return v;
}

std::string PrintedNumber(double value, std::chars_format format, int precision)
{
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    if (ec != std::errc())
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buf, end);
}

std::string FloatToStr(double value, const NumberFormat& fs)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    const double magnitude = std::fabs(value);
    // Outside this range the scientific branch below is taken: 1e15 prints as "1E15" and 0.000001
    // as "1E-6".
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        // Fixed notation with 15 significant digits, trailing zeros dropped.
        std::string s = PrintedNumber(value, std::chars_format::general, 15);
        if (s.find_first_of("eE") != std::string::npos) {
            // %g chose exponent form for a value that fixed notation can show: redo it in fixed form.
            const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
            // With 15 digits, general form turns to an exponent only for an exponent of -5 in this
            // range. 14 - exponent decimals then keep 15 significant digits: 0.00005 gets 19
            // decimals, "0.0000500000000000000", which is trimmed to "0.00005".
            const int decimals = std::max(0, 14 - exponent);
            s = PrintedNumber(value, std::chars_format::fixed, decimals);
            if (s.find('.') != std::string::npos) {
                while (s.back() == '0')
                    s.pop_back();
                if (s.back() == '.')
                    s.pop_back();
            }
        }
        return WithSeparator(s, fs);
    }
    // Fourteen decimals give 15 significant digits: 1.5e20 prints as "1.50000000000000e+20", and
    // the mantissa is trimmed to "1.5".
    std::string s = PrintedNumber(value, std::chars_format::scientific, 14);
    const size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    // atoi reads the signed exponent after the 'e' and drops the '+' and leading zeros: "e+20"
    // gives 20, "e-06" gives -6.
    const int exponent = std::atoi(s.c_str() + e + 1);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return WithSeparator(mantissa, fs) + "E" + std::to_string(exponent);
}

std::string FormatFixed(double value, int decimals, const NumberFormat& fs)
{
    // A negative count prints no decimals, as "%.0f" would.
    return WithSeparator(PrintedNumber(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals), fs);
}

}  // namespace orvessa
