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
    int first;      // grid points first..last
    int last;
    size_t offset;  // of the line's first term in Workspace::terms
    bool kept;      // inside the mask (always, without one)
};

struct Span {
    int first;
    int last;
};

struct Workspace {
    std::vector<double> terms;
    std::vector<LineWindow> windows;
    std::vector<Span> sorted;
    std::vector<Span> spans;
    Vector unmasked;  // all zeros between uses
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
    w.terms.clear();
    w.windows.clear();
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
        const LineWindow window{static_cast<int>(first), static_cast<int>(last), w.terms.size(), kept};
        w.terms.resize(w.terms.size() + static_cast<size_t>(window.last - window.first + 1));
        double* term = w.terms.data() + window.offset;
        const double v = value[k];
        for (int j = window.first; j <= window.last; ++j) {
            const double d = (minWl + j * step - wl) / sigma;  // grid wavelength j, as WaveLength(j)
            *term++ = v * std::exp(-0.5 * (d * d));
        }
        w.windows.push_back(window);
    }
}

// The union of the line windows as disjoint spans in ascending order.
void CoverSpans(Workspace& w)
{
    w.sorted.clear();
    for (const LineWindow& window : w.windows)
        w.sorted.push_back({window.first, window.last});
    const auto byFirst = [](const Span& a, const Span& b) { return a.first < b.first; };
    if (!std::is_sorted(w.sorted.begin(), w.sorted.end(), byFirst))
        std::sort(w.sorted.begin(), w.sorted.end(), byFirst);
    w.spans.clear();
    for (const Span& s : w.sorted) {
        if (!w.spans.empty() && s.first <= w.spans.back().last + 1)
            w.spans.back().last = std::max(w.spans.back().last, s.last);
        else
            w.spans.push_back(s);
    }
}

void AddTerms(const Workspace& w, Vector& target, bool keptOnly)
{
    for (const LineWindow& window : w.windows) {
        if (keptOnly && !window.kept)
            continue;
        const double* term = w.terms.data() + window.offset;
        double* out = target.data() + window.first;
        const int n = window.last - window.first + 1;
        for (int i = 0; i < n; ++i)
            out[i] += term[i];
    }
}

double SpanNorm(const Workspace& w, const Vector& v)
{
    double sum = 0;
    for (const Span& s : w.spans)
        for (int j = s.first; j <= s.last; ++j)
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
        if (w.unmasked.size() < static_cast<size_t>(dim))
            w.unmasked.assign(static_cast<size_t>(dim), 0.0);
        AddTerms(w, w.unmasked, false);
        norm = SpanNorm(w, w.unmasked);
        for (const Span& s : w.spans)
            std::fill(w.unmasked.begin() + s.first, w.unmasked.begin() + s.last + 1, 0.0);
        Pseudo.assign(static_cast<size_t>(dim), 0.0);
        AddTerms(w, Pseudo, true);
    }
    if (std::abs(norm) > 1e-280) {
        const double factor = 1 / norm;
        for (const Span& s : w.spans)
            for (int j = s.first; j <= s.last; ++j)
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
