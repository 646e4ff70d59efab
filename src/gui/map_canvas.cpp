/*
 * Draws a map image scaled to fit the widget with its aspect kept, and turns mouse positions back
 * into image cells. PictureRect is the shared geometry: CellAt, ClampedCell, CellCentre and
 * CellsRect all derive from it, so they agree after any resize. A press records the start cell.
 * Moves update the hovered cell and, with the left button held, the drag end. The release emits
 * either a click or a rectangle selection.
 */
#include "gui/map_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvessa {

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking delivers moves without a button pressed, so hovering alone updates the framed
    // cell and CellHovered.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapCanvas::SetImage(const QImage& image)
{
    image_ = image;
    // A new image ends any drag in progress; the hovered cell is kept only if it still lies inside
    // the new image.
    dragging_ = false;
    if (image_.isNull() || !image_.rect().contains(hovered_))
        hovered_ = {-1, -1};
    update();
}

QRectF MapCanvas::PictureRect() const
{
    if (image_.isNull())
        return {};
    // The smaller ratio fits the whole image: a 400x300 widget and a 100x50 image give min(4, 6) =
    // 4, so the picture is 400x200 and is placed 50 pixels down.
    const double scale =
        std::min(static_cast<double>(width()) / image_.width(), static_cast<double>(height()) / image_.height());
    const QSizeF size(image_.width() * scale, image_.height() * scale);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QPoint MapCanvas::CellAt(const QPointF& position) const
{
    const QRectF picture = PictureRect();
    if (picture.isEmpty() || !picture.contains(position))
        return {-1, -1};
    const auto at = [](double offset, double length, int cells) {
        // The offset as a fraction of the picture, times the cell count, floored; e.g. offset 399
        // of 400 with 100 cells gives 99. The clamp puts the far edge, where the fraction reaches
        // 1, in the last cell.
        return std::clamp(static_cast<int>(std::floor(offset / length * cells)), 0, cells - 1);
    };
    return {at(position.x() - picture.left(), picture.width(), image_.width()),
            at(position.y() - picture.top(), picture.height(), image_.height())};
}

QPoint MapCanvas::ClampedCell(const QPointF& position) const
{
    const QRectF picture = PictureRect();
    // A drag past the picture is pulled back to just inside its edges, so CellAt gives an edge
    // cell instead of (-1, -1).
    const QPointF inside(std::clamp(position.x(), picture.left(), picture.right() - 0.5),
                         std::clamp(position.y(), picture.top(), picture.bottom() - 0.5));
    return CellAt(inside);
}

QPoint MapCanvas::CellCentre(const QPoint& cell) const
{
    const QRectF picture = PictureRect();
    // std::max(1, ...) keeps the division defined when no image is set.
    const double w = picture.width() / std::max(1, image_.width());
    const double h = picture.height() / std::max(1, image_.height());
    return QPointF(picture.left() + (cell.x() + 0.5) * w, picture.top() + (cell.y() + 0.5) * h).toPoint();
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull())
        return;
    const QRectF picture = PictureRect();
    // Without smoothing: a point is a square of one colour, as the values are.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture, image_);
    if (dragging_) {
        painter.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
        painter.drawRect(CellsRect(Selection()));
    } else if (hovered_.x() >= 0) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRect(CellsRect(QRect(hovered_, QSize(1, 1))));
    }
}

QRectF MapCanvas::CellsRect(const QRect& cells) const
{
    const QRectF picture = PictureRect();
    const double w = picture.width() / image_.width();
    const double h = picture.height() / image_.height();
    return {picture.left() + cells.left() * w, picture.top() + cells.top() * h, cells.width() * w, cells.height() * h};
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press outside the picture stores (-1, -1), which move and release treat as no drag.
    dragFrom_ = dragTo_ = CellAt(event->position());
    dragging_ = false;
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cell = CellAt(event->position());
    if (cell != hovered_) {
        hovered_ = cell;
        update();
    }
    Q_EMIT CellHovered(cell);
    if ((event->buttons() & Qt::LeftButton) && dragFrom_.x() >= 0) {
        dragTo_ = ClampedCell(event->position());
        // Once the drag has left its first cell it stays a drag, even if it comes back to that
        // cell.
        dragging_ = dragging_ || dragTo_ != dragFrom_;
        update();
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || dragFrom_.x() < 0)
        return;
    dragTo_ = ClampedCell(event->position());
    // A release in another cell counts as a selection even if no move arrived in between.
    const bool selected = dragging_ || dragTo_ != dragFrom_;
    dragging_ = false;
    update();
    if (selected)
        Q_EMIT CellsSelected(Selection());
    else
        Q_EMIT CellClicked(dragFrom_);
    // Clearing the start cell makes later moves without a new press leave the drag alone.
    dragFrom_ = {-1, -1};
}

void MapCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the widget removes the frame and tells listeners so with (-1, -1).
    hovered_ = {-1, -1};
    update();
    Q_EMIT CellHovered({-1, -1});
}

}  // namespace orvessa
