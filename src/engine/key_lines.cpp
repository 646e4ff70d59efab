#include "engine/key_lines.h"

#include "config/settings.h"
#include "elements/element.h"
#include "engine/ion_lines.h"
#include "engine/key_line_table.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

void CollectKeyLines(ElementResult& r, const PeakTable& peaks, const Settings& settings)
{
    r.Lines.clear();
    const std::string& symbol = r.Analyte->Symbol();
    for (const KeyLineRow& row : kKeyLineTable) {
        if (symbol != row.Symbol)
            continue;
        for (const Ion* ion : r.Ions)
            if (ion->Number == row.Stage)
                r.Lines.push_back(LineMatch{ion, row.WL, false, false, 0});
    }
    if (!r.Lines.empty())
        return;

    // No reference lines known: the up to 5 strongest usable lines of each ion inside the data
    // range, keeping apart lines that one peak could not tell apart. Each round takes the
    // strongest candidate (the lowest index among equals) and drops the candidates within the
    // tolerance of it, so later rounds scan only what is left.
    const double maxAccuracy = settings.MaxAccuracy;
    std::vector<size_t> usable;
    for (const Ion* ion : r.Ions) {
        const FloatVector& value = ion->Value(settings.SpectrumType);
        const size_t count = LineCount(*ion, value);
        if (const std::vector<uint32_t>* order = StrengthOrderOf(*ion, settings.SpectrumType, value)) {
            // Strongest first, the same rounds in one walk: each line met is the strongest of
            // those left, unless a chosen line is too close to it.
            const size_t before = r.Lines.size();
            for (const uint32_t line : *order) {
                const size_t k = line;
                if (r.Lines.size() - before == 5)
                    break;
                if (!(ion->Accuracy[k] <= maxAccuracy && peaks.Range.Contains(ion->WL[k])))
                    continue;
                const bool near =
                    std::any_of(r.Lines.begin() + static_cast<std::ptrdiff_t>(before), r.Lines.end(),
                                [&](const LineMatch& l) { return std::abs(l.WL - ion->WL[k]) <= peaks.Tolerance; });
                if (near)
                    continue;
                if (!(value[k] > 0))
                    break;
                r.Lines.push_back(LineMatch{ion, ion->WL[k], false, false, 0});
            }
            continue;
        }
        usable.clear();
        for (size_t k = 0; k < count; ++k)
            if (ion->Accuracy[k] <= maxAccuracy && peaks.Range.Contains(ion->WL[k]))
                usable.push_back(k);
        bool chosen = false;
        double last = 0;  // wavelength of the line chosen last
        for (int round = 0; round < 5; ++round) {
            bool any = false;
            size_t best = 0;
            size_t kept = 0;
            for (size_t k : usable) {
                if (chosen && std::abs(last - ion->WL[k]) <= peaks.Tolerance)
                    continue;
                usable[kept++] = k;
                if (!any || value[k] > value[best]) {
                    best = k;
                    any = true;
                }
            }
            usable.resize(kept);
            if (!any || !(value[best] > 0))
                break;
            last = ion->WL[best];
            chosen = true;
            r.Lines.push_back(LineMatch{ion, last, false, false, 0});
        }
    }
}

std::vector<size_t> StrongestLines(const Ion& ion, const PeakTable& peaks, double offset, const Settings& settings,
                                   int count, double least)
{
    const FloatVector& value = ion.Value(settings.SpectrumType);
    const size_t lines = LineCount(ion, value);
    const auto usable = [&](size_t k) {
        return ion.Accuracy[k] <= settings.MaxAccuracy && value[k] > 0 && peaks.Range.Contains(ion.WL[k] + offset);
    };
    const auto apart = [&](const std::vector<size_t>& chosen, size_t k) {
        return std::none_of(chosen.begin(), chosen.end(),
                            [&](size_t c) { return std::abs(ion.WL[c] - ion.WL[k]) <= peaks.Tolerance; });
    };
    if (const std::vector<uint32_t>* order = StrengthOrderOf(ion, settings.SpectrumType, value)) {
        // Walking the lines strongest first gives the same choice without a sort: the first usable
        // line is the strongest, and the walk ends below the least part of it.
        std::vector<size_t> chosen;
        double floor = -1;
        for (const uint32_t line : *order) {
            const size_t k = line;
            if (static_cast<int>(chosen.size()) >= count || value[k] < floor)
                break;
            if (!usable(k))
                continue;
            if (floor < 0)
                floor = least * value[k];
            if (apart(chosen, k))
                chosen.push_back(k);
        }
        return chosen;
    }
    float strongest = 0;
    for (size_t k = 0; k < lines; ++k)
        if (value[k] > strongest && usable(k))
            strongest = value[k];
    // Lines too weak to be chosen are left out before the sort: usually most of them.
    const double floor = least * strongest;
    std::vector<size_t> order;
    for (size_t k = 0; k < lines; ++k)
        if (value[k] >= floor && usable(k))
            order.push_back(k);
    // Strongest first, the lower index among equals. Only the head of the order is usually looked
    // at, so it is sorted first; the rest only when lines too close together use the head up.
    const auto stronger = [&](size_t a, size_t b) { return value[a] > value[b] || (value[a] == value[b] && a < b); };
    size_t sorted = std::min(order.size(), static_cast<size_t>(std::max(count, 0)) * 2);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sorted), order.end(), stronger);
    std::vector<size_t> chosen;
    for (size_t i = 0; i < order.size() && static_cast<int>(chosen.size()) < count; ++i) {
        if (i == sorted) {
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(sorted), order.end(), stronger);
            sorted = order.size();
        }
        const size_t k = order[i];
        if (apart(chosen, k))
            chosen.push_back(k);
    }
    return chosen;
}

}  // namespace orvessa
