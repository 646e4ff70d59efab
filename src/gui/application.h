#pragma once

class TAnalysisResults;
class TBarChart;
class TMainOrvessa;
class TMendeleev;
class TSettings;

// The windows of the application, created once in their order (main window, periodic table window,
// settings dialog, bar chart window, results window) and destroyed together, each writing its own
// settings. The settings file and the settings record must be open before and after.
class TOrvessaWindows {
public:
    TOrvessaWindows();
    ~TOrvessaWindows();
    TOrvessaWindows(const TOrvessaWindows&) = delete;
    TOrvessaWindows& operator=(const TOrvessaWindows&) = delete;

    TMainOrvessa* Main;
    TMendeleev* Mendeleev;
    TSettings* Settings;
    TBarChart* BarChart;
    TAnalysisResults* Results;
};

// The desktop application: start-up, the windows, the event loop, shut-down. A file named on the
// command line is opened once the main window shows.
int RunOrvessa(int argc, char* argv[]);
