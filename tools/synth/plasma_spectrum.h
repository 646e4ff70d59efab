#pragma once
// Spectra of a plasma in local thermodynamic equilibrium, drawn from the atomic data: the lines of a
// known temperature, electron density and composition as the instrument of instrument.h records
// them. The examples and the quantification's benchmark use them.
#include "instrument.h"
#include "plasma/lte_model.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvessa::synth {

// The lines of the plasma between lo and hi nm for DrawSpectrum: each with the height that gives it
// its emission as area under the instrument's profile; the strongest `peak` counts high under a
// profile of 0.04 nm. The composition is in mass fractions.
std::vector<EmissionLine> PlasmaEmission(const AtomicData& atoms, const std::vector<ElementAmount>& massFractions,
                                         const PlasmaConditions& plasma, const Instrument& instrument, double lo,
                                         double hi, double peak);

// The plasma recorded by the examples' spectrometer pair, with their continuum and noise (seeded):
// folder/<stem>_spectrometer_1.txt and _2.txt, the strongest line about `peak` counts high. Without
// `response` both spectrometers are equally sensitive everywhere (a calibrated response). Returns
// the first file.
std::filesystem::path WritePlasmaPair(const AtomicData& atoms, const std::vector<ElementAmount>& massFractions,
                                      const PlasmaConditions& plasma, const std::filesystem::path& folder,
                                      const std::string& stem, const std::string& title, uint64_t seed,
                                      bool response = true, double peak = 40000);

// The sensitivity of the pair as the merged spectrum holds it (the blue one's, a linear cross-fade
// over the overlap, then the red one's), every 0.5 nm from 200 to 650 nm, as the two columns a
// quantification reads (orvessa-cli --response). Returns the file.
std::filesystem::path WritePairResponse(const std::filesystem::path& file);

}  // namespace orvessa::synth
