#pragma once
#include <QColor>

namespace orvessa {

class Element;
class ElementTable;
class ElementViewStates;

// The colour an element is drawn in: its own once the user has chosen one; otherwise, while it is
// selected (its overlay drawn), a colour of a palette made for telling data series apart, by its
// place among the selected elements, so that the overlays on the chart (up to the palette's ten)
// differ from one another and from the spectrum, the sum line and the cursor. White, the colour
// every element starts with, counts as none chosen.
QColor ElementColor(const ElementTable& elements, const ElementViewStates& views, const Element& e);

}  // namespace orvessa
