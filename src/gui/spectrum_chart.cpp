/*
 * Draws a wavelength chart on a QCustomPlot and handles its mouse and key input. The constructor
 * adds a title row and two layers above the axes, "labels" for callouts and "cursor" for the
 * cursor and its read-out. It hooks beforeReplot to rebuild the legend and afterLayout to place
 * the callouts. A press sets drag_, each move acts on it and the release clears it again, so the
 * three handlers together form one drag. Cleared callouts go to a spare pool and are reused
 * instead of deleted.
 */
#include "gui/spectrum_chart.h"

#include "base/number_format.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvessa {

namespace {

// The dark background, the light axes and labels, and the dim grid lines.
const QColor kWall(16, 16, 16);
const QColor kAxis(200, 200, 200);
const QColor kGrid(60, 60, 60);
constexpr int kCursorGrip = 4;  // pixels either side of the cursor line that grab it
constexpr int kClickSlop = 4;   // a press and release closer than this is a click
constexpr int kCalloutDx = 10;  // a callout box's corner from its point
// The box top sits this many pixels above its point; kCalloutDyLow is the lower fallback tried
// once both sides fail at the usual height.
constexpr int kCalloutDy = 40;
constexpr int kCalloutDyLow = 26;

// One pen colour for the base line, ticks, sub-ticks and labels, with dotted grid lines.
void StyleAxis(QCPAxis* axis)
{
    axis->setBasePen(QPen(kAxis));
    axis->setTickPen(QPen(kAxis));
    axis->setSubTickPen(QPen(kAxis));
    axis->setTickLabelColor(kAxis);
    axis->setLabelColor(kAxis);
    axis->grid()->setPen(QPen(kGrid, 1, Qt::DotLine));
    axis->grid()->setZeroLinePen(QPen(kGrid));
}

}  // namespace

void ApplyChartStyle(QCustomPlot* plot)
{
    plot->setBackground(kWall);
    plot->axisRect()->setBackground(kWall);
    for (QCPAxis* axis : plot->axisRect()->axes())
        StyleAxis(axis);
    plot->legend->setVisible(false);
    plot->legend->setBrush(QColor(0, 0, 0, 200));
    plot->legend->setBorderPen(QPen(kGrid));
    plot->legend->setTextColor(kAxis);
    // Inset element 0 is the legend, so it is pinned to the top right corner of the plot area.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

SpectrumChart::SpectrumChart(QWidget* parent) : QCustomPlot(parent)
{
    ApplyChartStyle(this);
    // A new top row above the axis rect holds the title.
    plotLayout()->insertRow(0);
    title_ =
        new QCPTextElement(this, QStringLiteral("No spectrum open"), QFont(font().family(), font().pointSize() + 1));
    title_->setTextColor(kAxis);
    plotLayout()->addElement(0, 0, title_);
    addLayer(QStringLiteral("labels"), layer(QStringLiteral("axes")), limAbove);
    // The cursor and its read-out above the peak labels, which would otherwise cover it.
    addLayer(QStringLiteral("cursor"), layer(QStringLiteral("labels")), limAbove);

    // The wheel zooms only the wavelength axis; wheelEvent switches to the value axis for one
    // event.
    setInteraction(QCP::iRangeZoom, true);
    axisRect()->setRangeZoom(Qt::Horizontal);
    xAxis->setLabel(QStringLiteral("Wavelength, nm"));
    yAxis->setLabel(QStringLiteral("Intensity, counts"));
    // Limits in the value's own digits, not fifteen.
    xAxis->setNumberFormat(QStringLiteral("f"));
    xAxis->setNumberPrecision(1);
    yAxis->setNumberFormat(QStringLiteral("gb"));
    // Focus on click lets the chart receive Home in keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { KeepCursorInRange(); });
    // Callouts are placed after layout, when the axis rect's pixel geometry is current.
    connect(this, &QCustomPlot::afterLayout, this, [this] { SpaceCallouts(); });
    // The legend lists the shown series that have a title and data, and only shows when there is one.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        for (int i = 0; i < plottableCount(); ++i) {
            QCPAbstractPlottable* p = plottable(i);
            // interface1D is null for plottables without 1D data, and the && chain checks it
            // before counting.
            const bool listed = !unlisted_.contains(p) && p->visible() && !p->name().isEmpty() && p->interface1D() &&
                                p->interface1D()->dataCount() > 0;
            if (listed)
                p->addToLegend();
            else
                p->removeFromLegend();
        }
        legend->setVisible(legend->itemCount() > 0);
    });

    contextMenu_ = new QMenu(this);
    // The menu shows Home as this action's key; keyPressEvent also handles Home on the chart.
    QAction* reset = contextMenu_->addAction(QStringLiteral("Reset View"), this, [this] { ResetView(); });
    reset->setShortcut(QKeySequence(Qt::Key_Home));
    contextMenu_->addAction(QStringLiteral("Chart Editor..."), this, [this] { Q_EMIT EditRequested(); });
    contextMenu_->addAction(QStringLiteral("Export Chart..."), this, [this] { Q_EMIT ExportRequested(); });
}

QCPGraph* SpectrumChart::AddLineSeries(const QString& title, const QColor& color)
{
    QCPGraph* g = addGraph();
    g->setName(title);
    g->setPen(QPen(color));
    g->setAdaptiveSampling(true);
    return g;
}

QString SpectrumChart::Title() const
{
    return title_->text();
}

void SpectrumChart::SetTitle(const QString& title)
{
    title_->setText(title);
    // A queued replot merges several changes into one drawing.
    replot(rpQueuedReplot);
}

void SpectrumChart::EnableCursor()
{
    // Calling it again keeps the existing cursor.
    if (cursor_)
        return;
    cursor_ = new QCPItemStraightLine(this);
    cursor_->setLayer(QStringLiteral("cursor"));
    cursor_->setPen(QPen(Qt::white));
    cursor_->setSelectable(false);

    cursorLabel_ = new QCPItemText(this);
    cursorLabel_->setLayer(QStringLiteral("cursor"));
    cursorLabel_->position->setTypeX(QCPItemPosition::ptPlotCoords);
    // X follows the wavelength, while Y is a fraction of the plot area, where 1.0 is its bottom
    // edge. The label's bottom-centre alignment keeps it just inside that edge.
    cursorLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    cursorLabel_->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    cursorLabel_->setTextAlignment(Qt::AlignCenter);
    cursorLabel_->setColor(Qt::white);
    cursorLabel_->setPen(QPen(Qt::white));
    cursorLabel_->setBrush(QBrush(kWall));
    cursorLabel_->setPadding(QMargins(3, 1, 3, 1));
    cursorLabel_->setSelectable(false);
    // The cursor starts in the middle of the visible wavelengths.
    cursorX_ = xAxis->range().center();
    PlaceCursor();
}

void SpectrumChart::SetCursorX(double x, bool notify)
{
    if (!cursor_)
        return;
    cursorX_ = x;
    PlaceCursor();
    replot(rpQueuedReplot);
    if (notify)
        Q_EMIT CursorChanged(x);
}

void SpectrumChart::PlaceCursor()
{
    // Two points at the same x make the straight line vertical across the whole plot.
    cursor_->point1->setCoords(cursorX_, 0);
    cursor_->point2->setCoords(cursorX_, 1);
    cursorLabel_->position->setCoords(cursorX_, 1.0);
    cursorLabel_->setText(QString::fromStdString(FormatFixed(cursorX_, 3)));
}

// The cursor never leaves the visible wavelengths: when the axis moves past it, it goes to the middle.
void SpectrumChart::KeepCursorInRange()
{
    // Notifies listeners, because the position changes without any user action.
    if (cursor_ && !xAxis->range().contains(cursorX_))
        SetCursorX(xAxis->range().center(), true);
}

bool SpectrumChart::NearCursor(const QPointF& pos) const
{
    // For example, with the cursor drawn at pixel 200, a press at 203 grabs it and a press at 205
    // does not.
    return cursor_ && std::abs(xAxis->coordToPixel(cursorX_) - pos.x()) <= kCursorGrip;
}

SpectrumChart::Callout SpectrumChart::NewCallout()
{
    // Reuses the last callout set aside first, keeping its items and measured size.
    if (!spareCallouts_.empty()) {
        Callout c = spareCallouts_.back();
        spareCallouts_.pop_back();
        return c;
    }
    auto* arrow = new QCPItemLine(this);
    arrow->setLayer(QStringLiteral("labels"));
    arrow->setHead(QCPLineEnding(QCPLineEnding::esSpikeArrow, 7, 9));
    arrow->setSelectable(false);

    auto* box = new QCPItemText(this);
    box->setLayer(QStringLiteral("labels"));
    box->setBrush(QBrush(QColor(0, 0, 0, 200)));
    box->setPadding(QMargins(2, 1, 2, 1));
    box->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box hangs from the arrow's tip in absolute pixels, so its coordinates are a pixel offset
    // from the point.
    box->position->setParentAnchor(arrow->end);
    box->position->setType(QCPItemPosition::ptAbsolute);
    box->setSelectable(false);
    return {box, arrow, QRect(), QSize(), QFont()};
}

void SpectrumChart::AddCallout(const QString& text, double x, double y, const QColor& color)
{
    Callout c = NewCallout();
    c.Arrow->setPen(QPen(color));
    c.Arrow->end->setCoords(x, y);
    // A reused callout with the same text keeps its measured size; a new text forces SpaceCallouts
    // to measure again.
    if (c.Text->text() != text)
        c.Size = QSize();
    c.Text->setText(text);
    c.Text->setColor(color);
    c.Text->setPen(QPen(color));
    c.Text->position->setCoords(10, -40);
    // The arrow starts at the box's bottom-left corner; SpaceCallouts moves it to the bottom-right
    // for a box on the left.
    c.Arrow->start->setParentAnchor(c.Text->bottomLeft);
    c.Arrow->start->setCoords(0, 0);
    c.Box = QRect();
    // Shown once SpaceCallouts finds room for it.
    c.Text->setVisible(true);
    c.Arrow->setVisible(true);
    callouts_.push_back(c);
    // Makes the next SpaceCallouts sort again.
    calloutsSorted_ = false;
}

int SpectrumChart::ShownCalloutCount() const
{
    return static_cast<int>(
        std::count_if(callouts_.begin(), callouts_.end(), [](const Callout& c) { return c.Text->visible(); }));
}

// Shows the callouts of the highest points first and leaves out any whose box would cover a box
// already shown; runs before every drawing, so zooming in brings the others back.
void SpectrumChart::SpaceCallouts()
{
    if (!calloutsSorted_) {
        // Highest points first. The stable sort keeps the order in which callouts of equal height
        // were added.
        std::stable_sort(callouts_.begin(), callouts_.end(), [](const Callout& a, const Callout& b) {
            return a.Arrow->end->coords().y() > b.Arrow->end->coords().y();
        });
        calloutsSorted_ = true;
    }
    const QRect area = axisRect()->rect();
    std::vector<QRect> taken;
    // The legend's rectangle is reserved before any callout.
    if (legend->visible() && legend->itemCount() > 0)
        taken.push_back(legend->outerRect());
    for (Callout& c : callouts_) {
        const QPointF pf = c.Arrow->end->pixelPosition();
        const QPoint p(qRound(pf.x()), qRound(pf.y()));
        if (c.Size.isEmpty() || c.SizedFont != c.Text->font()) {
            c.SizedFont = c.Text->font();
            // Measured only when the size is unknown or the font has changed. The two extra pixels
            // leave room for the box's border.
            c.Size = QFontMetrics(c.SizedFont).size(0, c.Text->text()).grownBy(c.Text->padding()) + QSize(2, 2);
        }
        const QSize size = c.Size;
        // Right of the point, then left of it, at the usual height and then a little lower. A callout
        // takes the room from its box down to its point, so no arrow crosses another box.
        bool placed = false;
        bool left = false;
        QRect box;
        // A point outside the plot area gets no callout.
        if (area.contains(p)) {
            // Tries four places in order: right high, left high, right low, left low. For a point
            // at (300,200) with an 80×20 box, the first try is a box at (310,160), and its room
            // spans x 300–389 and y 160–200.
            for (const int dy : {kCalloutDy, kCalloutDyLow}) {
                for (const bool toLeft : {false, true}) {
                    const int x = toLeft ? p.x() - kCalloutDx - size.width() : p.x() + kCalloutDx;
                    box = QRect(QPoint(x, p.y() - dy), size);
                    const QRect room = box.united(QRect(p, QSize(1, 1)));
                    placed = area.contains(box) && std::none_of(taken.begin(), taken.end(),
                                                                [&](const QRect& r) { return r.intersects(room); });
                    if (placed) {
                        left = toLeft;
                        taken.push_back(room);
                        break;
                    }
                }
                if (placed)
                    break;
            }
        }
        c.Box = placed ? box : QRect();
        if (placed) {
            // The offset is measured from the arrow's tip, which is the box's parent anchor.
            c.Text->position->setCoords(box.left() - p.x(), box.top() - p.y());
            // A box on the left has its arrow start at its right corner, so the arrow does not
            // cross the box.
            c.Arrow->start->setParentAnchor(left ? c.Text->bottomRight : c.Text->bottomLeft);
        }
        c.Text->setVisible(placed);
        c.Arrow->setVisible(placed);
    }
}

void SpectrumChart::ClearCallouts()
{
    // Pushing in reverse means NewCallout's pop_back hands the items back in their original order.
    for (auto it = callouts_.rbegin(); it != callouts_.rend(); ++it) {
        it->Text->setVisible(false);
        it->Arrow->setVisible(false);
        spareCallouts_.push_back(*it);
    }
    callouts_.clear();
}

QString SpectrumChart::CalloutText(int i) const
{
    // at() throws std::out_of_range for a bad index, and so do the next three accessors.
    return callouts_.at(static_cast<size_t>(i)).Text->text();
}

QPointF SpectrumChart::CalloutPoint(int i) const
{
    return callouts_.at(static_cast<size_t>(i)).Arrow->end->coords();
}

bool SpectrumChart::CalloutShown(int i) const
{
    return callouts_.at(static_cast<size_t>(i)).Text->visible();
}

QRect SpectrumChart::CalloutRect(int i) const
{
    return callouts_.at(static_cast<size_t>(i)).Box;
}

void SpectrumChart::FitAll()
{
    bool any = false;
    // Nothing is changed when no visible graph has data.
    for (int i = 0; i < graphCount(); ++i)
        any = any || (graph(i)->visible() && !graph(i)->data()->isEmpty());
    if (!any)
        return;
    // true restricts the rescale to visible plottables; FitValues then replaces the value range.
    rescaleAxes(true);
    FitValues();
}

void SpectrumChart::FitValues()
{
    bool found = false;
    QCPRange y;
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable* p = plottable(i);
        if (!p->visible())
            continue;
        bool ok = false;
        // Only the data within the visible wavelengths counts.
        const QCPRange r = p->getValueRange(ok, QCP::sdBoth, xAxis->range());
        if (!ok)
            continue;
        y = found ? QCPRange(std::min(y.lower, r.lower), std::max(y.upper, r.upper)) : r;
        found = true;
    }
    if (!found)
        return;
    // The value axis always includes zero.
    y.lower = std::min(y.lower, 0.0);
    // Flat data gets a height of 1; for example, all-zero data gives a range of 0 to 1.
    if (y.size() <= 0)
        y.upper = y.lower + 1;
    // The highest point keeps room above it for its callout (about 60 pixels of the plot's height).
    const int height = std::max(1, axisRect()->height());
    // For example, with a plot area 400 pixels high, room = 64/400 = 0.16, so data from 0 to 1000
    // gets an upper limit of 1000/0.84 ≈ 1190. A plot 100 pixels high reaches the 0.4 cap, and a
    // chart without callouts keeps 5%.
    const double room = callouts_.empty() ? 0.05 : std::clamp(64.0 / height, 0.05, 0.4);
    y.upper = y.lower + y.size() / (1 - room);
    yAxis->setRange(y);
    replot(rpQueuedReplot);
}

void SpectrumChart::ResetView()
{
    userZoomed_ = false;
    FitAll();
}

void SpectrumChart::CenterOn(double x)
{
    const QCPRange r = xAxis->range();
    xAxis->moveRange(x - r.center());
}

void SpectrumChart::mousePressEvent(QMouseEvent* event)
{
    // Presses outside the plot area, such as on an axis, go to QCustomPlot.
    if (!axisRect()->rect().contains(event->pos())) {
        QCustomPlot::mousePressEvent(event);
        return;
    }
    pressPos_ = event->pos();
    if (event->button() == Qt::LeftButton) {
        if (NearCursor(event->position())) {
            drag_ = Drag::Cursor;
        } else {
            drag_ = Drag::Zoom;
            // The rubber band is made on first use and reused after that.
            if (!band_)
                band_ = new QRubberBand(QRubberBand::Rectangle, this);
            band_->setGeometry(QRect(pressPos_, QSize()));
            band_->show();
        }
    } else if (event->button() == Qt::RightButton) {
        drag_ = Drag::Pan;
        setCursor(Qt::ClosedHandCursor);
        // The pan is computed from the start ranges and the total mouse travel, so small steps do
        // not add up rounding errors.
        panStartX_ = xAxis->range();
        panStartY_ = yAxis->range();
    }
}

void SpectrumChart::mouseMoveEvent(QMouseEvent* event)
{
    switch (drag_) {
    case Drag::Cursor: SetCursorX(xAxis->pixelToCoord(event->position().x()), true); break;
    case Drag::Zoom: band_->setGeometry(QRect(pressPos_, event->pos()).normalized()); break;
    case Drag::Pan: {
        const QRect area = axisRect()->rect();
        // For example, a plot 500 pixels wide showing 400–600 nm, dragged 50 pixels right, gives
        // dx = 20 and shows 380–580. The y term is added because pixel y grows downward.
        const double dx = (event->pos().x() - pressPos_.x()) * panStartX_.size() / std::max(1, area.width());
        const double dy = (event->pos().y() - pressPos_.y()) * panStartY_.size() / std::max(1, area.height());
        xAxis->setRange(panStartX_.lower - dx, panStartX_.upper - dx);
        yAxis->setRange(panStartY_.lower + dy, panStartY_.upper + dy);
        userZoomed_ = true;
        replot(rpQueuedReplot);
        break;
    }
    case Drag::None:
        // Shows a resize cursor while hovering within grab range of the cursor line.
        setCursor(NearCursor(event->position()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        QCustomPlot::mouseMoveEvent(event);
        break;
    }
}

void SpectrumChart::mouseReleaseEvent(QMouseEvent* event)
{
    // drag_ is reset before any early return, so a later move never continues a finished drag.
    const Drag drag = std::exchange(drag_, Drag::None);
    if (drag == Drag::Pan) {
        setCursor(Qt::ArrowCursor);
        // A right press and release without movement opens the menu; a right drag with movement
        // only pans.
        if ((event->pos() - pressPos_).manhattanLength() <= kClickSlop)
            contextMenu_->popup(event->globalPosition().toPoint());
        return;
    }
    // A cursor drag ends here; a release without a drag goes to QCustomPlot.
    if (drag != Drag::Zoom) {
        if (drag == Drag::None)
            QCustomPlot::mouseReleaseEvent(event);
        return;
    }
    band_->hide();
    const QPoint end = event->pos();
    // A left click, as opposed to a drag, moves the cursor to where it was clicked.
    if ((end - pressPos_).manhattanLength() <= kClickSlop) {
        SetCursorX(xAxis->pixelToCoord(end.x()), true);
    } else if (end.x() > pressPos_.x() && end.y() > pressPos_.y()) {
        xAxis->setRange(xAxis->pixelToCoord(pressPos_.x()), xAxis->pixelToCoord(end.x()));
        // The lower edge of the band, at the larger pixel y, becomes the lower value.
        yAxis->setRange(yAxis->pixelToCoord(end.y()), yAxis->pixelToCoord(pressPos_.y()));
        userZoomed_ = true;
        replot(rpQueuedReplot);
    } else {
        // Any drag that is not both rightward and downward, for example rightward but slightly up,
        // shows everything again.
        ResetView();
    }
}

// The wheel zooms the wavelengths; with Ctrl or Shift held, the values.
void SpectrumChart::wheelEvent(QWheelEvent* event)
{
    const bool values = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    axisRect()->setRangeZoom(values ? Qt::Vertical : Qt::Horizontal);
    userZoomed_ = true;
    QCustomPlot::wheelEvent(event);
    // Restores horizontal zoom so that later wheel events without modifiers zoom the wavelengths.
    axisRect()->setRangeZoom(Qt::Horizontal);
}

void SpectrumChart::keyPressEvent(QKeyEvent* event)
{
    // Home with any modifier goes to QCustomPlot instead.
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        ResetView();
        return;
    }
    QCustomPlot::keyPressEvent(event);
}

void SpectrumChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QCustomPlot handles the double click first, and then the editor is requested.
    QCustomPlot::mouseDoubleClickEvent(event);
    Q_EMIT EditRequested();
}

}  // namespace orvessa
