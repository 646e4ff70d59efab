#pragma once
#include <QColor>

namespace orvessa {

class Element;
class ElementTable;

// The colour an element is drawn in: its own once the user has chosen one, otherwise a colour of a
// palette made for telling data series apart, by the element's place among the enabled elements, so
// that enabled elements (up to the palette's ten colours) differ from one another and from the
// spectrum, the sum line and the cursor. White, the colour every element starts with, counts as
// none chosen.
QColor ElementColor(const ElementTable& elements, const Element& e);

}  // namespace orvessa
