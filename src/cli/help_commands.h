#pragma once
#include "cli/cli_options.h"

#include <iosfwd>
#include <string>

namespace orvessa {

class IniFile;

// orvessa-cli manual: serves the manual (the installed one, or --dir) on 127.0.0.1, prints its
// address as the first line of `out` and serves until SIGINT or SIGTERM. 1 when there is no manual
// or the server does not start.
int RunManual(const ManualOptions& o, const std::string& exePath, std::ostream& out, std::ostream& err);

// The exit status of orvessa-cli check-update when no newer version exists.
constexpr int kNoNewUpdates = 3;

// orvessa-cli check-update: the update check against --server or the settings file's update
// server. Prints the offer ("New version ... is available", its address, the release notes) and
// returns 0, or "No new updates" and kNoNewUpdates; 1 when the check fails.
int RunCheckUpdate(const CheckUpdateOptions& o, const IniFile* settingsFile, std::ostream& out, std::ostream& err);

}  // namespace orvessa
