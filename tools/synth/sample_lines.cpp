#include "sample_lines.h"

#include "elements/element.h"
#include "elements/element_table.h"

#include <algorithm>
#include <stdexcept>

namespace orvessa::synth {

namespace {

Element& FindElement(ElementTable& elements, const std::string& symbol)
{
    for (int i = 0; i < elements.Count(); ++i)
        if (elements[i].Symbol() == symbol)
            return elements[i];
    throw std::runtime_error("unknown element " + symbol);
}

// Lines this much weaker than the element's strongest one are left out: they vanish in the noise.
constexpr double kFaintest = 1e-4;

}  // namespace

std::vector<EmissionLine> SampleLines(ElementTable& elements, const std::string& lineFolder,
                                      const std::vector<Component>& sample, double lo, double hi, double peak)
{
    std::vector<EmissionLine> lines;
    for (const Component& c : sample) {
        Element& e = FindElement(elements, c.Symbol);
        if (e.IonCount() == 0 && !e.LoadFromFile(lineFolder))
            throw std::runtime_error("no line file for " + e.Name + " in " + lineFolder);
        bool any = false;
        for (int i = 0; i < e.IonCount(); ++i) {
            const Ion& ion = e.IonAt(i);
            if (ion.Number < 1 || ion.Number > 2)
                continue;
            // The catalogue's relative intensities of the neutral and the ionised spectrum come
            // from different sources and scales: each stage is scaled to its own strongest line.
            double strongest = 0;
            for (int k = 0; k < ion.Count(); ++k) {
                const double wl = ion.WL[static_cast<size_t>(k)];
                if (wl >= lo && wl <= hi)
                    strongest = std::max<double>(strongest, ion.IntensityObserved[static_cast<size_t>(k)]);
            }
            if (!(strongest > 0))
                continue;
            const double top = c.Strength * peak * (ion.Number == 1 ? 1.0 : c.IonRatio);
            for (int k = 0; k < ion.Count(); ++k) {
                const double wl = ion.WL[static_cast<size_t>(k)];
                const double relative = ion.IntensityObserved[static_cast<size_t>(k)] / strongest;
                if (wl < lo || wl > hi || relative < kFaintest)
                    continue;
                lines.push_back({wl, top * relative});
                any = true;
            }
        }
        if (!any)
            throw std::runtime_error("no lines of " + e.Name + " between the spectrometers' ends");
    }
    return lines;
}

}  // namespace orvessa::synth
