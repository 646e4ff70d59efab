#include "verified/run_identification.h"

#include "config/settings.h"
#include "elements/element_table.h"
#include "verified/verification.h"

#include <algorithm>

namespace orvessa {

namespace {

// The poorest accuracy grade of the line files (E).
constexpr double kPoorestGrade = 5.0;

// The accuracy grade of a line is that of its transition probability: it says nothing of the
// observed intensity or the wavelength. Judged by observed intensities, the verified verdicts take
// every line that has one, so that an element whose strongest lines are poorly graded (boron's
// 249.7 nm pair, many lines of the light elements) is judged by them.
Settings VerifiedLineSettings(const Settings& settings)
{
    Settings judged = settings;
    if (settings.SpectrumType == LineMeasure::Intensity)
        judged.MaxAccuracy = std::max(settings.MaxAccuracy, kPoorestGrade);
    return judged;
}

}  // namespace

Identification RunIdentification(const Spectrum& spectrum, const ElementTable& elements, const Settings& settings,
                                 bool blackMass, const EngineParameters& parameters, PatternMemo* memo)
{
    Identification a;
    if (!ScoreCandidates(a, spectrum, elements, settings, blackMass, parameters.Literal, parameters.KnownOffset))
        return a;
    if (settings.Verdicts != VerdictMode::Verified) {
        ExplainPeaks(a, spectrum, elements, settings);
        return a;
    }
    const Settings judged = VerifiedLineSettings(settings);
    if (memo != nullptr)
        memo->UseLines(elements.LinesFingerprint());
    Verify(a.Results, a.Peaks, a.Signal, a.Offset, a.DoubtfulOffset, spectrum, judged, parameters.Verified, memo,
           parameters.KnownOffset.has_value());
    ExplainPeaks(a, spectrum, elements, judged);
    MarkTraces(a, settings.TraceSharePercent / 100);
    return a;
}

}  // namespace orvessa
