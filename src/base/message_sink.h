#pragma once
#include <functional>
#include <string>

namespace orvessa {

// Where the fixed texts for the user go ("No spectrum found in ..."): the desktop application shows
// a message box, the command line collects them per file, tests keep them.
using MessageSink = std::function<void(const std::string&)>;

}  // namespace orvessa
