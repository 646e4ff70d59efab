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
        json& line = lines.emplace_back(json::object());
        line.emplace("ion", IonOrNull(m.Emitter));
        line.emplace("wl", m.WL);
        line.emplace("found", m.Found);
        line.emplace("reversed", m.Reversed);
        line.emplace("height", m.Found ? json(m.Height) : json(nullptr));
    }
    const LineMatch key = r.KeyLine();
    json result = {{"element", r.Analyte ? r.Analyte->Name : ""},
                   {"symbol", r.Analyte ? r.Analyte->Symbol() : ""},
                   {"role", r.Role},
                   {"status", StatusText(r.Status)},
                   {"confidence", r.Confidence},
                   {"share", r.Share},
                   {"found", r.Found},
                   {"expected", r.Expected},
                   {"best_ion", IonOrNull(r.BestIon)},
                   {"fit_ion", IonOrNull(r.FitIon)},
                   {"outside", r.Outside},
                   {"key_line", r.KeyLineText()},
                   {"height", key.Found ? json(key.Height) : json(nullptr)},
                   {"lines_text", r.LinesText()},
                   {"note", r.Note},
                   {"lines", std::move(lines)}};
    // What a verified verdict rests on.
    if (verified && r.Status != ElementStatus::OutOfRange)
        result["evidence"] = {{"chance", r.Verified.Chance},
                              {"adjusted_chance", r.Verified.AdjustedChance},
                              {"counted_share", r.Verified.CountedShare},
                              {"strong_order", r.Verified.StrongOrder},
                              {"tested", r.Verified.Tested}};
    return result;
}

json AnalysisJson(const Identification& a)
{
    json results = json::array();
    for (int i = 0; i < a.Count(); ++i)
        results.push_back(ResultJson(a[i], a.Verdicts == VerdictMode::Verified));
    json unassigned = json::array();
    for (const UnassignedPeak& u : a.Unassigned)
        unassigned.push_back({{"wl", u.WL}, {"int", u.Int}, {"candidates", u.Candidates}});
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
    for (size_t i = 0; i < list.size(); ++i)
        peaks.push_back({{"wl", list[i].WL}, {"int", list[i].Int}, {"owner", PeakOwner(p.PeakLabels(), i)}});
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
