/*
 * Keeps the windows' state in the IniFile given at construction: geometry as Base64 of Qt's saved
 * geometry, recent files, Main switches and strings, series colours, the settings record and
 * element states. Each method except the data-folder pair checks the file pointer itself and, when
 * it is null, returns the default or writes nothing. Adding a recent file rebuilds the whole
 * section from what RecentFiles reads.
 */
#include "gui/window_settings.h"

#include "config/data_folder.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "elements/element_table.h"
#include "gui/element_view_state.h"

#include <QByteArray>
#include <QWidget>

#include <algorithm>

namespace orvessa {

namespace {
constexpr const char* kWindows = "Windows";
constexpr const char* kRecent = "Recent Files";
constexpr const char* kMain = "Main";
constexpr const char* kSpectra = "Spectra";
}  // namespace

void WindowSettings::RestoreGeometry(QWidget* w, const QString& name) const
{
    if (!file_)
        return;
    const std::string text = file_->ReadString(kWindows, name.toStdString(), "");
    // An empty default marks a window never saved, which then keeps its current geometry.
    if (!text.empty())
        w->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(text)));
}

void WindowSettings::SaveGeometry(const QWidget* w, const QString& name)
{
    if (file_)
        file_->WriteString(kWindows, name.toStdString(), w->saveGeometry().toBase64().toStdString());
}

std::vector<std::string> WindowSettings::RecentFiles() const
{
    std::vector<std::string> files;
    if (!file_)
        return files;
    // Keys are ignored; values come in the order the section yields them, with empty ones and
    // repeats skipped: a, b, a, empty, c gives a, b, c.
    for (const auto& [key, value] : file_->ReadSectionValues(kRecent))
        if (!value.empty() && std::find(files.begin(), files.end(), value) == files.end() &&
            static_cast<int>(files.size()) < kRecentFileLimit)
            files.push_back(value);
    return files;
}

void WindowSettings::AddRecentFile(const std::string& path)
{
    if (!file_)
        return;
    std::vector<std::string> files = RecentFiles();
    // Erasing first moves an existing entry to the front instead of listing it twice: a, b, c plus
    // b gives b, a, c.
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (static_cast<int>(files.size()) > kRecentFileLimit)
        files.resize(kRecentFileLimit);
    // Clearing drops the keys of a longer earlier list; the entries are then rewritten as keys 0,
    // 1, ... newest first.
    file_->EraseSection(kRecent);
    for (size_t i = 0; i < files.size(); ++i)
        file_->WriteString(kRecent, std::to_string(i), files[i]);
}

bool WindowSettings::ReadMainBool(const char* key, bool def) const
{
    return file_ ? file_->ReadBool(kMain, key, def) : def;
}

void WindowSettings::WriteMainBool(const char* key, bool value)
{
    if (file_)
        file_->WriteBool(kMain, key, value);
}

std::string WindowSettings::ReadMainString(const char* key, const std::string& def) const
{
    return file_ ? file_->ReadString(kMain, key, def) : def;
}

void WindowSettings::WriteMainString(const char* key, const std::string& value)
{
    if (file_)
        file_->WriteString(kMain, key, value);
}

std::string WindowSettings::DataDir() const
{
    return GetDataDir(file_);
}

void WindowSettings::SetDataDir(const std::string& path)
{
    orvessa::SetDataDir(file_, path);
}

uint32_t WindowSettings::SeriesColor(const char* key, uint32_t def) const
{
    // Kept as int; a 0x00BBGGRR colour has a zero top byte, so it fits and reads back unchanged.
    return file_ ? static_cast<uint32_t>(file_->ReadInteger(kSpectra, key, static_cast<int>(def))) : def;
}

void WindowSettings::SetSeriesColor(const char* key, uint32_t color)
{
    if (file_)
        file_->WriteInteger(kSpectra, key, static_cast<int>(color));
}

void WindowSettings::SaveSettings(const Settings& settings)
{
    if (!file_)
        return;
    // One store of the file for the record's keys, not one for each.
    IniBatch batch(file_);
    WriteSettings(*file_, settings);
    batch.Finish();
}

void WindowSettings::SaveElementStates(const ElementTable& elements, const ElementViewStates& views)
{
    if (!file_)
        return;
    IniBatch batch(file_);
    views.Save(*file_, elements);
    elements.SaveState(*file_);
    batch.Finish();
}

}  // namespace orvessa
