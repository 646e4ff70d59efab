#pragma once
// Hand-built elements, ions, spectra and peak tables for the identification tests.
#include "base/number_format.h"
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "engine/identification.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <memory>
#include <string>
#include <vector>

namespace orvessa {

// The settings of a test: a grid of `dim` points from minWl to maxWl, lines 0.075 nm wide, accuracy
// up to 3, intensities, the literal verdicts of the stages themselves.
class TestGrid {
public:
    TestGrid(double minWl, double maxWl, int dim)
    {
        settings.Verdicts = VerdictMode::Literal;
        Set(minWl, maxWl, dim);
    }

    // Changes the grid (also to grids the engine must refuse).
    void Set(double minWl, double maxWl, int dim)
    {
        settings.SetGrid(minWl, maxWl, dim);
        points = WavelengthGrid::Of(settings);
    }
    int Index(double wl) const { return points.WaveIndex(wl); }
    double WL(int i) const { return points.WaveLength(i); }
    int Dim() const { return settings.SpectrumDim; }

    Settings settings;
    WavelengthGrid points;
};

// Sets the user's decimal separator for one test.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) : saved_(UserNumberFormat())
    {
        UserNumberFormat().DecimalSeparator = separator;
    }
    ~SeparatorScope() { UserNumberFormat() = saved_; }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    NumberFormat saved_;
};

struct TestLine {
    double WL;
    double Value;
    double Accuracy = 1;
};

inline Ion* AddIon(Element& e, int number, bool checked, const std::vector<TestLine>& lines = {})
{
    auto ion = std::make_unique<Ion>();
    ion->Owner = &e;
    ion->Number = number;
    ion->Checked = checked;
    for (const TestLine& l : lines) {
        ion->WL.push_back(static_cast<float>(l.WL));
        ion->IntensityObserved.push_back(static_cast<float>(l.Value));
        ion->Aki.push_back(static_cast<float>(l.Value));
        ion->Strength.push_back(static_cast<float>(l.Value));
        ion->Accuracy.push_back(static_cast<float>(l.Accuracy));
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
    TestDatabase()
    {
        db.Items.clear();
        db.Index.Clear();
    }
    Element& Add(const std::string& symbol, int number = 1)
    {
        db.Items.push_back(MakeElement(symbol, number));
        return *db.Items.back();
    }
    // The line index of all lines, sorted by wavelength (stable in element and ion order).
    void BuildIndex();
    ElementTable db;
};

// A measured peak with its matching window.
AnalysisPeak MakePeak(double wl, double height, double tol = 0.15);
// A peak table over the data range lo .. hi with these peaks, the tolerance 0.15 and the highest
// peak as MaxPeak.
PeakTable MakeTable(double lo, double hi, std::vector<AnalysisPeak> peaks);

// The engine's literal stages end to end, without the verified phases.
inline Identification LiteralRun(const Spectrum& spectrum, const ElementTable& elements, const Settings& settings,
                                 bool blackMass)
{
    Identification a;
    if (ScoreCandidates(a, spectrum, elements, settings, blackMass, LiteralParameters{}))
        ExplainPeaks(a, spectrum, elements, settings);
    return a;
}

// A spectrum on the grid: Int, Peaks and Pseudo from the given signal, and the given peaks.
std::unique_ptr<Spectrum> GridSpectrum(const TestGrid& grid, const Vector& signal,
                                       const std::vector<std::pair<double, double>>& peaks);
// Gaussian lines (centre, height) of width LineSigma on the grid, within three widths.
Vector GridSignal(const TestGrid& grid, const std::vector<std::pair<double, double>>& lines);

}  // namespace orvessa
