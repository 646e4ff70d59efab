#pragma once

class ResultsWindow;
class BarChartWindow;
class MainWindow;
class PeriodicTableWindow;
class SettingsDialog;

// The windows of the application, created once in their order (main window, periodic table window,
// settings dialog, bar chart window, results window) and destroyed together, each writing its own
// settings. The settings file and the settings record must be open before and after.
class Windows {
public:
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    MainWindow* Main;
    PeriodicTableWindow* Mendeleev;
    SettingsDialog* SettingsEditor;
    BarChartWindow* BarChart;
    ResultsWindow* Results;
};

// The desktop application: start-up, the windows, the event loop, shut-down. A file named on the
// command line is opened once the main window shows.
int RunOrvessa(int argc, char* argv[]);
