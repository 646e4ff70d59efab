#pragma once
#include <charconv>
#include <string>
#include <string_view>

namespace orvessa {

// Number texts in the user's format: the decimal and thousands separators of the user's locale
// (LC_NUMERIC). Texts shown to the user, spectrometer text files, ASC files and the settings file
// use it; CSV files and the compiled-in tables use the invariant format (decimal point).
struct NumberFormat {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
};

// The invariant format: decimal point, comma for thousands.
inline constexpr NumberFormat kInvariantFormat{};

// The process-wide user format. Starts invariant; LoadUserNumberFormat (called by the
// programs after setlocale) fills it from the C library's LC_NUMERIC. Tests may set it directly.
NumberFormat& UserNumberFormat();
void LoadUserNumberFormat();

// Text to number. Leading and trailing blanks are allowed; thousands separators, "inf" and "nan"
// are not. The Try forms return false on failure, the others raise ConvertError naming the text.
bool TryStrToFloat(std::string_view text, double& value, const NumberFormat& fs = UserNumberFormat());
double StrToFloat(std::string_view text, const NumberFormat& fs = UserNumberFormat());
// A number read from a file: the decimal point first, whatever the user's locale; the user's
// separator only where the point does not read (files written under a decimal comma).
bool TryReadStoredFloat(std::string_view text, double& value);
// Decimal integer, or hexadecimal after "0x"/"0X" (also "$"); 32-bit range.
bool TryStrToInt(std::string_view text, int& value);
int StrToInt(std::string_view text);

// General format with up to 15 significant digits, the shortest text that reads back to the same
// 15-digit value: fixed notation for 1e-5 <= |v| < 1e15, else scientific ("1E-6", "1.5E20").
std::string FloatToStr(double value, const NumberFormat& fs = UserNumberFormat());
// printf's "%.Pe", "%.Pf" and "%.Pg" with the decimal point whatever the C library's locale (a
// host program such as Python may have set LC_NUMERIC).
std::string PrintedNumber(double value, std::chars_format format, int precision);
// Fixed notation with `decimals` digits after the separator, like printf's "%.Nf".
std::string FormatFixed(double value, int decimals, const NumberFormat& fs = UserNumberFormat());

}  // namespace orvessa
