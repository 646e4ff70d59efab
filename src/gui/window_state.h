#pragma once
#include <QString>

#include <string>
#include <vector>

class IniFile;
class QWidget;

// Window geometry kept in the settings file, section "Windows", one key per window name.
void RestoreWindowGeometry(QWidget* w, const QString& name);
void SaveWindowGeometry(const QWidget* w, const QString& name);

// The recently opened spectrum files, newest first, at most RecentFileLimit; section "Recent Files".
inline constexpr int RecentFileLimit = 8;
std::vector<std::string> RecentFiles(const IniFile& ini);
void AddRecentFile(IniFile& ini, const std::string& path);
