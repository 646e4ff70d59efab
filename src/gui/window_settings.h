#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace orvessa {

class ElementTable;
class ElementViewStates;
class IniFile;
struct Settings;

// Everything the windows keep in the settings file, in one place: the window geometry (section
// "Windows"), the recently opened files ("Recent Files"), the main window's switches, the cursor
// tolerance and the data folder ("Main"), the series colours ("Spectra"), and on behalf of the
// session the settings record ("Options") and the element states (one section per element). Without
// a settings file the defaults are read and nothing is written. A write the system refuses raises
// FileError.
class WindowSettings {
public:
    explicit WindowSettings(IniFile* file) : file_(file) {}

    IniFile* File() const { return file_; }

    void RestoreGeometry(QWidget* w, const QString& name) const;
    void SaveGeometry(const QWidget* w, const QString& name);

    // The recently opened spectrum files, newest first, at most kRecentFileLimit.
    static constexpr int kRecentFileLimit = 8;
    std::vector<std::string> RecentFiles() const;
    void AddRecentFile(const std::string& path);

    bool ReadMainBool(const char* key, bool def) const;
    void WriteMainBool(const char* key, bool value);
    std::string ReadMainString(const char* key, const std::string& def) const;
    void WriteMainString(const char* key, const std::string& value);

    // The folder the open dialogs start in, and the folder of a chosen file taken as the next one.
    std::string DataDir() const;
    void SetDataDir(const std::string& path);

    // A series colour (0x00BBGGRR) of section "Spectra".
    uint32_t SeriesColor(const char* key, uint32_t def) const;
    void SetSeriesColor(const char* key, uint32_t color);

    void SaveSettings(const Settings& settings);
    // Each element's section: the view state first ("Selected", "Color"), then the session's
    // ("Enabled", "Ion0" ...). Keys already in the file keep their places.
    void SaveElementStates(const ElementTable& elements, const ElementViewStates& views);

private:
    IniFile* file_;
};

}  // namespace orvessa
