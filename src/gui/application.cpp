/*
 * Builds and tears down the desktop application. RunOrvessa sets Qt up and builds a Desktop in
 * this order: settings file, window settings, view model, windows. It then shows the main window,
 * reports the settings notes and queues the command-line file before running the event loop. A
 * std::exception thrown on the way is shown in a critical box. Windows creates every window over
 * one view model, restores and saves geometry under fixed keys, and wires the main window's
 * callbacks to the other windows. Desktop's destructor closes the windows before storing the
 * element states and settings in one batch.
 */
#include "gui/application.h"

#include "config/ini_file.h"
#include "config/logger.h"
#include "config/settings_io.h"
#include "config/start_up.h"
#include "elements/line_database.h"
#include "gui/bar_chart_window.h"
#include "gui/guarded.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/manual.h"
#include "gui/map_window.h"
#include "gui/periodic_table_window.h"
#include "gui/qt_dispatcher.h"
#include "gui/quantification_window.h"
#include "gui/results_window.h"
#include "gui/settings_dialog.h"
#include "gui/unmixer_window.h"
#include "gui/update_checker.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <exception>

namespace orvessa {

// stored_ refers to the view model's window settings, so the model must outlive this object.
// Desktop ensures this by declaring windows_ after model_, so windows_ is destroyed first.
Windows::Windows(SessionViewModel& model, const AppPaths& paths) : stored_(model.Stored())
{
    Main = new MainWindow(model);
    Mendeleev = new PeriodicTableWindow(model);
    SettingsEditor = new SettingsDialog(model);
    BarChart = new BarChartWindow;
    Results = new ResultsWindow(model, Main);
    Quantities = new QuantificationWindow(model);
    Map = new MapWindow(model);
    // The lambda captures the model by reference, so the unmixer reads the current MergeShift each
    // time it calls it rather than a copy taken now.
    Unmix = new UnmixerWindow(stored_, BarChart, [&model] { return model.Model().CurrentSettings().MergeShift; });
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* w : std::initializer_list<QWidget*>{Mendeleev, SettingsEditor, BarChart, Unmix, Quantities, Map})
        w->setAttribute(Qt::WA_QuitOnClose, false);
    // These keys must match the ones used by SaveGeometry in the destructor, or stored placement
    // is lost.
    stored_.RestoreGeometry(Mendeleev, QStringLiteral("Mendeleev"));
    stored_.RestoreGeometry(BarChart, QStringLiteral("BarChart"));
    stored_.RestoreGeometry(SettingsEditor, QStringLiteral("Settings"));
    stored_.RestoreGeometry(Unmix, QStringLiteral("DecompositionII"));
    stored_.RestoreGeometry(Quantities, QStringLiteral("Quantification"));
    stored_.RestoreGeometry(Map, QStringLiteral("Map"));
    // These callbacks capture this and call the other windows. They live in Main, which the
    // destructor deletes before any of their targets.
    Main->OnQuantification = [this] {
        Quantities->ShowQuantification();
        Quantities->show();
        Quantities->raise();
        Quantities->activateWindow();
    };
    Main->OnUnmix = [this] {
        Unmix->show();
        Unmix->raise();
        Unmix->activateWindow();
    };
    Main->OnOpenMap = [this](const QString& path) { Map->OpenMap(path); };
    Main->UnmixWeights = [this] { return Unmix->LastWeights(); };
    // paths is copied into the lambda because the reference passed to the constructor need not
    // outlive it.
    Main->OnHelp = [this, paths] { ShowManual(Main, paths); };
    Main->AttachWindows(Mendeleev, SettingsEditor, BarChart, Results);
}

Windows::~Windows()
{
    // Geometry is read from the live widgets, so it is saved before any window is deleted.
    RunGuarded(nullptr, [&] {
        stored_.SaveGeometry(Mendeleev, QStringLiteral("Mendeleev"));
        stored_.SaveGeometry(BarChart, QStringLiteral("BarChart"));
        stored_.SaveGeometry(SettingsEditor, QStringLiteral("Settings"));
        stored_.SaveGeometry(Unmix, QStringLiteral("DecompositionII"));
        stored_.SaveGeometry(Quantities, QStringLiteral("Quantification"));
        stored_.SaveGeometry(Map, QStringLiteral("Map"));
        // The results window's geometry is stored only when isFloating() is true.
        if (Results->isFloating())
            stored_.SaveGeometry(Results, QStringLiteral("Elements"));
    });
    delete Main;
    delete Unmix;
    delete Quantities;
    delete Map;
    delete BarChart;
    delete SettingsEditor;
    delete Mendeleev;
}

// The initializers follow declaration order: file_ first, then stored_ over its pointer. file_ may
// be null, in which case the default SessionConfig start settings are kept.
Desktop::Desktop(std::unique_ptr<IniFile> settingsFile, const AppPaths& paths, const std::string& lineFileFolder)
    : file_(std::move(settingsFile)), stored_(file_.get())
{
    SessionConfig config;
    if (file_) {
        const auto note = [this](const std::string& text) { settingsNotes_.push_back(text); };
        // A read failure is recorded as a note, and ReadSettings still runs on the file.
        if (const std::string failure = file_->ReadFailure(); !failure.empty())
            note(failure + "; the default settings are used, and the file is left as it is");
        // ReadSettings reports refused values through the same callback. RunOrvessa shows the
        // notes once the main window is up.
        config.StartSettings = ReadSettings(*file_, {}, note);
    }
    config.LineFileFolder = lineFileFolder;
    // The view model gets a raw pointer; the file itself stays owned by Desktop for the model's
    // whole life.
    config.ElementStates = file_.get();
    model_ = std::make_unique<SessionViewModel>(config, stored_);
    windows_ = std::make_unique<Windows>(*model_, paths);
}

Desktop::~Desktop()
{
    // Every window and element state goes into the settings file in one write.
    IniBatch batch(file_.get());
    // The windows go first so that their geometry joins the batch before the element states and
    // settings are stored.
    CloseWindows();
    RunGuarded(nullptr, [&] {
        if (model_->Model().DatabaseComplete())
            model_->StoreElementStates();
        stored_.SaveSettings(model_->Model().CurrentSettings());
    });
    RunGuarded(nullptr, [&] { batch.Finish(); });
}

void Desktop::CloseWindows()
{
    windows_.reset();
}

int RunOrvessa(int argc, char* argv[])
{
    // Qt requires the rounding policy to be set before QApplication is constructed.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    PrepareEmbeddedBrowser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvessa"));
    QApplication::setDesktopFileName(QStringLiteral("orvessa"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvessa.svg")));
    // No display name of its own: X11 would add it to every window's caption. Message boxes take
    // the application name instead.

    // After QApplication, which sets the C library's locale from the environment.
    UseUserLocale();
    // argv[0] may be missing when argc is 0; nullptr is passed in that case.
    const AppPaths paths = ComputeAppPaths(RunningExecutablePath(argc > 0 ? argv[0] : nullptr));
    QtDispatcher dispatcher;
    Logger logger(dispatcher, paths.LogFolder);
    // Logger failures are shown in a box without a parent window.
    logger.OnFailure = [](const std::string& text) { ShowInformation(nullptr, QString::fromStdString(text)); };

    // Stays 1 when an exception leaves the try block before exec returns.
    int rc = 1;
    try {
        Desktop desktop(OpenSettingsFile(paths), paths, ProgramLineFileFolder());
        MainWindow* main = desktop.Shown().Main;
        // Declared after desktop, so it is destroyed before the desktop and its main window.
        UpdateChecker updates(desktop.Stored().File(), &logger, main);
        // Capturing updates by reference holds because exec returns inside this same scope.
        main->OnFirstShown = [&updates] { updates.Start(); };
        main->show();
        for (const std::string& note : desktop.SettingsNotes())
            ShowInformation(main, QString::fromStdString(note));
        if (argc > 1) {
            const QString file = QString::fromLocal8Bit(argv[1]);
            // Queued, so the spectrum opens only after the event loop starts and the main window
            // has been shown.
            QMetaObject::invokeMethod(
                main, [main, file] { main->OpenSpectrum(file); }, Qt::QueuedConnection);
        }
        rc = QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Orvessa"), QString::fromStdString(e.what()));
    }
    return rc;
}

}  // namespace orvessa
