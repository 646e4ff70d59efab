/*
 * Runs the identification stages on one shared Identification record. ScoreCandidates fills the
 * peaks, results, key lines, offset, chance and scores, and returns false early when there is
 * nothing to identify. ExplainPeaks reads the Results, Signal, Offset and Peaks that
 * ScoreCandidates left, so it must come only after a true return. LabelPeaks then turns the owners
 * on the peak table into one ion per peak of the caller's list.
 */
#include "engine/identification.h"

#include "config/settings.h"
#include "engine/attribution.h"
#include "engine/candidates.h"
#include "engine/key_lines.h"
#include "engine/line_value_cache.h"
#include "engine/model_fit.h"
#include "engine/offset.h"
#include "engine/significance.h"
#include "engine/unexplained_peaks.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

namespace orvessa {

const ElementResult* Identification::Find(const std::string& symbol) const
{
    return FindResult(Results, symbol);
}

bool ScoreCandidates(Identification& a, const Spectrum& spectrum, const ElementTable& elements,
                     const Settings& settings, bool blackMass, const LiteralParameters& parameters,
                     std::optional<double> knownOffset)
{
    // These are copied before any check, so a false return still reports the mode and gas. With
    // LineSigma 0.05 nm the tolerance is 0.1 nm.
    a.BlackMass = blackMass;
    a.Verdicts = settings.Verdicts;
    a.Gas = settings.Gas;
    a.Peaks.Tolerance = 2 * settings.LineSigma;

    // An intensity shorter than the wavelengths or a grid without points or without width would
    // leave the range scan and the grid look-ups without data.
    const int n = spectrum.Count();
    if (n < 3 || spectrum.Int.size() < static_cast<size_t>(n))
        return false;
    if (!Settings::ValidGrid(settings.SpectrumDim, settings.MinWaveLength, settings.MaxWaveLength) ||
        spectrum.Pseudo.size() != static_cast<size_t>(settings.SpectrumDim))
        return false;
    const WavelengthGrid grid = WavelengthGrid::Of(settings);

    a.Peaks = CollectPeaks(spectrum, FindDataRange(spectrum, grid), settings);
    a.Signal = spectrum.Pseudo;
    if (a.Peaks.List.empty())
        return false;
    a.Results = CreateResults(elements, blackMass, a.Defaulted);
    for (auto& r : a.Results)
        CollectKeyLines(*r, a.Peaks, settings);
    // A known offset is taken even when it is 0, since only its presence is tested.
    a.Offset = knownOffset ? *knownOffset : EstimateOffset(a.Results, a.Peaks, settings.LineSigma);
    a.Chance = CoveredFraction(a.Peaks, a.Peaks.Range.Min, a.Peaks.Range.Max, 0);
    for (auto& r : a.Results)
        Score(*r, a.Peaks, a.Offset, spectrum, settings.LineSigma, parameters);
    return true;
}

void ExplainPeaks(Identification& a, const Spectrum& spectrum, const ElementTable& elements, const Settings& settings)
{
    const WavelengthGrid grid = WavelengthGrid::Of(settings);
    a.Fitted = FitModels(a.Results, a.Signal, a.Offset, settings);
    LineValueCache values(a.Peaks.Range, settings);
    Attribution attribution = Attribute(a.Results, a.Peaks.List, a.Signal, elements, a.Offset, grid, values);
    a.Accounted = attribution.Accounted;
    a.Unassigned = std::move(attribution.Unassigned);
    for (UnassignedPeak& u : a.Unassigned)
        u.Candidates = Candidates(elements, a.Results, spectrum, a.Peaks.Tolerance, u.WL - a.Offset, values);
    // The order is settled only after attribution and the candidate search have used the results.
    SortResults(a.Results);
}

std::vector<const Ion*> LabelPeaks(const Identification& identification, size_t peakCount)
{
    std::vector<const Ion*> labels(peakCount, nullptr);
    // Peaks without an owner, or whose Index lies outside 0 to peakCount - 1, leave their label
    // null.
    for (const AnalysisPeak& p : identification.Peaks.List)
        if (p.Owner != nullptr && p.OwnerIon != nullptr && p.Index >= 0 && static_cast<size_t>(p.Index) < peakCount)
            labels[static_cast<size_t>(p.Index)] = p.OwnerIon;
    return labels;
}

}  // namespace orvessa
