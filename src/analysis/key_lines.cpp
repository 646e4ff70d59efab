#include "analysis/key_lines.h"

#include "analysis/ion_lines.h"
#include "analysis/key_line_table.h"
#include "config/settings.h"
#include "elements/element.h"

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

}  // namespace orvessa
