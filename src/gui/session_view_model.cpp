/*
 * Presents the analysis session to the Qt windows: it turns the session's listener calls into
 * signals and runs each request that works on the session in the background through Work. Work
 * points the session at a DeferredListener for the run and replays what it gathered on this object
 * afterwards, so the signals go out after the run has ended. While Open runs, opening_ holds back
 * texts and noise until the outcome is known. Element changes go through Change, which records
 * each element's state before and after, puts the before state back and pushes a Step;
 * QUndoStack::push runs that step's redo, which applies the after state through Restore.
 */
#include "gui/session_view_model.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "elements/element_presets.h"
#include "elements/roman.h"
#include "gui/background_work.h"
#include "gui/element_colors.h"
#include "gui/guarded.h"
#include "gui/window_settings.h"
#include "pipeline/deferred_listener.h"
#include "quantification/spectrometer_response.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvessa {

namespace {

// One step of the undo stack: what its undo and its redo do.
class Step : public QUndoCommand {
public:
    Step(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo))
    {
    }

    void undo() override { undo_(); }
    void redo() override { redo_(); }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
};

QString NameOf(const Element& e)
{
    return QString::fromStdString(e.ShownName());
}

// The key of section "Main" that keeps the spectrometer response chosen last.
constexpr const char* kResponseKey = "SpectrometerResponse";

}  // namespace

SessionViewModel::SessionViewModel(const SessionConfig& config, WindowSettings& stored, QObject* parent)
    : QObject(parent),
      stored_(stored),
      session_(config, this),
      views_(session_.Elements().Count()),
      undo_(std::make_unique<QUndoStack>())
{
    // Saved view states are loaded only when the config carries them; otherwise views_ stays as it
    // was built from the element count.
    if (config.ElementStates)
        views_.Load(*config.ElementStates, session_.Elements());
    // The response the user chose last, for the analyses to come; one that no longer reads is said
    // where the response is shown.
    if (const std::string response = stored_.ReadMainString(kResponseKey, ""); !response.empty()) {
        try {
            session_.SetResponse(std::make_shared<const SpectrometerResponse>(SpectrometerResponse::Read(response)));
            // The name is kept only after the file reads. On an Error, responseFile_ stays empty
            // and the reason waits in responseProblem_.
            responseFile_ = QString::fromStdString(response);
        } catch (const Error& e) {
            responseProblem_ = QString::fromStdString(e.what());
        }
    }
}

SessionViewModel::~SessionViewModel()
{
    // The listener is cleared before members are destroyed; session_ is destroyed after undo_,
    // whose steps refer to this object.
    session_.SetListener(nullptr);
}

bool SessionViewModel::OpenSpectrum(const QString& fileName, QWidget* parent)
{
    // The lambda takes fileName by reference, which holds because Open runs it within this call.
    return Open(fileName, QFileInfo(fileName).fileName(), parent,
                [&] { session_.OpenSpectrum(fileName.toStdString()); });
}

bool SessionViewModel::OpenMapPoint(const QString& name, const Vector& wavelengths, const Vector& intensities,
                                    QWidget* parent)
{
    return Open(name, name, parent, [&] { session_.OpenArrays(name.toStdString(), wavelengths, {intensities}); });
}

bool SessionViewModel::Open(const QString& fileName, const QString& shownName, QWidget* parent,
                            const std::function<void()>& open)
{
    // Setting opening_ first makes Message, BlueNoise and RedNoise hold their texts for this call
    // instead of showing them.
    opening_ = Opening{shownName, {}, {}, {}};
    // Statistics of the previous file go here; FramesAnalysed sets them again only for a file of
    // two frames or more.
    lastFrames_.reset();
    QString error;
    bool cancelled = false;
    try {
        Work(parent, QStringLiteral("Opening ") + opening_->File + QStringLiteral("..."), open);
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Work has already replayed the session's calls, so done holds every text of this open;
    // clearing opening_ sends later texts straight out.
    const Opening done = *std::exchange(opening_, std::nullopt);
    // A run that raises nothing but leaves no spectrum also counts as a failure.
    const bool opened = error.isEmpty() && session_.HasSpectrum();
    openedFile_ = opened ? fileName : QString();

    // The noise belongs to a spectrometer pair, and to a spectrometer whose file was read.
    const bool pair = opened && !done.BlueNoise.isEmpty();
    // A noise text is shown only after a successful open that gave a blue noise text, and only for
    // a spectrometer with spectra; otherwise a placeholder such as "Blue -" replaces the old text.
    Q_EMIT BlueNoiseChanged(pair && session_.Blue().Count() > 0 ? done.BlueNoise : QStringLiteral("Blue -"));
    Q_EMIT RedNoiseChanged(pair && session_.Red().Count() > 0 ? done.RedNoise : QStringLiteral("Red -"));

    if (opened) {
        // Texts held during a successful open are shown one by one as information, as Message
        // shows them outside an open.
        for (const QString& text : done.Messages)
            ShowInformation(parent, text);
        return true;
    }
    if (cancelled) {
        Q_EMIT TitleChanged(QString());
        SayCancelled(QStringLiteral("Opening ") + done.File + QStringLiteral(" cancelled: no file is on show"));
        return false;
    }
    QStringList reasons = done.Messages;
    if (!error.isEmpty())
        reasons << error;
    // For a file that raised "bad header" and gave no texts, the warning shows the file name, a
    // blank line and "bad header"; with neither texts nor an error, it says that no spectrum was
    // found.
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
    bool cancelled = false;
    const bool applied = RunGuarded(parent, [&] {
        // The settings are stored before the analysis, so they stay saved when the run is
        // cancelled.
        stored_.SaveSettings(settings);
        try {
            Work(parent, QStringLiteral("Applying the settings..."), [&] { session_.ApplySettings(settings); });
        } catch (const Cancelled&) {
            // A cancel is caught inside the guarded call, so applied stays true: SettingsApplied
            // is emitted, the cancel is reported and the method returns false.
            cancelled = true;
        }
    });
    if (applied)
        Q_EMIT SettingsApplied();
    if (cancelled)
        SayCancelled(QStringLiteral("Analysis cancelled: the settings are taken over, the results are empty"));
    return applied && !cancelled;
}

void SessionViewModel::Reanalyse(QWidget* parent)
{
    RunGuarded(parent, [&] {
        try {
            Work(parent, QStringLiteral("Analysing..."), [&] { session_.Reanalyse(); });
        } catch (const Cancelled&) {
            SayCancelled(QStringLiteral("Analysis cancelled: the results are empty"));
        }
    });
}

void SessionViewModel::Work(QWidget* parent, const QString& label, const std::function<void()>& work)
{
    // Work asked for while other work runs (never by the user, whose input waits) would share the
    // session with it.
    if (BackgroundWorkRunning())
        throw Error("The previous request is still being worked on");
    // Calls the session makes during the run are gathered here and replayed on this object once
    // the run is over; Percent feeds the progress display meanwhile.
    DeferredListener deferred;
    std::stop_source stop;
    session_.SetListener(&deferred);
    // The same stop source goes to RunInBackground, so a stop requested there reaches the session
    // through this token.
    session_.SetStop(stop.get_token());
    std::exception_ptr failure;
    // cancelled_ is cleared for this run; its old value decides below whether the earlier cancel
    // message is taken back.
    const bool wasCancelled = std::exchange(cancelled_, false);
    try {
        RunInBackground(parent, {label, [&deferred] { return deferred.Percent(); }}, stop, work);
    } catch (const Cancelled&) {
        cancelled_ = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // The stop token and the listener are reset on every outcome, before anything is rethrown.
    session_.SetStop({});
    session_.SetListener(this);
    // The word of a cancelled run does not outlast the run that replaces it.
    if (wasCancelled && !cancelled_)
        Q_EMIT MessageShown(QString());
    // The replay runs before the rethrow, so failed or cancelled work still delivers its texts,
    // and during an open they land in opening_.
    deferred.Replay(*this);
    if (failure)
        std::rethrow_exception(failure);
}

void SessionViewModel::SayCancelled(const QString& what)
{
    Q_EMIT MessageShown(what);
    Q_EMIT ResultsChanged();
    Q_EMIT RedrawRequested();
}

QColor SessionViewModel::DrawColor(const Element& e) const
{
    return ElementColor(session_.Elements(), views_, e);
}

bool SessionViewModel::SetElementEnabled(const Element& e, bool on, QWidget* parent)
{
    const QString text = (on ? QStringLiteral("Enable ") : QStringLiteral("Disable ")) + NameOf(e);
    Change(text, {&e}, parent, [&] { session_.SetElementEnabled(e, on); });
    // Change leaves the element in the state the session accepted, so an element the session would
    // not enable still reads disabled, which gives false.
    return e.Enabled() == on;
}

bool SessionViewModel::EnableAllElements(QWidget* parent)
{
    const std::vector<const Element*> all = AllElements();
    // All elements go into one Change, so the whole set is one undo step and Restore analyses only
    // once.
    Change(QStringLiteral("Enable All"), all, parent, [&] {
        for (const Element* e : all)
            session_.SetElementEnabled(*e, true);
    });
    return true;
}

bool SessionViewModel::EnableNoElements(QWidget* parent)
{
    const std::vector<const Element*> all = AllElements();
    Change(QStringLiteral("Enable None"), all, parent, [&] {
        for (const Element* e : all)
            session_.SetElementEnabled(*e, false);
    });
    return true;
}

bool SessionViewModel::EnableOnly(const QString& text, const std::vector<std::string>& symbols, QWidget* parent)
{
    const std::vector<const Element*> all = AllElements();
    Change(text, all, parent, [&] {
        for (const Element* e : all)
            session_.SetElementEnabled(*e, std::find(symbols.begin(), symbols.end(), e->Symbol()) != symbols.end());
    });
    return true;
}

bool SessionViewModel::LeaveOutAbsentElements(QWidget* parent)
{
    const std::vector<const Element*> all = AllElements();
    Change(QStringLiteral("Leave Out Elements No Sample Holds"), all, parent, [&] {
        for (const Element* e : all)
            if (AbsentFromSamples(*e))
                session_.SetElementEnabled(*e, false);
    });
    return true;
}

std::vector<std::string> SessionViewModel::EnabledSymbols() const
{
    std::vector<std::string> symbols;
    for (const Element* e : AllElements())
        if (e->Enabled())
            symbols.push_back(e->Symbol());
    return symbols;
}

bool SessionViewModel::SetIonChecked(const Element& e, int ion, bool on, QWidget* parent)
{
    // The range is checked before IonAt builds the step's text; the check goes through Own, so an
    // element of another table raises std::invalid_argument.
    if (ion < 0 || ion >= Own(e).IonCount())
        throw RangeError(e.Name + " has no ion " + std::to_string(ion));
    const QString text = (on ? QStringLiteral("Check ") : QStringLiteral("Uncheck ")) +
                         QString::fromStdString(e.Symbol() + " " + IntToRoman(e.IonAt(ion).Number));
    Change(text, {&e}, parent, [&] { session_.SetIonChecked(e, ion, on); });
    return true;
}

bool SessionViewModel::SetAllIonsChecked(const Element& e, bool on, QWidget* parent)
{
    const QString text =
        (on ? QStringLiteral("Check All Ions of ") : QStringLiteral("Uncheck All Ions of ")) + NameOf(e);
    Change(text, {&e}, parent, [&] {
        for (int i = 0; i < e.IonCount(); ++i)
            session_.SetIonChecked(e, i, on);
    });
    return true;
}

bool SessionViewModel::SetElementSelected(const Element& e, bool on)
{
    if (on && !Own(e).Enabled())
        return false;
    const QString text = (on ? QStringLiteral("Select ") : QStringLiteral("Deselect ")) + NameOf(e);
    // No parent is passed: a selection alone changes no enabled state or ion, so Restore never
    // runs the analysis for it.
    Change(text, {&e}, nullptr, [&] { views_.Of(e).Selected = on; });
    return true;
}

bool SessionViewModel::SetElementColor(const Element& e, ColorRef color)
{
    Change(QStringLiteral("Color of ") + NameOf(e), {&e}, nullptr, [&] { views_.Of(e).Color = color; });
    return true;
}

void SessionViewModel::SetBlackMass(bool on, QWidget* parent)
{
    // A switch that is already in that state pushes no step.
    if (on == session_.BlackMass())
        return;
    QPointer<QWidget> window(parent);
    // QUndoStack::push runs the step's redo at once, so PutBlackMass(on) runs here; the QPointer
    // lets a later undo see a closed window as null.
    undo_->push(new Step(
        on ? QStringLiteral("Black Mass On") : QStringLiteral("Black Mass Off"),
        [this, on, window] { PutBlackMass(!on, window); }, [this, on, window] { PutBlackMass(on, window); }));
}

bool SessionViewModel::SetResponseFile(const QString& fileName, QWidget* parent)
{
    std::shared_ptr<const SpectrometerResponse> response;
    if (!fileName.isEmpty()) {
        try {
            // The file is read before anything changes, so a failed read leaves the response, its
            // name and the stored key as they were.
            response = std::make_shared<const SpectrometerResponse>(SpectrometerResponse::Read(fileName.toStdString()));
        } catch (const Error& e) {
            ShowWarning(parent, QString::fromStdString(e.what()));
            return false;
        }
    }
    session_.SetResponse(std::move(response));
    responseFile_ = fileName;
    responseProblem_.clear();
    // An empty name is stored as empty, and the constructor skips an empty key at the next start.
    RunGuarded(parent, [&] { stored_.WriteMainString(kResponseKey, fileName.toStdString()); });
    Q_EMIT ResponseChanged(fileName);
    Reanalyse(parent);
    return true;
}

void SessionViewModel::PutBlackMass(bool on, QWidget* parent)
{
    session_.SetBlackMass(on);
    Q_EMIT BlackMassChanged(on);
    Reanalyse(parent);
}

void SessionViewModel::RestateElement(const Element& e)
{
    Q_EMIT ElementSelectionChanged(&e);
}

void SessionViewModel::StoreElementStates()
{
    stored_.SaveElementStates(session_.Elements(), views_);
}

const Element& SessionViewModel::Own(const Element& e) const
{
    const ElementTable& elements = session_.Elements();
    const int n = e.Number();
    // The number alone is not enough: ByNumber must return this very object, so an element of
    // another table with a valid number is refused, as is any number outside 1 to Count.
    if (n < 1 || n > elements.Count() || &elements.ByNumber(n) != &e)
        throw std::invalid_argument(e.Name + " is not an element of this session");
    return e;
}

SessionViewModel::ElementState SessionViewModel::StateOf(const Element& e) const
{
    ElementState state{Own(e).Number(), e.Enabled(), {}, views_.Of(e)};
    // Checked follows the order of the ions, so each entry lines up with the index that
    // SetIonChecked takes.
    for (const auto& ion : e.Ions)
        state.Checked.push_back(ion->Checked);
    return state;
}

SessionViewModel::ElementStates SessionViewModel::StatesOf(const std::vector<const Element*>& elements) const
{
    ElementStates states;
    states.reserve(elements.size());
    for (const Element* e : elements)
        states.push_back(StateOf(*e));
    return states;
}

std::vector<const Element*> SessionViewModel::AllElements() const
{
    std::vector<const Element*> all;
    for (const auto& e : session_.Elements().Items)
        all.push_back(e.get());
    return all;
}

void SessionViewModel::Put(const ElementStates& states)
{
    // Enabled goes first, then each ion by index, then the view state; nothing is signalled.
    for (const ElementState& state : states) {
        const Element& e = session_.Elements().ByNumber(state.Number);
        session_.SetElementEnabled(e, state.Enabled);
        for (size_t i = 0; i < state.Checked.size(); ++i)
            session_.SetIonChecked(e, static_cast<int>(i), state.Checked[i]);
        views_.Of(e) = state.View;
    }
}

void SessionViewModel::Restore(const ElementStates& states, QWidget* parent)
{
    bool analysis = false;
    std::vector<const Element*> overlays;
    for (const ElementState& state : states) {
        const Element& e = session_.Elements().ByNumber(state.Number);
        const ElementState now = StateOf(e);
        // Enabled or checked-ion changes need the analysis; view or checked-ion changes need the
        // element's overlay redrawn.
        analysis = analysis || now.Enabled != state.Enabled || now.Checked != state.Checked;
        if (now.View != state.View || now.Checked != state.Checked)
            overlays.push_back(&e);
    }
    // The states are compared before Put, because afterwards the current state and the target
    // would be equal.
    Put(states);
    for (const Element* e : overlays)
        Q_EMIT ElementSelectionChanged(e);
    // One Reanalyse serves the whole set, so undoing a change of every element analyses only once.
    if (analysis) {
        Q_EMIT EnabledElementsChanged();
        Reanalyse(parent);
    }
}

void SessionViewModel::Change(const QString& text, const std::vector<const Element*>& elements, QWidget* parent,
                              const std::function<void()>& change)
{
    const ElementStates before = StatesOf(elements);
    // The change runs on the live session, so the session's rules decide what after holds; a
    // refused change leaves after equal to before.
    change();
    // One not enabled is never selected.
    for (const Element* e : elements)
        if (!e->Enabled())
            views_.Of(*e).Selected = false;
    const ElementStates after = StatesOf(elements);
    // The before state goes back because QUndoStack::push runs the step's redo, and Restore
    // signals and analyses only what differs from the current state.
    Put(before);
    if (after == before)
        return;
    QPointer<QWidget> window(parent);
    // before and after are copied into the step, which outlives this call.
    undo_->push(new Step(
        text, [this, before, window] { Restore(before, window); }, [this, after, window] { Restore(after, window); }));
}

void SessionViewModel::Message(const std::string& text)
{
    // While a file opens, its texts wait for the outcome: a failure gathers them in one warning.
    if (opening_)
        opening_->Messages << QString::fromStdString(text);
    else
        ShowInformation(nullptr, QString::fromStdString(text));
    // Every text is also emitted as MessageShown, whether it was held or shown.
    Q_EMIT MessageShown(QString::fromStdString(text));
}

void SessionViewModel::ChartTitle(const std::string& title)
{
    Q_EMIT TitleChanged(ScreenTitle(title));
}

QString SessionViewModel::ScreenTitle(const std::string& title) const
{
    // The record names a camera file by its stem and point count ("run.1024"); the screen says the
    // file's name and the points in words. Other titles are a file's path: its name is enough.
    const Spectrum& current = session_.Current();
    // A spectrum with no file name never matches, so its title falls to the path rule.
    if (!current.FileName.empty() && current.ShortFileName() == title)
        return SpectrumCaption(current);
    return QString::fromStdString(NameWithoutFolder(title));
}

QString SpectrumCaption(const Spectrum& spectrum)
{
    // A single point takes the singular, as in "run.sif, 1 point".
    return QString::fromStdString(NameWithoutFolder(spectrum.FileName) + ", " + std::to_string(spectrum.Count()) +
                                  (spectrum.Count() == 1 ? " point" : " points"));
}

void SessionViewModel::BlueNoise(const std::string& text)
{
    // During an open the text is held for Open, which shows it only when the file opened as a
    // spectrometer pair.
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
    // These callbacks only forward; during Work they arrive through the replay after the run has
    // ended.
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
    // One frame has no spread to show (its bar would be its own whisker).
    if (statistics.Frames < 2)
        return;
    // Returning early leaves lastFrames_ as Open reset it, so LastFrames is null for a
    // single-frame file.
    lastFrames_ = statistics;
    // Outside an open the file part is empty; during one, five frames of "run.sif" give "run.sif,
    // 5 frames".
    const QString file = opening_ ? opening_->File : QString();
    const QString title = QStringLiteral("%1, %2 frames").arg(file, QString::number(statistics.Frames));
    Q_EMIT FrameStatisticsReady(SignalCarrying(statistics, kFewElements), title);
}

void SessionViewModel::Redraw()
{
    Q_EMIT RedrawRequested();
}

}  // namespace orvessa
