#pragma once
#include <memory>
#include <string>

class IniFile;

// Fixed paths, computed once at start-up. Folder values end in the path separator.
extern std::string AppName;               // executable file name without folder and extension
extern std::string ExeFolder;             // folder of the executable
extern std::string HomePath;              // the user's application-data folder, no trailing separator
extern std::string SharedDocumentsFolder; // the all-users shared documents folder
extern std::string AppDataFolder;         // HomePath/AppName/
extern std::string LogFolder;             // AppDataFolder/log/
extern std::string IniPath;               // AppDataFolder/AppName.ini: the per-user settings file
extern std::string ExeIniPath;            // the executable's path with extension ".ini"

// Where the platform keeps the user's roaming application data: $XDG_CONFIG_HOME, else the home
// folder's ".config" (the home folder from $HOME, else the user database); empty when unknown.
std::string UserConfigFolder();
// The all-users shared data folder, ending in a separator: the first absolute entry of
// $XDG_DATA_DIRS, else "/usr/local/share/" (where a locally installed program puts its manual).
std::string SharedDataFolder();
// Sets the fixed paths above for the executable at exePath.
void ComputeFixedPaths(const std::string& exePath);

// Moves the predecessor program's settings file HomePath/morv/morv.ini to IniPath and removes the
// old folder when that leaves it empty; only when AppName is "Orvessa" (letter case ignored) and
// IniPath does not exist yet. Failures are silent. Needs the fixed paths.
void MigrateOldSettings();

// Start-up of the settings file: migration, fixed paths, AppDataFolder, the seed copy from
// ExeIniPath, then SettingsFile on IniPath (on ExeIniPath when any of that fails).
// exePath is the running executable's full path (argv[0] resolved).
void OpenSettings(const std::string& exePath);
// Shut-down: releases SettingsFile. The caller saves the settings record before.
void CloseSettings();

// The one settings-file object of the process; null before OpenSettings and after CloseSettings.
IniFile* SettingsFile();
// Binds SettingsFile to another file (the command line's --settings, tests).
void SetSettingsFile(std::unique_ptr<IniFile> file);
