#pragma once
// The binary line file of one element: a version, the ion count, then one record per ion.
#include "elements/ion.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// The ions of a line file's bytes; nothing when the file is damaged (a negative count, a count
// that runs past the end of the file, a record cut short), with the reason in `why` when given.
std::optional<std::vector<std::unique_ptr<Ion>>> ParseLineFile(std::string_view data, std::string* why = nullptr);

}  // namespace orvessa
