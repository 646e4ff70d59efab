// The desktop application's redraw after the user changes something: every window as the program
// makes them, on Qt's offscreen platform, with the example steel pair open, every element enabled
// and three elements drawn as overlays. Each iteration runs one change through the path its window
// takes, then the event loop until the chart has been replotted and the windows painted.
#include "base/memory_reuse.h"
#include "config/ini_file.h"
#include "config/settings_location.h"
#include "elements/element.h"
#include "gui/application.h"
#include "gui/guarded.h"
#include "gui/main_window.h"
#include "gui/periodic_table_window.h"
#include "gui/settings_dialog.h"
#include "gui/spectrum_chart.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace orvessa {

namespace {

namespace fs = std::filesystem;

const std::string kPair = std::string(ORVESSA_EXAMPLES_DIR) + "/steel_spectrometer_1.txt";

// The windows over a fresh settings file in a folder of their own, with the pair open.
class OpenPair {
public:
    OpenPair()
    {
        folder_ = fs::temp_directory_path() / ("orvessa-bench-gui-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // Nothing waits for a click: the boxes' texts are dropped.
        const auto drop = [](QWidget*, const QString&) {};
        SetErrorDisplay(drop);
        SetInformationDisplay(drop);
        SetWarningDisplay(drop);
        desktop_ = std::make_unique<Desktop>(std::make_unique<IniFile>((folder_ / "Orvessa.ini").string()),
                                             ComputeAppPaths(std::string(ORVESSA_BIN_DIR) + "/orvessa"),
                                             std::string(ORVESSA_BIN_DIR) + "/elements/");
        Windows& w = desktop_->Shown();
        w.Main->show();
        QApplication::processEvents();
        Opened = fs::exists(kPair) && w.Main->OpenSpectrum(QString::fromStdString(kPair));
        for (int z : {24, 26, 28})
            Model().SetElementSelected(Model().Model().Elements().ByNumber(z), true);
        QObject::connect(w.Main->Chart, &QCustomPlot::afterReplot, [this] { ++Replots; });
        Settle();
    }

    ~OpenPair()
    {
        desktop_.reset();
        SetErrorDisplay(nullptr);
        SetInformationDisplay(nullptr);
        SetWarningDisplay(nullptr);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    SessionViewModel& Model() { return desktop_->Model(); }
    Windows& Shown() { return desktop_->Shown(); }

    // The queued replots and the paint events they post.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    bool Opened = false;
    long Replots = 0;

private:
    fs::path folder_;
    std::unique_ptr<Desktop> desktop_;
};

// Made on first use, released before the application object.
std::unique_ptr<OpenPair> gPair;

OpenPair& Pair()
{
    if (!gPair)
        gPair = std::make_unique<OpenPair>();
    return *gPair;
}

void ReleasePair()
{
    gPair.reset();
}

bool Ready(benchmark::State& state)
{
    if (Pair().Opened)
        return true;
    state.SkipWithError("the example pair did not open: build the targets `examples` and `linefiles` first");
    return false;
}

void CountReplots(benchmark::State& state, long before)
{
    state.counters["replots"] =
        benchmark::Counter(static_cast<double>(Pair().Replots - before), benchmark::Counter::kAvgIterations);
}

// "Apply" in the settings dialog with another value in one field, alternating between two values.
void ApplyField(benchmark::State& state, const char* key, const QString& a, const QString& b)
{
    if (!Ready(state))
        return;
    SettingsDialog& dialog = *Pair().Shown().SettingsEditor;
    dialog.Execute();
    const QString start = dialog.EditOf(key)->text();
    const long before = Pair().Replots;
    bool flip = false;
    for (auto _ : state) {
        dialog.EditOf(key)->setText((flip = !flip) ? a : b);
        if (!dialog.ApplyEdits())
            state.SkipWithError("the settings were refused");
        OpenPair::Settle();
    }
    CountReplots(state, before);
    dialog.EditOf(key)->setText(start);
    dialog.ApplyEdits();
    dialog.CloseDialog();
    OpenPair::Settle();
}

void BM_ApplyLineWidth(benchmark::State& state)
{
    ApplyField(state, "LineSigma", QStringLiteral("0.05"), QStringLiteral("0.06"));
}
BENCHMARK(BM_ApplyLineWidth)->Unit(benchmark::kMillisecond);

void BM_ApplyMaxError(benchmark::State& state)
{
    ApplyField(state, "MaxAccuracy", QStringLiteral("1.5"), QStringLiteral("2"));
}
BENCHMARK(BM_ApplyMaxError)->Unit(benchmark::kMillisecond);

// The periodic table's "Enabled" on iron, off and on again in turn.
void BM_ToggleOneElement(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PeriodicTableWindow& table = *Pair().Shown().Mendeleev;
    const Element& iron = table.Elements().ByNumber(26);
    table.SetMenuElement(&iron);
    const long before = Pair().Replots;
    for (auto _ : state) {
        table.OnEnabledToggled(!iron.Enabled());
        OpenPair::Settle();
    }
    CountReplots(state, before);
    table.OnEnabledToggled(true);
    OpenPair::Settle();
}
BENCHMARK(BM_ToggleOneElement)->Unit(benchmark::kMillisecond);

// The periodic table's "Enable all" after "Enable none" (which is not timed).
void BM_EnableAll(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PeriodicTableWindow& table = *Pair().Shown().Mendeleev;
    const long before = Pair().Replots;
    for (auto _ : state) {
        state.PauseTiming();
        table.EnableNone();
        OpenPair::Settle();
        state.ResumeTiming();
        table.EnableAll();
        OpenPair::Settle();
    }
    CountReplots(state, before);
}
BENCHMARK(BM_EnableAll)->Unit(benchmark::kMillisecond);

// "Enable none" after "Enable all" (which is not timed).
void BM_EnableNone(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PeriodicTableWindow& table = *Pair().Shown().Mendeleev;
    for (auto _ : state) {
        state.PauseTiming();
        table.EnableAll();
        OpenPair::Settle();
        state.ResumeTiming();
        table.EnableNone();
        OpenPair::Settle();
    }
    table.EnableAll();
    OpenPair::Settle();
}
BENCHMARK(BM_EnableNone)->Unit(benchmark::kMillisecond);

// The session's own part of the changes above, on a session of its own without windows: the
// settings taken over (element data rebuilt, analysis) and the analysis alone.
Session& WindowlessSession()
{
    static Session session([] {
        SessionConfig config;
        config.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
        return config;
    }());
    if (!session.HasSpectrum() && fs::exists(kPair))
        session.OpenSpectrum(kPair);
    return session;
}

void BM_SessionApplySettings(benchmark::State& state)
{
    Session& session = WindowlessSession();
    if (!session.HasSpectrum()) {
        state.SkipWithError("the example pair did not open");
        return;
    }
    Settings a = session.CurrentSettings();
    Settings b = a;
    b.LineSigma *= 1.2;
    bool flip = false;
    for (auto _ : state)
        session.ApplySettings((flip = !flip) ? b : a);
    session.ApplySettings(a);
}
BENCHMARK(BM_SessionApplySettings)->Unit(benchmark::kMillisecond);

void BM_SessionAnalyse(benchmark::State& state)
{
    Session& session = WindowlessSession();
    if (!session.HasSpectrum()) {
        state.SkipWithError("the example pair did not open");
        return;
    }
    for (auto _ : state)
        session.Analyse();
}
BENCHMARK(BM_SessionAnalyse)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace orvessa

int main(int argc, char** argv)
{
    // As the application does at its start.
    orvessa::KeepFreedMemoryForReuse();
    // No display needed; an explicit platform of the caller's stays.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvessa::ReleasePair();
    return 0;
}
