#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// The two tables compiled into the library (data/elements.csv and data/mendeleev.csv): text with
// CR LF line ends and a header line.
std::string_view ElementsTableText();
std::string_view MendeleevTableText();

// The data lines of such a table (header skipped, empty lines dropped), each split into its
// fields at commas and blanks; empty fields between two separators are kept.
std::vector<std::vector<std::string>> TableRows(std::string_view text);

}  // namespace orvessa
