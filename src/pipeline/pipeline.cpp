/*
 * Opens a spectrum file by its name and runs it through the chain. A single file is read straight
 * into Spectrum12, while a spectrometer pair is read into Spectrum1 and Spectrum2 and merged. Each
 * path then adopts the spectrum's grid into Options, processes the spectrum, rebuilds the element
 * data with ApplyOptions and runs the identification. Before Spectrum12 is replaced,
 * analysis_.Source is cleared if it points at the old object, so the engine never keeps a pointer
 * to a destroyed spectrum. labels_ is dropped whenever the peak list changes and is refilled only
 * by Analyse.
 */
#include "pipeline/pipeline.h"

#include "analysis/element_analysis.h"
#include "base/errors.h"
#include "base/file_names.h"
#include "base/messages.h"
#include "config/settings.h"
#include "elements/element.h"
#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/merge.h"
#include "processing/peaks.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_files.h"

#include <cmath>
#include <filesystem>

namespace {

// Smoothing width of the main chain; ASC files take the narrow one.
constexpr int kWidth = 41;
// Only OpenASC uses this width; every other path, including SelectSpectrum and MergePair, smooths
// with kWidth.
constexpr int kAscWidth = 5;

}  // namespace

SpectrumPipeline::SpectrumPipeline(ElementTable& elements, ElementAnalysis& analysis,
                                             PipelineListener* listener)
    : Spectrum1(std::make_unique<Spectrum>()),
      Spectrum2(std::make_unique<Spectrum>()),
      Spectrum12(std::make_unique<Spectrum>()),
      elements_(elements),
      analysis_(analysis),
      listener_(listener)
{
    // CombineSpectra sets this shift again from the current Options before each merge, so a later
    // change of MergeShift still takes effect.
    Spectrum2->SetShift(Options.MergeShift);
}

SpectrumPipeline::~SpectrumPipeline()
{
    // The engine keeps a reference to the spectrum of its last run; it must not outlive it.
    if (analysis_.Source == Spectrum12.get())
        analysis_.Source = nullptr;
}

void SpectrumPipeline::ReplaceSpectrum12()
{
    // Detach the engine first, because the assignment below destroys the spectrum it may point at;
    // the labels refer to that spectrum's peak list.
    if (analysis_.Source == Spectrum12.get())
        analysis_.Source = nullptr;
    Spectrum12 = std::make_unique<Spectrum>();
    labels_.clear();
}

void SpectrumPipeline::Process(int width)
{
    // Order matters: the peak list is built from the smoothed intensity, and the pseudo-spectrum
    // and mask follow from it, so the labels of the previous peak list no longer apply.
    Filter(*Spectrum12, width);
    CreatePeakList(*Spectrum12);
    CreatePseudo(*Spectrum12);
    CreateMask(*Spectrum12);
    labels_.clear();
}

void SpectrumPipeline::OpenSpectrum(const std::string& fname)
{
    // Reset so that Analysed() reports only runs made for this file; names of no listed format go
    // to IsSingleFile, which chooses between a text file and a pair.
    analysed_ = false;
    labels_.clear();
    switch (FormatByName(fname)) {
    case FileFormat::CsvTable: OpenCSV(fname); break;
    case FileFormat::AndorSif: OpenSIF(fname); break;
    case FileFormat::AndorAscii: OpenASC(fname); break;
    default: IsSingleFile(fname) ? OpenText(fname) : OpenPair(fname); break;
    }
}

void SpectrumPipeline::OpenCSV(const std::string& fname)
{
    Spectrum1->Clear();
    Spectrum2->Clear();
    ReplaceSpectrum12();
    ReadSpectrumFile(fname, *Spectrum12, ReaderContext());
    // With fewer than two points there is no grid to adopt, so the open stops after the message:
    // the spectrum stays read but unprocessed and unanalysed.
    if (Spectrum12->Count() < 2) {
        ShowMessage("No spectrum found in " + NameWithoutFolder(fname));
        return;
    }
    OpenSingle(fname);
}

void SpectrumPipeline::OpenSingle(const std::string& fname)
{
    Listener().ChartTitle(NameWithoutFolder(fname));
    AdoptGrid();
    Process(kWidth);
    ApplyOptions();
    Reanalyse();
}

void SpectrumPipeline::OpenSIF(const std::string& fname)
{
    ReplaceSpectrum12();
    ReadSpectrumFile(fname, *Spectrum12, ReaderContext());
    // The title is the file's stem joined to Count(); for example, "run.sif" with a count of 1024
    // gives "run.1024".
    Listener().ChartTitle(std::filesystem::path(fname).stem().string() + "." + std::to_string(Spectrum12->Count()));
    AdoptGrid();
    ApplyOptions();
    // Process is skipped here because AnalyseFrames processes every frame through SelectSpectrum;
    // the chart is redrawn once, after all frames.
    AnalyseFrames();
    Listener().Redraw();
}

void SpectrumPipeline::OpenASC(const std::string& fname)
{
    // The title is set before the read, so it is already in place if the read throws.
    Listener().ChartTitle(NameWithoutFolder(fname));
    ReplaceSpectrum12();
    ReadSpectrumFile(fname, *Spectrum12, ReaderContext());
    AdoptGrid();
    Process(kAscWidth);
    ApplyOptions();
    Reanalyse();
}

void SpectrumPipeline::OpenText(const std::string& fname)
{
    Spectrum1->Clear();
    Spectrum2->Clear();
    Spectrum12->Clear();
    labels_.clear();
    const std::string notFound = "\"spectrometer\" not found. Using :" + fname;
    // A name that is no regular file is not read, and the call falls through to the message and a
    // merge of the two emptied spectrometers.
    if (IsRegularFile(fname)) {
        FileFormat format;
        try {
            format = ReadSpectrumFile(fname, *Spectrum1, ReaderContext());
        } catch (const ConvertError&) {
            // The missing-key message is shown before the conversion error leaves the call.
            ShowMessage(notFound);
            throw;
        }
        // Plain two-column text is a spectrum of its own, opened as a table is; any other text
        // file without a spectrometer key is the first spectrometer alone.
        if (format == FileFormat::TwoColumnText) {
            ReplaceSpectrum12();
            // The spectrum moves to Spectrum12 and Spectrum1 is cleared, so it does not also count
            // as a first spectrometer.
            Spectrum12->Assign(*Spectrum1);
            Spectrum12->FileName = Spectrum1->FileName;
            Spectrum1->Clear();
            OpenSingle(fname);
            return;
        }
    }
    ShowMessage(notFound);
    MergePair(fname);
}

void SpectrumPipeline::OpenPair(const std::string& fname)
{
    Spectrum1->Clear();
    Spectrum2->Clear();
    Spectrum12->Clear();
    labels_.clear();
    // The returned name is the partner file's, and it becomes the chart title.
    const std::string partner = ReadSpectrometerPair(fname, *Spectrum1, *Spectrum2, ReaderContext());
    MergePair(partner);
}

void SpectrumPipeline::MergePair(const std::string& title)
{
    // The labels keep the last noise of a spectrometer whose file is missing: Filter leaves an
    // empty spectrum's SigmaIter alone.
    Filter(*Spectrum1, kWidth);
    Listener().BlueNoise("Blue " + FormatNoise(Spectrum1->SigmaIter));
    Filter(*Spectrum2, kWidth);
    Listener().RedNoise("Red " + FormatNoise(Spectrum2->SigmaIter));
    Listener().ChartTitle(title);
    CombineSpectra();
    ApplyOptions();
    Reanalyse();
}

ReadContext SpectrumPipeline::ReaderContext() const
{
    // Every reader message goes to ShowMessage.
    return ReadContext{[](const std::string& text) { ShowMessage(text); }};
}

void SpectrumPipeline::AdoptGrid()
{
    const int count = Spectrum12->Count();
    // Fewer than two points give no first and last wavelength, so the grid stays as it is.
    if (count < 2)
        return;
    const double first = Spectrum12->WL[0];
    const double last = Spectrum12->WL[static_cast<size_t>(count) - 1];
    // A spectrum whose first and last wavelength coincide has no step; the grid stays.
    if (!Settings::ValidGrid(count, first, last))
        return;
    Options.MinWaveLength = first;
    Options.MaxWaveLength = last;
    Options.SpectrumDim = count;
    // The step is recomputed from the new limits and count before the listener is told.
    Options.UpdateStep();
    Listener().GridAdopted();
}

void SpectrumPipeline::CombineSpectra()
{
    if (analysis_.Source == Spectrum12.get())
        analysis_.Source = nullptr;
    // The old spectrum is destroyed before the new one is built. Spectrum2 takes its merge shift
    // before Combine, and the merged result takes Options.Shift after it.
    Spectrum12.reset();
    labels_.clear();
    Spectrum2->SetShift(Options.MergeShift);
    Spectrum12 = Combine(*Spectrum1, *Spectrum2);
    Spectrum12->SetShift(Options.Shift);
    AdoptGrid();
    CreatePeakList(*Spectrum12);
    CreatePseudo(*Spectrum12);
    CreateMask(*Spectrum12);
}

void SpectrumPipeline::SelectSpectrum(int n)
{
    Spectrum12->SelectFrame(n);
    // A frame is always reprocessed with kWidth, whatever format it came from.
    Process(kWidth);
}

void SpectrumPipeline::ApplyOptions()
{
    elements_.CreateIndex();
    // A null mask gives unmasked pseudo-spectra; Analyse rebuilds them with the spectrum's mask.
    elements_.CreatePseudoSpectra(nullptr);
}

void SpectrumPipeline::Analyse()
{
    // For an empty spectrum nothing runs: analysed_, the listener and labels_ are left untouched.
    if (Spectrum12->Count() == 0)
        return;
    elements_.CreatePseudoSpectra(&Spectrum12->Mask);
    analysis_.Run(Spectrum12.get(), &elements_, BlackMass);
    analysed_ = true;
    // The listener is called before the peak owners are written, as PipelineListener documents.
    Listener().AnalysisDone(analysis_);
    labels_ = analysis_.LabelPeaks();
}

void SpectrumPipeline::Reanalyse()
{
    Analyse();
    Listener().Redraw();
}

double SpectrumPipeline::ElementShare(const Element& e) const
{
    const ElementResult* r = analysis_.Find(e.Symbol());
    // The share is a fraction, scaled to percent; for example, 0.125 gives 12.5.
    return r ? 100 * r->Share : 0;
}

void SpectrumPipeline::AnalyseFrames()
{
    const std::vector<Element*> enabled = elements_.GetEnabledElements();
    if (enabled.empty())
        return;
    const int rows = Spectrum12->FrameCount();
    const size_t cols = enabled.size();
    std::vector<std::vector<double>> share(static_cast<size_t>(rows), std::vector<double>(cols, 0.0));
    // From the last frame down to row 0, the mean, which is so the current spectrum afterwards.
    for (int r = rows - 1; r >= 0; --r) {
        SelectSpectrum(r);
        Analyse();
        for (size_t i = 0; i < cols; ++i)
            share[static_cast<size_t>(r)][i] = ElementShare(*enabled[i]);
    }
    // Row 0 is the mean of all frames; the single frames follow it. A file without frames (one
    // that could not be read) has no statistics to show.
    const int frames = rows - 1;
    // Zero or one rows leave no single frames to summarise.
    if (frames < 1)
        return;
    std::vector<std::string> labels;
    std::vector<double> mean(cols, 0.0), spread(cols, 0.0);
    for (size_t i = 0; i < cols; ++i) {
        labels.push_back(enabled[i]->Symbol());
        double sum = 0;
        for (int r = 1; r <= frames; ++r)
            sum += share[static_cast<size_t>(r)][i];
        // Only rows 1 to frames enter the mean; row 0, itself the mean, is left out.
        mean[i] = sum / frames;
        if (frames == 1) {
            spread[i] = mean[i];  // a single frame shows its value as its spread
            continue;
        }
        double squares = 0;
        for (int r = 1; r <= frames; ++r) {
            const double d = share[static_cast<size_t>(r)][i] - mean[i];
            squares += d * d;
        }
        // This is the sample standard deviation, with n - 1. For example, shares of 10, 12 and 14
        // give a mean of 12, squares of 8 and a spread of sqrt(8 / 2) = 2.
        spread[i] = std::sqrt(squares / (frames - 1));
    }
    Listener().FrameStatistics(labels, mean, spread);
}
