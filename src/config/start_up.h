#pragma once
#include <string>

class MainThreadDispatcher;

// The running executable's full path: the system's own record of it, else argv0 made absolute.
std::string RunningExecutablePath(const char* argv0);

// Program start-up, in this order: the user's locale and number format; the settings file (its
// location, the predecessor's migration, the seed copy, SettingsFile); the settings record from
// section "Options"; the logger Syslog, which hands its work over through `dispatcher` (it must
// outlive the logger). Call on the main thread before any window exists.
//
// The user's decimal separator is kept in UserNumberFormat(); the C library's own number format
// (LC_NUMERIC) stays "C", so that printf and strtod keep reading and writing the decimal point
// that CSV files and the compiled-in tables use.
void StartUp(const std::string& exePath, MainThreadDispatcher& dispatcher);

// Program end, after the windows have written their settings: frees Syslog, saves the settings
// record when saveOptions (the desktop application; the command line never writes the settings
// file), releases SettingsFile. A refused save is shown as a message; shut-down goes on.
void ShutDown(bool saveOptions);
