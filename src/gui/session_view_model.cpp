#include "gui/session_view_model.h"

#include "gui/guarded.h"
#include "gui/window_settings.h"

namespace orvessa {

SessionViewModel::SessionViewModel(const SessionConfig& config, WindowSettings& stored, QObject* parent)
    : QObject(parent), stored_(stored), session_(config, this)
{
}

SessionViewModel::~SessionViewModel()
{
    session_.SetListener(nullptr);
}

bool SessionViewModel::OpenSpectrum(const QString& fileName, QWidget* parent)
{
    return RunGuarded(parent, [&] { session_.OpenSpectrum(fileName.toStdString()); });
}

bool SessionViewModel::ApplySettings(const Settings& settings, QWidget* parent)
{
    const bool applied = RunGuarded(parent, [&] {
        stored_.SaveSettings(settings);
        session_.ApplySettings(settings);
    });
    if (applied)
        Q_EMIT SettingsApplied();
    return applied;
}

void SessionViewModel::SetBlackMass(bool on, QWidget* parent)
{
    session_.SetBlackMass(on);
    Reanalyse(parent);
}

void SessionViewModel::Reanalyse(QWidget* parent)
{
    RunGuarded(parent, [&] { session_.Reanalyse(); });
}

void SessionViewModel::ElementChanged(Element* e)
{
    Q_EMIT ElementSelectionChanged(e);
}

void SessionViewModel::ElementsEnabledChanged(QWidget* parent)
{
    Q_EMIT EnabledElementsChanged();
    Reanalyse(parent);
}

void SessionViewModel::Message(const std::string& text)
{
    ShowInformation(nullptr, QString::fromStdString(text));
    Q_EMIT MessageShown(QString::fromStdString(text));
}

void SessionViewModel::ChartTitle(const std::string& title)
{
    Q_EMIT TitleChanged(QString::fromStdString(title));
}

void SessionViewModel::BlueNoise(const std::string& text)
{
    Q_EMIT BlueNoiseChanged(QString::fromStdString(text));
}

void SessionViewModel::RedNoise(const std::string& text)
{
    Q_EMIT RedNoiseChanged(QString::fromStdString(text));
}

void SessionViewModel::GridAdopted()
{
    Q_EMIT GridChanged();
}

void SessionViewModel::AnalysisDone()
{
    Q_EMIT ResultsChanged();
}

void SessionViewModel::Progress(int percent)
{
    Q_EMIT ProgressChanged(percent);
}

void SessionViewModel::FramesAnalysed(const FrameStatistics& statistics)
{
    Q_EMIT FrameStatisticsReady(statistics);
}

void SessionViewModel::Redraw()
{
    Q_EMIT RedrawRequested();
}

}  // namespace orvessa
