#pragma once
#include <string>

namespace orvessa {

class IniFile;

// The folder the open dialogs start in: "Main"/"DataDir" of the settings file, by default the
// user's documents folder.
std::string GetDataDir(const IniFile* settings);
// Stores the folder of `path` (the path itself when it is a folder) as "Main"/"DataDir"; nothing
// for an empty path or without a settings file.
void SetDataDir(IniFile* settings, const std::string& path);

}  // namespace orvessa
