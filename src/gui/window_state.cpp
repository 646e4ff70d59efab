/*
 * Free-function form of the geometry and recent-file storage. Geometry goes through SettingsFile()
 * and is skipped when that yields no file. The recent-file functions work on an IniFile the caller
 * passes and read and rewrite section "Recent Files" by the same rules as WindowSettings.
 */
#include "gui/window_state.h"

#include "config/ini_file.h"
#include "config/settings_file.h"

#include <QByteArray>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* kWindows = "Windows";
constexpr const char* kRecent = "Recent Files";
}  // namespace

void RestoreWindowGeometry(QWidget* w, const QString& name)
{
    const IniFile* ini = SettingsFile();
    if (!ini)
        return;
    const std::string text = ini->ReadString(kWindows, name.toStdString(), "");
    if (!text.empty())
        w->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(text)));
}

void SaveWindowGeometry(const QWidget* w, const QString& name)
{
    if (IniFile* ini = SettingsFile())
        ini->WriteString(kWindows, name.toStdString(), w->saveGeometry().toBase64().toStdString());
}

std::vector<std::string> RecentFiles(const IniFile& ini)
{
    std::vector<std::string> files;
    // Repeats and empty values are dropped, the first occurrence keeps its place, and nothing more
    // is added once RecentFileLimit entries are held.
    for (const auto& [key, value] : ini.ReadSectionValues(kRecent))
        if (!value.empty() && std::find(files.begin(), files.end(), value) == files.end() &&
            static_cast<int>(files.size()) < RecentFileLimit)
            files.push_back(value);
    return files;
}

void AddRecentFile(IniFile& ini, const std::string& path)
{
    std::vector<std::string> files = RecentFiles(ini);
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (static_cast<int>(files.size()) > RecentFileLimit)
        files.resize(RecentFileLimit);
    // Clearing the section first drops keys left over from a longer list before the entries are
    // rewritten under keys 0 upward.
    ini.EraseSection(kRecent);
    for (size_t i = 0; i < files.size(); ++i)
        ini.WriteString(kRecent, std::to_string(i), files[i]);
}
