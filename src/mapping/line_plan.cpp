/*
 * Chooses the spectral lines a map measures and measures them in each spectrum. A plan comes
 * either from requested wavelengths or from the enabled elements' strongest catalogue lines. Each
 * line is placed on the ascending wavelength grid as a central window between two continuum
 * windows. Finish then appends ratios to an internal standard, a total quantity and each point's
 * wavelength step. MeasureLines writes one value per entry of plan.Quantities, in that order: line
 * groups, ratios, total.
 */
#include "mapping/line_plan.h"

#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "elements/ion.h"
#include "engine/results.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace orvessa {

namespace {

// A line is counted as strong enough to spoil another's window from this part of its element's
// strongest line in range.
constexpr double kSpoilingPart = 0.1;

struct CatalogueLine {
    double WL;
    double Value;
    const Ion* Emitter;
};

size_t PointAt(const Vector& wavelengths, double wl)
{
    // Index of the first wavelength not below wl, or the size when every point is below it; relies
    // on the grid being ascending.
    return static_cast<size_t>(std::lower_bound(wavelengths.begin(), wavelengths.end(), wl) - wavelengths.begin());
}

// The half width of a line's window: three line widths, at least two points.
double HalfWindow(const Vector& wavelengths, double wl, const Settings& settings)
{
    // Clamping keeps i - 1 valid, so a line below the first point uses the first step. With
    // LineSigma 0.05 and a step of 0.04 nm the half width is max(0.15, 0.08) = 0.15 nm.
    const size_t i = std::clamp<size_t>(PointAt(wavelengths, wl), 1, wavelengths.size() - 1);
    const double step = wavelengths[i] - wavelengths[i - 1];
    return std::max(3 * settings.LineSigma, 2 * step);
}

// Places a line's windows on the wavelengths; false when a side falls outside them.
bool Place(PlannedLine& line, const Vector& wavelengths, const Settings& settings)
{
    const double w = HalfWindow(wavelengths, line.WL, settings);
    // Half-open index ranges: left continuum from WL - 2w to WL - w, line from WL - w to WL + w,
    // right continuum from there to WL + 2w. On the grid 300.00, 300.04, ... with w = 0.15, a line
    // at 301.0 gets [18, 22), [22, 29) and [29, 33).
    line.LeftFrom = static_cast<int>(PointAt(wavelengths, line.WL - 2 * w));
    line.From = static_cast<int>(PointAt(wavelengths, line.WL - w));
    line.To =
        static_cast<int>(std::upper_bound(wavelengths.begin(), wavelengths.end(), line.WL + w) - wavelengths.begin());
    line.RightFrom = line.To;
    line.RightTo = static_cast<int>(std::upper_bound(wavelengths.begin(), wavelengths.end(), line.WL + 2 * w) -
                                    wavelengths.begin());
    line.LeftTo = line.From;
    // Rejects a line whose outer bounds leave the grid or any of whose windows is empty.
    return line.WL - 2 * w >= wavelengths.front() && line.WL + 2 * w <= wavelengths.back() &&
           line.LeftTo > line.LeftFrom && line.To > line.From && line.RightTo > line.RightFrom;
}

std::vector<const Ion*> MappedIons(const Element& e)
{
    std::vector<const Ion*> ions;
    // Takes the ions with Number at most 2 that are Checked; when none is checked, it takes every
    // ion with Number at most 2.
    for (const auto& ion : e.Ions)
        if (ion->Number <= 2 && ion->Checked)
            ions.push_back(ion.get());
    if (ions.empty())
        for (const auto& ion : e.Ions)
            if (ion->Number <= 2)
                ions.push_back(ion.get());
    return ions;
}

std::vector<CatalogueLine> LinesInRange(const Element& e, double from, double to, const Settings& settings)
{
    std::vector<CatalogueLine> lines;
    for (const Ion* ion : MappedIons(e))
        for (int i = 0; i < ion->Count(); ++i) {
            const auto k = static_cast<size_t>(i);
            const double wl = ion->WL[k];
            const double value = ion->IntensityObserved[k] * ion->ScaleInt;
            if (wl >= from && wl <= to && value > 0 && ion->Accuracy[k] <= settings.MaxAccuracy)
                lines.push_back({wl, value, ion});
        }
    // Strongest first, with equal values ordered by shorter wavelength, so front() is the
    // element's strongest line and line choice tries lines in that order.
    std::sort(lines.begin(), lines.end(), [](const CatalogueLine& a, const CatalogueLine& b) {
        return a.Value != b.Value ? a.Value > b.Value : a.WL < b.WL;
    });
    return lines;
}

void AddRatios(LinePlan& plan, const std::string& standard)
{
    if (standard.empty())
        return;
    const auto& q = plan.Quantities;
    // The standard must match a quantity's Subject exactly, which for requested lines includes the
    // wavelength, as in "Ni 341.48".
    const auto denominator =
        std::find_if(q.begin(), q.end(), [&](const MapQuantity& m) { return m.Subject == standard; });
    if (denominator == q.end())
        throw std::invalid_argument("the internal standard " + standard + " has no line on the map's wavelengths");
    const int d = static_cast<int>(denominator - q.begin());
    // Counted before the loop so that ratios are formed only of the original quantities: Fe, Ni,
    // Cu with standard Ni add Fe and Cu ratios, with Ratios (0, 1) and (2, 1).
    const int count = static_cast<int>(q.size());
    for (int n = 0; n < count; ++n)
        if (n != d) {
            plan.Quantities.push_back({plan.Quantities[static_cast<size_t>(n)].Subject, "ratio_to_" + standard, "1"});
            plan.Ratios.emplace_back(n, d);
        }
}

void Finish(LinePlan& plan, const Vector& wavelengths, const std::string& standard)
{
    AddRatios(plan, standard);
    plan.Quantities.push_back({"total", "intensity", "counts nm"});
    plan.Steps.resize(wavelengths.size());
    for (size_t i = 0; i < wavelengths.size(); ++i) {
        // Central difference, one-sided at the ends: for points 300.0, 300.1, 300.3 the steps are
        // 0.1, 0.15 and 0.2.
        const size_t a = i > 0 ? i - 1 : i;
        const size_t b = i + 1 < wavelengths.size() ? i + 1 : i;
        plan.Steps[i] = (wavelengths[b] - wavelengths[a]) / static_cast<double>(b - a);
    }
}

}  // namespace

std::vector<LineRequest> ParseLineRequests(const std::string& list)
{
    std::vector<LineRequest> requests;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        if (item.empty())
            continue;
        LineRequest r;
        const size_t colon = item.find(':');
        const std::string number = colon == std::string::npos ? item : item.substr(colon + 1);
        size_t used = 0;
        try {
            // stod skips leading blanks but the whole rest must be used, so " 341.48" is accepted
            // and "341.48 " or "341nm" is not; the test !(WL > 0) also rejects NaN.
            r.WL = std::stod(number, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != number.size() || !(r.WL > 0))
            throw std::invalid_argument("\"" + item + "\" is not a line: give a wavelength in nm, or a name and " +
                                        "one, as in Ni:341.48");
        std::ostringstream name;
        // The default stream format rounds to six significant digits, so "Ni:341.4812" is named
        // "Ni 341.481" while WL keeps the full value.
        name << r.WL;
        r.Subject = colon == std::string::npos ? name.str() : item.substr(0, colon) + " " + name.str();
        requests.push_back(r);
    }
    if (requests.empty())
        throw std::invalid_argument("no line was given");
    return requests;
}

LinePlan PlanRequestedLines(const std::vector<LineRequest>& lines, const Vector& wavelengths, const Settings& settings,
                            const std::string& standard)
{
    LinePlan plan;
    for (const LineRequest& r : lines) {
        PlannedLine line;
        line.Subject = r.Subject;
        line.WL = r.WL;
        if (!Place(line, wavelengths, settings)) {
            std::ostringstream why;
            why << "the line " << r.Subject << " (" << r.WL << " nm) and its continuum do not fit inside the map's "
                << wavelengths.front() << " - " << wavelengths.back() << " nm";
            throw std::invalid_argument(why.str());
        }
        // Each requested line is its own quantity; its index is taken before the line is appended.
        plan.LinesOf.push_back({static_cast<int>(plan.Lines.size())});
        plan.Quantities.push_back({line.Subject, "line_intensity", "counts nm"});
        plan.Lines.push_back(line);
    }
    Finish(plan, wavelengths, standard);
    return plan;
}

LinePlan PlanElementLines(const ElementTable& elements, const Vector& wavelengths, const Settings& settings,
                          const std::string& standard, int perElement)
{
    const std::vector<Element*> enabled = elements.GetEnabledElements();
    const double from = wavelengths.front();
    const double to = wavelengths.back();
    // The lines strong enough to spoil a window, by wavelength.
    std::vector<std::pair<double, const Element*>> spoilers;
    std::vector<std::vector<CatalogueLine>> catalogue;
    for (const Element* e : enabled) {
        catalogue.push_back(LinesInRange(*e, from, to, settings));
        const auto& lines = catalogue.back();
        for (const CatalogueLine& l : lines)
            if (l.Value >= kSpoilingPart * lines.front().Value)
                spoilers.emplace_back(l.WL, e);
    }
    std::sort(spoilers.begin(), spoilers.end());
    const auto spoiled = [&](double wl, double w, const Element* own) {
        auto it = std::lower_bound(spoilers.begin(), spoilers.end(), wl - w,
                                   [](const auto& s, double at) { return s.first < at; });
        // Only another element's line counts, so a strong neighbour from the same element does not
        // make a line unfree.
        for (; it != spoilers.end() && it->first <= wl + w; ++it)
            if (it->second != own)
                return true;
        return false;
    };

    LinePlan plan;
    for (size_t k = 0; k < enabled.size(); ++k) {
        const Element* e = enabled[k];
        std::vector<PlannedLine> chosen;
        const auto choose = [&](bool freeOnly) {
            for (const CatalogueLine& l : catalogue[k]) {
                if (static_cast<int>(chosen.size()) >= perElement)
                    return;
                PlannedLine line;
                line.Subject = e->Symbol();
                line.Ion = IonName(l.Emitter);
                line.WL = l.WL;
                const double w = HalfWindow(wavelengths, l.WL, settings);
                line.Free = !spoiled(l.WL, 2 * w, e);
                if ((freeOnly && !line.Free) || !Place(line, wavelengths, settings))
                    continue;
                // A line within 2w of one already chosen is skipped, so with w = 0.15 lines at
                // 301.0 and 301.2 are not both taken.
                if (std::any_of(chosen.begin(), chosen.end(),
                                [&](const PlannedLine& c) { return std::abs(c.WL - l.WL) < 2 * w; }))
                    continue;
                chosen.push_back(line);
            }
        };
        // Free lines are tried first; only when none can be placed are unfree ones taken. An
        // element left with none gets no quantity, which makes AddRatios throw if it is the
        // standard.
        choose(true);
        if (chosen.empty())
            choose(false);
        if (chosen.empty())
            continue;
        std::vector<int> indices;
        for (PlannedLine& line : chosen) {
            indices.push_back(static_cast<int>(plan.Lines.size()));
            plan.Lines.push_back(std::move(line));
        }
        plan.LinesOf.push_back(std::move(indices));
        plan.Quantities.push_back({e->Symbol(), "line_intensity", "counts nm"});
    }
    Finish(plan, wavelengths, standard);
    return plan;
}

void MeasureLines(const LinePlan& plan, const float* spectrum, double* values)
{
    // A side's level: the mean of its lower half, placed at the mean position of those points, so
    // that the wing of a neighbouring line in it does not lift the continuum and a sloping
    // continuum is not pulled down.
    std::pair<float, int> side[64];
    const auto level = [&](int a, int b, double& at) {
        const int n = std::min(b - a, 64);
        for (int i = 0; i < n; ++i)
            side[i] = {spectrum[a + i], a + i};
        const int half = std::max(1, n / 2);
        // nth_element moves the half smallest values to the front: for values 5, 9, 4, 7 at
        // indices 10 to 13, the level is 4.5 at position 11.
        std::nth_element(side, side + half - 1, side + n);
        double sum = 0;
        double place = 0;
        for (int i = 0; i < half; ++i) {
            sum += side[i].first;
            place += side[i].second;
        }
        at = place / half;
        return sum / half;
    };
    const auto lineValue = [&](const PlannedLine& l) {
        double leftAt = 0;
        double rightAt = 0;
        const double left = level(l.LeftFrom, l.LeftTo, leftAt);
        const double right = level(l.RightFrom, l.RightTo, rightAt);
        // The baseline is the straight line through the two side levels at their mean positions.
        // It is subtracted point by point over the central window and weighted by each point's
        // step, giving an area.
        const double slope = (right - left) / (rightAt - leftAt);
        double sum = 0;
        for (int i = l.From; i < l.To; ++i)
            sum += (spectrum[i] - (left + slope * (i - leftAt))) * plan.Steps[static_cast<size_t>(i)];
        return sum;
    };
    size_t q = 0;
    for (const std::vector<int>& lines : plan.LinesOf) {
        double sum = 0;
        for (const int l : lines)
            sum += lineValue(plan.Lines[static_cast<size_t>(l)]);
        values[q++] = sum;
    }
    // Ratios follow the line groups; a non-positive denominator yields NaN instead of a division.
    for (const auto& [n, d] : plan.Ratios)
        values[q++] = values[d] > 0 ? values[n] / values[d] : std::nan("");
    double total = 0;
    // The total uses the same steps with no continuum removed.
    for (size_t i = 0; i < plan.Steps.size(); ++i)
        total += spectrum[i] * plan.Steps[i];
    values[q] = total;
}

}  // namespace orvessa
