/*
 * Grades one combination's analyses against the drawn spectra, with analyses indexed like spectra
 * and the air's elements left aside throughout. Outcomes gives per-spectrum sets of drawn and
 * reported symbols, DrawnResults one record per drawn element with its S/N, and GradedResults one
 * record per tested result with whether it was drawn.
 */
#include "grading.h"

#include "composition.h"

namespace orvessa::idbench {

bool IsReported(const ElementOutcome& result)
{
    // Detected and Trace statuses count as reported; any other status does not.
    return result.Status == "Detected" || result.Status == "Trace";
}

bool IsTested(const ElementOutcome& result)
{
    // Any status other than "Out of range" counts as tested.
    return result.Status != "Out of range";
}

std::vector<Outcome> Outcomes(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses)
{
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < spectra.size(); ++i) {
        Outcome o;
        for (const DrawnElement& e : spectra[i].Elements)
            if (!IsAirElement(e.Symbol))
                o.Truth.insert(e.Symbol);
        for (const ElementOutcome& r : analyses[i].Results)
            if (IsReported(r) && !IsAirElement(r.Symbol))
                o.Reported.insert(r.Symbol);
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

std::vector<Drawn> DrawnResults(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses)
{
    std::vector<Drawn> drawn;
    for (size_t i = 0; i < spectra.size(); ++i)
        for (const DrawnElement& e : spectra[i].Elements) {
            if (IsAirElement(e.Symbol))
                continue;
            bool reported = false;
            for (const ElementOutcome& r : analyses[i].Results)
                reported = reported || (r.Symbol == e.Symbol && IsReported(r));
            drawn.push_back({e.Snr, reported});
        }
    return drawn;
}

std::vector<Graded> GradedResults(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses)
{
    std::vector<Graded> graded;
    for (size_t i = 0; i < spectra.size(); ++i)
        for (const ElementOutcome& r : analyses[i].Results)
            if (IsTested(r) && !IsAirElement(r.Symbol))
                graded.push_back({r.Status, r.Confidence, spectra[i].Find(r.Symbol) != nullptr});
    return graded;
}

}  // namespace orvessa::idbench
