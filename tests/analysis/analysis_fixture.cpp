/*
 * Provides test helpers that put a wavelength grid into the shared TestSettings, index a
 * hand-built line database, and draw Gaussian signals and spectra on that grid. GridScope copies
 * TestSettings when it is built and writes the copy back when it is destroyed, so each Set in
 * between changes the global record only while the scope lives. GridSignal and GridSpectrum read
 * TestSettings when called, so they draw on whatever grid is set at that moment.
 */
#include "analysis_fixture.h"

#include <algorithm>
#include <cmath>

// grid_ starts as a default Settings with only the line width, accuracy and spectrum type set
// before Set gives it a grid.
GridScope::GridScope(double minWl, double maxWl, int dim) : saved_(TestSettings)
{
    grid_.LineSigma = 0.075;
    grid_.MaxAccuracy = 3.0;
    grid_.SpectrumType = 0;
    Set(minWl, maxWl, dim);
}

GridScope::~GridScope()
{
    TestSettings = saved_;
}

void GridScope::Set(double minWl, double maxWl, int dim)
{
    grid_.SetGrid(minWl, maxWl, dim);
    // Rebuilds points_ from the new grid so that Index and WL convert against it rather than the
    // previous grid.
    points_ = WavelengthGrid::Of(grid_);
    TestSettings = grid_;
}

void TestDatabase::BuildIndex()
{
    db.Index.Clear();
    for (const auto& e : db.Items)
        for (int i = 0; i < e->IonCount(); ++i) {
            const Ion& ion = e->IonAt(i);
            for (int k = 0; k < ion.Count(); ++k)
                db.Index.Add(IndexedLine{ion.WL[static_cast<size_t>(k)], ion.Value(TestSettings.SpectrumType)[static_cast<size_t>(k)], e.get(), i});
        }
    std::stable_sort(db.Index.Items.begin(), db.Index.Items.end(),
                     [](const IndexedLine& a, const IndexedLine& b) { return a.WL < b.WL; });
}

Vector GridSignal(const std::vector<std::pair<double, double>>& lines)
{
    // Each line drawn over the grid points within three line widths, rounded outward, as the
    // line profiles of the identification are.
    const double sigma = TestSettings.LineSigma;
    const WavelengthGrid grid = WavelengthGrid::Of(TestSettings);
    Vector s(static_cast<size_t>(grid.Dim), 0.0);
    for (const auto& [c, h] : lines) {
        // Clamps first and last to the grid, and floor and ceil widen the span by up to one point
        // on each side. For example, a line at Min gives first = 0.
        const int first = std::max(0, static_cast<int>(std::floor((c - 3 * sigma - grid.Min) / grid.Step)));
        const int last = std::min(grid.Dim - 1, static_cast<int>(std::ceil((c + 3 * sigma - grid.Min) / grid.Step)));
        for (int j = first; j <= last; ++j) {
            const double z = (grid.WaveLength(j) - c) / sigma;
            // Overlapping lines add, so two lines at one centre give the sum of their heights.
            s[static_cast<size_t>(j)] += h * std::exp(-0.5 * z * z);
        }
    }
    return s;
}

std::unique_ptr<Spectrum> GridSpectrum(const Vector& signal, const std::vector<std::pair<double, double>>& peaks)
{
    auto sp = std::make_unique<Spectrum>();
    const WavelengthGrid grid = WavelengthGrid::Of(TestSettings);
    for (int j = 0; j < grid.Dim; ++j)
        sp->LoadedWL.push_back(grid.WaveLength(j));
    sp->WL = sp->LoadedWL;
    sp->Int = signal;
    sp->Filtered = signal;
    sp->Peaks = signal;
    sp->Pseudo = signal;
    for (const auto& [wl, h] : peaks)
        sp->PeakList.push_back(Peak{wl, h});
    return sp;
}
