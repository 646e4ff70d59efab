/*
 * Splits every analysis peak among the plausible element results. For each peak, claims come from
 * found or self-reversed key lines near it, and only when there are none from catalogue lines in
 * the wavelength index. Claimants share the peak in proportion to their largest model value over
 * the three grid points around it, or equally when no claimant has a model there. Each share adds
 * to the result's Share and, through AddSignal, to its Signal. The heaviest claimant becomes the
 * peak's owner, and Share and Accounted are finally divided by the total peak intensity.
 */
#include "engine/attribution.h"

#include "elements/element_table.h"
#include "engine/line_value_cache.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// The claim of one plausible element on one peak.
struct Claim {
    // True when the element claims the current peak by a line. When any element claims it, only
    // claims with this set share the peak.
    bool Direct = false;
    const Ion* Emitter = nullptr;
    // Catalogue line intensity over the ion's strongest usable line; it picks each element's
    // relatively strongest line in the window.
    double Ratio = 0;
    // The element's largest model value at the grid points around the peak, or 1 or 0 when
    // claimants share equally.
    double W = 0;
};

// The ion of the first found key line of `lines` within the window of a peak at wl (within 0.5 nm
// for a self-reversed one).
const Ion* LineAtPeak(const std::vector<const LineMatch*>& lines, double wl, double tol, double offset)
{
    // The first matching line in list order wins, not the nearest one.
    for (const LineMatch* line : lines) {
        const double distance = std::abs(line->WL + offset - wl);
        if ((line->Found && distance <= tol) || (line->Reversed && distance <= 0.5))
            return line->Emitter;
    }
    return nullptr;
}

bool CatalogueClaim(const ElementTable& elements, const std::vector<ElementResult*>& plausible,
                    std::vector<Claim>& claims, double wl, double tol, double offset, LineValueCache& values)
{
    // Each plausible element claims the peak with its relatively strongest catalogue line in the
    // window, when that line reaches 5 % of the ion's strongest usable line.
    for (Claim& c : claims)
        c.Ratio = 0;
    bool claimed = false;
    const double a = wl - offset;
    const std::vector<IndexedLine>& items = elements.Index.Items;
    // The index is sorted by wavelength, so this scan from the lower bound of a - tol until a line
    // passes a + tol visits just the window. Here a is the peak wavelength with the offset taken
    // back out.
    for (size_t i = static_cast<size_t>(elements.Index.LowerBound(a - tol));
         i < items.size() && !(items[i].WL > a + tol); ++i) {
        const IndexedLine& item = items[i];
        // Skips index entries with no owner or with an ion index outside the owner's ions.
        if (item.Owner == nullptr || item.IonIndex < 0 || item.IonIndex >= item.Owner->IonCount())
            continue;
        const Ion* ion = item.Owner->Ions[static_cast<size_t>(item.IonIndex)].get();
        const double h = item.Int;
        for (size_t k = 0; k < plausible.size(); ++k) {
            const ElementResult& r = *plausible[k];
            if (r.Analyte != item.Owner || std::find(r.Ions.begin(), r.Ions.end(), ion) == r.Ions.end())
                continue;
            const double m = values.MaxLineValue(*ion);
            // Example: a line of 30 against an ion maximum of 400 gives 0.075. That passes the 5 %
            // floor and replaces an earlier ratio of 0.06.
            if (m > 0 && h >= 0.05 * m && h / m > claims[k].Ratio) {
                claims[k].Direct = true;
                claims[k].Emitter = ion;
                claims[k].Ratio = h / m;
                claimed = true;
            }
        }
    }
    return claimed;
}

}  // namespace

Attribution Attribute(ResultList& results, std::vector<AnalysisPeak>& peaks, const Vector& y,
                      const ElementTable& elements, double offset, const WavelengthGrid& grid, LineValueCache& values)
{
    std::vector<ElementResult*> plausible;
    for (auto& r : results) {
        // Share and Signal are rebuilt from zero on every call.
        r->Share = 0;
        r->Signal.clear();
        if (r->Status >= ElementStatus::Possible)
            plausible.push_back(r.get());
    }
    const size_t count = plausible.size();
    std::vector<Claim> claims(count);
    // Only found or self-reversed key lines can claim a peak.
    std::vector<std::vector<const LineMatch*>> shown(count);
    for (size_t k = 0; k < count; ++k)
        for (const LineMatch& line : plausible[k]->Lines)
            if (line.Found || line.Reversed)
                shown[k].push_back(&line);
    double total = 0;
    Attribution out;

    for (AnalysisPeak& p : peaks) {
        total += p.Int;
        const int g = grid.WaveIndex(p.WL);

        // Claims by the key lines of the elements, else by their catalogue lines.
        bool any = false;
        for (size_t k = 0; k < count; ++k) {
            // Direct and Emitter are reset for each peak from its key lines; W is recomputed
            // below.
            claims[k].Emitter = LineAtPeak(shown[k], p.WL, p.Tol, offset);
            claims[k].Direct = claims[k].Emitter != nullptr;
            claims[k].W = 0;
            any = any || claims[k].Direct;
        }
        if (!any)
            any = CatalogueClaim(elements, plausible, claims, p.WL, p.Tol, offset, values);

        // The model values and the local maximum of y around the peak.
        double top = 0;
        const int last = static_cast<int>(y.size()) - 1;
        // Clamped to y, so a peak at the grid's edge uses two points. y's maximum and each model's
        // height come from the same points.
        for (int j = std::max(g - 1, 0); j <= std::min(g + 1, last); ++j) {
            top = std::max(top, y[static_cast<size_t>(j)]);
            for (size_t k = 0; k < count; ++k) {
                const Vector& model = plausible[k]->Model;
                if (static_cast<size_t>(j) < model.size())
                    claims[k].W = std::max(claims[k].W, model[static_cast<size_t>(j)]);
            }
        }
        // When there are claimants, only their weights count; when there are none, every plausible
        // element's model weight counts.
        double sum = 0;
        for (size_t k = 0; k < count; ++k)
            if (claims[k].Direct || !any)
                sum += claims[k].W;
        // Claimants whose models are zero here would divide by zero. Each direct claimant then
        // gets weight 1, so two claimants take half each.
        if (any && sum <= 0) {
            // Claimants without a model share the peak equally.
            sum = 0;
            for (Claim& c : claims) {
                c.W = c.Direct ? 1 : 0;
                sum += c.W;
            }
        }

        // An unclaimed peak goes to the models only if their sum reaches half of y's local
        // maximum. Example: models summing to 40 under a top of 100 leave the peak unassigned.
        if (any || (sum > 0 && sum >= 0.5 * top)) {
            size_t owner = 0;
            for (size_t k = 0; k < count; ++k) {
                if (any && !claims[k].Direct)
                    continue;
                ElementResult& r = *plausible[k];
                r.Share += p.Int * claims[k].W / sum;
                AddSignal(r, y, g, claims[k].W / sum);
                // Only a strictly larger weight replaces the current owner, so a tie keeps the
                // earlier element.
                if (p.Owner == nullptr || claims[k].W > claims[owner].W) {
                    owner = k;
                    p.Owner = &r;
                    // A peak shared by model weight alone, with no claiming line, names the
                    // result's FitIon as emitter.
                    p.OwnerIon = claims[k].Direct ? claims[k].Emitter : r.FitIon;
                }
            }
            out.Accounted += p.Int;
        } else {
            out.Unassigned.push_back(UnassignedPeak{p.WL, p.Int, {}});
        }
    }

    // Turns Share and Accounted into fractions of all peak intensity. This is skipped when that
    // total is not positive.
    if (total > 0) {
        for (ElementResult* r : plausible)
            r->Share /= total;
        out.Accounted /= total;
    }

    // stable_sort keeps peaks of equal intensity in peak order; only the 8 strongest are kept.
    std::stable_sort(out.Unassigned.begin(), out.Unassigned.end(),
                     [](const UnassignedPeak& a, const UnassignedPeak& b) { return a.Int > b.Int; });
    if (out.Unassigned.size() > 8)
        out.Unassigned.resize(8);
    return out;
}

void AddSignal(ElementResult& r, const Vector& y, int index, double weight)
{
    // Follow the peak of y from its local maximum down both flanks while they fall and stay above 0.
    if (y.empty())
        return;
    const int last = static_cast<int>(y.size()) - 1;
    // The index is clamped onto y, then moved to the highest of its neighbours, so a peak one
    // point off still finds the top.
    int a = std::clamp(index, 0, last);
    const int center = a;
    for (int i = std::max(center - 1, 0); i <= std::min(center + 1, last); ++i)
        if (y[static_cast<size_t>(i)] > y[static_cast<size_t>(a)])
            a = i;
    int left = a;
    // A flank stops at a plateau, a rise or a point not above 0. Example: y = {0, 2, 5, 9, 4} with
    // index 3 gives left 1 (y[0] is 0) and right 4.
    while (left > 0 && y[static_cast<size_t>(left)] > y[static_cast<size_t>(left) - 1] &&
           y[static_cast<size_t>(left) - 1] > 0)
        --left;
    int right = a;
    while (right < last && y[static_cast<size_t>(right)] > y[static_cast<size_t>(right) + 1] &&
           y[static_cast<size_t>(right) + 1] > 0)
        ++right;
    // Signal is sized to y on the first peak credited to the result.
    if (r.Signal.empty())
        r.Signal.assign(y.size(), 0.0);
    for (int j = left; j <= right; ++j)
        r.Signal[static_cast<size_t>(j)] += weight * y[static_cast<size_t>(j)];
}

}  // namespace orvessa
