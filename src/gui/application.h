#pragma once
#include "config/settings_location.h"
#include "gui/session_view_model.h"
#include "gui/window_settings.h"

#include <memory>
#include <string>
#include <vector>

namespace orvessa {

class BarChartWindow;
class IniFile;
class MainWindow;
class MapWindow;
class PeriodicTableWindow;
class QuantificationWindow;
class ResultsWindow;
class SettingsDialog;
class UnmixerWindow;

// The windows of the application, created once in their order (main window, periodic table window,
// settings dialog, bar chart window, results window, quantification window, map window, unmixer
// window) over one view model and destroyed together, each storing its own state.
class Windows {
public:
    explicit Windows(SessionViewModel& model, const AppPaths& paths);
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    MainWindow* Main;
    PeriodicTableWindow* Mendeleev;
    SettingsDialog* SettingsEditor;
    BarChartWindow* BarChart;
    ResultsWindow* Results;
    UnmixerWindow* Unmix;
    QuantificationWindow* Quantities;
    MapWindow* Map;

private:
    WindowSettings& stored_;
};

// What the desktop application runs on, made and released in the order the program needs: the
// settings file, the window settings over it, the session's view model (which starts the element
// database), then the windows. At the end the windows store their state first, then the element
// states (only when the line database was complete: an element without its line file would
// otherwise overwrite the user's states with its own) and the settings record are stored.
class Desktop {
public:
    Desktop(std::unique_ptr<IniFile> settingsFile, const AppPaths& paths, const std::string& lineFileFolder);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    SessionViewModel& Model() { return *model_; }
    WindowSettings& Stored() { return stored_; }
    Windows& Shown() { return *windows_; }
    // Closes and releases the windows (their state stored), as at the end of the program.
    void CloseWindows();
    // What the settings file gave at start-up that the user should hear about: a file that cannot
    // be read, values refused for being outside their range.
    const std::vector<std::string>& SettingsNotes() const { return settingsNotes_; }

private:
    std::unique_ptr<IniFile> file_;
    std::vector<std::string> settingsNotes_;
    WindowSettings stored_;
    std::unique_ptr<SessionViewModel> model_;
    std::unique_ptr<Windows> windows_;
};

// The desktop application: start-up, the windows, the event loop, shut-down. A file named on the
// command line is opened once the main window shows.
int RunOrvessa(int argc, char* argv[]);

}  // namespace orvessa
