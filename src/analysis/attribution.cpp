/*
 * Divides the intensity of each measured peak among the results whose verdict is Possible or
 * better, once the key lines, offset, scores and model fits of the run are in place. For each
 * peak, Attribute first asks for claims by matched key lines and falls back to catalogue lines in
 * the peak's window. It weighs the claimants by their fitted models near the peak, then records
 * each element's share, its signal trace and the peak's owner. Peaks that nobody explains become
 * unassigned peaks, and the eight strongest are kept with candidate ions. MaxLineValue caches per
 * ion in IonMax, which Clear empties at each run.
 */
#include "analysis/element_analysis.h"

#include "analysis/ion_lines.h"
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"

#include <algorithm>
#include <cmath>

void ElementAnalysis::Attribute(const ElementTable& Elements)
{
    std::vector<ElementResult*> plausible;
    for (auto& r : Results) {
        r->Share = 0;
        r->Signal.clear();
        // The status enum is ordered, so this keeps Possible and Detected results only.
        if (r->Status >= esPossible)
            plausible.push_back(r.get());
    }
    const size_t count = plausible.size();
    std::vector<Claim> claims(count);
    double total = 0;
    Accounted = 0;

    for (AnalysisPeak& p : Peaks) {
        total += p.Int;
        const int g = grid_.WaveIndex(p.WL);

        // Claims by the key lines of the elements, else by their catalogue lines.
        bool any = false;
        for (size_t k = 0; k < count; ++k) {
            claims[k].Emitter = LineAtPeak(*plausible[k], p.WL, p.Tol);
            claims[k].Direct = claims[k].Emitter != nullptr;
            claims[k].W = 0;
            any = any || claims[k].Direct;
        }
        // Catalogue lines are consulted only when no key line of any plausible element matched the
        // peak.
        if (!any)
            any = CatalogueClaim(Elements, plausible, claims, p.WL, p.Tol);

        // The model values and the local maximum of y around the peak.
        double top = 0;
        const int last = static_cast<int>(y.size()) - 1;
        for (int j = std::max(g - 1, 0); j <= std::min(g + 1, last); ++j) {
            top = std::max(top, y[static_cast<size_t>(j)]);
            for (size_t k = 0; k < count; ++k) {
                const Vector& model = plausible[k]->Model;
                if (static_cast<size_t>(j) < model.size())
                    claims[k].W = std::max(claims[k].W, model[static_cast<size_t>(j)]);
            }
        }
        // When any claimant is direct, only direct claimants' weights count; otherwise every
        // plausible model competes for the peak.
        double sum = 0;
        for (size_t k = 0; k < count; ++k)
            if (claims[k].Direct || !any)
                sum += claims[k].W;
        // Direct claimants whose models are zero here get weight 1 each, so two such claimants
        // take half of the peak each.
        if (any && sum <= 0) {
            // Claimants without a model share the peak equally.
            sum = 0;
            for (Claim& c : claims) {
                c.W = c.Direct ? 1 : 0;
                sum += c.W;
            }
        }

        // An unclaimed peak is still given out by the models when their summed height reaches half
        // the local maximum of y. With a top of 10, a sum of 6 passes, while a sum of 4 leaves the
        // peak unassigned.
        if (any || (sum > 0 && sum >= 0.5 * top)) {
            size_t owner = 0;
            for (size_t k = 0; k < count; ++k) {
                if (any && !claims[k].Direct)
                    continue;
                ElementResult& r = *plausible[k];
                r.Share += p.Int * claims[k].W / sum;
                AddSignal(r, g, claims[k].W / sum);
                // The first counted claimant becomes the owner, and a later one replaces it only
                // with a strictly larger weight, so ties keep the earlier element.
                if (p.Owner == nullptr || claims[k].W > claims[owner].W) {
                    owner = k;
                    p.Owner = &r;
                    p.OwnerIon = claims[k].Direct ? claims[k].Emitter : r.FitIon;
                }
            }
            Accounted += p.Int;
        } else {
            Unassigned.push_back(UnassignedPeak{p.WL, p.Int, {}});
        }
    }

    // Shares and Accounted become fractions of the total peak intensity; with a total of 0 they
    // stay unnormalised.
    if (total > 0) {
        for (ElementResult* r : plausible)
            r->Share /= total;
        Accounted /= total;
    }

    std::stable_sort(Unassigned.begin(), Unassigned.end(),
                     [](const UnassignedPeak& a, const UnassignedPeak& b) { return a.Int > b.Int; });
    if (Unassigned.size() > 8)
        Unassigned.resize(8);
    // Candidates are looked up at the offset-corrected wavelength, in the catalogue's frame.
    for (UnassignedPeak& u : Unassigned)
        u.Candidates = Candidates(Elements, u.WL - Offset);
}

Ion* ElementAnalysis::LineAtPeak(const ElementResult& r, double wl, double tol) const
{
    for (const LineMatch& line : r.Lines) {
        // A found line must lie within the peak's tolerance, while a self-reversed line matches
        // within a fixed 0.5 regardless of tol.
        const double distance = std::abs(line.WL + Offset - wl);
        if ((line.Found && distance <= tol) || (line.Reversed && distance <= 0.5))
            return line.Emitter;
    }
    return nullptr;
}

bool ElementAnalysis::CatalogueClaim(const ElementTable& Elements, const std::vector<ElementResult*>& plausible,
                                      std::vector<Claim>& claims, double wl, double tol)
{
    // Each plausible element claims the peak with its relatively strongest catalogue line in the
    // window, when that line reaches 5 % of the ion's strongest usable line.
    for (Claim& c : claims)
        c.Ratio = 0;
    bool claimed = false;
    const double a = wl - Offset;
    const std::vector<IndexedLine>& items = Elements.Index.Items;
    // The loop walks the line index from its lower bound at a - tol and stops at the first line
    // beyond a + tol.
    for (size_t i = static_cast<size_t>(Elements.Index.LowerBound(a - tol)); i < items.size() && !(items[i].WL > a + tol); ++i) {
        const IndexedLine& item = items[i];
        if (item.Owner == nullptr || item.IonIndex < 0 || item.IonIndex >= item.Owner->IonCount())
            continue;
        Ion* ion = item.Owner->Ions[static_cast<size_t>(item.IonIndex)].get();
        const double h = item.Int;
        for (size_t k = 0; k < plausible.size(); ++k) {
            const ElementResult& r = *plausible[k];
            if (r.Analyte != item.Owner || std::find(r.Ions.begin(), r.Ions.end(), ion) == r.Ions.end())
                continue;
            const double m = MaxLineValue(*ion);
            // For example, with a strongest usable line of 1000, a line of 40 claims nothing and a
            // line of 60 claims with ratio 0.06. A later line in the window wins only with a
            // higher ratio.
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

void ElementAnalysis::AddSignal(ElementResult& r, int index, double weight) const
{
    // Follow the peak of y from its local maximum down both flanks while they fall and stay above 0.
    if (y.empty())
        return;
    const int last = static_cast<int>(y.size()) - 1;
    // The index is clamped onto y and then moved to the highest of its up to three neighbours.
    int a = std::clamp(index, 0, last);
    const int center = a;
    for (int i = std::max(center - 1, 0); i <= std::min(center + 1, last); ++i)
        if (y[static_cast<size_t>(i)] > y[static_cast<size_t>(a)])
            a = i;
    int left = a;
    // Each flank extends while y falls strictly and the next point stays above 0.
    while (left > 0 && y[static_cast<size_t>(left)] > y[static_cast<size_t>(left) - 1] && y[static_cast<size_t>(left) - 1] > 0)
        --left;
    int right = a;
    while (right < last && y[static_cast<size_t>(right)] > y[static_cast<size_t>(right) + 1] && y[static_cast<size_t>(right) + 1] > 0)
        ++right;
    if (r.Signal.empty())
        r.Signal.assign(y.size(), 0.0);
    for (int j = left; j <= right; ++j)
        r.Signal[static_cast<size_t>(j)] += weight * y[static_cast<size_t>(j)];
}

double ElementAnalysis::MaxLineValue(const Ion& ion)
{
    const auto found = IonMax.find(&ion);
    if (found != IonMax.end())
        return found->second;
    // Only lines inside the data range and within MaxAccuracy count toward the maximum. A result
    // of 0 makes CatalogueClaim ignore the ion.
    const FloatVector& value = ion.Value(settings_.SpectrumType);
    const size_t count = LineCount(ion, value);
    double v = 0;
    for (size_t k = 0; k < count; ++k)
        if (InRange(ion.WL[k]) && ion.Accuracy[k] <= settings_.MaxAccuracy)
            v = std::max(v, static_cast<double>(value[k]));
    IonMax.emplace(&ion, v);
    return v;
}
