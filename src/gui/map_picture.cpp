/*
 * Turns a grid of float values into pictures. RangeOf picks the colour range from percentiles of
 * the finite values. MapColour interpolates between five fixed colour stops, StatusColour gives
 * each status code a fixed colour, and MapImage uses one of the two for every point. MapPicture
 * places that image on a white canvas with a title, a colour bar or status legend, an optional
 * scale bar and a caption.
 */
#include "gui/map_picture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvessa {

namespace {

// Viridis at five stops: even in lightness, readable in grey and by most colour-blind readers.
constexpr std::array<std::array<int, 3>, 5> kStops = {
    {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};

// Indexed by status code 0 to 4, the same codes StatusColour colours and MapPicture's legend lists
// in this order.
const char* const kStatusNames[] = {"Out of range", "Not found", "Possible", "Trace", "Detected"};

QString NumberText(double v)
{
    return QString::number(v, 'g', 4);
}

// A round length for the scale bar: about a fifth of the map's width.
double RoundLength(double width)
{
    // Largest of 5, 2 or 1 times a power of ten not above a fifth of the width; e.g. width 730
    // gives target 146 and power 100, and 500 and 200 are too long, so 100.
    const double target = width / 5;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * power <= target)
            return m * power;
    return power;
}

}  // namespace

MapRange RangeOf(const float* values, size_t count)
{
    // Non-finite values are left out so that gaps without a value do not shift the percentiles;
    // with none left the range is 0 to 1.
    std::vector<float> finite;
    finite.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (std::isfinite(values[i]))
            finite.push_back(values[i]);
    if (finite.empty())
        return {0, 1};
    const auto at = [&](double part) {
        // k is the fraction's index among the finite values, truncated: with 201 values, 0.01
        // gives 2 and 0.99 gives 198. nth_element places the k-th smallest at k without a full
        // sort, and the second call still finds its own element.
        const auto k = static_cast<size_t>(part * static_cast<double>(finite.size() - 1));
        std::nth_element(finite.begin(), finite.begin() + static_cast<std::ptrdiff_t>(k), finite.end());
        return static_cast<double>(finite[k]);
    };
    MapRange range{at(0.01), at(0.99)};
    // Equal percentiles, say all values 4, widen by half the value on each side to 2..6; a value
    // of 0 gets -1..1.
    if (!(range.High > range.Low)) {
        const double v = range.Low;
        const double spread = v != 0 ? std::abs(v) * 0.5 : 1;
        range = {v - spread, v + spread};
    }
    return range;
}

QColor MapColour(double value, const MapRange& range)
{
    if (!std::isfinite(value))
        return QColor(128, 128, 128);
    // Position in the range, clamped to 0..1 and scaled to the four intervals between stops; e.g.
    // 62.5 in 0..100 gives t = 2.5, so i = 2 and f = 0.5, halfway between the third and fourth
    // stops.
    const double t = std::clamp((value - range.Low) / (range.High - range.Low), 0.0, 1.0) * (kStops.size() - 1);
    // Capping i at 3 makes t = 4, the top of the range, use the last interval with f = 1 instead
    // of reading past the stops.
    const auto i = std::min(static_cast<size_t>(t), kStops.size() - 2);
    const double f = t - static_cast<double>(i);
    const auto mix = [&](int c) {
        return static_cast<int>(
            std::lround(kStops[i][static_cast<size_t>(c)] * (1 - f) + kStops[i + 1][static_cast<size_t>(c)] * f));
    };
    return QColor(mix(0), mix(1), mix(2));
}

QColor StatusColour(int code)
{
    switch (code) {
    case 1: return QColor(40, 40, 90);
    case 2: return QColor(230, 190, 60);
    case 3: return QColor(120, 210, 230);
    case 4: return QColor(210, 50, 40);
    default: return QColor(128, 128, 128);
    }
}

QImage MapImage(const MapPictureCall& call, const MapRange& range)
{
    // Format_RGB32 lets each scan line be written directly as QRgb words.
    QImage image(call.Columns, call.Rows, QImage::Format_RGB32);
    for (int r = 0; r < call.Rows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < call.Columns; ++c) {
            const float v =
                call.Values[static_cast<size_t>(r) * static_cast<size_t>(call.Columns) + static_cast<size_t>(c)];
            // With Codes set, the value is a status code truncated to int and coloured by
            // StatusColour; otherwise it is coloured on the range.
            line[c] = (call.Codes ? (std::isfinite(v) ? StatusColour(static_cast<int>(v)) : QColor(128, 128, 128))
                                  : MapColour(v, range))
                          .rgb();
        }
    }
    return image;
}

QImage MapPicture(const MapPictureCall& call, int size)
{
    const MapRange range = RangeOf(call.Values, static_cast<size_t>(call.Columns) * static_cast<size_t>(call.Rows));
    // A whole-number scale keeps every point a sharp square: a 100x50 map at size 600 gets 6 and
    // is drawn 600x300; a map wider than size stays at 1.
    const int scale = std::max(1, size / std::max(call.Columns, call.Rows));
    const int mapWidth = call.Columns * scale;
    const int mapHeight = call.Rows * scale;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    const int margin = 12;
    const int barWidth = 18;
    const int legendWidth = call.Codes ? 150 : 110;
    const int top = margin + line + 8;
    // Width is the margins around the map, then the bar and the legend text. Height adds the title
    // line above and two lines below for the scale bar and the caption.
    const int width = margin + mapWidth + margin + barWidth + 8 + legendWidth;
    const int height = top + mapHeight + margin + 2 * line + margin;

    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(margin, margin + metrics.ascent(), QString::fromStdString(call.Title));
    painter.drawImage(QRect(margin, top, mapWidth, mapHeight), MapImage(call, range));
    painter.drawRect(QRect(margin - 1, top - 1, mapWidth + 1, mapHeight + 1));

    const int barX = margin + mapWidth + margin;
    if (call.Codes) {
        for (int code = 0; code <= 4; ++code) {
            // Legend rows sit one line plus 6 pixels apart, with code 0 at the top.
            const int y = top + code * (line + 6);
            painter.fillRect(QRect(barX, y, barWidth, line), StatusColour(code));
            painter.drawText(barX + barWidth + 6, y + metrics.ascent(), QString::fromLatin1(kStatusNames[code]));
        }
    } else {
        for (int y = 0; y < mapHeight; ++y) {
            // The same top-to-bottom gradient as MapColourBar, spread over the map's height.
            const double v = range.High - (range.High - range.Low) * y / std::max(1, mapHeight - 1);
            painter.fillRect(QRect(barX, top + y, barWidth, 1), MapColour(v, range));
        }
        painter.drawRect(QRect(barX - 1, top - 1, barWidth + 1, mapHeight + 1));
        const int textX = barX + barWidth + 6;
        painter.drawText(textX, top + metrics.ascent(), NumberText(range.High));
        painter.drawText(textX, top + mapHeight / 2 + metrics.ascent() / 2, NumberText(0.5 * (range.Low + range.High)));
        painter.drawText(textX, top + mapHeight, NumberText(range.Low));
        painter.drawText(textX, top + mapHeight + line + 4, QString::fromStdString(call.Unit));
    }

    int y = top + mapHeight + margin;
    // A scale bar is drawn only when the column step is known; without one the caption moves up
    // into its place.
    if (call.ColumnStepMicrons > 0) {
        const double length = RoundLength(call.Columns * call.ColumnStepMicrons);
        // Length in micrometres over the step gives points, times scale gives pixels; e.g. 100 µm
        // at 2 µm per point and scale 6 is 300 pixels.
        const int pixels = static_cast<int>(std::lround(length / call.ColumnStepMicrons * scale));
        painter.fillRect(QRect(margin, y, pixels, 4), Qt::black);
        painter.drawText(margin + pixels + 8, y + metrics.ascent() / 2 + 2,
                         QString::fromUtf8("%1 µm").arg(NumberText(length)));
        y += line;
    }
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(margin, y + metrics.ascent(),
                     call.Codes ? QStringLiteral("%1 x %2 points").arg(call.Columns).arg(call.Rows)
                                : QStringLiteral("%1 x %2 points; colours from the 1st to the 99th percentile; grey: "
                                                 "no value")
                                      .arg(call.Columns)
                                      .arg(call.Rows));
    return picture;
}

}  // namespace orvessa
