#include "gui/element_colors.h"

#include "elements/element.h"
#include "elements/element_table.h"
#include "gui/colors.h"

#include <algorithm>
#include <array>

namespace orvessa {

namespace {

// The colour an element has until the user picks one.
constexpr ColorRef kUnchosen = 16777215;

// Tableau 10: distinct hues of similar weight, readable on the dark chart wall.
constexpr std::array<QRgb, 10> kPalette = {0xFF4E79A7, 0xFFF28E2B, 0xFFE15759, 0xFF76B7B2, 0xFFFF9DA7,
                                           0xFFB07AA1, 0xFF9C755F, 0xFFBAB0AC, 0xFF59A14F, 0xFFEDC948};

}  // namespace

QColor ElementColor(const ElementTable& elements, const Element& e)
{
    if (e.Color != kUnchosen)
        return ToQColor(e.Color);
    const std::vector<Element*> enabled = elements.GetEnabledElements();
    const auto it = std::find(enabled.begin(), enabled.end(), &e);
    // A disabled element is drawn only briefly (its overlay goes with it); its number keeps it apart.
    const size_t place = it != enabled.end() ? static_cast<size_t>(it - enabled.begin())
                                             : static_cast<size_t>(std::max(0, e.Number()));
    return QColor::fromRgb(kPalette[place % kPalette.size()]);
}

}  // namespace orvessa
