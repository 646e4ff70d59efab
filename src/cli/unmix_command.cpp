/*
 * Runs the unmix command. It first checks that every named input file exists, then loads the dark,
 * medium and sample spectra and the standards into an Unmixer and runs it. It prints each label's
 * mean weight and spread, either as tab-separated lines or as one JSON object. Messages from
 * reading go to err through the ReadContext callback, and any exception ends the run with status
 * 1.
 */
#include "cli/unmix_command.h"

#include "base/input_file.h"
#include "base/number_format.h"
#include "unmix/unmixer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <ostream>

namespace orvessa {

namespace {

std::string Number(double v)
{
    // General format with 10 significant digits, so very small and very large weights both print
    // compactly.
    return PrintedNumber(v, std::chars_format::general, 10);
}

}  // namespace

int RunUnmix(const UnmixOptions& o, double mergeShift, std::ostream& out, std::ostream& err)
{
    // A file named on the command line that is not there is a mistake, not a spectrum left out.
    std::vector<std::string> named = {o.Dark, o.Medium, o.Sample};
    named.insert(named.end(), o.Standards.begin(), o.Standards.end());
    bool missing = false;
    for (const std::string& path : named)
        if (const std::string why = path.empty() ? "" : FileProblem(path); !why.empty()) {
            err << "orvessa-cli: " << why << '\n';
            missing = true;
        }
    if (missing)
        return 1;

    try {
        Unmixer unmixer(mergeShift, ReadContext{[&err](const std::string& text) { err << text << '\n'; }});
        if (!o.Dark.empty())
            unmixer.LoadDark(o.Dark);
        if (!o.Medium.empty())
            unmixer.LoadMedium(o.Medium);
        if (!o.Sample.empty())
            unmixer.LoadSample(o.Sample);
        unmixer.AddStandards(o.Standards);
        const UnmixResult r = unmixer.Run();
        // This is only a warning: the result is still printed and the status stays 0.
        if (r.Acquisitions == 0)
            err << "The sample holds no individual acquisitions (a merged spectrometer pair keeps none): "
                   "every weight is 0.\n";
        if (o.Json) {
            nlohmann::json j;
            j["labels"] = r.Labels;
            j["mean"] = r.Mean;
            j["spread"] = r.Spread;
            j["acquisitions"] = r.Acquisitions;
            out << j.dump() << '\n';
        } else {
            for (size_t i = 0; i < r.Labels.size(); ++i)
                out << r.Labels[i] << '\t' << Number(r.Mean[i]) << '\t' << Number(r.Spread[i]) << '\n';
        }
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace orvessa
