#pragma once
#include "instrument.h"

#include <string>
#include <vector>

namespace orvessa {
class ElementTable;
}

namespace orvessa::synth {

// One element of a sample: how strongly its lines show, and its ionised lines relative to its
// neutral ones.
struct Component {
    std::string Symbol;
    double Strength;  // height of the element's strongest line, relative to the sample's strongest
    double IonRatio;  // height of the strongest stage II line against the strongest stage I line
};

// The lines of stages I and II of the sample's elements between lo and hi nm, from the line files
// (loaded from `lineFolder` when the table has none yet):
// each line's observed relative intensity, scaled so that the strongest stage I line of an element
// is Strength x peak high and its strongest stage II line IonRatio times that. Raises
// std::runtime_error when an element has no line file or no lines there.
std::vector<EmissionLine> SampleLines(ElementTable& elements, const std::string& lineFolder,
                                      const std::vector<Component>& sample, double lo, double hi, double peak);

}  // namespace orvessa::synth
