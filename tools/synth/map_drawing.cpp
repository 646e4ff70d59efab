/*
 * Builds the example element maps and draws a spectrum at every point of one. A MapSample gives
 * each component's amount as a function of the point's place as fractions of width and height.
 * MapDrawer's constructor precomputes the response, the continuum and each component's line light
 * at amount 1, pixel by pixel, so Row only weights, sums, scales and adds noise. Each row seeds
 * its own Noise, so no row depends on another.
 */
#include "map_drawing.h"

#include <algorithm>
#include <cmath>

namespace orvessa::synth {

namespace {

constexpr double kPeak = 30000;  // counts of an element's strongest line at amount 1, before the response

// Near 1 inside, 0.5 on the radius and near 0 outside: at d = 0.9 about 0.77, at d = 1.1 about
// 0.23. The aspect keeps the disc round on a grid of unequal sides: with 200 columns and 100 rows,
// 0.1 in x counts as 0.2.
double Disc(double x, double y, double cx, double cy, double radius, double aspect)
{
    const double dx = (x - cx) * aspect;
    const double dy = y - cy;
    const double d = std::sqrt(dx * dx + dy * dy) / radius;
    return 1 / (1 + std::exp((d - 1) * 12));  // a soft edge of about a tenth of the radius
}

}  // namespace

MapSample SteelInclusionMap(int columns, int rows)
{
    const double aspect = static_cast<double>(columns) / rows;
    const auto inclusion = [aspect](double x, double y) { return Disc(x, y, 0.65, 0.40, 0.16, aspect); };
    // A vein across the map from the lower left to the upper right, about 3 % of the width wide.
    const auto vein = [](double x, double y) {
        // Perpendicular distance from the line y = 0.9 - 0.8 (x - 0.05). Unlike Disc it takes no
        // aspect.
        const double d = std::abs((y - 0.9) + 0.8 * (x - 0.05)) / std::sqrt(1 + 0.64);
        return std::exp(-0.5 * (d / 0.015) * (d / 0.015));
    };
    MapSample s;
    s.Name = "steel-map";
    s.Title = "stainless steel with a nickel-rich inclusion and a copper-bearing vein";
    s.Columns = columns;
    s.Rows = rows;
    s.StepMicrons = 20;
    // Amounts can pass 1: Ni at the inclusion's centre is about 0.25 + 1.2 = 1.45. AmountAt clamps
    // results below 0.
    s.Components = {
        {"Fe", 0.5, [=](double x, double y) { return 1.0 - 0.6 * inclusion(x, y) - 0.3 * vein(x, y); }},
        {"Cr", 0.5, [=](double x, double y) { return 0.6 * (1 - 0.7 * inclusion(x, y)); }},
        {"Ni", 0.5, [=](double x, double y) { return 0.25 + 1.2 * inclusion(x, y); }},
        {"Mn", 0.5, [](double, double) { return 0.35; }},
        {"Cu", 0.5, [=](double x, double y) { return 0.02 + 0.9 * vein(x, y); }},
    };
    return s;
}

MapSample ZonedGrainMap(int columns, int rows)
{
    const double aspect = static_cast<double>(columns) / rows;
    const auto grain = [aspect](double x, double y) { return Disc(x, y, 0.5, 0.5, 0.38, aspect); };
    // The distance from the grain's centre as a part of its radius, with an oscillating zoning.
    const auto rim = [aspect](double x, double y) {
        const double dx = (x - 0.5) * aspect;
        const double dy = y - 0.5;
        // r is capped at 1, so everything outside the grain counts as full rim. The sine adds a
        // ripple of up to 0.06, about five cycles over the radius.
        const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 0.38);
        return std::clamp(r + 0.06 * std::sin(r * 30), 0.0, 1.0);
    };
    MapSample s;
    s.Name = "zoned-grain-map";
    s.Title = "zoned plagioclase grain (calcium-rich core, sodium-rich rim) in a pyroxene matrix";
    s.Columns = columns;
    s.Rows = rows;
    s.StepMicrons = 5;
    // At the grain's centre (grain near 1, rim 0) Ca is 0.3 + 0.9 = 1.2 and Na 0.12. Where rim is
    // 1, Ca falls to 0.5 and Na rises to 0.92.
    s.Components = {
        {"Si", 0.5, [](double, double) { return 0.8; }},
        {"Al", 0.5, [=](double x, double y) { return 0.1 + 0.6 * grain(x, y); }},
        {"Ca", 0.5, [=](double x, double y) { return 0.3 + grain(x, y) * (0.9 - 0.7 * rim(x, y)); }},
        {"Na", 0.5, [=](double x, double y) { return 0.02 + grain(x, y) * (0.1 + 0.8 * rim(x, y)); }},
        {"Mg", 0.5, [=](double x, double y) { return 0.7 * (1 - grain(x, y)); }},
        {"Fe", 0.5, [=](double x, double y) { return 0.5 * (1 - grain(x, y)); }},
    };
    return s;
}

MapDrawer::MapDrawer(ElementTable& elements, const std::string& lineFolder, const MapSample& sample,
                     const Instrument& instrument, uint64_t seed)
    : sample_(sample), instrument_(instrument), seed_(seed), wavelengths_(PixelWavelengths(instrument))
{
    const size_t n = wavelengths_.size();
    for (size_t i = 0; i < n; ++i) {
        response_.push_back(instrument.Response(wavelengths_[i]));
        continuum_.push_back(kExampleContinuum.At(wavelengths_[i]));
    }
    // A line is added only within five profile widths, where the Gaussian is still above about
    // 4e-6 of its height. The binary searches need wavelengths_ in ascending order.
    const double reach = 5 * instrument.Sigma;
    for (const MapComponent& c : sample.Components) {
        std::vector<double> light(n, 0.0);
        // With Strength 1, light_[k] holds component k's lines at amount 1, ready for Row to
        // scale. The range reaches 1 nm past both ends, so lines just outside still add their
        // tails.
        for (const EmissionLine& line : SampleLines(elements, lineFolder, {{c.Symbol, 1.0, c.IonRatio}},
                                                    wavelengths_.front() - 1, wavelengths_.back() + 1, kPeak)) {
            auto first = std::lower_bound(wavelengths_.begin(), wavelengths_.end(), line.WL - reach);
            auto last = std::upper_bound(wavelengths_.begin(), wavelengths_.end(), line.WL + reach);
            for (auto it = first; it != last; ++it) {
                const double z = (*it - line.WL) / instrument.Sigma;
                light[static_cast<size_t>(it - wavelengths_.begin())] += line.Height * std::exp(-0.5 * z * z);
            }
        }
        light_.push_back(std::move(light));
    }
}

double MapDrawer::AmountAt(size_t k, int column, int row) const
{
    // Pixel centres: column 0 of 100 is x = 0.005.
    const double x = (column + 0.5) / sample_.Columns;
    const double y = (row + 0.5) / sample_.Rows;
    return std::max(0.0, sample_.Components[k].Amount(x, y));
}

std::vector<float> MapDrawer::Row(int row) const
{
    const size_t n = wavelengths_.size();
    std::vector<float> spectra(static_cast<size_t>(sample_.Columns) * n);
    // Draws come in a fixed order: one shot factor per column, then two normals per pixel.
    // Changing that order changes every value of the row.
    Noise noise(seed_ * 1000003 + static_cast<uint64_t>(row));
    std::vector<double> light(n);
    for (int c = 0; c < sample_.Columns; ++c) {
        // The plasma's brightness varies from shot to shot by a few percent.
        const double shot = 1 + 0.05 * noise.Normal();
        std::copy(continuum_.begin(), continuum_.end(), light.begin());
        for (size_t k = 0; k < light_.size(); ++k) {
            const double a = AmountAt(k, c, row);
            if (a > 0)
                for (size_t i = 0; i < n; ++i)
                    light[i] += a * light_[k][i];
        }
        float* out = spectra.data() + static_cast<size_t>(c) * n;
        for (size_t i = 0; i < n; ++i) {
            // Shot noise has variance Gain × signal, and the max keeps the square root defined.
            // Dark and read noise are added unscaled.
            const double signal = shot * response_[i] * light[i];
            const double spread = std::sqrt(std::max(0.0, instrument_.Gain * signal));
            out[i] = static_cast<float>(instrument_.Dark + signal + spread * noise.Normal() +
                                        instrument_.ReadNoise * noise.Normal());
        }
    }
    return spectra;
}

}  // namespace orvessa::synth
