#pragma once
#include "config/settings.h"
#include "engine/engine_parameters.h"
#include "engine/peak_table.h"
#include "engine/results.h"

#include <optional>
#include <string>
#include <vector>

namespace orvessa {

class ElementTable;
class Spectrum;

// The outcome of one identification run. The results refer to the elements and ions of the element
// table of the run and stay valid as long as it does.
struct Identification {
    ResultList Results;  // in their final order
    PeakTable Peaks;     // the data range and the peaks inside it, with their owners
    Vector Signal;       // the peak signal on the grid the run looked at
    bool BlackMass = false;
    bool Defaulted = false;  // black mass without a choice of elements: the black-mass table's
    VerdictMode Verdicts = VerdictMode::Verified;
    AmbientGas Gas = AmbientGas::Air;
    double Offset = 0;  // wavelength offset found from the key lines, nm
    // Verified verdicts: an offset that sat near the search limit, so doubtful and not used; 0: none.
    double DoubtfulOffset = 0;
    // A spectrometer pair whose red spectrometer's lines sat off the blue one's: the shift added to
    // the red spectrometer's wavelengths before this run (besides the merge shift of the settings).
    double RedShift = 0;
    double Chance = 0;     // part of the data range covered by the peaks' windows
    double Accounted = 0;  // part of the peak intensity put down to an element
    Vector Fitted;         // the fitted sum on the grid, empty when nothing was fitted
    std::vector<UnassignedPeak> Unassigned;

    int Count() const { return static_cast<int>(Results.size()); }
    const ElementResult& operator[](int i) const { return *Results.at(static_cast<size_t>(i)); }
    int PeakCount() const { return static_cast<int>(Peaks.List.size()); }
    // First result whose element symbol equals `symbol` exactly; nullptr when none.
    const ElementResult* Find(const std::string& symbol) const;
};

// The literal stages up to the verdicts, in order: the peak table, the candidates (the enabled
// elements of the table, or the black-mass set) and their key lines, the wavelength offset, the
// chance of a line to be found at random, and the line matching and score of every candidate.
// Returns false when the spectrum gives nothing to identify (fewer than 3 points, an intensity
// shorter than the points, a grid without points or width, a grid signal that is not on the grid,
// no peak): `a` then holds what the run reports for it and the later stages do not run.
// A `knownOffset` is taken as the offset instead of the search.
bool ScoreCandidates(Identification& a, const Spectrum& spectrum, const ElementTable& elements,
                     const Settings& settings, bool blackMass, const LiteralParameters& parameters,
                     std::optional<double> knownOffset = std::nullopt);

// The stages after the verdicts: the model fit of the plausible elements, the attribution of the
// peaks and the candidates of the peaks left unexplained, and the final order.
void ExplainPeaks(Identification& a, const Spectrum& spectrum, const ElementTable& elements, const Settings& settings);

// The ion each peak of a peak list of `peakCount` peaks is put down to, null for none.
std::vector<const Ion*> LabelPeaks(const Identification& identification, size_t peakCount);

}  // namespace orvessa
