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

// Moves the predecessor program's settings file (morv/morv.ini) to Orvessa/Orvessa.ini under
// HomePath; only when AppName is "Orvessa" (letter case ignored). Failures are silent.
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
