#pragma once
// What a quantification says to people: its JSON object and the lines of its table.
#include <string>
#include <vector>

namespace orvessa {

class JsonLineWriter;
struct Quantification;

// {"status", "reason", "temperature_k", "temperature_err_k", "electron_density_cm3",
// "electron_density_err_cm3", "electron_density_from", "mcwhirter_limit_cm3", "mcwhirter_met",
// "closure", "composition": [{"symbol", "mass_percent", "mass_percent_err", "atom_percent",
// "atom_percent_err", "oxide", "oxide_percent", "lines_used"}], "not_quantified", "lines_left_out":
// [{"symbol", "ion", "wl", "reason"}], "lines_used"}.
void WriteQuantification(JsonLineWriter& writer, const Quantification& quantification);

// The quantification as text lines: the plasma, then one tab-separated row per element
// ("Fe\t70.3 ± 1.2 %\t68.1 at%\t12 lines"), then what was left out.
std::vector<std::string> QuantificationLines(const Quantification& quantification);

}  // namespace orvessa
