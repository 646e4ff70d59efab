#pragma once
// The named properties of a SIF section, as the SIF library reports them.
#include "readers/sif/sif_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvessa::sif {

enum class PropertyLookup { Found, NotHeld, UnknownName };

// The value of property `name` as text; `value` is set only when the result is Found.
PropertyLookup SectionProperty(const Section& s, std::string_view name, std::string& value);

}  // namespace orvessa::sif
