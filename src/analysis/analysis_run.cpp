#include "analysis/element_analysis.h"

#include "spectrum/spectrum.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

ElementAnalysis::ElementAnalysis() = default;
ElementAnalysis::~ElementAnalysis() = default;

void ElementAnalysis::Clear()
{
    Results.clear();
    Unassigned.clear();
    IonMax.clear();
    Peaks.clear();
    y.clear();
    Fitted.clear();
}

void ElementAnalysis::Run(Spectrum* ASpectrum, ElementTable* Elements, const Settings& settings, bool ABlackMass)
{
    Clear();
    settings_ = settings;
    grid_ = WavelengthGrid::Of(settings);
    Source = ASpectrum;
    BlackMass = ABlackMass;
    Defaulted = false;
    Offset = 0;
    Chance = 0;
    Accounted = 0;
    Tolerance = 2 * settings_.LineSigma;

    // Unsuitable input leaves no peaks and no results. An intensity shorter than the wavelengths
    // or a grid without points or without width would leave the range scan and the grid
    // look-ups without data.
    if (Source == nullptr || Elements == nullptr)
        return;
    const int n = Source->Count();
    if (n < 3 || Source->Int.size() < static_cast<size_t>(n))
        return;
    if (!Settings::ValidGrid(settings_.SpectrumDim, settings_.MinWaveLength, settings_.MaxWaveLength) ||
        Source->Pseudo.size() != static_cast<size_t>(settings_.SpectrumDim))
        return;

    FindDataRange();
    CollectPeaks();
    if (Peaks.empty())
        return;
    CreateResults(*Elements);
    for (auto& r : Results)
        CollectLines(*r);
    EstimateOffset();
    ComputeChance();
    for (auto& r : Results)
        Score(*r);
    FitModels();
    Attribute(*Elements);
    SortResults();
}

double ElementAnalysis::PeakTolerance(double wl) const
{
    const double step = Source != nullptr ? Source->StepAt(wl) : 0.0;
    return std::max(Tolerance, 1.5 * step);
}

int ElementAnalysis::NearestPeak(double x) const
{
    // The first peak not below x, then its lower neighbour when that one is strictly nearer.
    if (Peaks.empty())
        return -1;
    int lo = 0;
    int hi = static_cast<int>(Peaks.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x > Peaks[static_cast<size_t>(mid)].WL)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= 1 && std::abs(x - Peaks[static_cast<size_t>(lo)].WL) > std::abs(x - Peaks[static_cast<size_t>(lo) - 1].WL))
        return lo - 1;
    return lo;
}

void ElementAnalysis::FindDataRange()
{
    // The range where the instrument delivered data: leading and trailing exact zeros are empty.
    const Vector& wl = Source->WL;
    const Vector& in = Source->Int;
    const int n = Source->Count();
    int i = 0;
    while (i < n - 1 && in[static_cast<size_t>(i)] == 0)
        ++i;
    DataMin = std::max(wl[static_cast<size_t>(i)], settings_.MinWaveLength);
    i = n - 1;
    while (i > 0 && in[static_cast<size_t>(i)] == 0)
        --i;
    DataMax = std::min(wl[static_cast<size_t>(i)], settings_.MaxWaveLength);
}

void ElementAnalysis::CollectPeaks()
{
    MaxPeak = 0;
    const PeakArray& list = Source->PeakList;
    for (size_t i = 0; i < list.size(); ++i) {
        const double w = list[i].WL;
        const double h = list[i].Int;
        if (!InRange(w))
            continue;
        AnalysisPeak p;
        p.WL = w;
        p.Int = h;
        p.Tol = PeakTolerance(w);
        p.Index = static_cast<int32_t>(i);
        Peaks.push_back(p);
        MaxPeak = std::max(MaxPeak, h);
    }
    y = Source->Pseudo;
}

void ElementAnalysis::CreateResults(const ElementTable& Elements)
{
    int withIons = 0;
    int enabled = 0;
    for (const auto& e : Elements.Items)
        if (!e->Ions.empty()) {
            ++withIons;
            if (e->Enabled())
                ++enabled;
        }
    // In black-mass mode a choice of none or of everything means "no choice": take the default set.
    Defaulted = BlackMass && (enabled == 0 || enabled == withIons);
    if (Defaulted) {
        for (const BlackMassRow& row : BlackMassTable)
            for (const auto& e : Elements.Items)
                if (e->Symbol() == row.Symbol && !e->Ions.empty())
                    Results.push_back(std::make_unique<ElementResult>(e.get()));
    } else {
        for (const auto& e : Elements.Items)
            if (e->Enabled())
                Results.push_back(std::make_unique<ElementResult>(e.get()));
    }
    // An element with stages above II only has nothing to test.
    for (size_t i = Results.size(); i-- > 0;)
        if (Results[i]->Ions.empty())
            Results.erase(Results.begin() + static_cast<std::ptrdiff_t>(i));
}

ElementResult* ElementAnalysis::Find(const std::string& Symbol) const
{
    for (const auto& r : Results)
        if (r->Analyte != nullptr && r->Analyte->Symbol() == Symbol)
            return r.get();
    return nullptr;
}
