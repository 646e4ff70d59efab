#pragma once
// What a quantification says to people: its JSON object and the lines of its table.
#include <string>
#include <vector>

namespace orvessa {

class JsonLineWriter;
struct Quantification;
struct CalibratedAmount;
struct CalibrationModel;

// {"status", "reason", "temperature_k", "temperature_err_k", "electron_density_cm3",
// "electron_density_err_cm3", "electron_density_from", "mcwhirter_limit_cm3", "mcwhirter_met",
// "closure", "composition": [{"symbol", "mass_percent", "mass_percent_err", "atom_percent",
// "atom_percent_err", "oxide", "oxide_percent", "lines_used"}], "not_quantified", "lines_left_out":
// [{"symbol", "ion", "wl", "reason"}], "lines_used"}.
void WriteQuantification(JsonLineWriter& writer, const Quantification& quantification);

// The quantification as text lines: the plasma, then one tab-separated row per element
// ("Fe\t70.3 ± 1.2 %\t68.1 at%\t12 lines"), then what was left out.
std::vector<std::string> QuantificationLines(const Quantification& quantification);

// [{"symbol", "mass_percent", "ci95_percent", "line", "refused"}]: the amounts read off calibration
// curves ("refused" empty when read).
void WriteCalibrated(JsonLineWriter& writer, const std::vector<CalibratedAmount>& amounts);
// "Calibration: Cu 63.21 ± 1.50 wt% (Cu I 324.75, 95 %)" or "Calibration: Cu not read: why", a line each.
std::vector<std::string> CalibratedLines(const std::vector<CalibratedAmount>& amounts);
// The curves, a tab-separated line each after a header: element, line, internal standard, degree,
// R², LOD, LOQ, range, standards.
std::vector<std::string> CurveLines(const CalibrationModel& model);

}  // namespace orvessa
