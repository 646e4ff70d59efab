#pragma once
#include <QColor>
#include <cstdint>

// Colour values as the settings file and the element table keep them: 0x00BBGGRR, red in the low byte.
using TColor = uint32_t;

inline QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& c)
{
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) | (static_cast<TColor>(c.blue()) << 16);
}

// The colours the windows use by name.
namespace Colors {
inline constexpr TColor Orange = 0x00A5FF;       // first spectrometer series
inline constexpr TColor Blue = 13500416;         // second spectrometer series
inline constexpr TColor Green = 52736;           // current spectrum
inline constexpr TColor Yellow = 4259839;        // fitted sum line
inline constexpr TColor LabelYellow = 0x00FFFF;  // peak label callouts
inline constexpr TColor Grey = 11184810;         // disabled element cell
inline constexpr TColor SelectedGreen = 32768;   // selected element square
inline constexpr TColor PaleYellow = 12513535;   // possible element row
inline constexpr TColor PaleGreen = 13168840;    // detected element row
}  // namespace Colors
