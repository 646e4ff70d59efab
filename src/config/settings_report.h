#pragma once
#include "config/settings.h"

#include <string>

namespace orvessa {

class IniFile;

// The loaded settings for people: the settings file in use, every field of Options in the user's
// number format, and the wavelength grid. One "Name: value" line each.
std::string DescribeSettings(const Settings& settings, const IniFile* settingsFile);

}  // namespace orvessa
