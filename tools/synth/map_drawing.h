#pragma once
// Synthetic imaging runs: at every point of a grid a spectrum of the same instrument, its elements'
// amounts varying over the grid (an inclusion, a vein, a zoned grain). Each row is drawn from its
// own seed, so any row can be drawn alone, in any order, on any machine.
#include "instrument.h"
#include "sample_lines.h"

#include <functional>
#include <string>
#include <vector>

namespace orvessa {
class ElementTable;
}

namespace orvessa::synth {

// An element of a map: its lines as in Component (Strength 1 at amount 1), and its amount at a
// point given by the point's place as fractions of the map's width and height (0..1).
struct MapComponent {
    std::string Symbol;
    double IonRatio = 0.5;
    std::function<double(double x, double y)> Amount;
};

struct MapSample {
    std::string Name;
    std::string Title;
    int Columns = 0;
    int Rows = 0;
    double StepMicrons = 10;
    std::vector<MapComponent> Components;
};

// The example maps: a steel with a nickel-rich inclusion and a copper-bearing vein, and a zoned
// plagioclase grain (calcium-rich core, sodium-rich rim) in a pyroxene matrix.
MapSample SteelInclusionMap(int columns, int rows);
MapSample ZonedGrainMap(int columns, int rows);

class MapDrawer {
public:
    // Raises std::runtime_error when an element has no lines (SampleLines).
    MapDrawer(ElementTable& elements, const std::string& lineFolder, const MapSample& sample,
              const Instrument& instrument, uint64_t seed);

    const std::vector<double>& Wavelengths() const { return wavelengths_; }
    // The spectra of row `row`, Columns x pixels, counts.
    std::vector<float> Row(int row) const;
    // The amount of component k at a point, as drawn.
    double AmountAt(size_t k, int column, int row) const;

private:
    MapSample sample_;
    Instrument instrument_;
    uint64_t seed_;
    std::vector<double> wavelengths_;
    std::vector<double> response_;
    std::vector<double> continuum_;
    std::vector<std::vector<double>> light_;  // per component, at amount 1
};

}  // namespace orvessa::synth
