/*
 * Paints one cell of the periodic table grid in two passes. DrawElementBackground fills the cell:
 * the window colour when the cell has no element, otherwise black or grey, inside a highlight
 * frame for the grid's selected cell. DrawElement then draws over it a dark square for a selected
 * element, the symbol in the given colour and the atomic number in the top left corner. It leaves
 * the painter's font and pen changed.
 */
#include "gui/element_renderer.h"

#include "elements/element.h"
#include "gui/colors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace orvessa {

void DrawElementBackground(QPainter& p, const QRect& cell, const Element* e, bool selectedCell, const QPalette& pal)
{
    // A null element is an empty cell and gets only the window colour.
    if (!e) {
        p.fillRect(cell, pal.color(QPalette::Window));
        return;
    }
    QRect r = cell;
    // The highlight fills the whole cell; the element's fill is then inset 3 pixels on each side,
    // so a 3-pixel frame stays visible.
    if (selectedCell) {
        p.fillRect(r, pal.color(QPalette::Highlight));
        r.adjust(3, 3, -3, -3);
    }
    p.fillRect(r, e->Enabled() ? QColor(Qt::black) : ToQColor(colors::kGrey));
}

void DrawElement(QPainter& p, const QRect& cell, const Element& e, const QColor& color, bool selected)
{
    // Edges as exclusive right and bottom, the way the cell is measured.
    const int left = cell.left();
    const int top = cell.top();
    const int width = cell.width();
    const int height = cell.height();
    const int bottom = top + height;

    if (selected) {
        // A square of side width minus 10, set against the cell's bottom. For a cell 40 wide and
        // 50 tall at top 0, it spans x 5..34 and y 15..44.
        const QRect square(QPoint(left + 5, bottom - width + 5), QPoint(left + width - 5 - 1, bottom - 5 - 1));
        p.fillRect(square, ToQColor(colors::kSelectedSquare));
        p.setPen(QColor(Qt::white));
        // Shrunk by one pixel so the outline covers the filled square's own pixels and not the
        // pixel past its right and bottom edges.
        p.drawRect(square.adjusted(0, 0, -1, -1));
    }

    QFont symbolFont = p.font();
    symbolFont.setBold(true);
    symbolFont.setPointSize(12);
    p.setFont(symbolFont);
    p.setPen(color);
    const QString symbol = QString::fromStdString(e.Symbol());
    const QFontMetrics sm(symbolFont);
    const int tw = sm.horizontalAdvance(symbol);
    const int th = sm.height();
    // Centred horizontally and placed two thirds of the free height down, so the symbol sits below
    // the middle. With height 50 and text height 20, the text box begins 20 pixels below the top.
    p.drawText(QPoint(left + (width - tw) / 2, top + 2 * (height - th) / 3 + sm.ascent()), symbol);

    // This starts from the bold 12-point symbol font now set on the painter, so bold has to be
    // cleared here.
    QFont numberFont = p.font();
    numberFont.setBold(false);
    numberFont.setPointSize(7);
    p.setFont(numberFont);
    const QString number = QString::number(e.Number());
    const QFontMetrics nm(numberFont);
    const QRect numberRect(left + 2, top + 2, nm.horizontalAdvance(number), nm.height());
    // The number keeps the pen set for the symbol, so it is drawn in the element's colour on a
    // black box that covers whatever lies beneath.
    p.fillRect(numberRect, Qt::black);
    p.drawText(QPoint(numberRect.left(), numberRect.top() + nm.ascent()), number);
}

}  // namespace orvessa
