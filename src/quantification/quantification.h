#pragma once
// How much of each element a spectrum holds, without standards (calibration-free): the plasma's
// temperature and electron density found from the lines of the detected elements, and the amounts
// of the elements for which the plasma model, at that temperature and density, gives back the
// measured lines. The plasma is taken in local thermodynamic equilibrium, optically thin (lines that
// show self-absorption are left out and named) and of the sample's composition.
#include "config/settings.h"

#include <string>
#include <vector>

namespace orvessa {

class AtomicData;
class Spectrum;
class SpectrometerResponse;
struct Identification;

// One element of the composition.
struct ElementShare {
    std::string Symbol;
    double MassPercent = 0;
    double MassPercentErr = 0;
    double AtomPercent = 0;
    double AtomPercentErr = 0;
    int LinesUsed = 0;
    std::string Oxide;        // with the oxide closure: "SiO2"
    double OxidePercent = 0;  // its mass % as that oxide
};

// A line the quantification did not use, and why: "self-absorbed", "saturated", "shared with Fe".
struct LineLeftOut {
    std::string Symbol;
    int Stage = 1;
    double WL = 0;
    std::string Reason;
};

// A point of the Saha-Boltzmann plot: the line's upper level energy (for an ion plus the element's
// ionisation energy) against ln(I / (g A)) brought to the neutral stage, less the element's fitted
// intercept, so that every element lies on one line of slope -1/kT through 0.
struct PlotPoint {
    std::string Symbol;
    int Stage = 1;
    double WL = 0;
    double EnergyEv = 0;
    double Value = 0;
};

struct Quantification {
    bool Quantified = false;
    std::string Reason;  // why not, when not
    double TemperatureK = 0;
    double TemperatureErrK = 0;
    double ElectronDensity = 0;  // cm^-3
    double ElectronDensityErr = 0;
    std::string DensityFrom;    // "Stark width of H-alpha", "Saha balance", "assumed: ..."
    double McWhirterLimit = 0;  // the least electron density for equilibrium of the lines used
    bool McWhirterMet = false;
    Closure Closing = Closure::Elements;
    std::vector<ElementShare> Composition;   // falling mass %
    std::vector<std::string> NotQuantified;  // detected elements without usable lines: "Zr (no atomic data)"
    // Elements the identification did not give that the fit found by their whole pattern of lines.
    std::vector<std::string> FoundByPattern;
    std::vector<LineLeftOut> LeftOut;
    std::vector<PlotPoint> Plot;
    int LinesUsed = 0;
    bool ResponseCorrected = false;  // the spectrum was divided by the spectrometer's response first
};

// Quantifies the elements the identification detected (the ambient gas's aside) on the spectrum it
// analysed, with the closure, temperature limits and Monte-Carlo draws of the settings; with a
// `response`, on the spectrum divided by the spectrometer's sensitivity (the wavelengths beyond the
// response's own left out). The same input gives the same result (the draws are seeded). Raises
// nothing: what cannot be quantified says why in Reason.
Quantification Quantify(const Spectrum& spectrum, const Identification& identification, const AtomicData& atoms,
                        const Settings& settings, const SpectrometerResponse* response = nullptr);

}  // namespace orvessa
