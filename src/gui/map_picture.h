#pragma once
// The picture of one map: the values in colour (status codes in a colour each), a colour bar with
// its range and unit, a scale bar when the step between points is known, and the title. The
// command line's PNG files and the Map window draw it alike.
#include "mapping/map_picture_module.h"

#include <QColor>
#include <QImage>

namespace orvessa {

// The colour range: the 1st and 99th percentiles of the finite values, so that one hot point does
// not wash the map out; a map without two different values gets a range around its value.
struct MapRange {
    double Low = 0;
    double High = 1;
};
MapRange RangeOf(const float* values, size_t count);

// The colour of a value in the range (a perceptually even scale from dark blue to yellow), or of a
// status code; grey for no value.
QColor MapColour(double value, const MapRange& range);
QColor StatusColour(int code);

// The map alone, one pixel per point.
QImage MapImage(const MapPictureCall& call, const MapRange& range);
// The whole picture: title, map scaled up to about `size` pixels, colour bar, scale bar.
QImage MapPicture(const MapPictureCall& call, int size = 600);

}  // namespace orvessa
