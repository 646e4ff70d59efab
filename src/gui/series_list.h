#pragma once
#include "base/vectors.h"
#include "gui/colors.h"

#include <qcustomplot.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvessa {

class Element;
struct WavelengthGrid;

// The overlay line series of the selected elements on the main chart: one series per element, the
// sum of the pseudo-spectra of its checked ions, scaled so that the tallest overlay reaches ChartMax.
// The points live here; attaching to a chart shows them there as graphs.
class OverlaySeries {
public:
    struct Series {
        const Element* Owner = nullptr;  // the tag: the element the series belongs to (not owned)
        QColor Color;
        QString Title;
        Vector X, Y;
        QCPGraph* Graph = nullptr;  // the graph on the parent chart while attached
    };

    OverlaySeries() = default;
    ~OverlaySeries();
    OverlaySeries(const OverlaySeries&) = delete;
    OverlaySeries& operator=(const OverlaySeries&) = delete;

    // The reference height; 0 or below: none set yet.
    double ChartMax = 0;
    // Whether an element is selected (its series wanted; unset: none is) and the colour of its
    // series (unset: white). Asked again at every Add, Redraw and attach, so the series follow the
    // user's choices.
    std::function<bool(const Element&)> SelectedOf;
    std::function<QColor(const Element&)> ColorOf;

    // Replaces e's series: a new one when e is selected with a checked ion (then Redraw, and its
    // position is returned), none otherwise (-1).
    int Add(const Element* e, const WavelengthGrid& grid);
    // Removes every series of e.
    void Delete(const Element* e);
    // Rebuilds every series from the current pseudo-spectra on `grid`, then attaches to the parent
    // again.
    void Redraw(const WavelengthGrid& grid);
    // Attaches to a chart (or detaches with nullptr): drops the series of unselected elements and
    // scales every series by ChartMax over the current maximum.
    void SetParent(QCustomPlot* chart);
    QCustomPlot* Parent() const { return parent_; }

    double MaxY() const;
    double MinY() const;
    int Count() const { return static_cast<int>(items_.size()); }
    const Series& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }

private:
    void Detach();
    void Attach();
    bool Selected(const Element& e) const { return SelectedOf && SelectedOf(e); }
    QColor ColorFor(const Element& e) const { return ColorOf ? ColorOf(e) : QColor(Qt::white); }

    QPointer<QCustomPlot> parent_;
    std::vector<std::unique_ptr<Series>> items_;
};

}  // namespace orvessa
