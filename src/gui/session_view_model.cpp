#include "gui/session_view_model.h"

#include "gui/guarded.h"
#include "gui/window_settings.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <utility>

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
    opening_ = Opening{QFileInfo(fileName).fileName(), {}, {}, {}};
    QString error;
    try {
        session_.OpenSpectrum(fileName.toStdString());
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    const Opening done = *std::exchange(opening_, std::nullopt);
    const bool opened = error.isEmpty() && session_.HasSpectrum();

    // The noise belongs to a spectrometer pair, and to a spectrometer whose file was read.
    const bool pair = opened && !done.BlueNoise.isEmpty();
    Q_EMIT BlueNoiseChanged(pair && session_.Blue().Count() > 0 ? done.BlueNoise : QStringLiteral("Blue -"));
    Q_EMIT RedNoiseChanged(pair && session_.Red().Count() > 0 ? done.RedNoise : QStringLiteral("Red -"));

    if (opened) {
        for (const QString& text : done.Messages)
            ShowInformation(parent, text);
        return true;
    }
    QStringList reasons = done.Messages;
    if (!error.isEmpty())
        reasons << error;
    if (reasons.isEmpty())
        reasons << QStringLiteral("No spectrum found in ") + done.File;
    ShowWarning(parent, QStringLiteral("Could not open ") + QDir::toNativeSeparators(fileName) +
                            QStringLiteral("\n\n") + reasons.join(QLatin1Char('\n')));
    // Nothing of the previous file stays on show under the name of this one.
    Q_EMIT TitleChanged(QString());
    Q_EMIT ResultsChanged();
    Q_EMIT RedrawRequested();
    return false;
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
    // While a file opens, its texts wait for the outcome: a failure gathers them in one warning.
    if (opening_)
        opening_->Messages << QString::fromStdString(text);
    else
        ShowInformation(nullptr, QString::fromStdString(text));
    Q_EMIT MessageShown(QString::fromStdString(text));
}

void SessionViewModel::ChartTitle(const std::string& title)
{
    Q_EMIT TitleChanged(QString::fromStdString(title));
}

void SessionViewModel::BlueNoise(const std::string& text)
{
    if (opening_)
        opening_->BlueNoise = QString::fromStdString(text);
    else
        Q_EMIT BlueNoiseChanged(QString::fromStdString(text));
}

void SessionViewModel::RedNoise(const std::string& text)
{
    if (opening_)
        opening_->RedNoise = QString::fromStdString(text);
    else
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
    // Up to this many elements each gets a bar; more are cut to those with signal.
    constexpr size_t kFewElements = 12;
    const QString file = opening_ ? opening_->File : QString();
    const QString title = QStringLiteral("%1, %2 frames").arg(file, QString::number(statistics.Frames));
    Q_EMIT FrameStatisticsReady(SignalCarrying(statistics, kFewElements), title);
}

void SessionViewModel::Redraw()
{
    Q_EMIT RedrawRequested();
}

}  // namespace orvessa
