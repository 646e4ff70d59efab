#pragma once
// The plasmas of the quantification benchmark: seeded draws of temperature, electron density and
// composition, each written as the example spectrometer pair records it.
#include "instrument.h"
#include "plasma/lte_model.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvessa::quantbench {

struct DrawnPlasma {
    PlasmaConditions Plasma;
    std::vector<ElementAmount> MassFractions;  // falling
};

// The elements a plasma is drawn from: common in metals, rocks and batteries, with lines of known
// transition probability in both spectrometers' ranges.
const std::vector<std::string>& ElementPool();

// Plasma `index` of the seed: 4 000 to 15 000 K, 1e15 to 1e18 cm^-3 (uniform in the logarithm), 2 to
// 10 elements of the pool with mass fractions spread over three decades.
DrawnPlasma DrawPlasma(uint64_t seed, int index);

// The signal-to-noise ratio of each element's strongest line (in the order of MassFractions) in the
// pair WritePlasmaPair writes: how plainly the element shows at all.
std::vector<double> StrongestLineSignalToNoise(const AtomicData& atoms, const DrawnPlasma& plasma, bool response);

// Writes the pair "<stem>_spectrometer_1.txt" and "_2.txt" of the plasma into `folder` as the
// example instruments record it (with their sensitivity when `response`, else a flat one); returns
// the first file.
std::filesystem::path WritePlasmaPair(const AtomicData& atoms, const DrawnPlasma& plasma, bool response, uint64_t seed,
                                      int index, const std::filesystem::path& folder);

}  // namespace orvessa::quantbench
