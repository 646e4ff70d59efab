#pragma once
// orvessa-cli manual and check-update live in a module of their own, orvessa-cli-help.so: the
// manual server and the HTTPS client behind them bring cpp-httplib and OpenSSL, whose loading
// and relocation would cost every analysing run a good part of its start-up.
#include "cli/cli_options.h"

#include <iosfwd>
#include <string>

namespace orvessa {

class IniFile;

// What the program hands the module.
struct HelpCall {
    const CliOptions* Options = nullptr;
    const IniFile* SettingsFile = nullptr;
    std::string ExePath;
    std::ostream* Out = nullptr;
    std::ostream* Err = nullptr;
};

// The module's one entry: runs the manual or check-update command the options ask for and returns
// the exit status.
using HelpEntry = int (*)(const HelpCall& call);
inline constexpr const char* kHelpEntryName = "OrvessaCliHelp";
inline constexpr const char* kHelpModuleName = "orvessa-cli-help.so";

// Loads the module and runs the call through it. 1, with a message naming the module, when it
// cannot be loaded.
int RunHelpCommand(const HelpCall& call);

}  // namespace orvessa
