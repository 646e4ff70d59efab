#pragma once
#include <QRect>

class QColor;
class QPainter;
class QPalette;

namespace orvessa {

class Element;

// Drawing of one cell of the periodic table grid.
// The background: window colour for an empty cell; for an element black when enabled, grey when
// not, inside a highlight frame when the cell is the grid's selected cell.
void DrawElementBackground(QPainter& p, const QRect& cell, const Element* e, bool selectedCell, const QPalette& pal);
// The element: a green square low in the cell when it is selected, its symbol in its colour, and
// its atomic number in the top left corner.
void DrawElement(QPainter& p, const QRect& cell, const Element& e, const QColor& color, bool selected);

}  // namespace orvessa
