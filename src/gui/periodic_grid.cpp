/*
 * Draws the periodic table as a fixed-size grid of cells, each drawn through the element renderer
 * with the colour and selection mark that the ColorOf and SelectedOf callbacks give. Mouse presses
 * and arrow keys both go through SelectCell, where OnSelectCell may refuse the move. Mouse
 * releases are passed on to OnMouseUp whether or not they fall on a cell.
 */
#include "gui/periodic_grid.h"

#include "elements/element.h"
#include "elements/periodic_table.h"
#include "gui/colors.h"
#include "gui/element_renderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvessa {

PeriodicGrid::PeriodicGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize PeriodicGrid::sizeHint() const
{
    // 18 x (32 + 1) + 1 = 595 wide and 9 x (40 + 1) + 1 = 370 high, so there is a rule line on
    // both outer edges.
    return {kColumns * (kCellWidth + kRuleWidth) + kRuleWidth, kRows * (kCellHeight + kRuleWidth) + kRuleWidth};
}

QRect PeriodicGrid::CellRect(int col, int row) const
{
    return {kRuleWidth + col * (kCellWidth + kRuleWidth), kRuleWidth + row * (kCellHeight + kRuleWidth), kCellWidth,
            kCellHeight};
}

bool PeriodicGrid::CellAt(const QPoint& pos, int& col, int& row) const
{
    col = row = -1;
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    // Dividing by the cell pitch finds the candidate cell, and the contains test then rejects the
    // rule pixels. For example, x = 33 gives c = 1, but cell 1 starts at x = 34, so the point is
    // on a rule and the result is false.
    const int c = pos.x() / (kCellWidth + kRuleWidth);
    const int r = pos.y() / (kCellHeight + kRuleWidth);
    if (c >= kColumns || r >= kRows || !CellRect(c, r).contains(pos))
        return false;
    col = c;
    row = r;
    return true;
}

bool PeriodicGrid::SelectCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= kColumns || row >= kRows)
        return false;
    // The callback is asked before anything changes, so a refusal leaves col_ and row_ as they
    // were.
    if (OnSelectCell && !OnSelectCell(col, row))
        return false;
    col_ = col;
    row_ = row;
    update();
    return true;
}

void PeriodicGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QRect cell = CellRect(c, r);
            // The table is addressed from 1, the grid from 0; with no table set, every cell is
            // drawn empty.
            const Element* e = table_ ? table_->At(c + 1, r + 1) : nullptr;
            DrawElementBackground(p, cell, e, c == col_ && r == row_, palette());
            if (e)
                DrawElement(p, cell, *e, ColorOf ? ColorOf(*e) : QColor(Qt::white), SelectedOf && SelectedOf(*e));
        }
}

void PeriodicGrid::mousePressEvent(QMouseEvent* event)
{
    // Takes the focus so that the arrow keys work after a click.
    setFocus();
    int c, r;
    if (event->button() == Qt::LeftButton && CellAt(event->pos(), c, r))
        SelectCell(c, r);
}

void PeriodicGrid::mouseReleaseEvent(QMouseEvent* event)
{
    int c, r;
    // The result is ignored on purpose: CellAt has already set col and row to -1 off the cells,
    // and OnMouseUp takes that -1 as no cell.
    CellAt(event->pos(), c, r);
    if (OnMouseUp)
        OnMouseUp(event->button(), c, r, event->globalPosition().toPoint());
}

void PeriodicGrid::keyPressEvent(QKeyEvent* event)
{
    // A step past an edge is refused by SelectCell's range check, so the selection stops at the
    // border.
    int c = col_, r = row_;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    default: QWidget::keyPressEvent(event); return;
    }
    SelectCell(c, r);
}

}  // namespace orvessa
