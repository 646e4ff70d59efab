#pragma once
#include <string>

namespace orvessa {

// The version of this program ("1.5"): the project's version in the build (CMakeLists.txt), the
// one place it is written; the window caption, orvessa-cli --version and the update check show it.
std::string ProgramVersion();

}  // namespace orvessa
