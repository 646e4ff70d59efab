/*
 * Reads and writes the update settings in section Main. A null file gives the defaults and writes
 * nothing.
 */
#include "update/update_settings.h"

#include "config/ini_file.h"

namespace orvessa {

namespace {
constexpr const char* kMain = "Main";
}  // namespace

std::string UpdateServerOf(const IniFile* file)
{
    std::string address = file ? file->ReadString(kMain, kUpdateServerKey, kDefaultUpdateServer) : kDefaultUpdateServer;
    while (address.ends_with('/'))
        address.pop_back();
    return address.empty() ? kDefaultUpdateServer : address;
}

bool UpdateCheckOn(const IniFile* file)
{
    return file ? file->ReadBool(kMain, kCheckForUpdatesKey, true) : true;
}

void SetUpdateCheckOn(IniFile* file, bool on)
{
    if (file)
        file->WriteBool(kMain, kCheckForUpdatesKey, on);
}

}  // namespace orvessa
