#include "analysis/verification.h"

#include "analysis/ambient_gas.h"
#include "analysis/confidence_model.h"
#include "analysis/explanation_fit.h"
#include "analysis/key_lines.h"
#include "analysis/line_evidence.h"
#include "analysis/line_matching.h"
#include "analysis/multiple_testing.h"
#include "analysis/offset.h"
#include "analysis/significance.h"
#include "base/number_format.h"
#include "elements/element.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// A gas element counts as the sample's when its lines carry at least this part of the fitted
// signal: more than the gas around a solid sample gives.
constexpr double kMoreThanGas = 0.25;
// Only elements at least this likely on their own key lines take part in the joint fit: the others
// could not be found after it anyway.
constexpr double kCandidate = 0.5;

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : ", ") + w;
    return text;
}

}  // namespace

void Verify(ResultList& results, const PeakTable& peaks, const Vector& signal, double& offset, const Spectrum& spectrum,
            const Settings& settings)
{
    for (auto& r : results)
        if (r->Status != ElementStatus::OutOfRange)
            AddStrongestLines(*r, peaks, offset, spectrum, settings);
    const double found = EstimateOffsetByElements(results, peaks, settings.LineSigma);
    if (found != offset) {
        offset = found;
        for (auto& r : results)
            if (r->Status != ElementStatus::OutOfRange) {
                const int outside = r->Outside;
                MatchLines(*r, peaks, offset, spectrum, settings.LineSigma);
                r->Outside += outside;
            }
    }

    // The candidates that claim peaks with some significance take part in the joint fit.
    std::vector<const ElementResult*> members;
    std::vector<size_t> memberOf(results.size(), SIZE_MAX);
    for (size_t i = 0; i < results.size(); ++i) {
        const ElementResult& r = *results[i];
        if (r.Status == ElementStatus::OutOfRange || r.Lines.empty())
            continue;
        const LineSetTest alone = TestLineSets(r, peaks, offset, FoundLines(r));
        if (alone.Tests > 0 && alone.Found > 0 && alone.Chance * alone.Tests <= 1 - kCandidate) {
            memberOf[i] = members.size();
            members.push_back(&r);
        }
    }
    double lowest = peaks.MaxPeak;
    for (const AnalysisPeak& p : peaks.List)
        lowest = std::min(lowest, p.Int);
    const ExplanationFit fit(members, signal, peaks.Range, offset, lowest, settings);
    const WavelengthGrid grid = WavelengthGrid::Of(settings);

    // The fitted signal at every peak, and for each member the peaks it may take: those it
    // explains the most of, and those nothing explains.
    const FitAtPeaks atPeaks = fit.AtPeaks(peaks);
    // The peaks nothing explains are free for every element; a member may also take its own.
    std::vector<bool> unexplained(peaks.List.size());
    for (size_t j = 0; j < peaks.List.size(); ++j)
        unexplained[j] = !(atPeaks.Total[j] > 0);
    auto available = [&](size_t member) {
        if (member == SIZE_MAX)
            return unexplained;
        std::vector<bool> free = unexplained;
        for (size_t j = 0; j < peaks.List.size(); ++j)
            if (!free[j])
                free[j] = atPeaks.Members[member][j] >= kOwnPart * atPeaks.Total[j];
        return free;
    };

    // Each tested element's chance on the lines that count for it.
    std::vector<size_t> tested;
    std::vector<double> chances;
    std::vector<LineSetTest> tests(results.size());
    std::vector<SharedLines> shared(results.size());
    std::vector<StrongLines> strong(results.size());
    std::vector<std::vector<double>> lineValues(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        ElementResult& r = *results[i];
        if (r.Status == ElementStatus::OutOfRange)
            continue;
        if (memberOf[i] != SIZE_MAX)
            shared[i] = CountOwnLines(r, memberOf[i], fit, atPeaks, members, peaks, offset, grid);
        else
            shared[i].Counted.assign(r.Lines.size(), false);
        lineValues[i] = KeyLineValues(r, settings);
        strong[i] = KeepStrongestFirst(r, lineValues[i], shared[i].Counted);
        const std::vector<bool> free = available(memberOf[i]);
        tests[i] = TestLineSets(r, peaks, offset, shared[i].Counted, &free);
        tested.push_back(i);
        chances.push_back(tests[i].Tests > 0 ? std::min(1.0, tests[i].Chance * tests[i].Tests) : 1.0);
    }
    const std::vector<double> adjusted = AdjustForManyTests(chances);
    const std::string testedText = std::to_string(tested.size());

    for (size_t t = 0; t < tested.size(); ++t) {
        const size_t i = tested[t];
        ElementResult& r = *results[i];
        const LineSetTest& test = tests[i];
        const double q = adjusted[t];
        const ElementStatus literal = r.Status;
        r.BestIon = test.BestIon;
        r.Found = test.Found;
        r.Expected = test.Expected;
        // A line that does not count for the element is not found for it: it neither shows as its
        // key line nor claims its peak.
        r.Note.clear();
        for (size_t k = 0; k < r.Lines.size(); ++k) {
            LineMatch& line = r.Lines[k];
            if (!shared[i].Counted[k]) {
                line.Found = false;
                line.Reversed = false;
                line.Height = 0;
            } else if (line.Reversed) {
                r.AddNote(FormatFixed(line.WL, 2) + " self-reversed, the signal reads low");
            }
        }
        if (r.Expected == 1)
            r.AddNote("one key line only");

        if (!shared[i].TakenBy.empty())
            r.AddNote("lines shared with " + Joined(shared[i].TakenBy));
        r.Verified.Chance = chances[t];
        r.Verified.AdjustedChance = q;
        r.Verified.CountedShare =
            r.Lines.empty()
                ? 0.0
                : static_cast<double>(std::count(shared[i].Counted.begin(), shared[i].Counted.end(), true)) /
                      static_cast<double>(r.Lines.size());
        r.Verified.StrongOrder = StrongOrder(r, lineValues[i], shared[i].Counted);
        r.Verified.Tested = static_cast<int>(tested.size());
        r.Confidence = ConfidenceOf(r.Verified);

        const bool enoughLines = r.Found >= std::min(r.Expected, 2);
        ElementStatus status = ElementStatus::NotFound;
        if (r.Confidence >= kDetected && enoughLines)
            status = ElementStatus::Detected;
        else if (r.Confidence >= kPossible)
            status = ElementStatus::Possible;
        if (strong[i].MissingIon != nullptr)
            r.AddNote("strongest line " + IonName(strong[i].MissingIon) + " " + FormatFixed(strong[i].MissingWL, 2) +
                      " missing");
        if (status < literal && literal >= ElementStatus::Possible && chances[t] <= kPossibleLevel &&
            q > kPossibleLevel)
            r.AddNote("not significant among " + testedText + " elements tested");

        if (status >= ElementStatus::Possible && IsGasElement(settings.Gas, r.Analyte->Symbol())) {
            const double part = memberOf[i] != SIZE_MAX ? fit.MemberPart(memberOf[i]) : 0;
            if (part < kMoreThanGas) {
                status = ElementStatus::Possible;
                r.AddNote("from the ambient gas");
            } else {
                r.AddNote("more than the ambient gas gives");
            }
        }
        r.Status = status;
    }
}

}  // namespace orvessa
