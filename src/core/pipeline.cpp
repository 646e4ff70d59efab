/*
 * Loads a spectrum file into the pipeline, processes it and runs the element analysis, reporting
 * to the listener at each stage. OpenSpectrum picks a loader from the file name. Each loader fills
 * Spectrum12, which may be loaded directly or merged from Spectrum1 and Spectrum2 (the two
 * spectrometers of a pair). It then copies Spectrum12's wavelength grid into Options, runs filter,
 * peak list, pseudo spectrum and mask, and rebuilds the element index before analysing.
 * analysis_.Source may point at Spectrum12, so each place that replaces or destroys Spectrum12
 * clears that pointer first.
 */
#include "core/pipeline.h"

#include "analysis/element_analysis.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/spectrum_files.h"
#include "elements/element.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Smoothing width of the main chain; ASC files take the narrow one.
constexpr int kWidth = 41;
constexpr int kAscWidth = 5;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool HasExtension(const std::string& fname, const char* ext)
{
    // extension() keeps the dot and is lowered here, so "a.CSV" matches ".csv"; ext must be passed
    // lower case with its dot.
    return Lower(std::filesystem::path(fname).extension().string()) == ext;
}

bool Contains(const std::string& fname, const char* key)
{
    return Lower(fname).find(key) != std::string::npos;
}

bool FileExists(const std::string& fname)
{
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return std::filesystem::is_regular_file(fname, ec);
}

std::string NameWithoutFolder(const std::string& fname)
{
    return std::filesystem::path(fname).filename().string();
}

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
    if (analysis_.Source == Spectrum12.get())
        analysis_.Source = nullptr;
    Spectrum12 = std::make_unique<Spectrum>();
}

void SpectrumPipeline::Process(int width)
{
    Spectrum12->Filter(width);
    Spectrum12->CreatePeakList();
    Spectrum12->CreatePseudo();
    Spectrum12->CreateMask();
}

void SpectrumPipeline::OpenSpectrum(const std::string& fname)
{
    // Cleared before loading, so a load that returns early or throws leaves the pipeline marked
    // unanalysed.
    analysed_ = false;
    // The order decides mixed cases: "x_spectrometer_1.csv" is not a single file and goes to
    // OpenPair, while a .sif or .asc goes to its own loader even with a key. Every other name,
    // with or without a key, ends in OpenPair.
    if (IsSingleFile(fname) && HasExtension(fname, ".csv"))
        OpenCSV(fname);
    else if (HasExtension(fname, ".sif"))
        OpenSIF(fname);
    else if (HasExtension(fname, ".asc"))
        OpenASC(fname);
    else
        OpenPair(fname);
}

void SpectrumPipeline::OpenCSV(const std::string& fname)
{
    Spectrum1->Clear();
    Spectrum2->Clear();
    ReplaceSpectrum12();
    Spectrum12->LoadCSV(fname);
    // Fewer than two points give no grid; the fresh, almost empty Spectrum12 stays and nothing is
    // processed or analysed.
    if (Spectrum12->GetCount() < 2) {
        ShowMessage("No spectrum found in " + NameWithoutFolder(fname));
        return;
    }
    Listener().ChartTitle(NameWithoutFolder(fname));
    AdoptGrid();
    Process(kWidth);
    ApplyOptions();
    Reanalyse();
}

void SpectrumPipeline::OpenSIF(const std::string& fname)
{
    ReplaceSpectrum12();
    Spectrum12->AndorLoadSIF(fname);
    // The title is the stem, a dot and the point count, e.g. "run.sif" with 1024 points gives
    // "run.1024".
    Listener().ChartTitle(std::filesystem::path(fname).stem().string() + "." + std::to_string(Spectrum12->GetCount()));
    AdoptGrid();
    ApplyOptions();
    // No Process call here: AnalyseFrames runs SelectSpectrum, and with it Process, for each
    // frame.
    AnalyseFrames();
    Listener().Redraw();
}

void SpectrumPipeline::OpenASC(const std::string& fname)
{
    Listener().ChartTitle(NameWithoutFolder(fname));
    ReplaceSpectrum12();
    Spectrum12->AndorLoad(fname);
    AdoptGrid();
    Process(kAscWidth);
    ApplyOptions();
    Reanalyse();
}

void SpectrumPipeline::OpenPair(const std::string& fname)
{
    Spectrum1->Clear();
    Spectrum2->Clear();
    // Only cleared, not replaced: CombineSpectra below builds the new Spectrum12.
    Spectrum12->Clear();

    // A key anywhere in the name pairs the file, also at the very start of a relative name.
    std::string name = fname;
    if (Contains(fname, "spectrometer_1")) {
        Spectrum1->Load(fname);
        // The key is swapped case-insensitively and written in lower case, e.g.
        // "a/Spectrometer_1.txt" gives "a/spectrometer_2.txt"; the chart title later shows this
        // partner name.
        name = PartnerFileName(fname);
        if (FileExists(name))
            Spectrum2->Load(name);
    } else if (Contains(fname, "spectrometer_2")) {
        Spectrum2->Load(fname);
        name = PartnerFileName(fname);
        if (FileExists(name))
            Spectrum1->Load(name);
    } else {
        ShowMessage("\"spectrometer\" not found. Using :" + name);
        if (FileExists(name))
            Spectrum1->Load(name);
    }

    // The labels keep the last noise of a spectrometer whose file is missing: Filter leaves an
    // empty spectrum's SigmaIter alone.
    Spectrum1->Filter(kWidth);
    Listener().BlueNoise("Blue " + FormatNoise(Spectrum1->SigmaIter));
    Spectrum2->Filter(kWidth);
    Listener().RedNoise("Red " + FormatNoise(Spectrum2->SigmaIter));
    Listener().ChartTitle(name);
    CombineSpectra();
    ApplyOptions();
    Reanalyse();
}

void SpectrumPipeline::AdoptGrid()
{
    // Copies the spectrum's own grid into Options, e.g. 1024 points from 200 to 1000 set
    // MinWaveLength 200, MaxWaveLength 1000 and SpectrumDim 1024.
    const int count = Spectrum12->GetCount();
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
    Options.UpdateStep();
    Listener().GridAdopted();
}

void SpectrumPipeline::CombineSpectra()
{
    // Cleared before reset, because reset destroys the spectrum the engine may still point at.
    if (analysis_.Source == Spectrum12.get())
        analysis_.Source = nullptr;
    Spectrum12.reset();
    // Reapplied because Options.MergeShift may have changed since construction; the combined
    // result then gets the overall Options.Shift.
    Spectrum2->SetShift(Options.MergeShift);
    Spectrum12 = Spectrum1->Combine(*Spectrum2);
    Spectrum12->SetShift(Options.Shift);
    // The grid is adopted before CreatePseudo, so Pseudo is resampled onto this spectrum's grid.
    // No Filter runs on the result; OpenPair filters both inputs before combining.
    AdoptGrid();
    Spectrum12->CreatePeakList();
    Spectrum12->CreatePseudo();
    Spectrum12->CreateMask();
}

void SpectrumPipeline::SelectSpectrum(int n)
{
    // SetSpectrum empties the derived vectors and copies frame n into Int; an out-of-range n
    // leaves Int empty before Process runs.
    Spectrum12->SetSpectrum(n);
    Process(kWidth);
}

void SpectrumPipeline::ApplyOptions()
{
    elements_.CreateIndex();
    // Pseudo spectra are built here without a mask; Analyse rebuilds them with Spectrum12's mask
    // just before each run.
    elements_.CreatePseudoSpectra(nullptr);
}

void SpectrumPipeline::Analyse()
{
    // An empty spectrum skips the run entirely: analysed_ keeps its value and the listener hears
    // nothing, though Reanalyse still redraws.
    if (Spectrum12->GetCount() == 0)
        return;
    elements_.CreatePseudoSpectra(&Spectrum12->Mask);
    analysis_.Run(Spectrum12.get(), &elements_, BlackMass);
    analysed_ = true;
    Listener().AnalysisDone(analysis_);
    analysis_.LabelPeaks();
}

void SpectrumPipeline::Reanalyse()
{
    Analyse();
    Listener().Redraw();
}

double SpectrumPipeline::ElementShare(const Element& e) const
{
    const ElementResult* r = analysis_.Find(e.Symbol());
    // Share becomes a percentage, e.g. 0.25 gives 25; an element absent from the result counts as
    // 0.
    return r ? 100 * r->Share : 0;
}

void SpectrumPipeline::AnalyseFrames()
{
    const std::vector<Element*> enabled = elements_.GetEnabledElements();
    if (enabled.empty())
        return;
    const int rows = Spectrum12->SpectrumCount();
    const size_t cols = enabled.size();
    // One row per frame (row 0 the mean), one column per enabled element, all starting at zero.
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
    if (frames < 1)
        return;
    std::vector<std::string> labels;
    std::vector<double> mean(cols, 0.0), spread(cols, 0.0);
    for (size_t i = 0; i < cols; ++i) {
        labels.push_back(enabled[i]->Symbol());
        double sum = 0;
        for (int r = 1; r <= frames; ++r)
            sum += share[static_cast<size_t>(r)][i];
        // The mean runs over rows 1 to frames only, so the mean frame in row 0 is not counted
        // twice.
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
        // The sample standard deviation divides by frames - 1, e.g. shares 10 and 14 give mean 12,
        // squares 4 + 4 = 8 and spread √8 ≈ 2.83.
        spread[i] = std::sqrt(squares / (frames - 1));
    }
    Listener().FrameStatistics(labels, mean, spread);
}
