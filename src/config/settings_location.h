#pragma once
#include <memory>
#include <string>

namespace orvessa {

class IniFile;

// Where the program keeps its files, computed once at start-up from the executable's path. Folder
// values end in the path separator.
struct AppPaths {
    std::string AppName;                // executable file name without folder and extension
    std::string ExeFolder;              // folder of the executable
    std::string HomePath;               // the user's application-data folder, no trailing separator
    std::string SharedDocumentsFolder;  // the all-users shared documents folder
    std::string AppDataFolder;          // HomePath/AppName/
    std::string LogFolder;              // AppDataFolder/log/
    std::string IniPath;                // AppDataFolder/AppName.ini: the per-user settings file
    std::string ExeIniPath;             // the executable's path with extension ".ini"
};

// Where the platform keeps the user's roaming application data: $XDG_CONFIG_HOME, else the home
// folder's ".config" (the home folder from $HOME, else the user database); empty when unknown.
std::string UserConfigFolder();
// The all-users shared data folder, ending in a separator: the first absolute entry of
// $XDG_DATA_DIRS, else "/usr/local/share/" (where a locally installed program puts its manual).
std::string SharedDataFolder();
// The paths of the executable at exePath.
AppPaths ComputeAppPaths(const std::string& exePath);

// Moves the predecessor program's settings file HomePath/morv/morv.ini to IniPath and removes the
// old folder when that leaves it empty; only when AppName is "Orvessa" (letter case ignored) and
// IniPath does not exist yet. Failures are silent.
void MigrateOldSettings(const AppPaths& paths);

// The settings file that a program beside the application `applicationPath` reads without ever
// writing it: the application's IniPath; where the application would still migrate its
// predecessor's file or seed its own from ExeIniPath, that file in place.
std::string ReadOnlySettingsPath(const std::string& applicationPath);

// Start-up of the settings file: migration, AppDataFolder, the seed copy from ExeIniPath, then the
// file IniPath (ExeIniPath when any of that fails).
std::unique_ptr<IniFile> OpenSettingsFile(const AppPaths& paths);

}  // namespace orvessa
