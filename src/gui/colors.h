#pragma once
#include <QColor>
#include <cstdint>

namespace orvessa {

// Colour values as the settings file and the element table keep them: 0x00BBGGRR, red in the low byte.
using ColorRef = uint32_t;

inline QColor ToQColor(ColorRef c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

inline ColorRef FromQColor(const QColor& c)
{
    return static_cast<ColorRef>(c.red()) | (static_cast<ColorRef>(c.green()) << 8) |
           (static_cast<ColorRef>(c.blue()) << 16);
}

// The colours the windows use by name.
namespace colors {
inline constexpr ColorRef kOrange = 0x00A5FF;       // first spectrometer series
inline constexpr ColorRef kBlue = 13500416;         // second spectrometer series
inline constexpr ColorRef kGreen = 52736;           // current spectrum
inline constexpr ColorRef kYellow = 4259839;        // fitted sum line
inline constexpr ColorRef kLabelYellow = 0x00FFFF;  // peak label callouts
inline constexpr ColorRef kGrey = 11184810;         // disabled element cell
inline constexpr ColorRef kSelectedSquare =
    0x504040;                                      // selected element square: dark, so every symbol colour reads on it
inline constexpr ColorRef kPaleYellow = 12513535;  // possible element row
inline constexpr ColorRef kPaleGreen = 13168840;   // detected element row
inline constexpr ColorRef kPaleCyan = 16773064;    // trace element row
}  // namespace colors

}  // namespace orvessa
