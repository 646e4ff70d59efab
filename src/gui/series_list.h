#pragma once
#include "core/vectors.h"
#include "gui/colors.h"

#include <qcustomplot.h>

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class TElement;

// The overlay line series of the selected elements on the main chart: one series per element, the
// sum of the pseudo-spectra of its checked ions, scaled so that the tallest overlay reaches ChartMax.
// The points live here; attaching to a chart shows them there as graphs.
class TSeriesList {
public:
    struct TSeries {
        TElement* Element = nullptr;  // the tag: the element the series belongs to (not owned)
        QColor Color;
        QString Title;
        TVector X, Y;
        QCPGraph* Graph = nullptr;    // the graph on the parent chart while attached
    };

    TSeriesList() = default;
    ~TSeriesList();
    TSeriesList(const TSeriesList&) = delete;
    TSeriesList& operator=(const TSeriesList&) = delete;

    // The reference height; 0 or below: none set yet.
    double ChartMax = 0;

    // Replaces e's series: a new one when e is selected with a checked ion (then Redraw, and its
    // position is returned), none otherwise (-1).
    int Add(TElement* e);
    // Removes every series of e.
    void Delete(TElement* e);
    // Rebuilds every series from the current pseudo-spectra, then attaches to the parent again.
    void Redraw();
    // Attaches to a chart (or detaches with nullptr): drops the series of unselected elements and
    // scales every series by ChartMax over the current maximum.
    void SetParent(QCustomPlot* chart);
    QCustomPlot* Parent() const { return fParent; }

    double MaxY() const;
    double MinY() const;
    int Count() const { return static_cast<int>(items_.size()); }
    const TSeries& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }

private:
    void Detach();
    void Attach();

    QPointer<QCustomPlot> fParent;
    std::vector<std::unique_ptr<TSeries>> items_;
};
