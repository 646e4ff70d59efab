#pragma once
#include <string>

namespace orvessa {

struct AppPaths;

// The folder of the user manual, ending in a separator, or empty when no candidate holds a front
// page "index.html". The candidates, in order: SharedDocumentsFolder/<appName>/Manual/, the
// manual installed with the program (ExeFolder/../share/orvessa/manual/, which is also where the
// build puts it), and ExeFolder/../../manual/site/.
std::string FindManualRoot(const AppPaths& paths, const std::string& appName);

// The folder named when the manual is missing: the first candidate, without its trailing separator.
std::string ManualHome(const AppPaths& paths, const std::string& appName);

// "The user manual was not found. It is installed in\r\n" followed by ManualHome.
std::string ManualMissingMessage(const AppPaths& paths, const std::string& appName);

}  // namespace orvessa
