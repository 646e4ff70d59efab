/*
 * Runs one analyst's session, from start-up through each analysis. The constructor fills the
 * element table, either by copying lines loaded before or by reading the line files, and spans the
 * grid over the database's lines. Restart goes back to the settings recorded then. Processing and
 * AdoptGrid change the current spectrum and the settings' grid. Analyse builds masked element
 * spectra, runs the identification, reads calibrated amounts and, when asked, quantifies with
 * atomic data loaded on first use. Each stage tells the listener what changed, and a requested
 * stop ends the work at its next StopPoint with Cancelled.
 */
#include "pipeline/session.h"

#include "base/errors.h"
#include "elements/line_database.h"
#include "plasma/atomic_file.h"
#include "processing/processing_chain.h"
#include "verified/run_identification.h"

#include <stdexcept>
#include <string>

namespace orvessa {

// layout_ is built on elements_, which is declared before it and so is already constructed here,
// though still empty until the database is filled below.
Session::Session(const SessionConfig& config, SessionListener* listener)
    : settings_(config.StartSettings),
      layout_(elements_),
      atomicDataFile_(config.LineFileFolder + kAtomicDataFile),
      atoms_(config.LoadedAtoms),
      calibration_(config.Calibration),
      response_(config.Response),
      listener_(listener)
{
    // Either route returns whether every line file was found; messages from reading the folder
    // reach the listener through Show.
    if (config.LoadedLines)
        databaseComplete_ =
            CopyElementDatabase(elements_, *config.LoadedLines, config.ElementStates, settings_.SpectrumType);
    else
        databaseComplete_ =
            StartElementDatabase(elements_, layout_, config.LineFileFolder, config.ElementStates,
                                 settings_.SpectrumType, [this](const std::string& text) { Show(text); });
    if (databaseComplete_) {
        // Until a spectrum gives the grid its range, the grid spans the lines of the database.
        if (const auto range = IndexRange(elements_.Index)) {
            // defaults_ gets the same span, so the settings dialog offers the database's range as
            // its default.
            defaults_.MinWaveLength = settings_.MinWaveLength = range->Min;
            defaults_.MaxWaveLength = settings_.MaxWaveLength = range->Max;
        }
        elements_.CreatePseudoSpectra(settings_);
    }
    // Recorded after the range change, so Restart comes back to the database-spanned grid rather
    // than the settings file's own range.
    startSettings_ = settings_;
    Restart();
}

Session::~Session() = default;

void Session::Restart()
{
    // Settings come first because DropSpectra reads settings_.MergeShift for the new red spectrum.
    settings_ = startSettings_;
    DropSpectra();
}

void Session::ApplySettings(const Settings& settings)
{
    settings_ = settings;
    // The current spectrum is moved onto the new grid before the line index and element spectra
    // are rebuilt, and only then analysed, so every step sees the same grid.
    OnGrid(*current_, Grid());
    ApplyOptions();
    Reanalyse();
}

void Session::StopPoint() const
{
    if (stop_.stop_requested())
        throw Cancelled();
}

void Session::DropResults()
{
    // analysed_ goes false too, so Analysed() reports no run until the next successful Analyse.
    analysis_ = Identification{};
    quantification_.reset();
    calibrated_.clear();
    labels_.clear();
    analysed_ = false;
}

void Session::DropSpectra()
{
    DropResults();
    // Each spectrum is replaced by an empty one, so HasSpectrum is false until a file is read.
    blue_ = std::make_unique<Spectrum>();
    red_ = std::make_unique<Spectrum>();
    current_ = std::make_unique<Spectrum>();
    redShift_ = 0;
    red_->SetShift(settings_.MergeShift);
}

ReadContext Session::ReaderContext()
{
    return ReadContext{[this](const std::string& text) { Show(text); }};
}

// Blue and red are kept; the labels go because they index the old peak list.
void Session::ReplaceCurrent()
{
    current_ = std::make_unique<Spectrum>();
    redShift_ = 0;
    labels_.clear();
}

void Session::Process(int width)
{
    ProcessSpectrum(*current_, Grid(), width);
    // Processing may rebuild the peak list, which the old labels index.
    labels_.clear();
}

void Session::AdoptGrid()
{
    const int count = current_->Count();
    if (count < 2)
        return;
    const double first = current_->WL[0];
    const double last = current_->WL[static_cast<size_t>(count) - 1];
    // A spectrum whose first and last wavelength coincide has no step; the grid stays.
    if (!Settings::ValidGrid(count, first, last))
        return;
    // E.g. 1024 points from 200 to 900 nm become SetGrid(200, 900, 1024); the listener hears only
    // when the grid really changes.
    settings_.SetGrid(first, last, count);
    Listener().GridAdopted();
}

void Session::SelectSpectrum(int n)
{
    current_->SelectFrame(n);
    Process(SmoothingWidth(FileFormat::AndorSif));
}

void Session::ApplyOptions()
{
    elements_.CreateIndex(settings_.SpectrumType);
    elements_.CreatePseudoSpectra(settings_);
}

const AtomicData* Session::Atoms()
{
    // Tried at most once: a failure is kept in atomsError_, so later calls return null without
    // reading the file again.
    if (!atoms_ && atomsError_.empty()) {
        try {
            atoms_ = std::make_shared<const AtomicData>(LoadAtomicData(atomicDataFile_));
        } catch (const Error& e) {
            atomsError_ = std::string("no atomic data: ") + e.what();
        }
    }
    return atoms_.get();
}

void Session::Analyse(bool quantify)
{
    // An empty spectrum returns without telling the listener.
    if (current_->Count() == 0)
        return;
    if (!current_->OtherXAxis().empty()) {
        // Pixel numbers or Raman shifts read as wavelengths would give lines that are not there.
        DropResults();
        Listener().AnalysisDone();
        return;
    }
    try {
        StopPoint();
        elements_.CreatePseudoSpectra(settings_, &current_->Mask);
        EngineParameters parameters;
        parameters.KnownOffset = knownOffset_;
        // patterns_ keeps ion line patterns between spectra.
        analysis_ = RunIdentification(*current_, elements_, settings_, blackMass_, parameters, &patterns_);
        analysis_.RedShift = redShift_;
        quantification_.reset();
        if (calibration_)
            calibrated_ = Predict(*calibration_, *current_, analysis_.Offset);
        StopPoint();
        if (quantify && settings_.Quantify) {
            if (const AtomicData* atoms = Atoms()) {
                quantification_ = Quantify(*current_, analysis_, *atoms, settings_, response_.get());
            } else {
                // An empty quantification that carries only the reason, so Quantified() is
                // non-null and can say why there are no amounts.
                quantification_.emplace();
                quantification_->Reason = atomsError_;
            }
        }
        StopPoint();
    } catch (const Cancelled&) {
        // Partial results are dropped before the Cancelled goes on; the spectrum keeps its points.
        DropResults();
        throw;
    }
    // Reached only after a full run, so a cancelled run leaves analysed_ false.
    analysed_ = true;
    labels_ = LabelPeaks(analysis_, current_->PeakList.size());
    Listener().AnalysisDone();
}

void Session::Reanalyse()
{
    Analyse();
    Listener().Redraw();
}

Element& Session::Own(const Element& e)
{
    const int n = e.Number();
    // The address check refuses an element of another table, even one with the same number.
    if (n < 1 || n > elements_.Count() || &elements_.ByNumber(n) != &e)
        throw std::invalid_argument(e.Name + " is not an element of this session");
    return elements_.ByNumber(n);
}

void Session::SetElementEnabled(const Element& e, bool on)
{
    Own(e).SetEnabled(on);
}

void Session::SetIonChecked(const Element& e, int ion, bool on)
{
    Element& own = Own(e);
    if (ion < 0 || ion >= own.IonCount())
        throw RangeError(own.Name + " has no ion " + std::to_string(ion));
    own.IonAt(ion).Checked = on;
}

double Session::ElementShare(const Element& e) const
{
    const ElementResult* r = analysis_.Find(e.Symbol());
    // Share is a fraction: 0.25 gives 25.
    return r ? 100 * r->Share : 0;
}

}  // namespace orvessa
