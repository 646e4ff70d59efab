#pragma once
#include <string>

namespace orvessa {

// orvessa-cli formats: the table of the spectrum file formats, as text for people or as the rows
// of the user manual's table (HTML).
std::string FormatsText(bool html);

}  // namespace orvessa
