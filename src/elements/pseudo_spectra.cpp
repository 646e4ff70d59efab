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
// reaches stay exactly zero and add nothing to the norm, so only the covered spans are visited, and
// only they are kept.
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
    Vector Sum;  // all zeros between uses
};

thread_local Workspace workspace;

// Draws the lines that pass the accuracy filter and reach the grid. The recipe is copied into
// locals: the calls of exp would otherwise make the compiler read it again for every term.
void EvaluateLines(const Ion& ion, const Ion::PseudoRecipe& recipe, const BoolVector* mask, Workspace& w)
{
    const WavelengthGrid grid = recipe.Grid;
    const int dim = std::max(grid.Dim, 0);
    const double minWl = grid.Min;
    const double step = grid.Step;
    const double sigma = recipe.LineSigma;
    const double maxAccuracy = recipe.MaxAccuracy;
    const FloatVector& value = ion.Value(recipe.SpectrumType);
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

// The union of the windows (all, or only the kept ones) as disjoint spans in ascending order.
void CoverSpans(Workspace& w, bool keptOnly)
{
    w.Sorted.clear();
    for (const LineWindow& window : w.Windows)
        if (!keptOnly || window.Kept)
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

void WipeSpans(const Workspace& w, Vector& v)
{
    for (const Span& s : w.Spans)
        std::fill(v.begin() + s.First, v.begin() + s.Last + 1, 0.0);
}

// A null or empty mask means no mask; one shorter than the grid raises RangeError.
const BoolVector* UsableMask(const Settings& settings, const BoolVector* mask)
{
    const int dim = std::max(settings.SpectrumDim, 0);
    if (mask && mask->empty())
        return nullptr;
    if (mask && mask->size() < static_cast<size_t>(dim))
        throw RangeError("Vector sizes mismatch (" + std::to_string(mask->size()) + ", " + std::to_string(dim) + ")");
    return mask;
}

// A copy of the mask that the ions of a rebuild share until they are drawn.
std::shared_ptr<const BoolVector> SharedMask(const Settings& settings, const BoolVector* mask)
{
    mask = UsableMask(settings, mask);
    return mask ? std::make_shared<const BoolVector>(*mask) : nullptr;
}

Ion::PseudoRecipe RecipeOf(const Settings& settings)
{
    return {WavelengthGrid::Of(settings), settings.LineSigma, settings.MaxAccuracy, settings.SpectrumType};
}
}  // namespace

double Ion::DrawPseudo(const PseudoRecipe& recipe, const BoolVector* mask) const
{
    const int dim = std::max(recipe.Grid.Dim, 0);
    Workspace& w = workspace;
    if (w.Sum.size() < static_cast<size_t>(dim))
        w.Sum.assign(static_cast<size_t>(dim), 0.0);
    EvaluateLines(*this, recipe, mask, w);

    // The norm of the unmasked sum of all lines.
    CoverSpans(w, false);
    AddTerms(w, w.Sum, false);
    const double norm = SpanNorm(w, w.Sum);
    if (mask) {
        WipeSpans(w, w.Sum);
        CoverSpans(w, true);
        AddTerms(w, w.Sum, true);
    }
    const double factor = std::abs(norm) > 1e-280 ? 1 / norm : 1;
    pseudo_.Clear(dim);
    for (const Span& s : w.Spans) {
        double* values = w.Sum.data() + s.First;
        const int n = s.Last - s.First + 1;
        if (factor != 1)
            for (int i = 0; i < n; ++i)
                values[i] *= factor;
        pseudo_.Append(s.First, values, n);
    }
    WipeSpans(w, w.Sum);
    pending_ = false;
    return norm;
}

double Ion::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    mask = UsableMask(settings, mask);
    recipe_ = RecipeOf(settings);
    mask_.reset();
    return DrawPseudo(recipe_, mask);
}

void Ion::SchedulePseudoSpectra(const Settings& settings, std::shared_ptr<const BoolVector> mask)
{
    recipe_ = RecipeOf(settings);
    mask_ = std::move(mask);
    pending_ = true;
}

const SparseVector& Ion::Pseudo() const
{
    if (pending_)
        DrawPseudo(recipe_, mask_.get());
    return pseudo_;
}

void Ion::SetPseudo(SparseVector pseudo)
{
    pseudo_ = std::move(pseudo);
    pending_ = false;
}

void Element::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    const auto shared = SharedMask(settings, mask);
    for (auto& ion : Ions)
        ion->SchedulePseudoSpectra(settings, shared);
}

void ElementTable::CreatePseudoSpectra(const Settings& settings, const BoolVector* mask)
{
    // One copy of the mask serves every ion until its pseudo-spectrum is drawn.
    const auto shared = SharedMask(settings, mask);
    for (auto& element : Items)
        for (auto& ion : element->Ions)
            ion->SchedulePseudoSpectra(settings, shared);
}

}  // namespace orvessa
