#pragma once
// Lists of element symbols as the command line, the settings file's presets and the Python module
// write them: "Fe,Ni,Cu".
#include <string>
#include <vector>

namespace orvessa {

// Symbols separated by commas, blanks around them ignored; "" gives none.
std::vector<std::string> SplitSymbols(const std::string& list);
// The symbols joined by commas.
std::string JoinSymbols(const std::vector<std::string>& symbols);

}  // namespace orvessa
