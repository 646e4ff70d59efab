/*
 * Writes an Identification as one JSON object through JsonLineWriter: run figures, then each
 * ElementResult with its line matches, then the unassigned peaks. Values that may be missing are
 * either written as null (the heights of unfound lines, absent ions) or have their keys left out
 * (offset_doubtful, red_shift, evidence).
 */
#include "report/analysis_json.h"

#include "config/settings.h"
#include "elements/element.h"
#include "engine/identification.h"
#include "report/cathode.h"
#include "report/json_line_writer.h"

namespace orvessa {

namespace {

// The writer is left after a Key, so exactly one of Value or Null must follow to consume it; the
// height of a line that was not found becomes null, not a number.
void HeightOrNull(JsonLineWriter& w, bool found, double height)
{
    if (found)
        w.Value(height);
    else
        w.Null();
}

void WriteResult(JsonLineWriter& w, const ElementResult& r, bool verified)
{
    const LineMatch key = r.KeyLine();
    w.BeginObject();
    // A result without an Analyte still gets both keys, as empty strings, so every result object
    // has the same members.
    w.Key("element").Value(r.Analyte ? r.Analyte->Name : "");
    w.Key("symbol").Value(r.Analyte ? r.Analyte->Symbol() : "");
    w.Key("role").Value(r.Role);
    w.Key("status").Value(StatusText(r.Status));
    w.Key("confidence").Value(r.Confidence);
    w.Key("share").Value(r.Share);
    w.Key("found").Value(r.Found);
    w.Key("expected").Value(r.Expected);
    IonOrNull(w.Key("best_ion"), r.BestIon);
    IonOrNull(w.Key("fit_ion"), r.FitIon);
    w.Key("outside").Value(r.Outside);
    w.Key("key_line").Value(r.KeyLineText());
    HeightOrNull(w.Key("height"), key.Found, key.Height);
    w.Key("lines_text").Value(r.LinesText());
    w.Key("note").Value(r.Note);
    w.Key("lines").BeginArray();
    for (const LineMatch& m : r.Lines) {
        w.BeginObject();
        IonOrNull(w.Key("ion"), m.Emitter);
        w.Key("wl").Value(m.WL);
        w.Key("found").Value(m.Found);
        w.Key("reversed").Value(m.Reversed);
        HeightOrNull(w.Key("height"), m.Found, m.Height);
        w.EndObject();
    }
    w.EndArray();
    // What a verified verdict rests on.
    if (verified && r.Status != ElementStatus::OutOfRange) {
        w.Key("evidence").BeginObject();
        w.Key("chance").Value(r.Verified.Chance);
        w.Key("adjusted_chance").Value(r.Verified.AdjustedChance);
        w.Key("counted_share").Value(r.Verified.CountedShare);
        w.Key("strong_order").Value(r.Verified.StrongOrder);
        w.Key("tested").Value(r.Verified.Tested);
        w.EndObject();
    }
    w.EndObject();
}

}  // namespace

void WriteAnalysis(JsonLineWriter& w, const Identification& a)
{
    w.BeginObject();
    w.Key("peak_count").Value(a.PeakCount());
    w.Key("data_min").Value(a.Peaks.Range.Min);
    w.Key("data_max").Value(a.Peaks.Range.Max);
    w.Key("offset").Value(a.Offset);
    // Zero means none here: offset_doubtful and red_shift are written only when nonzero, so their
    // absence stands for 0.
    if (a.DoubtfulOffset != 0)
        w.Key("offset_doubtful").Value(a.DoubtfulOffset);
    if (a.RedShift != 0)
        w.Key("red_shift").Value(a.RedShift);
    w.Key("tolerance").Value(a.Peaks.Tolerance);
    w.Key("chance").Value(a.Chance);
    w.Key("accounted").Value(a.Accounted);
    w.Key("max_peak").Value(a.Peaks.MaxPeak);
    w.Key("black_mass").Value(a.BlackMass);
    w.Key("verdicts").Value(VerdictModeName(a.Verdicts));
    w.Key("ambient_gas").Value(AmbientGasName(a.Gas));
    w.Key("defaulted").Value(a.Defaulted);
    w.Key("cathode").Value(Cathode(a));
    w.Key("results").BeginArray();
    // Results are reached by index through Count() and operator[], and are written in that order.
    for (int i = 0; i < a.Count(); ++i)
        WriteResult(w, a[i], a.Verdicts == VerdictMode::Verified);
    w.EndArray();
    w.Key("unassigned").BeginArray();
    for (const UnassignedPeak& u : a.Unassigned) {
        w.BeginObject();
        w.Key("wl").Value(u.WL);
        w.Key("int").Value(u.Int);
        w.Key("candidates").Value(u.Candidates);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void IonOrNull(JsonLineWriter& w, const Ion* ion)
{
    if (ion)
        w.Value(IonName(ion));
    else
        w.Null();
}

}  // namespace orvessa
