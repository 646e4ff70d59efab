#pragma once
#include <qcustomplot.h>

#include <QRubberBand>
#include <QSet>

namespace orvessa {

// A wavelength chart on a dark wall: line series, a vertical cursor with its wavelength shown on the
// bottom axis, arrow callouts drawn above the series, and a legend of the series that are listed in
// it. Left drag down and right zooms into the rectangle, up and left shows everything again; right
// drag pans; the wheel zooms the wavelength axis, with Ctrl or Shift the value axis; Home and the
// context menu's "Reset View" show everything again; a click moves the cursor, which can also be
// dragged; a double click asks for the chart editor. Until the user zooms or pans, the chart fits
// whatever it is given to draw.
class SpectrumChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit SpectrumChart(QWidget* parent = nullptr);

    QCPGraph* AddLineSeries(const QString& title, const QColor& color);
    // Keeps a series out of the legend, which otherwise lists every shown series with a title and data.
    void Unlist(QCPAbstractPlottable* p) { unlisted_.insert(p); }

    QString Title() const;
    void SetTitle(const QString& title);

    // The cursor. SetCursorX with notify false moves it without CursorChanged.
    bool HasCursor() const { return cursor_ != nullptr; }
    void EnableCursor();
    double CursorX() const { return cursorX_; }
    void SetCursorX(double x, bool notify = true);

    // Callouts: a text box whose arrow points at (x, y) in chart values; the box sits 10 pixels right
    // of and 40 pixels above the point, or where that is taken, left of it or a little lower. No box
    // or arrow covers another box, the legend or the edge of the plot: where there is no room, the
    // callouts of the higher points are shown and the others wait until zooming in makes room.
    void AddCallout(const QString& text, double x, double y, const QColor& color);
    void ClearCallouts();
    int CalloutCount() const { return static_cast<int>(callouts_.size()); }
    int ShownCalloutCount() const;
    QString CalloutText(int i) const;
    QPointF CalloutPoint(int i) const;
    bool CalloutShown(int i) const;
    // The box of callout i in pixels, as last placed.
    QRect CalloutRect(int i) const;

    // Both axes to the data of the visible series (the left axis starting at 0 or below), with room
    // above the highest point for its callout.
    void FitAll();
    // The value axis to the data inside the wavelengths shown, with the same room above.
    void FitValues();
    // Whether the user has zoomed or panned since the view was last reset.
    bool UserZoomed() const { return userZoomed_; }
    // Forgets the user's zoom and fits everything.
    void ResetView();
    // The context menu of the chart (shown on a right click).
    QMenu* ContextMenu() const { return contextMenu_; }
    // Scrolls the wavelength axis so that x comes to its middle, keeping the width.
    void CenterOn(double x);

Q_SIGNALS:
    void CursorChanged(double x);
    void EditRequested();
    void ExportRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Cursor, Zoom, Pan };

    void PlaceCursor();
    void SpaceCallouts();
    void KeepCursorInRange();
    bool NearCursor(const QPointF& pos) const;

    QCPTextElement* title_ = nullptr;
    QCPItemStraightLine* cursor_ = nullptr;
    QCPItemText* cursorLabel_ = nullptr;
    double cursorX_ = 0;
    struct Callout {
        QCPItemText* Text;
        QCPItemLine* Arrow;
        QRect Box;
        QSize Size;  // of the box, for SizedFont; empty until measured
        QFont SizedFont;
    };
    // Makes a callout's items, or takes a pair that ClearCallouts set aside.
    Callout NewCallout();
    std::vector<Callout> callouts_;
    // Cleared callouts, hidden: a redraw labels the peaks again with the same items instead of
    // making and destroying hundreds of them.
    std::vector<Callout> spareCallouts_;
    bool calloutsSorted_ = true;

    Drag drag_ = Drag::None;
    QPoint pressPos_;
    QCPRange panStartX_, panStartY_;
    QRubberBand* band_ = nullptr;
    bool userZoomed_ = false;
    QSet<QCPAbstractPlottable*> unlisted_;
    QMenu* contextMenu_ = nullptr;
};

// The look every chart of the application shares: dark wall, light axes and grid.
void ApplyChartStyle(QCustomPlot* plot);

}  // namespace orvessa
