#pragma once
#include <string>

namespace orvessa {

class IniFile;

// The keys of section "Main" for the update check: the update server's base address (scheme and
// host, no trailing "/") and whether the check runs when the main window first shows.
constexpr const char* kUpdateServerKey = "UpdateServer";
constexpr const char* kCheckForUpdatesKey = "CheckForUpdates";
// The project's update server, until a site sets its own address in the settings file.
constexpr const char* kDefaultUpdateServer = "https://updates.orvessa.invalid";

// The values of a settings file (the defaults without one); a trailing "/" of the address is dropped.
std::string UpdateServerOf(const IniFile* file);
bool UpdateCheckOn(const IniFile* file);
void SetUpdateCheckOn(IniFile* file, bool on);

}  // namespace orvessa
