#pragma once
#include "pipeline/session.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvessa {

class WindowSettings;

// The session as the windows see it: it owns the session, turns what the session tells into Qt
// signals, and takes the windows' requests. The windows keep no analysis state of their own.
class SessionViewModel : public QObject, private SessionListener {
    Q_OBJECT
public:
    SessionViewModel(const SessionConfig& config, WindowSettings& stored, QObject* parent = nullptr);
    ~SessionViewModel() override;

    Session& Model() { return session_; }
    const Session& Model() const { return session_; }
    WindowSettings& Stored() { return stored_; }

    // Opens a spectrum file. A file that yields no spectrum (a read error, no data, an unreadable
    // SIF file) is reported in one warning naming the file and the reasons, and leaves nothing of the
    // previous file on show: no title, no chart, no results, no noise. Returns whether the file
    // opened.
    bool OpenSpectrum(const QString& fileName, QWidget* parent);
    // Takes a settings record over (stored at once in the settings file) and analyses again;
    // returns whether that ran to its end.
    bool ApplySettings(const Settings& settings, QWidget* parent);
    // The results window's black-mass switch; analyses again.
    void SetBlackMass(bool on, QWidget* parent);
    void Reanalyse(QWidget* parent);

    // The periodic table window changed an element: its selection, colour or checked ions (the
    // overlays follow), or the set of enabled elements and ions (the analysis follows).
    void ElementChanged(Element* e);
    void ElementsEnabledChanged(QWidget* parent);

Q_SIGNALS:
    void MessageShown(const QString& text);
    void TitleChanged(const QString& title);
    void BlueNoiseChanged(const QString& text);
    void RedNoiseChanged(const QString& text);
    void GridChanged();
    void ResultsChanged();
    void ProgressChanged(int percent);
    // The frame statistics worth showing (every element when few, else those with signal) and a
    // title naming the file and the number of frames.
    void FrameStatisticsReady(const FrameStatistics& statistics, const QString& title);
    void RedrawRequested();
    void ElementSelectionChanged(Element* e);
    // The set of enabled elements or checked ions changed (before the analysis runs again).
    void EnabledElementsChanged();
    // A settings record was taken over and stored.
    void SettingsApplied();

private:
    void Message(const std::string& text) override;
    void ChartTitle(const std::string& title) override;
    void BlueNoise(const std::string& text) override;
    void RedNoise(const std::string& text) override;
    void GridAdopted() override;
    void AnalysisDone() override;
    void Progress(int percent) override;
    void FramesAnalysed(const FrameStatistics& statistics) override;
    void Redraw() override;

    WindowSettings& stored_;
    Session session_;
    // While a file opens: its name, the texts the session gave and the noise of a spectrometer pair.
    struct Opening {
        QString File;
        QStringList Messages;
        QString BlueNoise, RedNoise;
    };
    std::optional<Opening> opening_;
};

}  // namespace orvessa
