#pragma once
#include <string>

namespace orvessa {

// The running executable's full path: the system's own record of it, else argv0 made absolute.
std::string RunningExecutablePath(const char* argv0);

// Takes the user's locale over: the user's decimal separator is kept in UserNumberFormat(); the C
// library's own number format (LC_NUMERIC) stays "C", so that printf and strtod keep reading and
// writing the decimal point that CSV files and the compiled-in tables use.
void UseUserLocale();
// The same for a program whose texts are files and other programs' input: numbers keep the decimal
// point whatever the user's locale (a report, a JSON line, a settings listing read the same
// everywhere).
void UseUserLocaleWithInvariantNumbers();

}  // namespace orvessa
