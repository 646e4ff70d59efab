/*
 * Paints a vertical colour scale for a MapRange. One-pixel rows are coloured by MapColour from
 * High at the top to Low at the bottom, then framed and labelled with the high, middle and low
 * values, with the unit underneath. Nothing is painted until SetScale has been called at least
 * once.
 */
#include "gui/map_colour_bar.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orvessa {

MapColourBar::MapColourBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void MapColourBar::SetScale(const MapRange& range, const QString& unit)
{
    range_ = range;
    unit_ = unit;
    set_ = true;
    update();
}

void MapColourBar::paintEvent(QPaintEvent*)
{
    if (!set_)
        return;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const int barWidth = 18;
    // Room above and below for the end values' text, and below that for the unit.
    const int top = line / 2 + 2;
    // Below the bar there is room for half of the low label and a line for the unit; a bar shorter
    // than 10 pixels is not drawn at all.
    const int bottom = height() - 2 * line - 6;
    if (bottom - top < 10)
        return;
    for (int y = top; y <= bottom; ++y) {
        // Linear from High at row top to Low at row bottom; e.g. range 0..100 with top 10 and
        // bottom 110 gives row 60 the value 50.
        const double v = range_.High - (range_.High - range_.Low) * (y - top) / std::max(1, bottom - top);
        painter.fillRect(QRect(2, y, barWidth, 1), MapColour(v, range_));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(QRect(1, top - 1, barWidth + 1, bottom - top + 2));
    const int textX = barWidth + 8;
    const auto label = [&](double value, int y) {
        painter.drawText(textX, y + metrics.ascent() / 2 - 1, QString::number(value, 'g', 4));
    };
    label(range_.High, top);
    label(0.5 * (range_.Low + range_.High), (top + bottom) / 2);
    label(range_.Low, bottom);
    painter.drawText(QRect(2, bottom + line / 2 + 4, width() - 4, line), Qt::AlignLeft, unit_);
}

}  // namespace orvessa
