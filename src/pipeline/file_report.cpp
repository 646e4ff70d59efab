#include "pipeline/file_report.h"

#include "analysis/black_mass.h"
#include "analysis/identification.h"
#include "analysis/result_text.h"
#include "config/settings.h"
#include "elements/element.h"
#include "pipeline/json_line_writer.h"

namespace orvessa {

using json = nlohmann::ordered_json;

namespace {

void IonOrNull(JsonLineWriter& w, const Ion* ion)
{
    if (ion)
        w.Value(IonName(ion));
    else
        w.Null();
}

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

void WriteAnalysis(JsonLineWriter& w, const Identification& a)
{
    w.BeginObject();
    w.Key("peak_count").Value(a.PeakCount());
    w.Key("data_min").Value(a.Peaks.Range.Min);
    w.Key("data_max").Value(a.Peaks.Range.Max);
    w.Key("offset").Value(a.Offset);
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

}  // namespace

bool HasFrameStatistics(const FileView& view)
{
    return view.Seen->Frames && view.Pipeline->Current().FrameCount() > 2;
}

std::string JsonReportLine(const FileView& view)
{
    const Session& p = *view.Pipeline;
    const Settings& grid = p.CurrentSettings();
    const PeakArray& list = p.Current().PeakList;
    const std::vector<const Ion*>& owners = p.PeakLabels();
    JsonLineWriter w;
    w.BeginObject();
    w.Key("file").Value(view.File);
    w.Key("title").Value(view.Seen->Title);
    w.Key("messages").Value(view.Seen->Messages);
    w.Key("grid").BeginObject();
    w.Key("min").Value(grid.MinWaveLength);
    w.Key("max").Value(grid.MaxWaveLength);
    w.Key("dim").Value(grid.SpectrumDim);
    w.EndObject();
    w.Key("noise");
    if (view.Seen->Blue || view.Seen->Red) {
        w.BeginObject();
        w.Key("blue").Value(p.Blue().SigmaIter);
        w.Key("red").Value(p.Red().SigmaIter);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("peaks").BeginArray();
    for (size_t i = 0; i < list.size(); ++i) {
        w.BeginObject();
        w.Key("wl").Value(list[i].WL);
        w.Key("int").Value(list[i].Int);
        IonOrNull(w.Key("owner"), i < owners.size() ? owners[i] : nullptr);
        w.EndObject();
    }
    w.EndArray();
    w.Key("analysis");
    if (p.Analysed())
        WriteAnalysis(w, p.Analysis());
    else
        w.Null();
    w.Key("frames");
    if (HasFrameStatistics(view)) {
        w.BeginObject();
        w.Key("labels").Value(view.Seen->Frames->Labels);
        w.Key("mean").Value(view.Seen->Frames->Mean);
        w.Key("spread").Value(view.Seen->Frames->Spread);
        w.EndObject();
    } else {
        w.Null();
    }
    w.EndObject();
    return w.TakeLine();
}

json JsonError(const std::string& file, const std::string& message)
{
    return {{"file", file}, {"error", message}};
}

std::string JsonLine(const json& object)
{
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + '\n';
}

}  // namespace orvessa
