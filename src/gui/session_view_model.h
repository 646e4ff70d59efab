#pragma once
#include "gui/colors.h"
#include "gui/element_view_state.h"
#include "pipeline/session.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUndoStack;
class QWidget;

namespace orvessa {

class WindowSettings;

// The session as the windows see it: it owns the session and the view state of its elements, turns
// what the session tells into Qt signals, and takes the windows' requests. The windows read the
// session and change it only through the methods below; they keep no analysis state of their own.
//
// The user's changes of the elements (enabled, checked ions, selected, colour) and of the
// black-mass switch are steps of an undo stack, one step for each action of the user. Undone or
// redone, a step tells the windows and runs the analysis again as the change itself did.
class SessionViewModel : public QObject, private SessionListener {
    Q_OBJECT
public:
    SessionViewModel(const SessionConfig& config, WindowSettings& stored, QObject* parent = nullptr);
    ~SessionViewModel() override;

    const Session& Model() const { return session_; }
    // The file the spectrum on show was opened from, as the user chose it; empty when none.
    const QString& OpenedFile() const { return openedFile_; }
    // The frame statistics of the file on show, when it had two frames or more.
    const FrameStatistics* LastFrames() const { return lastFrames_ ? &*lastFrames_ : nullptr; }
    WindowSettings& Stored() { return stored_; }
    // Whether the user stopped the last work on the session, so that it has no results.
    bool WorkCancelled() const { return cancelled_; }
    // The steps of the user's changes; the windows' Undo and Redo act on it.
    QUndoStack& UndoStack() { return *undo_; }

    // The view state of an element of the session, and the colour it is drawn in (ElementColor).
    const ElementViewState& ViewState(const Element& e) const { return views_.Of(e); }
    QColor DrawColor(const Element& e) const;

    // Opens a spectrum file. A file that yields no spectrum (a read error, no data, an unreadable
    // SIF file) is reported in one warning naming the file and the reasons, and leaves nothing of the
    // previous file on show: no title, no chart, no results, no noise. Returns whether the file
    // opened.
    bool OpenSpectrum(const QString& fileName, QWidget* parent);
    // Opens a spectrum of a map held in memory (one point, or the mean of several) as a file is
    // opened, named `name` ("steel-map x=12 y=34"), which also stands for its file.
    bool OpenMapPoint(const QString& name, const Vector& wavelengths, const Vector& intensities, QWidget* parent);
    // Takes a settings record over (stored at once in the settings file) and analyses again;
    // returns whether that ran to its end.
    bool ApplySettings(const Settings& settings, QWidget* parent);
    void Reanalyse(QWidget* parent);

    // The user's changes of the elements of the session, each one step of the undo stack. Each
    // returns whether the state asked for holds afterwards. A change the rules refuse (an element
    // without ions is never enabled, one not enabled is never selected) returns false and changes
    // nothing; a change to the state there is already is no step. A change of the enabled elements
    // or checked ions runs the analysis again; `parent` shows its errors, of the change and of its
    // undo and redo. An element of another table raises std::invalid_argument, an ion the element
    // does not have RangeError.
    bool SetElementEnabled(const Element& e, bool on, QWidget* parent);
    // Every element with ions enabled, or every element disabled: one step.
    bool EnableAllElements(QWidget* parent);
    // Enables exactly the elements of `symbols` (a set of elements), one undo step named `text`.
    bool EnableOnly(const QString& text, const std::vector<std::string>& symbols, QWidget* parent);
    // Disables the elements no sample holds (no stable isotope, noble gases).
    bool LeaveOutAbsentElements(QWidget* parent);
    std::vector<std::string> EnabledSymbols() const;
    bool EnableNoElements(QWidget* parent);
    bool SetIonChecked(const Element& e, int ion, bool on, QWidget* parent);
    // Every ion of e checked, or none: one step.
    bool SetAllIonsChecked(const Element& e, bool on, QWidget* parent);
    bool SetElementSelected(const Element& e, bool on);
    bool SetElementColor(const Element& e, ColorRef color);
    // The results window's black-mass switch; analyses again.
    void SetBlackMass(bool on, QWidget* parent);
    // The spectrometer's sensitivity the quantification divides by, read from `fileName`; an empty
    // name takes it away. Kept in the settings file for the next start; analyses again. A file that
    // holds no sensitivity is reported in a warning naming it and the reason, and changes nothing.
    // Returns whether the file was taken.
    bool SetResponseFile(const QString& fileName, QWidget* parent);
    const QString& ResponseFile() const { return responseFile_; }
    // Why the response chosen in an earlier run was not taken at start-up (empty: it was, or none).
    const QString& ResponseProblem() const { return responseProblem_; }

    // Tells the windows of e's view state again (ElementSelectionChanged), as the periodic table
    // does when it shows: the overlays of the elements selected at start-up are drawn then.
    void RestateElement(const Element& e);
    // The states of every element into the settings file: the session's and the view states.
    void StoreElementStates();

Q_SIGNALS:
    // The spectrometer's response changed (before the analysis runs again).
    void ResponseChanged(const QString& fileName);
    // A text for the user; an empty one takes the last back (it no longer holds).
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
    // An element's selection, colour or checked ions changed: its overlay follows.
    void ElementSelectionChanged(const Element* e);
    // The set of enabled elements or checked ions changed (before the analysis runs again).
    void EnabledElementsChanged();
    // The black-mass switch changed (before the analysis runs again).
    void BlackMassChanged(bool on);
    // A settings record was taken over and stored.
    void SettingsApplied();

private:
    // What the user's changes touch of one element: its part in the analysis and its view state.
    struct ElementState {
        int Number = 0;
        bool Enabled = false;
        std::vector<bool> Checked;
        ElementViewState View;
        bool operator==(const ElementState&) const = default;
    };
    using ElementStates = std::vector<ElementState>;

    // e, when it is an element of the session; else std::invalid_argument.
    const Element& Own(const Element& e) const;
    ElementState StateOf(const Element& e) const;
    ElementStates StatesOf(const std::vector<const Element*>& elements) const;
    std::vector<const Element*> AllElements() const;
    // Sets the states as they are, with no word to the windows.
    void Put(const ElementStates& states);
    // Sets the states, tells the windows what changed and, when the analysis has to follow, runs it.
    void Restore(const ElementStates& states, QWidget* parent);
    // Runs `change` on the elements and pushes the step from their states before to those after, if
    // they differ; the step's first redo tells the windows and runs the analysis. A disabled element
    // loses its selection.
    void Change(const QString& text, const std::vector<const Element*>& elements, QWidget* parent,
                const std::function<void()>& change);
    void PutBlackMass(bool on, QWidget* parent);
    // What OpenSpectrum and OpenMapPoint share: `open` runs as work on the session, then the
    // windows hear what it gave. `fileName` becomes OpenedFile when it opened.
    bool Open(const QString& fileName, const QString& shownName, QWidget* parent, const std::function<void()>& open);
    // Runs `work` on the session off the windows' thread (RunInBackground); what the session tells
    // meanwhile reaches the windows when it has ended. Raises what the work raised.
    void Work(QWidget* parent, const QString& label, const std::function<void()>& work);
    // Says that the user stopped the work, and what is left of it; the windows show what is left.
    void SayCancelled(const QString& what);

    void Message(const std::string& text) override;
    void ChartTitle(const std::string& title) override;
    QString ScreenTitle(const std::string& title) const;
    void BlueNoise(const std::string& text) override;
    void RedNoise(const std::string& text) override;
    void GridAdopted() override;
    void AnalysisDone() override;
    void Progress(int percent) override;
    void FramesAnalysed(const FrameStatistics& statistics) override;
    void Redraw() override;

    WindowSettings& stored_;
    Session session_;
    QString openedFile_;
    std::optional<FrameStatistics> lastFrames_;
    bool cancelled_ = false;
    QString responseFile_;  // the spectrometer's response in use, or empty
    QString responseProblem_;
    ElementViewStates views_;
    // After the session: its steps refer to it.
    std::unique_ptr<QUndoStack> undo_;
    // While a file opens: its name, the texts the session gave and the noise of a spectrometer pair.
    struct Opening {
        QString File;
        QStringList Messages;
        QString BlueNoise, RedNoise;
    };
    std::optional<Opening> opening_;
};

// A spectrum on screen: its file's name and its points ("run.sif, 1024 points").
QString SpectrumCaption(const Spectrum& spectrum);

}  // namespace orvessa
