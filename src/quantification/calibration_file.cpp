// The calibration model as a JSON file: {"orvessa_calibration": 1, "curves": [{...}]}.
#include "base/errors.h"
#include "quantification/calibration.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace orvessa {

namespace {

// Written under orvessa_calibration and required to match on reading. A file without that key
// reads as 0 and is refused.
constexpr int kVersion = 1;

}  // namespace

void WriteCalibration(const std::string& fileName, const CalibrationModel& model)
{
    // ordered_json keeps keys in the order written, so every file lists its fields the same way.
    nlohmann::ordered_json curves = nlohmann::ordered_json::array();
    for (const ElementCurve& c : model.Curves)
        curves.push_back({{"symbol", c.Symbol},
                          {"line", c.Line},
                          {"line_wl", c.LineWL},
                          {"internal", c.Internal},
                          {"internal_wl", c.InternalWL},
                          {"degree", c.Degree},
                          {"coefficients", c.Coefficients},
                          {"r_squared", c.RSquared},
                          {"residual_sd", c.ResidualSd},
                          {"lod_percent", c.Lod},
                          {"loq_percent", c.Loq},
                          {"min_percent", c.MinPercent},
                          {"max_percent", c.MaxPercent},
                          {"standards", c.Standards},
                          {"mean_percent", c.MeanPercent},
                          {"spread_percent", c.SpreadPercent},
                          {"mean_signal", c.MeanSignal}});
    const nlohmann::ordered_json file = {{"orvessa_calibration", kVersion}, {"curves", curves}};
    // trunc replaces any earlier file, and binary keeps each newline a single byte on every
    // platform.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << file.dump(1) << '\n';
    // Closing before the check catches a write that fails only when the buffer is flushed.
    out.close();
    if (!out)
        throw FileError("cannot write the calibration " + fileName);
}

CalibrationModel ReadCalibration(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw FileError("calibration " + fileName + " not found");
    CalibrationModel model;
    try {
        // parse reads the whole stream and throws a json exception on malformed text, which is
        // caught below.
        const nlohmann::json file = nlohmann::json::parse(in);
        if (file.value("orvessa_calibration", 0) != kVersion)
            throw FileError(fileName + " is not a calibration of this program");
        // at throws when a key is missing, and get throws when a value has the wrong type. Both
        // become the FileError below, so one missing field refuses the whole file.
        for (const nlohmann::json& j : file.at("curves")) {
            ElementCurve c;
            c.Symbol = j.at("symbol").get<std::string>();
            c.Line = j.at("line").get<std::string>();
            c.LineWL = j.at("line_wl").get<double>();
            c.Internal = j.at("internal").get<std::string>();
            c.InternalWL = j.at("internal_wl").get<double>();
            c.Degree = j.at("degree").get<int>();
            c.Coefficients = j.at("coefficients").get<std::vector<double>>();
            c.RSquared = j.at("r_squared").get<double>();
            c.ResidualSd = j.at("residual_sd").get<double>();
            c.Lod = j.at("lod_percent").get<double>();
            c.Loq = j.at("loq_percent").get<double>();
            c.MinPercent = j.at("min_percent").get<double>();
            c.MaxPercent = j.at("max_percent").get<double>();
            c.Standards = j.at("standards").get<int>();
            c.MeanPercent = j.at("mean_percent").get<double>();
            c.SpreadPercent = j.at("spread_percent").get<double>();
            c.MeanSignal = j.at("mean_signal").get<double>();
            // These are the limits Calibrate keeps: degree 1 or 2, degree + 1 coefficients and at
            // least degree + 2 standards, so a curve read back has the shape Predict works with.
            if ((c.Degree != 1 && c.Degree != 2) || c.Coefficients.size() != static_cast<size_t>(c.Degree) + 1 ||
                c.Standards < c.Degree + 2)
                throw FileError(fileName + ": the curve of " + c.Symbol + " is damaged");
            model.Curves.push_back(c);
        }
    } catch (const nlohmann::json::exception& e) {
        // The parser's own message is kept in parentheses to show what it found wrong.
        throw FileError(fileName + " is not a calibration of this program (" + e.what() + ")");
    }
    return model;
}

}  // namespace orvessa
