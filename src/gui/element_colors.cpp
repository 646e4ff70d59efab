#include "gui/element_colors.h"

#include "elements/element.h"
#include "elements/element_table.h"
#include "gui/colors.h"
#include "gui/element_view_state.h"

#include <array>

namespace orvessa {

namespace {

// Tableau 10, the hues that stand out on the dark chart wall first; its green and yellow, near the
// spectrum's and the sum line's, last.
constexpr std::array<QRgb, 10> kPalette = {0xFFF28E2B, 0xFF76B7B2, 0xFFE15759, 0xFF4E79A7, 0xFFFF9DA7,
                                           0xFFB07AA1, 0xFFBAB0AC, 0xFF9C755F, 0xFF59A14F, 0xFFEDC948};

}  // namespace

QColor ElementColor(const ElementTable& elements, const ElementViewStates& views, const Element& e)
{
    const ElementViewState& state = views.Of(e);
    if (state.Color != kUnchosenColor || !state.Selected)
        return ToQColor(state.Color);
    // The place among the selected elements, in table order: the overlays drawn together differ.
    size_t place = 0;
    for (const auto& other : elements.Items) {
        if (other.get() == &e)
            break;
        const ElementViewState& look = views.Of(*other);
        place += look.Selected && look.Color == kUnchosenColor ? 1 : 0;
    }
    return QColor::fromRgb(kPalette[place % kPalette.size()]);
}

}  // namespace orvessa
