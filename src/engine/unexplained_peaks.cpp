/*
 * Finds the result recorded for an element symbol, and names the ions that could explain an
 * unexplained peak. Candidates walks the line index across the peak's tolerance window. It drops
 * lines with a bad owner or ion index, elements already rated Possible or higher, ions above stage
 * II, and lines below 20 % of their ion's largest line value. It keeps each ion once with its best
 * ratio, then joins the names of the three best ratios.
 */
#include "engine/unexplained_peaks.h"

#include "elements/element_table.h"
#include "engine/line_value_cache.h"
#include "engine/peak_table.h"

#include <algorithm>

namespace orvessa {

const ElementResult* FindResult(const ResultList& results, const std::string& symbol)
{
    // A linear scan, so the first matching result wins when a symbol appears twice.
    for (const auto& r : results)
        if (r->Analyte != nullptr && r->Analyte->Symbol() == symbol)
            return r.get();
    return nullptr;
}

std::string Candidates(const ElementTable& elements, const ResultList& results, const Spectrum& spectrum,
                       double tolerance, double x, LineValueCache& values)
{
    // Ions of the elements that have not had their chance yet whose lines in the peak's window
    // reach 20 % of the ion's strongest usable line; each ion once, with its strongest such line.
    const double tol = PeakTolerance(spectrum, tolerance, x);
    std::vector<std::pair<std::string, double>> names;  // in order of first appearance
    const std::vector<IndexedLine>& items = elements.Index.Items;
    // The scan starts at index LowerBound(x - tol) and ends at the first line whose WL exceeds x +
    // tol.
    for (size_t i = static_cast<size_t>(elements.Index.LowerBound(x - tol));
         i < items.size() && !(items[i].WL > x + tol); ++i) {
        const IndexedLine& item = items[i];
        if (item.Owner == nullptr || item.IonIndex < 0 || item.IonIndex >= item.Owner->IonCount())
            continue;
        const ElementResult* r = FindResult(results, item.Owner->Symbol());
        // Elements without any result pass this test as well as those rated below Possible.
        if (r != nullptr && r->Status >= ElementStatus::Possible)
            continue;
        const Ion& ion = *item.Owner->Ions[static_cast<size_t>(item.IonIndex)];
        if (ion.Number > 2)
            continue;
        const double m = values.MaxLineValue(ion);
        // Written as !(m > 0) so that a zero, negative or NaN maximum is skipped, which also keeps
        // the division below finite.
        if (!(m > 0))
            continue;
        // For example, a line of Int 30 against a maximum of 100 gives q = 0.3 and is kept, while
        // Int 15 gives 0.15 and is dropped.
        const double q = item.Int / m;
        if (q < 0.2)
            continue;
        const std::string name = IonName(&ion);
        auto entry = std::find_if(names.begin(), names.end(), [&name](const auto& n) { return n.first == name; });
        if (entry == names.end())
            names.emplace_back(name, q);
        else
            entry->second = std::max(entry->second, q);
    }
    // Stable, so ions with equal ratios stay in the order the scan first met them.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    // An empty string comes back when no ion qualifies.
    for (size_t i = 0; i < names.size() && i < 3; ++i) {
        if (i > 0)
            text += ", ";
        text += names[i].first;
    }
    return text;
}

}  // namespace orvessa
