/*
 * Turns quantification results into report output. WriteQuantification and WriteCalibrated emit
 * JSON through JsonLineWriter, which writes non-finite numbers as null. CalibratedLines,
 * CurveLines and QuantificationLines build text lines for people, tab-separated where they form a
 * table, with numbers through FormatFixed or a scientific form.
 */
#include "report/quantification_report.h"

#include "base/number_format.h"
#include "elements/roman.h"
#include "quantification/calibration.h"
#include "quantification/quantification.h"
#include "report/json_line_writer.h"

#include <cmath>

namespace orvessa {

namespace {

std::string Scientific(double v)
{
    // Scientific notation at precision 2, used for the electron density and the McWhirter limit in
    // the text summary.
    return PrintedNumber(v, std::chars_format::scientific, 2);
}

std::string IonText(const std::string& symbol, int stage)
{
    // The ion label for lines left out, used by both the JSON and the text summary so that the two
    // agree.
    return symbol + " " + IntToRoman(stage);
}

}  // namespace

void WriteQuantification(JsonLineWriter& w, const Quantification& q)
{
    w.BeginObject();
    // Every key is written whether or not the run was quantified, so a failed run still carries
    // temperature, density and composition members.
    w.Key("status").Value(q.Quantified ? "quantified" : "not quantified");
    w.Key("reason").Value(q.Reason);
    w.Key("temperature_k").Value(q.TemperatureK);
    w.Key("temperature_err_k").Value(q.TemperatureErrK);
    w.Key("electron_density_cm3").Value(q.ElectronDensity);
    w.Key("electron_density_err_cm3").Value(q.ElectronDensityErr);
    w.Key("electron_density_from").Value(q.DensityFrom);
    w.Key("mcwhirter_limit_cm3").Value(q.McWhirterLimit);
    w.Key("mcwhirter_met").Value(q.McWhirterMet);
    w.Key("closure").Value(q.Closing == Closure::Oxides ? "oxides" : "elements");
    w.Key("response_corrected").Value(q.ResponseCorrected);
    w.Key("composition").BeginArray();
    for (const ElementShare& e : q.Composition) {
        w.BeginObject();
        w.Key("symbol").Value(e.Symbol);
        w.Key("mass_percent").Value(e.MassPercent);
        w.Key("mass_percent_err").Value(e.MassPercentErr);
        w.Key("atom_percent").Value(e.AtomPercent);
        w.Key("atom_percent_err").Value(e.AtomPercentErr);
        // Oxide members appear only under oxide closure, so composition objects differ in shape
        // between the two closures.
        if (q.Closing == Closure::Oxides) {
            w.Key("oxide").Value(e.Oxide);
            w.Key("oxide_percent").Value(e.OxidePercent);
        }
        w.Key("lines_used").Value(e.LinesUsed);
        w.EndObject();
    }
    w.EndArray();
    w.Key("not_quantified").Value(q.NotQuantified);
    w.Key("found_by_pattern").Value(q.FoundByPattern);
    w.Key("lines_left_out").BeginArray();
    for (const LineLeftOut& l : q.LeftOut) {
        w.BeginObject();
        w.Key("symbol").Value(l.Symbol);
        w.Key("ion").Value(IonText(l.Symbol, l.Stage));
        w.Key("wl").Value(l.WL);
        w.Key("reason").Value(l.Reason);
        w.EndObject();
    }
    w.EndArray();
    w.Key("lines_used").Value(q.LinesUsed);
    w.EndObject();
}

// An array with one object per amount; refused is text, and when it is empty the amount was read,
// as CalibratedLines also treats it.
void WriteCalibrated(JsonLineWriter& w, const std::vector<CalibratedAmount>& amounts)
{
    w.BeginArray();
    for (const CalibratedAmount& a : amounts) {
        w.BeginObject();
        w.Key("symbol").Value(a.Symbol);
        w.Key("mass_percent").Value(a.Percent);
        w.Key("ci95_percent").Value(a.HalfWidth95);
        w.Key("line").Value(a.Line);
        w.Key("refused").Value(a.Refused);
        w.EndObject();
    }
    w.EndArray();
}

std::vector<std::string> CalibratedLines(const std::vector<CalibratedAmount>& amounts)
{
    std::vector<std::string> lines;
    for (const CalibratedAmount& a : amounts)
        lines.push_back(a.Refused.empty() ? "Calibration: " + a.Symbol + " " + FormatFixed(a.Percent, 2) + " ± " +
                                                FormatFixed(a.HalfWidth95, 2) + " wt% (" + a.Line + ", 95 %)"
                                          : "Calibration: " + a.Symbol + " not read: " + a.Refused);
    return lines;
}

std::vector<std::string> CurveLines(const CalibrationModel& model)
{
    // The first row is the header. Each curve row follows it column for column, with "-" for no
    // internal standard, degree 1 as linear and any other degree as quadratic.
    std::vector<std::string> lines = {
        "Element\tLine\tInternal standard\tCurve\tR²\tLOD wt%\tLOQ wt%\tRange wt%\tStandards"};
    for (const ElementCurve& c : model.Curves)
        lines.push_back(c.Symbol + "\t" + c.Line + "\t" + (c.Internal.empty() ? "-" : c.Internal) + "\t" +
                        (c.Degree == 1 ? "linear" : "quadratic") + "\t" + FormatFixed(c.RSquared, 4) + "\t" +
                        FormatFixed(c.Lod, 3) + "\t" + FormatFixed(c.Loq, 3) + "\t" + FormatFixed(c.MinPercent, 2) +
                        " to " + FormatFixed(c.MaxPercent, 2) + "\t" + std::to_string(c.Standards));
    return lines;
}

std::vector<std::string> QuantificationLines(const Quantification& q)
{
    std::vector<std::string> lines;
    // An unquantified run yields a single line with its reason and no composition rows.
    if (!q.Quantified) {
        lines.push_back("Quantification: not quantified: " + q.Reason);
        return lines;
    }
    // The headline gives the closure, whether the response correction was applied, T and its error
    // to whole kelvin, the density with its source, the McWhirter verdict with its limit, and the
    // line count.
    lines.push_back("Quantification (calibration-free, " +
                    std::string(q.Closing == Closure::Oxides ? "oxides" : "elements") + " to 100 %" +
                    (q.ResponseCorrected ? ", intensities divided by the spectrometer's response" : "") +
                    "): T = " + FormatFixed(q.TemperatureK, 0) + " ± " + FormatFixed(q.TemperatureErrK, 0) +
                    " K, ne = " + Scientific(q.ElectronDensity) + " cm-3 (" + q.DensityFrom + "), McWhirter " +
                    (q.McWhirterMet ? "met" : "not met") + " (" + Scientific(q.McWhirterLimit) + " cm-3), " +
                    std::to_string(q.LinesUsed) + " lines");
    for (const ElementShare& e : q.Composition) {
        std::string row = e.Symbol + "\t" + FormatFixed(e.MassPercent, 2) + " ± " + FormatFixed(e.MassPercentErr, 2) +
                          " wt%\t" + FormatFixed(e.AtomPercent, 2) + " at%";
        // The oxide column is added only under oxide closure and when the element has an oxide
        // name; the line-count column always ends the row.
        if (q.Closing == Closure::Oxides && !e.Oxide.empty())
            row += "\t" + e.Oxide + " " + FormatFixed(e.OxidePercent, 2) + " wt%";
        row += '\t';
        row += std::to_string(e.LinesUsed);
        row += " lines";
        lines.push_back(row);
    }
    if (!q.FoundByPattern.empty()) {
        std::string found;
        for (const std::string& e : q.FoundByPattern)
            found += (found.empty() ? "" : ", ") + e;
        lines.push_back("found by their whole line pattern in the fit (the identification did not give them): " +
                        found);
    }
    for (const std::string& n : q.NotQuantified)
        lines.push_back("not quantified: " + n);
    int selfAbsorbed = 0;
    for (const LineLeftOut& l : q.LeftOut)
        if (l.Reason == "self-absorbed" || l.Reason == "saturated") {
            lines.push_back("left out: " + IonText(l.Symbol, l.Stage) + " " + FormatFixed(l.WL, 2) + " " + l.Reason);
            ++selfAbsorbed;
        }
    // The remaining left-out lines are given only as a count; with 5 left out and 2 listed, the
    // line reads "3 more lines".
    if (static_cast<size_t>(selfAbsorbed) < q.LeftOut.size())
        lines.push_back("left out: " + std::to_string(q.LeftOut.size() - static_cast<size_t>(selfAbsorbed)) +
                        " more lines, shared with other elements or not following the plasma");
    return lines;
}

}  // namespace orvessa
