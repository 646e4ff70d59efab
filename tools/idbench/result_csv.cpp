/*
 * Writes the benchmark's results as CSV, one row for each tested element result, for each spectrum
 * and each combination. Rows are grouped by spectrum first and then by combination. Drawn
 * quantities come from the spectrum's own record, so elements that were not drawn get 0 for
 * strength and snr.
 */
#include "result_csv.h"

#include "grading.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace orvessa::idbench {

namespace {

// Doubles each quote inside the field and wraps the whole text in quotes; for example, a"b becomes
// "a""b". Only the note column goes through this step.
std::string Quoted(const std::string& text)
{
    std::string q = "\"";
    for (char c : text)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + '"';
}

// Uses six significant digits, so 0.123456789 becomes 0.123457 and 1234567 becomes 1.23457e+06.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void WriteResultCsv(const std::filesystem::path& file, const std::vector<DrawnSpectrum>& spectra,
                    const std::vector<std::vector<FileAnalysis>>& analyses)
{
    std::ofstream out(file);
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    // The air's elements are kept here: whether they were drawn is known as well.
    out << "spectrum,kind,candidates,verdicts,symbol,present,strength,status,confidence,share,found,expected,note,"
           "snr,chance,adjusted_chance,counted_share,strong_order,tested\n";
    const auto& combinations = Combinations();
    for (size_t s = 0; s < spectra.size(); ++s)
        for (size_t c = 0; c < combinations.size(); ++c)
            for (const ElementOutcome& r : analyses[c][s].Results) {
                // Results the report did not test are left out, so each row is a real verdict.
                if (!IsTested(r))
                    continue;
                const DrawnElement* drawn = spectra[s].Find(r.Symbol);
                out << spectra[s].Id << ',' << FileKindName(spectra[s].Kind) << ','
                    << CandidateModeName(combinations[c].Candidates) << ',' << VerdictModeName(combinations[c].Verdicts)
                    << ',' << r.Symbol << ',' << (drawn ? 1 : 0) << ',' << Number(drawn ? drawn->Strength : 0) << ','
                    << r.Status << ',' << Number(r.Confidence) << ',' << Number(r.Share) << ',' << r.Found << ','
                    << r.Expected << ',' << Quoted(r.Note) << ',' << Number(drawn ? drawn->Snr : 0) << ','
                    << Number(r.Chance) << ',' << Number(r.AdjustedChance) << ',' << Number(r.CountedShare) << ','
                    << Number(r.StrongOrder) << ',' << r.Tested << '\n';
            }
    // A write that failed partway sets the stream's state, and this check turns that into an error
    // after the loop.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace orvessa::idbench
