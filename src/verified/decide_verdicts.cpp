// Phase 5 of the verified verdicts: the verdicts and the notes that explain them.
#include "base/number_format.h"
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_presets.h"
#include "processing/filter.h"
#include "spectrum/spectrum.h"
#include "verified/ambient_gas.h"
#include "verified/confidence_model.h"
#include "verified/verification_phases.h"

#include <algorithm>

namespace orvessa {

namespace {

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : ", ") + w;
    return text;
}

// A line that does not count for the element is not found for it: it neither shows as its key
// line nor claims its peak.
void KeepCountedLines(ElementResult& r, const std::vector<bool>& counted)
{
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        LineMatch& line = r.Lines[k];
        if (!counted[k]) {
            line.Found = false;
            line.Reversed = false;
            line.Height = 0;
        } else if (line.Reversed) {
            r.AddNote(FormatFixed(line.WL, 2) + " self-reversed, the signal reads low");
        }
    }
}

// A strongest line that is not there, said so as agrees with the status. Of an element that is not
// Detected it is missing (and often why). Of a Detected one it reads low where lines of its ion
// stage show (a resonance line of a major is self-absorbed); where only another stage's lines show,
// nothing is missing: this plasma does not excite that stage.
void NoteMissingStrongLine(ElementResult& r, const StrongLines& strong, ElementStatus status)
{
    const std::string line = IonName(strong.MissingIon) + " " + FormatFixed(strong.MissingWL, 2);
    if (status != ElementStatus::Detected) {
        r.AddNote("strongest line " + line + " missing");
        return;
    }
    const bool stageShows = std::any_of(r.Lines.begin(), r.Lines.end(),
                                        [&](const LineMatch& l) { return l.Found && l.Emitter == strong.MissingIon; });
    if (stageShows)
        r.AddNote("strongest line " + line + " reads low (self-absorbed?)");
}

// An element without a stable isotope in a sample is far less likely than a coincidence of lines:
// it keeps Detected only on evidence no coincidence gives.
ElementStatus WeighUnstable(ElementResult& r, ElementStatus status, double adjustedChance,
                            const VerifiedParameters& parameters)
{
    if (status < ElementStatus::Possible || !NoStableIsotope(*r.Analyte))
        return status;
    const bool overwhelming = adjustedChance <= parameters.UnstableChance && r.Found >= parameters.UnstableLines &&
                              r.Verified.CountedShare >= parameters.UnstableOwn &&
                              r.Verified.StrongOrder >= parameters.UnstableOrder;
    if (status == ElementStatus::Detected && !overwhelming) {
        r.AddNote("no stable isotope: Detected only with " + std::to_string(parameters.UnstableLines) +
                  " lines or more, its own and its strongest, that no coincidence gives");
        return ElementStatus::Possible;
    }
    r.AddNote("no stable isotope");
    return status;
}

}  // namespace

void DecideVerdicts(ResultList& results, const LineWeighing& weighing, const std::vector<double>& adjusted,
                    const JointFit& joint, const Settings& settings, const VerifiedParameters& parameters)
{
    const std::string testedText = std::to_string(weighing.Tested.size());
    for (size_t t = 0; t < weighing.Tested.size(); ++t) {
        const size_t i = weighing.Tested[t];
        ElementResult& r = *results[i];
        const LineSetTest& test = weighing.Tests[i];
        const SharedLines& shared = weighing.Shared[i];
        const double chance = weighing.Chances[t];
        const double q = adjusted[t];
        const ElementStatus literal = r.Status;
        r.BestIon = test.BestIon;
        r.Found = test.Found;
        r.Expected = test.Expected;
        r.Note.clear();
        KeepCountedLines(r, shared.Counted);
        if (r.Expected == 1)
            r.AddNote("one key line only");
        // With none of its lines left, the peaks on them are not shared: they are the others'.
        if (!shared.TakenBy.empty())
            r.AddNote((r.Found > 0 ? "lines shared with " : "the peaks on its lines are put down to ") +
                      Joined(shared.TakenBy));

        r.Verified.Chance = chance;
        r.Verified.AdjustedChance = q;
        r.Verified.CountedShare =
            r.Lines.empty() ? 0.0
                            : static_cast<double>(std::count(shared.Counted.begin(), shared.Counted.end(), true)) /
                                  static_cast<double>(r.Lines.size());
        r.Verified.StrongOrder = StrongOrder(r, weighing.LineValues[i], shared.Counted);
        r.Verified.Tested = static_cast<int>(weighing.Tested.size());
        r.Confidence = ConfidenceOf(r.Verified);

        const bool enoughLines = r.Found >= std::min(r.Expected, 2);
        ElementStatus status = ElementStatus::NotFound;
        if (r.Confidence >= parameters.DetectedConfidence && enoughLines)
            status = ElementStatus::Detected;
        else if (r.Confidence >= parameters.PossibleConfidence)
            status = ElementStatus::Possible;
        if (const StrongLines& strong = weighing.Strong[i]; strong.MissingIon != nullptr)
            NoteMissingStrongLine(r, strong, status);
        if (status < literal && literal >= ElementStatus::Possible && chance <= parameters.SignificantChance &&
            q > parameters.SignificantChance)
            r.AddNote("not significant among " + testedText + " elements tested");

        status = WeighUnstable(r, status, q, parameters);
        if (status >= ElementStatus::Possible && IsGasElement(settings.Gas, r.Analyte->Symbol())) {
            if (joint.PartOf(i) < parameters.MoreThanGas) {
                status = ElementStatus::Possible;
                r.AddNote("from the ambient gas");
            } else {
                r.AddNote("more than the ambient gas gives");
            }
        }
        r.Status = status;
    }
}

void NoteDetectionLimits(ResultList& results, const LineWeighing& weighing, const PeakTable& peaks,
                         const Spectrum& spectrum)
{
    double total = 0, weakest = 0;
    for (const AnalysisPeak& p : peaks.List) {
        total += p.Int;
        weakest = weakest > 0 ? std::min(weakest, p.Int) : p.Int;
    }
    // A spectrometer pair is filtered spectrometer by spectrometer: its merged spectrum has no noise
    // figure of its own, and its weakest peak is what passed.
    const double level = spectrum.SigmaIter > 0 ? PeakLevel(spectrum) : weakest;
    if (!(total > 0) || !(level > 0))
        return;
    for (const size_t i : weighing.Tested) {
        ElementResult& r = *results[i];
        if (r.Status != ElementStatus::NotFound)
            continue;
        std::vector<double> values;
        for (const double v : weighing.LineValues[i])
            if (v > 0)
                values.push_back(v);
        if (values.empty())
            continue;
        std::sort(values.begin(), values.end(), std::greater<>());
        // The weakest of the lines a detection needs stands at the level; the stronger ones above it.
        const double least = values[std::min<size_t>(values.size(), 2) - 1];
        double heights = 0;
        for (const double v : values)
            if (v >= least)
                heights += level * v / least;
        r.AddNote("below " + PrintedNumber(100 * heights / total, std::chars_format::general, 2) + " % of the signal");
    }
}

}  // namespace orvessa
