/*
 * Models the example spectrometers and what they record. An Instrument maps pixels to wavelengths
 * and carries a Gaussian sensitivity curve. A Continuum gives the background light. Noise turns a
 * raw engine into normal draws. DrawSpectrum joins them: light from the continuum and the lines,
 * scaled by the response, then dark level, shot noise and read noise.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvessa::synth {

const Instrument kExampleBlue{4096, 214.70, 0.05090, -2.0e-7, 0.0, 0.040, 330, 80, 0.25, 800, 6, 1.5};
const Instrument kExampleRed{4096, 398.00, 0.05770, -1.6e-7, -0.18, 0.045, 520, 100, 0.30, 750, 6, 1.5};
const Instrument kExampleBroad{6000, 230.00, 0.06170, 0.0, 0.0, 0.060, 420, 140, 0.35, 500, 5, 1.2};
const Continuum kExampleContinuum{1500, 400, 150, 300};

double Instrument::Response(double wl) const
{
    const double z = (wl - ResponseCentre) / ResponseWidth;
    // Equals 1 at the centre and falls towards ResponseFloor far away. A floor of 1 makes the
    // response flat.
    return ResponseFloor + (1 - ResponseFloor) * std::exp(-0.5 * z * z);
}

double Continuum::At(double wl) const
{
    const double z = (wl - Centre) / Width;
    return Floor + Level * std::exp(-0.5 * z * z);
}

double Noise::Normal()
{
    // Box-Muller yields two values per pair of uniforms. The second is kept here and returned by
    // the next call.
    if (spare_) {
        spare_ = false;
        return next_;
    }
    // Box-Muller on 53-bit uniforms from the raw engine output.
    double u1 = 0;
    // Zero is excluded because log(0) would make r infinite.
    while (u1 <= 0)
        u1 = Uniform();
    const double u2 = Uniform();
    const double r = std::sqrt(-2 * std::log(u1));
    const double t = 2 * std::numbers::pi * u2;
    next_ = r * std::sin(t);
    spare_ = true;
    return r * std::cos(t);
}

double Noise::Uniform()
{
    constexpr double kScale = 1.0 / 9007199254740992.0;  // 2^-53
    // Shifting a 64-bit output right by 11 keeps 53 bits, which fill a double's mantissa exactly.
    // The result lies in [0, 1).
    return static_cast<double>(engine_() >> 11) * kScale;
}

std::vector<double> PixelWavelengths(const Instrument& instrument)
{
    std::vector<double> wl(static_cast<size_t>(instrument.Pixels));
    for (int p = 0; p < instrument.Pixels; ++p)
        wl[static_cast<size_t>(p)] = instrument.WaveLength(p);
    return wl;
}

std::vector<double> DrawSpectrum(const Instrument& instrument, const std::vector<double>& wavelengths,
                                 const std::vector<EmissionLine>& lines, const Continuum& continuum, double scale,
                                 Noise& noise)
{
    const size_t n = wavelengths.size();
    std::vector<double> light(n);
    for (size_t i = 0; i < n; ++i)
        light[i] = continuum.At(wavelengths[i]);
    // Each line spreads over the pixels within 5 standard deviations of its centre.
    const double reach = 5 * instrument.Sigma;
    for (const EmissionLine& line : lines) {
        // The binary searches need ascending wavelengths.
        auto first = std::lower_bound(wavelengths.begin(), wavelengths.end(), line.WL - reach);
        auto last = std::upper_bound(wavelengths.begin(), wavelengths.end(), line.WL + reach);
        for (auto it = first; it != last; ++it) {
            const double z = (*it - line.WL) / instrument.Sigma;
            light[static_cast<size_t>(it - wavelengths.begin())] += line.Height * std::exp(-0.5 * z * z);
        }
    }
    std::vector<double> counts(n);
    for (size_t i = 0; i < n; ++i) {
        const double signal = scale * instrument.Response(wavelengths[i]) * light[i];
        // Shot noise has a standard deviation of sqrt(gain × signal): a signal of 400 at gain 1
        // gives 20. Clamping keeps sqrt away from negative input.
        const double shot = std::sqrt(std::max(0.0, instrument.Gain * signal));
        // Each pixel takes two normal draws, shot then read, so the pixel order sets how the noise
        // stream is used.
        counts[i] = instrument.Dark + signal + shot * noise.Normal() + instrument.ReadNoise * noise.Normal();
    }
    return counts;
}

}  // namespace orvessa::synth
