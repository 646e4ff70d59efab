#include "base/errors.h"
#include "config/settings.h"
#include "elements/element_table.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvessa {

// Each line's Gaussian is evaluated once per rebuild into a scratch list of terms; the unmasked
// sum, its norm and the masked sum are then formed from those terms. The sums add the terms line by
// line in the ion's line order and the norm adds the squares in ascending grid order, so the
// results are bit for bit those of drawing every line straight onto the grid. Grid points no line
// reaches stay exactly zero and add nothing to the norm, so only the covered spans are visited.
namespace {
struct LineWindow {
    int First;  // grid points First..Last
    int Last;
    size_t Offset;  // of the line's first term in Workspace::Terms
    bool Kept;      // inside the mask (always, without one)
};

struct Span {
    int First;
    int Last;
};

struct Workspace {
    std::vector<double> Terms;
    std::vector<LineWindow> Windows;
    std::vector<Span> Sorted;
    std::vector<Span> Spans;
    Vector Unmasked;  // all zeros between uses
};

thread_local Workspace workspace;

// Draws the lines that pass the accuracy filter and reach the grid. The settings are copied into
// locals: the calls of exp would otherwise make the compiler read them again for every term.
void EvaluateLines(const Ion& ion, const Settings& o, const BoolVector* mask, int dim, Workspace& w)
{
    const WavelengthGrid grid = WavelengthGrid::Of(o);
    const double minWl = grid.Min;
    const double step = grid.Step;
    const double sigma = o.LineSigma;
    const double maxAccuracy = o.MaxAccuracy;
    const FloatVector& value = ion.Value(o.SpectrumType);
    w.Terms.clear();
    w.Windows.clear();
    for (size_t k = 0; k < ion.WL.size(); ++k) {
        if (ion.Accuracy[k] > maxAccuracy)
            continue;
        const double wl = ion.WL[k];
        double first = std::floor((wl - 3 * sigma - minWl) / step);
        double last = std::ceil((wl + 3 * sigma - minWl) / step);
        if (first < 0)
            first = 0;
        if (last > dim - 1)
            last = dim - 1;
        if (!(last >= first))  // also a wavelength or grid that is not a number
            continue;
        const bool kept = !mask || (*mask)[static_cast<size_t>(grid.WaveIndex(wl))];
        const LineWindow window{static_cast<int>(first), static_cast<int>(last), w.Terms.size(), kept};
        w.Terms.resize(w.Terms.size() + static_cast<size_t>(window.Last - window.First + 1));
        double* term = w.Terms.data() + window.Offset;
        const double v = value[k];
        for (int j = window.First; j <= window.Last; ++j) {
            const double d = (minWl + j * step - wl) / sigma;  // grid wavelength j, as WaveLength(j)
            *term++ = v * std::exp(-0.5 * (d * d));
        }
        w.Windows.push_back(window);
    }
}

// The union of the line windows as disjoint spans in ascending order.
void CoverSpans(Workspace& w)
{
    w.Sorted.clear();
    for (const LineWindow& window : w.Windows)
        w.Sorted.push_back({window.First, window.Last});
    const auto byFirst = [](const Span& a, const Span& b) { return a.First < b.First; };
    if (!std::is_sorted(w.Sorted.begin(), w.Sorted.end(), byFirst))
        std::sort(w.Sorted.begin(), w.Sorted.end(), byFirst);
    w.Spans.clear();
    for (const Span& s : w.Sorted) {
        if (!w.Spans.empty() && s.First <= w.Spans.back().Last + 1)
            w.Spans.back().Last = std::max(w.Spans.back().Last, s.Last);
        else
            w.Spans.push_back(s);
    }
}

void AddTerms(const Workspace& w, Vector& target, bool keptOnly)
{
    for (const LineWindow& window : w.Windows) {
        if (keptOnly && !window.Kept)
            continue;
        const double* term = w.Terms.data() + window.Offset;
        double* out = target.data() + window.First;
        const int n = window.Last - window.First + 1;
        for (int i = 0; i < n; ++i)
            out[i] += term[i];
    }
}

double SpanNorm(const Workspace& w, const Vector& v)
{
    double sum = 0;
    for (const Span& s : w.Spans)
        for (int j = s.First; j <= s.Last; ++j)
            sum += v[static_cast<size_t>(j)] * v[static_cast<size_t>(j)];
    return std::sqrt(sum);
}
}  // namespace

double Ion::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    const int dim = std::max(settings.SpectrumDim, 0);
    if (mask && mask->empty())
        mask = nullptr;
    if (mask && mask->size() < static_cast<size_t>(dim))
        throw RangeError("Vector sizes mismatch (" + std::to_string(mask->size()) + ", " + std::to_string(dim) + ")");

    Workspace& w = workspace;
    EvaluateLines(*this, settings, mask, dim, w);
    CoverSpans(w);

    double norm;
    if (!mask) {
        Pseudo.assign(static_cast<size_t>(dim), 0.0);
        AddTerms(w, Pseudo, false);
        norm = SpanNorm(w, Pseudo);
    } else {
        // The unmasked spectrum only gives the norm; it is drawn in the workspace and wiped again.
        if (w.Unmasked.size() < static_cast<size_t>(dim))
            w.Unmasked.assign(static_cast<size_t>(dim), 0.0);
        AddTerms(w, w.Unmasked, false);
        norm = SpanNorm(w, w.Unmasked);
        for (const Span& s : w.Spans)
            std::fill(w.Unmasked.begin() + s.First, w.Unmasked.begin() + s.Last + 1, 0.0);
        Pseudo.assign(static_cast<size_t>(dim), 0.0);
        AddTerms(w, Pseudo, true);
    }
    if (std::abs(norm) > 1e-280) {
        const double factor = 1 / norm;
        for (const Span& s : w.Spans)
            for (int j = s.First; j <= s.Last; ++j)
                Pseudo[static_cast<size_t>(j)] *= factor;
    }
    return norm;
}

void Element::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    for (auto& ion : Ions)
        ion->CreatePseudoSpectra(settings, mask);
}

void ElementTable::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    for (auto& element : Items)
        element->CreatePseudoSpectra(settings, mask);
}

}  // namespace orvessa
