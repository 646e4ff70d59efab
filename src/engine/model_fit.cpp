#include "engine/model_fit.h"

#include "config/settings.h"
#include "engine/analysis_math.h"
#include "engine/grid_spans.h"
#include "engine/ion_lines.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Scratch grids that come in and go out all zeros, so that an ion's model costs its lines, not the
// grid.
struct ModelScratch {
    Vector Model;
    Vector Profile;
    std::vector<GridSpan> All;
    std::vector<GridSpan> Visible;
};

// IonModel, kept on the grid ranges outside which it is 0. The model holds the lines that stand on a
// peak of y, the profile all usable lines; the model is scaled as a part of the unit-norm profile.
SpanProfile BuildIonModel(const Ion& ion, const Vector& y, double offset, const Settings& settings, ModelScratch& w)
{
    const WavelengthGrid grid = WavelengthGrid::Of(settings);
    const int dim = grid.Dim;
    const double sigma = settings.LineSigma;
    const double minWl = grid.Min;
    const double step = grid.Step;
    const size_t size = static_cast<size_t>(std::max(dim, 0));
    if (w.Model.size() != size) {
        w.Model.assign(size, 0.0);
        w.Profile.assign(size, 0.0);
    }
    Vector& model = w.Model;
    Vector& profile = w.Profile;
    std::vector<GridSpan>& all = w.All;
    std::vector<GridSpan>& spans = w.Visible;
    all.clear();
    spans.clear();
    const FloatVector& value = ion.Value(settings.SpectrumType);
    // Only lines whose window reaches the grid add anything.
    const double reach = 3 * sigma + 2 * step;
    const auto [from, to] =
        LinesNear(ion, settings.SpectrumType, value, minWl - offset - reach, minWl + (dim - 1) * step - offset + reach);
    for (size_t k = from; k < to; ++k) {
        if (!(ion.Accuracy[k] <= settings.MaxAccuracy))
            continue;
        const double v = value[k];
        const double c = ion.WL[k] + offset;
        const double first = std::max(0.0, std::floor((c - 3 * sigma - minWl) / step));
        const double last = std::min(static_cast<double>(dim - 1), std::ceil((c + 3 * sigma - minWl) / step));
        if (!(first <= last))
            continue;
        const GridSpan span{static_cast<int>(first), static_cast<int>(last)};
        const size_t index = static_cast<size_t>(grid.WaveIndex(c));
        const bool visible = index < y.size() && y[index] != 0;
        all.push_back(span);
        if (visible)
            spans.push_back(span);
        // A line without a value adds zeros; only its span counts.
        if (v == 0)
            continue;
        for (int j = span.First; j <= span.Last; ++j) {
            const double z = (grid.WaveLength(j) - c) / sigma;
            const double g = v * std::exp(-0.5 * z * z);
            profile[static_cast<size_t>(j)] += g;
            if (visible)
                model[static_cast<size_t>(j)] += g;
        }
    }
    MergeSpans(all);
    MergeSpans(spans);
    const double norm = std::sqrt(SpanDot(profile, all, profile, all));
    for (const GridSpan& s : all)
        std::fill(profile.begin() + s.First, profile.begin() + s.Last + 1, 0.0);
    if (norm > 0)
        for (const GridSpan& s : spans)
            for (int j = s.First; j <= s.Last; ++j)
                model[static_cast<size_t>(j)] /= norm;
    SpanProfile kept = SpanProfile::Gather(model, spans);
    for (const GridSpan& s : spans)
        std::fill(model.begin() + s.First, model.begin() + s.Last + 1, 0.0);
    return kept;
}

}  // namespace

Vector IonModel(const Ion& ion, const Vector& signal, double offset, const Settings& settings)
{
    ModelScratch scratch;
    const SpanProfile model = BuildIonModel(ion, signal, offset, settings, scratch);
    Vector dense(scratch.Model.size(), 0.0);
    size_t at = 0;
    for (const GridSpan& s : model.Spans)
        for (int j = s.First; j <= s.Last; ++j, ++at)
            dense[static_cast<size_t>(j)] = model.Values[at];
    return dense;
}

Vector FitModels(ResultList& results, const Vector& y, double offset, const Settings& settings)
{
    for (auto& r : results) {
        r->Model.clear();
        r->FitIon = nullptr;
    }
    // One unknown per tested ion of every plausible element.
    std::vector<const Ion*> ions;
    std::vector<ElementResult*> owners;
    for (auto& r : results)
        if (r->Status >= ElementStatus::Possible)
            for (const Ion* ion : r->Ions) {
                ions.push_back(ion);
                owners.push_back(r.get());
            }
    const size_t n = ions.size();
    if (n == 0)
        return {};
    const size_t dim = y.size();
    Vector fitted(dim, 0.0);

    // The profiles are 0 outside a few narrow ranges around their lines: only those are kept, and
    // the products below run over them only.
    std::vector<SpanProfile> models;
    models.reserve(n);
    ModelScratch scratch;
    for (size_t i = 0; i < n; ++i)
        models.push_back(BuildIonModel(*ions[i], y, offset, settings, scratch));
    std::vector<const SpanProfile*> profiles;
    for (const SpanProfile& m : models)
        profiles.push_back(&m);
    std::vector<Vector> gram;
    FillGram(profiles, std::vector<bool>(n, true), gram);
    Vector b(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        b[i] = Dot(models[i], y);
    const Vector x = SolveNonNegative(gram, b);

    std::vector<double> area(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        if (!(x[i] > 0))
            continue;
        ElementResult& r = *owners[i];
        if (r.Model.empty())
            r.Model.assign(dim, 0.0);
        double sum = 0;
        size_t at = 0;
        for (const GridSpan& s : models[i].Spans)
            for (int j = s.First; j <= s.Last; ++j, ++at) {
                const size_t u = static_cast<size_t>(j);
                const double part = x[i] * models[i].Values[at];
                r.Model[u] += part;
                fitted[u] += part;
                sum += models[i].Values[at];
            }
        area[i] = x[i] * sum;
        // The ion whose fitted part has the largest area names the fit.
        size_t current = i;
        for (size_t e = 0; e < i; ++e)
            if (owners[e] == &r && ions[e] == r.FitIon)
                current = e;
        if (r.FitIon == nullptr || area[i] > area[current])
            r.FitIon = ions[i];
    }
    return fitted;
}

}  // namespace orvessa
