#include "gui/application.h"

#include "config/start_up.h"
#include "config/syslog.h"
#include "gui/bar_chart_window.h"
#include "gui/guarded.h"
#include "gui/main_window.h"
#include "gui/manual.h"
#include "gui/periodic_table_window.h"
#include "gui/qt_dispatcher.h"
#include "gui/results_window.h"
#include "gui/settings_dialog.h"
#include "gui/window_state.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

Windows::Windows()
{
    Main = new MainWindow;
    Mendeleev = new PeriodicTableWindow;
    SettingsEditor = new SettingsDialog;
    BarChart = new BarChartWindow;
    Results = new ResultsWindow(Main);
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* w : std::initializer_list<QWidget*>{Mendeleev, SettingsEditor, BarChart})
        w->setAttribute(Qt::WA_QuitOnClose, false);
    RestoreWindowGeometry(Mendeleev, QStringLiteral("Mendeleev"));
    RestoreWindowGeometry(BarChart, QStringLiteral("BarChart"));
    RestoreWindowGeometry(SettingsEditor, QStringLiteral("Settings"));
    Main->OnHelp = [this] { ShowManual(Main); };
    Main->AttachWindows(Mendeleev, SettingsEditor, BarChart, Results);
}

Windows::~Windows()
{
    SaveWindowGeometry(Mendeleev, QStringLiteral("Mendeleev"));
    SaveWindowGeometry(BarChart, QStringLiteral("BarChart"));
    SaveWindowGeometry(SettingsEditor, QStringLiteral("Settings"));
    if (Results->isFloating())
        SaveWindowGeometry(Results, QStringLiteral("Elements"));
    // The main window first: its pipeline refers to the element table and the engine of the others.
    delete Main;
    delete BarChart;
    delete SettingsEditor;
    delete Mendeleev;
}

int RunOrvessa(int argc, char* argv[])
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvessa"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvessa"));
    QApplication::setDesktopFileName(QStringLiteral("orvessa"));

    // After QApplication, which sets the C library's locale from the environment.
    QtDispatcher dispatcher;
    StartUp(RunningExecutablePath(argc > 0 ? argv[0] : nullptr), dispatcher);
    InstallMessageBoxSink();

    int rc = 1;
    try {
        Windows windows;
        if (Syslog)
            Syslog->OnProgress = [main = windows.Main](int32_t percent) { main->ShowProgress(percent); };
        windows.Main->show();
        if (argc > 1) {
            const QString file = QString::fromLocal8Bit(argv[1]);
            QMetaObject::invokeMethod(windows.Main, [main = windows.Main, file] { main->OpenSpectrum(file); },
                                      Qt::QueuedConnection);
        }
        rc = QApplication::exec();
        if (Syslog)
            Syslog->OnProgress = nullptr;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Orvessa"), QString::fromStdString(e.what()));
    }
    ShutDown(true);
    return rc;
}
