#pragma once
// The picture of a map, one cell per point, scaled to the widget with its aspect kept and without
// smoothing (each point stays a sharp square). It turns the mouse into points of the map: the point
// under the cursor, a click on one, and a rectangle of points dragged out.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace orvessa {

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // One pixel per point: column x, row y.
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

    // Where the picture is drawn, in the widget's pixels.
    QRectF PictureRect() const;
    // The point under a position of the widget; (-1, -1) outside the picture.
    QPoint CellAt(const QPointF& position) const;
    // The centre of a point, in the widget's pixels.
    QPoint CellCentre(const QPoint& cell) const;

    QSize sizeHint() const override { return {520, 400}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

Q_SIGNALS:
    // The point under the cursor; (-1, -1) when the cursor left the picture.
    void CellHovered(const QPoint& cell);
    void CellClicked(const QPoint& cell);
    // A rectangle of points, both corners included.
    void CellsSelected(const QRect& cells);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The cell a drag is at, held inside the picture.
    QPoint ClampedCell(const QPointF& position) const;
    QRect Selection() const { return QRect(dragFrom_, dragTo_).normalized(); }

    // The rectangle a range of points covers, in the widget's pixels.
    QRectF CellsRect(const QRect& cells) const;

    QImage image_;
    QPoint hovered_{-1, -1};  // framed, so that the value told belongs to a point one can see
    QPoint dragFrom_{-1, -1};
    QPoint dragTo_{-1, -1};
    bool dragging_ = false;
};

}  // namespace orvessa
