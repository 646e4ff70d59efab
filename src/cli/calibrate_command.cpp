/*
 * Turns the calibrate subcommand's text into a calibration model in two phases. First each
 * standard "FILE=Cu:63,Zn:35" and each --line "Cu=324.75" is parsed and its symbols are checked,
 * and a malformed one gives status 2. Then every standard is opened in a Session of its own and
 * all of them are passed to Calibrate. The model is written to --out and printed as curve lines or
 * as the JSON just written; any failure there gives status 1.
 */
#include "cli/calibrate_command.h"

#include "base/errors.h"
#include "elements/symbol_list.h"
#include "pipeline/file_analyser.h"
#include "report/quantification_report.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace orvessa {

namespace {

// The whole text must be one finite number in from_chars form: "63" passes, while "63%", "+5",
// "inf" and "" are refused.
double Number(const std::string& text, const std::string& what)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v))
        throw std::invalid_argument(what + ": '" + text + "' is not a number");
    return v;
}

// "FILE=Cu:63,Zn:35": the file (everything before the last '=') and its mass %.
std::pair<std::string, std::map<std::string, double>> ParseStandard(const std::string& text)
{
    // The last '=' splits, so "a=b.txt=Cu:63" names the file "a=b.txt"; an '=' at the start leaves
    // no file name.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("standard '" + text + "' needs its concentrations: FILE=Cu:63,Zn:35");
    const std::string file = text.substr(0, equals);
    std::map<std::string, double> percent;
    for (const std::string& item : SplitSymbols(text.substr(equals + 1))) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("standard " + file + ": '" + item + "' is not SYMBOL:PERCENT");
        const std::string symbol = item.substr(0, colon);
        CheckElementSymbols({symbol});
        const double v = Number(item.substr(colon + 1), "standard " + file + ", " + symbol);
        if (v < 0 || v > 100)
            throw std::invalid_argument("standard " + file + ", " + symbol + ": " + item.substr(colon + 1) +
                                        " is not a mass % from 0 to 100");
        // A symbol given twice keeps its later value.
        percent[symbol] = v;
    }
    if (percent.empty())
        throw std::invalid_argument("standard " + file + " states no concentration");
    return {file, percent};
}

}  // namespace

int RunCalibrate(const CalibrateOptions& o, const SessionConfig& config, std::ostream& out, std::ostream& err)
{
    std::vector<std::pair<std::string, std::map<std::string, double>>> stated;
    CalibrationOptions options;
    try {
        for (const std::string& s : o.Standards)
            stated.push_back(ParseStandard(s));
        for (const std::string& l : o.Lines) {
            const size_t equals = l.find('=');
            if (equals == std::string::npos)
                throw std::invalid_argument("--line '" + l + "' is not ELEMENT=NM");
            CheckElementSymbols({l.substr(0, equals)});
            options.LineOf[l.substr(0, equals)] = Number(l.substr(equals + 1), "--line " + l);
        }
        if (!o.Internal.empty())
            CheckElementSymbols({o.Internal});
        options.Elements = SplitSymbols(o.Elements);
        CheckElementSymbols(options.Elements);
    } catch (const std::invalid_argument& e) {
        err << "orvessa-cli calibrate: " << e.what() << '\n';
        return 2;
    }
    options.Internal = o.Internal;
    options.Degree = o.Quadratic ? 2 : 1;

    try {
        // The sessions outlive the loop because each MeasuredStandard points at its session's
        // current spectrum.
        std::vector<std::unique_ptr<Session>> sessions;
        std::vector<MeasuredStandard> standards;
        for (const auto& [file, percent] : stated) {
            auto session = std::make_unique<Session>(config);
            try {
                session->OpenSpectrum(file);
            } catch (const std::exception& e) {
                // Rethrown with the standard's name; the outer handler still gives status 1, not
                // 2.
                throw std::invalid_argument("standard " + file + ": " + e.what());
            }
            if (!session->HasSpectrum())
                throw std::invalid_argument("standard " + file + " has no spectrum");
            standards.push_back({file, percent, &session->Current(), session->Analysis().Offset});
            sessions.push_back(std::move(session));
        }
        // ParseCliOptions refuses calibrate without standards, so front() exists; the element
        // table of the first standard's session serves all of them.
        const CalibrationModel model = Calibrate(standards, sessions.front()->Elements(), options);
        WriteCalibration(o.Out, model);
        if (o.Json) {
            // Reads the model back from the file just written, so what is printed is what --out
            // holds.
            std::ifstream written(o.Out);
            out << written.rdbuf();
        } else {
            for (const std::string& line : CurveLines(model))
                out << line << '\n';
        }
        return 0;
    } catch (const std::exception& e) {
        err << "orvessa-cli calibrate: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace orvessa
