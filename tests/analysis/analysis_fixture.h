#pragma once
// Hand-built elements, ions, spectra and engine state for the identification tests.
#include "analysis/element_analysis.h"
#include "base/number_format.h"
#include "config/settings.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"
#include "elements/element.h"
#include "elements/element_table.h"

#include <memory>
#include <string>
#include <vector>

// The settings the tests run the engine with; GridScope sets its grid.
inline Settings TestSettings;

// Access to the engine's single stages, run with TestSettings.
struct ElementAnalysisProbe {
    ElementAnalysis& engine;
    struct Engine {
        ElementAnalysis& e;
        ElementAnalysis* operator->() const
        {
            e.settings_ = TestSettings;
            e.grid_ = WavelengthGrid::Of(TestSettings);
            return &e;
        }
    };
    Engine a{engine};

    bool InRange(double wl) const { return a->InRange(wl); }
    int NearestPeak(double x) const { return a->NearestPeak(x); }
    void FindDataRange() { a->FindDataRange(); }
    void CollectPeaks() { a->CollectPeaks(); }
    void CreateResults(const ElementTable& e) { a->CreateResults(e); }
    void CollectLines(ElementResult& r) const { a->CollectLines(r); }
    void EstimateOffset() { a->EstimateOffset(); }
    double OffsetScore(const std::vector<double>& lines, double x) const { return a->OffsetScore(lines, x); }
    void MatchLines(ElementResult& r) const { a->MatchLines(r); }
    bool SelfReversed(double x, double& h) const { return a->SelfReversed(x, h); }
    double CoveredFraction(double lo, double hi, double minInt) const { return a->CoveredFraction(lo, hi, minInt); }
    void Score(ElementResult& r) const { a->Score(r); }
    static ElementStatus Verdict(double confidence, int found, int expected, bool tested)
    {
        return ElementAnalysis::Verdict(confidence, found, expected, tested);
    }
    void SortResults() { a->SortResults(); }
    Vector IonModel(const Ion& ion) const { return a->IonModel(ion); }
    void FitModels() { a->FitModels(); }
    void Attribute(const ElementTable& e) { a->Attribute(e); }
    void AddSignal(ElementResult& r, int index, double weight) const { a->AddSignal(r, index, weight); }
    double MaxLineValue(const Ion& ion) { return a->MaxLineValue(ion); }
    std::string Candidates(const ElementTable& e, double x) { return a->Candidates(e, x); }
};

// Sets the common grid for one test and restores the settings afterwards. Tests convert between
// wavelengths and grid points through it rather than through the global settings record.
class GridScope {
public:
    GridScope(double minWl, double maxWl, int dim);
    ~GridScope();
    GridScope(const GridScope&) = delete;
    GridScope& operator=(const GridScope&) = delete;

    // Changes the grid of the settings record (also to grids the engine must refuse).
    void Set(double minWl, double maxWl, int dim);
    int Index(double wl) const { return points_.WaveIndex(wl); }
    double WL(int i) const { return points_.WaveLength(i); }
    int Dim() const { return grid_.SpectrumDim; }

private:
    Settings saved_;
    Settings grid_;
    WavelengthGrid points_;
};

// Sets the user's decimal separator for one test.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) : saved_(UserNumberFormat()) { UserNumberFormat().DecimalSeparator = separator; }
    ~SeparatorScope() { UserNumberFormat() = saved_; }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    NumberFormat saved_;
};

struct TestLine {
    double wl;
    double value;
    double accuracy = 1;
};

inline Ion* AddIon(Element& e, int number, bool checked, const std::vector<TestLine>& lines = {})
{
    auto ion = std::make_unique<Ion>();
    ion->Owner = &e;
    ion->Number = number;
    ion->Checked = checked;
    for (const TestLine& l : lines) {
        ion->WL.push_back(static_cast<float>(l.wl));
        ion->IntensityObserved.push_back(static_cast<float>(l.value));
        ion->Aki.push_back(static_cast<float>(l.value));
        ion->Strength.push_back(static_cast<float>(l.value));
        ion->Accuracy.push_back(static_cast<float>(l.accuracy));
    }
    e.Ions.push_back(std::move(ion));
    return e.Ions.back().get();
}

inline std::unique_ptr<Element> MakeElement(const std::string& symbol, int number = 1)
{
    auto e = std::make_unique<Element>();
    e->SetSymbol(symbol);
    e->SetNumber(number);
    e->Name = symbol;
    return e;
}

// An element table holding only the given elements (the compiled-in ones are dropped).
class TestDatabase {
public:
    TestDatabase() { db.Items.clear(); db.Index.Clear(); }
    Element& Add(const std::string& symbol, int number = 1)
    {
        db.Items.push_back(MakeElement(symbol, number));
        return *db.Items.back();
    }
    // The line index of all lines, sorted by wavelength (stable in element and ion order).
    void BuildIndex();
    ElementTable db;
};

// A spectrum on the common grid: Int, Peaks and Pseudo from the given signal, and the given peaks.
std::unique_ptr<Spectrum> GridSpectrum(const Vector& signal, const std::vector<std::pair<double, double>>& peaks);
// Gaussian lines (centre, height) of width LineSigma on the common grid, within three widths.
Vector GridSignal(const std::vector<std::pair<double, double>>& lines);
