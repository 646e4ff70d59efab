#include "pipeline/file_report.h"

#include "analysis/black_mass.h"
#include "analysis/identification.h"
#include "analysis/result_text.h"
#include "config/settings.h"
#include "elements/element.h"

namespace orvessa {

using json = nlohmann::ordered_json;

namespace {

json IonOrNull(const Ion* ion)
{
    return ion ? json(IonName(ion)) : json(nullptr);
}

// An empty object with room for `keys` members. nlohmann's ordered map is a vector of pairs with a
// constant key, which it copies (values and all) rather than moves when it grows.
json ObjectFor(size_t keys)
{
    json object = json::object();
    object.get_ref<json::object_t&>().reserve(keys);
    return object;
}

json PeakOwner(const std::vector<const Ion*>& labels, size_t i)
{
    return i < labels.size() && labels[i] != nullptr ? json(IonName(labels[i])) : json(nullptr);
}

json ResultJson(const ElementResult& r, bool verified)
{
    // The line objects are filled key by key: nlohmann's nested initializer lists build every pair
    // as an array first, which took most of the time of a report with many lines.
    json lines = json::array();
    lines.get_ref<json::array_t&>().reserve(r.Lines.size());
    for (const LineMatch& m : r.Lines) {
        json& line = lines.emplace_back(ObjectFor(5));
        line.emplace("ion", IonOrNull(m.Emitter));
        line.emplace("wl", m.WL);
        line.emplace("found", m.Found);
        line.emplace("reversed", m.Reversed);
        line.emplace("height", m.Found ? json(m.Height) : json(nullptr));
    }
    const LineMatch key = r.KeyLine();
    json result = ObjectFor(17);
    result.emplace("element", r.Analyte ? r.Analyte->Name : "");
    result.emplace("symbol", r.Analyte ? r.Analyte->Symbol() : "");
    result.emplace("role", r.Role);
    result.emplace("status", StatusText(r.Status));
    result.emplace("confidence", r.Confidence);
    result.emplace("share", r.Share);
    result.emplace("found", r.Found);
    result.emplace("expected", r.Expected);
    result.emplace("best_ion", IonOrNull(r.BestIon));
    result.emplace("fit_ion", IonOrNull(r.FitIon));
    result.emplace("outside", r.Outside);
    result.emplace("key_line", r.KeyLineText());
    result.emplace("height", key.Found ? json(key.Height) : json(nullptr));
    result.emplace("lines_text", r.LinesText());
    result.emplace("note", r.Note);
    result.emplace("lines", std::move(lines));
    // What a verified verdict rests on.
    if (verified && r.Status != ElementStatus::OutOfRange) {
        json evidence = ObjectFor(5);
        evidence.emplace("chance", r.Verified.Chance);
        evidence.emplace("adjusted_chance", r.Verified.AdjustedChance);
        evidence.emplace("counted_share", r.Verified.CountedShare);
        evidence.emplace("strong_order", r.Verified.StrongOrder);
        evidence.emplace("tested", r.Verified.Tested);
        result.emplace("evidence", std::move(evidence));
    }
    return result;
}

json AnalysisJson(const Identification& a)
{
    json results = json::array();
    results.get_ref<json::array_t&>().reserve(static_cast<size_t>(a.Count()));
    for (int i = 0; i < a.Count(); ++i)
        results.push_back(ResultJson(a[i], a.Verdicts == VerdictMode::Verified));
    json unassigned = json::array();
    for (const UnassignedPeak& u : a.Unassigned) {
        json& peak = unassigned.emplace_back(ObjectFor(3));
        peak.emplace("wl", u.WL);
        peak.emplace("int", u.Int);
        peak.emplace("candidates", u.Candidates);
    }
    return {{"peak_count", a.PeakCount()},
            {"data_min", a.Peaks.Range.Min},
            {"data_max", a.Peaks.Range.Max},
            {"offset", a.Offset},
            {"tolerance", a.Peaks.Tolerance},
            {"chance", a.Chance},
            {"accounted", a.Accounted},
            {"max_peak", a.Peaks.MaxPeak},
            {"black_mass", a.BlackMass},
            {"verdicts", VerdictModeName(a.Verdicts)},
            {"ambient_gas", AmbientGasName(a.Gas)},
            {"defaulted", a.Defaulted},
            {"cathode", Cathode(a)},
            {"results", std::move(results)},
            {"unassigned", std::move(unassigned)}};
}

}  // namespace

bool HasFrameStatistics(const FileView& view)
{
    return view.Seen->Frames && view.Pipeline->Current().FrameCount() > 2;
}

json JsonReport(const FileView& view)
{
    const Session& p = *view.Pipeline;
    json peaks = json::array();
    const Settings& grid = p.CurrentSettings();
    const PeakArray& list = p.Current().PeakList;
    peaks.get_ref<json::array_t&>().reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        json& peak = peaks.emplace_back(ObjectFor(3));
        peak.emplace("wl", list[i].WL);
        peak.emplace("int", list[i].Int);
        peak.emplace("owner", PeakOwner(p.PeakLabels(), i));
    }
    json noise = nullptr;
    if (view.Seen->Blue || view.Seen->Red)
        noise = {{"blue", p.Blue().SigmaIter}, {"red", p.Red().SigmaIter}};
    json frames = nullptr;
    if (HasFrameStatistics(view))
        frames = {{"labels", view.Seen->Frames->Labels},
                  {"mean", view.Seen->Frames->Mean},
                  {"spread", view.Seen->Frames->Spread}};
    return {{"file", view.File},
            {"title", view.Seen->Title},
            {"messages", view.Seen->Messages},
            {"grid", {{"min", grid.MinWaveLength}, {"max", grid.MaxWaveLength}, {"dim", grid.SpectrumDim}}},
            {"noise", std::move(noise)},
            {"peaks", std::move(peaks)},
            {"analysis", p.Analysed() ? AnalysisJson(p.Analysis()) : json(nullptr)},
            {"frames", std::move(frames)}};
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
