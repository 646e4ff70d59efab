#pragma once
#include "readers/spectrum_reader.h"
#include "spectrum/spectrum.h"

#include <memory>
#include <string>
#include <vector>

class ElementTable;
class ElementAnalysis;
class Element;
class Ion;

// What the open-spectrum pipeline hands to the windows. Every method does nothing by default, so
// a listener implements only what it shows (the command line listens to almost nothing).
class PipelineListener {
public:
    virtual ~PipelineListener() = default;

    // The chart title of the opened spectrum.
    virtual void ChartTitle(const std::string& /*title*/) {}
    // The noise labels of a spectrometer pair, complete texts ("Blue 12", "Red 1.235E4").
    virtual void BlueNoise(const std::string& /*text*/) {}
    virtual void RedNoise(const std::string& /*text*/) {}
    // The grid of Options has just been replaced by the spectrum's; a visible settings dialog
    // refreshes its fields.
    virtual void GridAdopted() {}
    // An identification run has finished (before the peak owners are written); the results
    // window fills its summary and table from the engine.
    virtual void AnalysisDone(const ElementAnalysis& /*analysis*/) {}
    // Mean and spread of every enabled element's share over the frames of a multi-frame file,
    // in percent, one entry per label.
    virtual void FrameStatistics(const std::vector<std::string>& /*labels*/, const std::vector<double>& /*mean*/,
                                 const std::vector<double>& /*spread*/) {}
    // The chart should be refilled from the spectra.
    virtual void Redraw() {}
};

// The open-spectrum pipeline: reads a file, pairs and merges a spectrometer pair, processes the
// spectrum, adopts its grid, rebuilds the element data on it and runs the identification. It owns
// the three spectra and reaches the element table and the engine, which live elsewhere (in the
// application the periodic table window and the results window own them) and must outlive it.
// Everything runs on the calling thread; Options is that thread's record.
class SpectrumPipeline {
public:
    SpectrumPipeline(ElementTable& elements, ElementAnalysis& analysis, PipelineListener* listener = nullptr);
    ~SpectrumPipeline();
    SpectrumPipeline(const SpectrumPipeline&) = delete;
    SpectrumPipeline& operator=(const SpectrumPipeline&) = delete;

    // Never null. Spectrum2 carries Options.MergeShift; Spectrum12 is the current spectrum and is
    // replaced by a new object on every open of a single file and on every merge.
    std::unique_ptr<Spectrum> Spectrum1;
    std::unique_ptr<Spectrum> Spectrum2;
    std::unique_ptr<Spectrum> Spectrum12;

    // The black-mass switch passed to every identification run (the results window's check box).
    bool BlackMass = false;

    void SetListener(PipelineListener* listener) { listener_ = listener; }
    ElementTable& Elements() { return elements_; }
    ElementAnalysis& Analysis() { return analysis_; }

    // Opens a spectrum file: CSV table, Andor SIF, Andor ASC or a spectrometer pair, chosen by
    // the name. Messages go through ShowMessage; a read or conversion error of a loader ends the
    // call with its exception.
    void OpenSpectrum(const std::string& fname);

    // Options takes the current spectrum's first and last wavelength and point count as its grid.
    void AdoptGrid();
    // Merges Spectrum1 and Spectrum2 into a new Spectrum12 and processes it.
    void CombineSpectra();
    // Makes frame n the current intensity of Spectrum12 and processes it (smoothing width 41).
    void SelectSpectrum(int n);
    // The line index and the unmasked pseudo-spectra of all elements on the current grid.
    void ApplyOptions();
    // Masked pseudo-spectra, identification run and peak owners; nothing for an empty spectrum.
    void Analyse();
    // Analyse, then the chart is redrawn.
    void Reanalyse();
    // 100 x the share of the element in the last run; 0 when it has no result.
    double ElementShare(const Element& e) const;
    // Analyses every frame of a multi-frame spectrum and hands the share statistics on.
    void AnalyseFrames();

    // Whether the last OpenSpectrum ran the identification at least once.
    bool Analysed() const { return analysed_; }

    // The line each peak of Spectrum12's peak list was put down to by the last analysis (null for
    // none); empty until an analysis of the current peak list.
    const std::vector<const Ion*>& PeakLabels() const { return labels_; }

private:
    void ReplaceSpectrum12();
    void Process(int width);
    void OpenCSV(const std::string& fname);
    void OpenSingle(const std::string& fname);
    void OpenSIF(const std::string& fname);
    void OpenASC(const std::string& fname);
    void OpenText(const std::string& fname);
    void OpenPair(const std::string& fname);
    void MergePair(const std::string& title);
    ReadContext ReaderContext() const;

    ElementTable& elements_;
    ElementAnalysis& analysis_;
    PipelineListener* listener_;
    PipelineListener silent_;
    bool analysed_ = false;
    std::vector<const Ion*> labels_;

    PipelineListener& Listener() { return listener_ ? *listener_ : silent_; }
};

// The noise label number: the user's number format with thousands separators, 4 significant digits
// and no decimals; values from 10 000 on in exponent notation ("1.235E4").
std::string FormatNoise(double value);
