#pragma once
// The colour scale beside a map: the colours from the range's top to its bottom, with the values
// at the top, middle and bottom and the unit below.
#include "gui/map_picture.h"

#include <QString>
#include <QWidget>

namespace orvessa {

class MapColourBar : public QWidget {
    Q_OBJECT
public:
    explicit MapColourBar(QWidget* parent = nullptr);

    void SetScale(const MapRange& range, const QString& unit);
    const MapRange& Range() const { return range_; }

    QSize sizeHint() const override { return {110, 300}; }
    QSize minimumSizeHint() const override { return {90, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MapRange range_;
    QString unit_;
    bool set_ = false;
};

}  // namespace orvessa
