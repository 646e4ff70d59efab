/*
 * Keeps the species sorted by symbol, then by stage, and inside each species sorts the lines by
 * wavelength and the levels by energy. The constructor sets up this order, and the lookups depend
 * on it: Find binary-searches the species, and LineNear binary-searches to the start of a
 * wavelength window and scans through it.
 */
#include "plasma/atomic_data.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

double RelativeUncertainty(AccuracyGrade grade)
{
    // Any grade outside A to D, E included, falls through to 1.0.
    switch (grade) {
    case AccuracyGrade::A: return 0.03;
    case AccuracyGrade::B: return 0.10;
    case AccuracyGrade::C: return 0.25;
    case AccuracyGrade::D: return 0.50;
    case AccuracyGrade::E: break;
    }
    return 1.0;
}

AtomicData::AtomicData(std::vector<Species> species) : species_(std::move(species))
{
    std::sort(species_.begin(), species_.end(), [](const Species& a, const Species& b) {
        return a.Symbol != b.Symbol ? a.Symbol < b.Symbol : a.Stage < b.Stage;
    });
    for (Species& s : species_) {
        // Stable sorting keeps lines of equal wavelength in the order they were given.
        std::stable_sort(s.Lines.begin(), s.Lines.end(),
                         [](const AtomicLine& a, const AtomicLine& b) { return a.WL < b.WL; });
        std::stable_sort(s.Levels.begin(), s.Levels.end(),
                         [](const AtomicLevel& a, const AtomicLevel& b) { return a.EnergyEv < b.EnergyEv; });
    }
}

const Species* AtomicData::Find(std::string_view symbol, int stage) const
{
    // Uses the constructor's symbol-then-stage ordering, which lower_bound needs in order to find
    // the first species not below the key.
    const auto it = std::lower_bound(species_.begin(), species_.end(), std::pair(symbol, stage),
                                     [](const Species& s, const std::pair<std::string_view, int>& key) {
                                         return s.Symbol != key.first ? s.Symbol < key.first : s.Stage < key.second;
                                     });
    return it != species_.end() && it->Symbol == symbol && it->Stage == stage ? &*it : nullptr;
}

bool AtomicData::HasLines(std::string_view symbol) const
{
    // Only the neutral and singly ionised stages are looked at.
    for (int stage : {1, 2})
        if (const Species* s = Find(symbol, stage); s && !s->Lines.empty())
            return true;
    return false;
}

const AtomicLine* AtomicData::LineNear(std::string_view symbol, int stage, double wl, double tolerance) const
{
    const Species* s = Find(symbol, stage);
    if (!s)
        return nullptr;
    // Starts at the first line at or above wl - tolerance and stops past wl + tolerance; the
    // strict < keeps the earlier line on a tie, e.g. 499.95 over 500.05 for wl 500.
    const auto first = std::lower_bound(s->Lines.begin(), s->Lines.end(), wl - tolerance,
                                        [](const AtomicLine& l, double x) { return l.WL < x; });
    const AtomicLine* best = nullptr;
    for (auto it = first; it != s->Lines.end() && it->WL <= wl + tolerance; ++it)
        if (!best || std::abs(it->WL - wl) < std::abs(best->WL - wl))
            best = &*it;
    return best;
}

}  // namespace orvessa
