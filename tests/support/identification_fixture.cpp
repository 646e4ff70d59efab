/*
 * Builds fixtures for the identification tests. BuildIndex fills a TestDatabase's line index from
 * every line of every ion. MakePeak and MakeTable build measured peaks and a peak table.
 * GridSignal draws Gaussian lines on a TestGrid, and GridSpectrum turns such a signal into a
 * Spectrum whose intensity, background-free, peak and pseudo curves are all that same signal. The
 * usual order is to add elements before calling BuildIndex, and to call GridSignal before
 * GridSpectrum.
 */
#include "support/identification_fixture.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

void TestDatabase::BuildIndex()
{
    // Clearing first lets a second call rebuild the index instead of adding every line again.
    db.Index.Clear();
    for (const auto& e : db.Items)
        for (int i = 0; i < e->IonCount(); ++i) {
            const Ion& ion = e->IonAt(i);
            // Each entry holds the line's wavelength, its Intensity measure, the owning element
            // and the ion's position `i` in that element.
            for (int k = 0; k < ion.Count(); ++k)
                db.Index.Add(IndexedLine{ion.WL[static_cast<size_t>(k)],
                                         ion.Value(LineMeasure::Intensity)[static_cast<size_t>(k)], e.get(), i});
        }
    // stable_sort keeps element and then ion order among lines of equal wavelength, which
    // std::sort does not guarantee.
    std::stable_sort(db.Index.Items.begin(), db.Index.Items.end(),
                     [](const IndexedLine& a, const IndexedLine& b) { return a.WL < b.WL; });
}

AnalysisPeak MakePeak(double wl, double height, double tol)
{
    AnalysisPeak p;
    p.WL = wl;
    p.Int = height;
    p.Tol = tol;
    return p;
}

PeakTable MakeTable(double lo, double hi, std::vector<AnalysisPeak> peaks)
{
    PeakTable t;
    t.Range = {lo, hi};
    t.Tolerance = 0.15;
    for (const AnalysisPeak& p : peaks)
        t.MaxPeak = std::max(t.MaxPeak, p.Int);
    // The move comes after the loop, which still reads `peaks`.
    t.List = std::move(peaks);
    return t;
}

Vector GridSignal(const TestGrid& grid, const std::vector<std::pair<double, double>>& lines)
{
    // Each line drawn over the grid points within three line widths, rounded outward, as the
    // line profiles of the identification are.
    const double sigma = grid.settings.LineSigma;
    const WavelengthGrid& g = grid.points;
    Vector s(static_cast<size_t>(g.Dim), 0.0);
    for (const auto& [c, h] : lines) {
        // Example: Min 200, Step 0.01, sigma 0.075 and centre 201 give first = floor(77.5) = 77
        // and last = ceil(122.5) = 123. A line entirely off the grid gives first > last, so
        // nothing is drawn.
        const int first = std::max(0, static_cast<int>(std::floor((c - 3 * sigma - g.Min) / g.Step)));
        const int last = std::min(g.Dim - 1, static_cast<int>(std::ceil((c + 3 * sigma - g.Min) / g.Step)));
        for (int j = first; j <= last; ++j) {
            const double z = (g.WaveLength(j) - c) / sigma;
            // Overlapping lines add at each point.
            s[static_cast<size_t>(j)] += h * std::exp(-0.5 * z * z);
        }
    }
    return s;
}

std::unique_ptr<Spectrum> GridSpectrum(const TestGrid& grid, const Vector& signal,
                                       const std::vector<std::pair<double, double>>& peaks)
{
    auto sp = std::make_unique<Spectrum>();
    for (int j = 0; j < grid.Dim(); ++j)
        sp->LoadedWL.push_back(grid.WL(j));
    // WL equals LoadedWL, so the spectrum carries no wavelength shift.
    sp->WL = sp->LoadedWL;
    sp->Int = signal;
    sp->BackgroundFree = signal;
    sp->Peaks = signal;
    sp->Pseudo = signal;
    for (const auto& [wl, h] : peaks)
        sp->PeakList.push_back(Peak{wl, h});
    return sp;
}

}  // namespace orvessa
