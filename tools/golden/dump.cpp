/*
 * Writes the golden dump. Each entry is analysed by a CliWorker set up as the command line would
 * be, and its JSON output, messages, text report and digests of the session's signals become one
 * JSON line. Entries that share element list, black-mass mode and verdict mode are grouped so that
 * one worker serves them all. Lines are stored by entry index, so the output keeps the entries'
 * order. Finally, folder paths inside each line are swapped for their placeholders.
 */
#include "dump.h"

#include "cli/cli_options.h"
#include "cli/report.h"
#include "cli/worker.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "elements/symbol_list.h"
#include "engine/identification.h"
#include "pipeline/session.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>

namespace orvessa::golden {

namespace {

using json = nlohmann::ordered_json;

// FNV-1a over the bytes of the values: any change of any bit shows.
std::string Hash(const void* data, size_t bytes)
{
    // The 64-bit FNV offset basis and prime; the result is written as 16 lowercase hex digits.
    // Since raw double bytes are hashed, 0.0 and -0.0 hash differently.
    uint64_t h = 1469598103934665603ULL;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Count, sum and hash of a signal: the hash for an exact comparison, the sum for a tolerant one.
json Digest(const std::vector<double>& v)
{
    // Summed in vector order, so the sum depends on that order down to rounding.
    double sum = 0;
    for (double x : v)
        sum += x;
    return {{"n", v.size()}, {"sum", sum}, {"hash", Hash(v.data(), v.size() * sizeof(double))}};
}

json Digest(const std::vector<bool>& v)
{
    // vector<bool> is packed, so it is copied to one byte per value before hashing; the sum is the
    // count of true values.
    std::vector<unsigned char> bytes(v.begin(), v.end());
    size_t set = 0;
    for (bool b : v)
        set += b;
    return {{"n", v.size()}, {"sum", set}, {"hash", Hash(bytes.data(), bytes.size())}};
}

json SpectrumSignals(const Spectrum& s)
{
    return {{"wl", Digest(s.WL)},       {"int", Digest(s.Int)},     {"filtered", Digest(s.BackgroundFree)},
            {"peaks", Digest(s.Peaks)}, {"grid", Digest(s.Pseudo)}, {"mask", Digest(s.Mask)},
            {"noise", s.SigmaIter},     {"frames", s.FrameCount()}};
}

json Signals(const FileView& view)
{
    const Session& p = *view.Pipeline;
    json models = json::object();
    json signal = json::object();
    const Identification& a = p.Analysis();
    for (int i = 0; i < a.Count(); ++i) {
        const ElementResult& r = a[i];
        // A result without an analyte is keyed by the empty string; empty models or signals are
        // left out, and a symbol repeated by two results keeps the last one.
        const std::string symbol = r.Analyte ? r.Analyte->Symbol() : "";
        if (!r.Model.empty())
            models[symbol] = Digest(r.Model);
        if (!r.Signal.empty())
            signal[symbol] = Digest(r.Signal);
    }
    // The overlays draw the pseudo-spectra of the ions.
    std::vector<double> overlays;
    const ElementTable& elements = p.Elements();
    // Every ion's pseudo-spectrum, concatenated in element and ion order, so the digest also shows
    // a change of that order.
    for (const auto& e : elements.Items)
        for (const auto& ion : e->Ions) {
            const Vector pseudo = ion->Pseudo().Dense();
            overlays.insert(overlays.end(), pseudo.begin(), pseudo.end());
        }
    return {{"blue", SpectrumSignals(p.Blue())},
            {"red", SpectrumSignals(p.Red())},
            {"current", SpectrumSignals(p.Current())},
            {"fitted", Digest(a.Fitted)},
            {"models", std::move(models)},
            {"element_signals", std::move(signal)},
            {"overlays", Digest(overlays)}};
}

std::string DumpLine(CliWorker& worker, const Entry& entry,
                     const std::vector<std::pair<std::string, std::string>>& folders)
{
    json record = {{"name", entry.Name},
                   {"elements", entry.Elements ? json(*entry.Elements) : json(nullptr)},
                   {"black_mass", entry.BlackMass}};
    // The key appears only for non-literal modes, so literal lines keep their shape.
    if (entry.Verdicts != VerdictMode::Literal)
        record["verdicts"] = VerdictModeName(entry.Verdicts);
    std::string text;
    json signals;
    // Should the callback not run, text stays empty and signals stays JSON null.
    const FileOutput output = worker.Analyse(entry.File.string(), [&](const FileView& view) {
        text = TextReport(view, false);
        signals = Signals(view);
    });
    record["failed"] = output.Failed;
    // stdout is parsed so it can be compared value by value; empty output becomes null, and output
    // that is not JSON throws.
    record["stdout"] = json::parse(output.Out.empty() ? "null" : output.Out);
    record["stderr"] = output.Err;
    record["text"] = output.Failed ? json(nullptr) : json(text);
    record["signals"] = std::move(signals);
    // The folders are this machine's: names that stand for them keep the dump the same anywhere.
    std::string line = record.dump(-1, ' ', false, json::error_handler_t::replace);
    for (const auto& [folder, placeholder] : folders)
        for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
            line.replace(at, folder.size(), placeholder);
    return line;
}

}  // namespace

void WriteDump(const std::vector<Entry>& entries, const std::string& settingsFile, const std::string& lineFolder,
               const std::vector<std::pair<std::string, std::string>>& folders, std::ostream& out)
{
    const IniFile settings(settingsFile);

    // The entries of one way of analysing share a worker, so the line files load once for each;
    // the lines still come out in the order of the entries.
    std::map<std::tuple<std::string, bool, VerdictMode>, std::vector<size_t>> groups;
    for (size_t i = 0; i < entries.size(); ++i)
        groups[{entries[i].Elements.value_or("*"), entries[i].BlackMass, entries[i].Verdicts}].push_back(i);
    std::vector<std::string> lines(entries.size());
    for (const auto& [key, members] : groups) {
        const Entry& first = entries[members.front()];
        RunSettings run;
        // Every group starts from the same settings file; only the verdict mode is taken from the
        // group's first entry.
        run.Session.StartSettings = ReadSettings(settings);
        run.Session.StartSettings.Verdicts = first.Verdicts;
        run.Session.LineFileFolder = lineFolder;
        run.Session.ElementStates = &settings;
        if (first.Elements)
            run.Elements = SplitSymbols(*first.Elements);
        run.BlackMass = first.BlackMass;
        // Json makes the worker's Out the JSON object that DumpLine parses.
        run.Json = true;
        CliWorker worker(run);
        for (size_t index : members)
            lines[index] = DumpLine(worker, entries[index], folders);
    }
    for (const std::string& line : lines)
        out << line << '\n';
}

}  // namespace orvessa::golden
