/*
 * Keeps one overlay line per selected element, the sum of its checked ions' pseudo-spectra on a
 * wavelength grid, and mirrors the lines as graphs on a QCustomPlot chart. Add and Redraw rebuild
 * the points and then go through SetParent, which detaches, drops the series of unselected
 * elements, rescales every Y toward ChartMax and attaches again.
 */
#include "gui/series_list.h"

#include "elements/element.h"
#include "spectrum/wavelength_grid.h"

#include <qcustomplot.h>

#include <algorithm>

namespace orvessa {

OverlaySeries::~OverlaySeries()
{
    Detach();
}

int OverlaySeries::Add(const Element* e, const WavelengthGrid& grid)
{
    // Deleting first keeps at most one series per element, and an Add that is refused still
    // removes the old series.
    Delete(e);
    if (!Selected(*e) || e->IonCheckedCount() <= 0)
        return -1;
    auto s = std::make_unique<Series>();
    s->Owner = e;
    s->Color = ColorFor(*e);
    s->Title = QString::fromStdString(e->ShownName());
    items_.push_back(std::move(s));
    Redraw(grid);
    // Redraw re-attaches, which may drop series of elements deselected meanwhile.
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->Owner == e)
            return i;
    return -1;
}

void OverlaySeries::Delete(const Element* e)
{
    for (auto it = items_.begin(); it != items_.end();) {
        if ((*it)->Owner == e) {
            if ((*it)->Graph && parent_)
                parent_->removeGraph((*it)->Graph);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    if (parent_)
        parent_->replot(QCustomPlot::rpQueuedReplot);
}

void OverlaySeries::Redraw(const WavelengthGrid& grid)
{
    for (auto& s : items_) {
        s->Color = ColorFor(*s->Owner);
        s->X.clear();
        s->Y.clear();
        Vector sum;
        for (const auto& ion : s->Owner->Ions) {
            if (!ion->Checked)
                continue;
            const SparseVector& pseudo = ion->Pseudo();
            // The sum takes its length from the first checked ion's Dim; with no checked ion, X
            // and Y end up empty.
            if (sum.empty())
                sum.assign(static_cast<size_t>(pseudo.Dim()), 0.0);
            pseudo.AddTo(sum);
        }
        s->X.reserve(sum.size());
        for (size_t j = 0; j < sum.size(); ++j)
            s->X.push_back(grid.WaveLength(static_cast<int>(j)));
        s->Y = std::move(sum);
    }
    SetParent(parent_);
}

void OverlaySeries::SetParent(QCustomPlot* chart)
{
    Detach();
    parent_ = chart;
    if (chart) {
        std::erase_if(items_, [this](const std::unique_ptr<Series>& s) { return !Selected(*s->Owner); });
        const double m = MaxY();
        // The first attach with points sets the reference, which gives a factor of 1; later, with
        // ChartMax 500 and a tallest value of 2, every Y is multiplied by 250.
        if (ChartMax <= 0)
            ChartMax = m;
        const double factor = (ChartMax > 0 && m > 0) ? ChartMax / m : 1.0;
        for (auto& s : items_)
            for (double& y : s->Y)
                y *= factor;
    }
    Attach();
}

double OverlaySeries::MaxY() const
{
    bool any = false;
    double m = 0;
    for (const auto& s : items_)
        for (double y : s->Y) {
            // The first value seeds m, so all-negative data yields its true maximum; no points at
            // all gives 0.
            m = any ? std::max(m, y) : y;
            any = true;
        }
    return m;
}

double OverlaySeries::MinY() const
{
    bool any = false;
    double m = 0;
    for (const auto& s : items_)
        for (double y : s->Y) {
            m = any ? std::min(m, y) : y;
            any = true;
        }
    return m;
}

void OverlaySeries::Detach()
{
    for (auto& s : items_) {
        if (s->Graph && parent_)
            parent_->removeGraph(s->Graph);
        s->Graph = nullptr;
    }
}

void OverlaySeries::Attach()
{
    if (!parent_)
        return;
    for (auto& s : items_) {
        s->Graph = parent_->addGraph();
        s->Graph->setName(s->Title);
        s->Graph->setPen(QPen(s->Color));
        // The last argument tells QCustomPlot that the keys are already sorted.
        s->Graph->setData(QVector<double>(s->X.begin(), s->X.end()), QVector<double>(s->Y.begin(), s->Y.end()), true);
    }
    parent_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orvessa
