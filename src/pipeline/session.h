#pragma once
#include "config/settings.h"
#include "elements/element_table.h"
#include "elements/periodic_table.h"
#include "engine/identification.h"
#include "quantification/calibration.h"
#include "quantification/quantification.h"
#include "quantification/spectrometer_response.h"
#include "readers/spectrum_formats.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"
#include "verified/pattern_memo.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace orvessa {

class IniFile;

// Mean and spread of every enabled element's share over the frames of a multi-frame file, in
// percent, one entry per label.
struct FrameStatistics {
    std::vector<std::string> Labels;
    std::vector<double> Mean;
    std::vector<double> Spread;
    int Frames = 0;  // the single frames the statistics are taken over
};

// The entries worth a bar: all of them when there are at most `few`, otherwise those whose mean or
// spread is above zero (the elements that carry signal in some frame), in their order.
FrameStatistics SignalCarrying(const FrameStatistics& statistics, size_t few);

// What a session tells the faces over it (windows, command line). Every method does nothing by
// default, so a listener implements only what it shows.
class SessionListener {
public:
    virtual ~SessionListener() = default;

    // A text for the user ("No spectrum found in ...", "NO DATABASE FOUND").
    virtual void Message(const std::string& /*text*/) {}
    // The chart title of the opened spectrum.
    virtual void ChartTitle(const std::string& /*title*/) {}
    // The noise labels of a spectrometer pair, complete texts ("Blue 12", "Red 1.235E4").
    virtual void BlueNoise(const std::string& /*text*/) {}
    virtual void RedNoise(const std::string& /*text*/) {}
    // The grid of the settings has just been replaced by the spectrum's.
    virtual void GridAdopted() {}
    // An identification run has finished: the results have changed.
    virtual void AnalysisDone() {}
    // How far the analysis of the frames of a multi-frame file is, 0 to 100 (100: done).
    virtual void Progress(int /*percent*/) {}
    virtual void FramesAnalysed(const FrameStatistics& /*statistics*/) {}
    // The chart should be refilled from the spectra.
    virtual void Redraw() {}
};

// How a session starts: the settings record read from the settings file, the folder of the line
// files and the element states (the settings file, only read; none: every element with lines).
struct SessionConfig {
    Settings StartSettings;
    std::string LineFileFolder;
    const IniFile* ElementStates = nullptr;
    // Line files loaded before (a complete database): their lines are copied instead of reading
    // LineFileFolder again, so sessions side by side load the files once.
    const ElementTable* LoadedLines = nullptr;
    // Atomic data loaded before, shared by sessions side by side; else the session reads
    // LineFileFolder's file of atomic data when it first quantifies.
    std::shared_ptr<const AtomicData> LoadedAtoms;
    // Calibration curves of standards: every analysis reads the sample's amounts off them.
    std::shared_ptr<const CalibrationModel> Calibration;
    // The spectrometer's sensitivity: the quantification divides every spectrum by it first.
    std::shared_ptr<const SpectrometerResponse> Response;
};

// One analyst's work: the settings record, the three spectra (blue and red spectrometer, current
// spectrum), the element table with its periodic layout, and the identification engine with its
// last results. It opens a file, pairs and merges a spectrometer pair, processes the spectrum,
// adopts its grid, rebuilds the element data on it and runs the identification, always in the same
// order, and tells its listener what changed. The windows and the command line drive it.
class Session {
public:
    explicit Session(const SessionConfig& config, SessionListener* listener = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void SetListener(SessionListener* listener) { listener_ = listener; }
    // Once `stop` is requested, the work in progress ends at its next step with Cancelled: the
    // results are dropped, and a file being opened leaves no spectrum. A spectrum whose analysis
    // stopped keeps its points. Requests are read from the thread that works.
    void SetStop(std::stop_token stop) { stop_ = std::move(stop); }

    // The settings record in use, and the values the settings dialog offers as defaults.
    const Settings& CurrentSettings() const { return settings_; }
    const Settings& DefaultSettings() const { return defaults_; }
    WavelengthGrid Grid() const { return WavelengthGrid::Of(settings_); }
    // Takes a new settings record over: the current spectrum's grid signal and mask, the line index
    // and the element spectra are rebuilt on its grid, then the spectrum is analysed again.
    void ApplySettings(const Settings& settings);
    // Back to the state right after start-up: its settings, no spectra, no results.
    void Restart();

    ElementTable& Elements() { return elements_; }
    const ElementTable& Elements() const { return elements_; }
    // The user's choice of the elements and ions that take part in the analysis, one element of
    // this session's table at a time. Neither runs the analysis (Reanalyse does), so that a change of
    // many elements runs it once. An element without ions stays disabled. An element of another
    // table raises std::invalid_argument, an ion the element does not have RangeError.
    void SetElementEnabled(const Element& e, bool on);
    void SetIonChecked(const Element& e, int ion, bool on);
    const PeriodicTable& Layout() const { return layout_; }
    // Whether every line file was found at start-up.
    bool DatabaseComplete() const { return databaseComplete_; }

    const Spectrum& Blue() const { return *blue_; }
    const Spectrum& Red() const { return *red_; }
    const Spectrum& Current() const { return *current_; }
    // Whether the current spectrum has the two points a spectrum needs (a file that could not be
    // read leaves none).
    bool HasSpectrum() const { return current_->Count() >= 2; }

    // Opens a spectrum file: CSV table, Andor SIF, Andor ASC, a spectrometer pair or a single
    // spectrometer file, chosen by the name. A read or conversion error ends the call with its
    // exception. The previous results are dropped first; an empty name, a folder, a device or a
    // pipe is then refused with FileError before anything else changes.
    void OpenSpectrum(const std::string& fileName);
    // Opens acquisitions held in memory (each one intensity per wavelength) as a CSV table of
    // these columns named `name` is opened. Raises std::invalid_argument for a column of another
    // length.
    void OpenArrays(const std::string& name, const Vector& wavelengths, const std::vector<Vector>& acquisitions);
    // Makes frame n the current intensity and processes it (the main smoothing width).
    void SelectSpectrum(int n);
    // The line index and the unmasked element spectra on the current grid.
    void ApplyOptions();
    // Masked element spectra, identification run and peak labels, and the quantification when the
    // settings ask for it (and `quantify` allows); nothing for an empty spectrum.
    void Analyse(bool quantify = true);
    // Analyse, then the chart is redrawn. Called when the enabled elements or ions change.
    void Reanalyse();

    // The black-mass switch passed to every identification run.
    bool BlackMass() const { return blackMass_; }
    void SetBlackMass(bool on) { blackMass_ = on; }
    // The spectrometer's sensitivity the quantification divides by (none: null), from the next analysis.
    void SetResponse(std::shared_ptr<const SpectrometerResponse> response) { response_ = std::move(response); }
    // The wavelength offset of the spectra to come when it is known (the points of one map): the
    // identification uses it instead of searching. None: searched for every spectrum.
    void SetKnownOffset(std::optional<double> offset) { knownOffset_ = offset; }

    const Identification& Analysis() const { return analysis_; }
    // Whether the last OpenSpectrum ran the identification at least once.
    bool Analysed() const { return analysed_; }
    // Why the spectrum on show is not analysed: its x axis is not a wavelength (the message names
    // the file and the axis); empty otherwise.
    std::string AxisRefusal() const;
    // The ion each peak of the current spectrum's peak list was put down to by the last analysis
    // (null for none); empty until an analysis of the current peak list.
    const std::vector<const Ion*>& PeakLabels() const { return labels_; }
    // 100 x the share of the element in the last run; 0 when it has no result.
    double ElementShare(const Element& e) const;
    // The quantification of the last analysis, or null when none was asked for.
    const Quantification* Quantified() const { return quantification_ ? &*quantification_ : nullptr; }
    // The amounts read off the calibration curves by the last analysis, or null without curves.
    const std::vector<CalibratedAmount>* Calibrated() const { return calibration_ ? &calibrated_ : nullptr; }

private:
    SessionListener& Listener() { return listener_ ? *listener_ : silent_; }
    void Show(const std::string& text) { Listener().Message(text); }
    ReadContext ReaderContext();
    // The element of this session's table that `e` is.
    Element& Own(const Element& e);

    void ReplaceCurrent();
    // A new current spectrum read from the file; the format read.
    FileFormat ReadCurrent(const std::string& fileName);
    void Process(int width);
    void AdoptGrid();
    void OpenTable(const std::string& fileName);
    void OpenSingle(const std::string& fileName, FileFormat format);
    void OpenSif(const std::string& fileName);
    void OpenAscii(const std::string& fileName);
    void OpenText(const std::string& fileName);
    void OpenPair(const std::string& fileName);
    void MergePair(const std::string& title);
    void AlignRedSpectrometer();
    void AnalyseFrames();
    // Raises Cancelled once a stop is requested.
    void StopPoint() const;
    void DropResults();
    void DropSpectra();
    // The atomic data, read on first use; null (with `atomsError_` saying why) when it cannot be.
    const AtomicData* Atoms();

    Settings settings_;
    Settings defaults_;
    Settings startSettings_;
    ElementTable elements_;
    PatternMemo patterns_;  // the ions' line patterns, kept from one spectrum to the next
    PeriodicTable layout_;
    bool databaseComplete_ = false;
    Identification analysis_;
    std::optional<Quantification> quantification_;
    std::string atomicDataFile_;
    std::shared_ptr<const AtomicData> atoms_;
    std::shared_ptr<const CalibrationModel> calibration_;
    std::shared_ptr<const SpectrometerResponse> response_;
    std::vector<CalibratedAmount> calibrated_;
    std::string atomsError_;
    std::unique_ptr<Spectrum> blue_;
    std::unique_ptr<Spectrum> red_;
    std::unique_ptr<Spectrum> current_;
    std::vector<const Ion*> labels_;
    bool blackMass_ = false;
    std::optional<double> knownOffset_;
    double redShift_ = 0;  // added to the red spectrometer of the pair now open, besides the merge shift
    bool analysed_ = false;
    SessionListener* listener_;
    SessionListener silent_;
    std::stop_token stop_;
};

// The noise label number: the user's number format with thousands separators, 4 significant digits
// and no decimals; values from 10 000 on in exponent notation ("1.235E4").
std::string FormatNoise(double value);

}  // namespace orvessa
