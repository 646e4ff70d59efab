// Smoothing, noise estimate and peak acceptance of a spectrum.
#include "processing/filter.h"

#include "processing/order_statistic.h"
#include "processing/peaks.h"
#include "processing/smoothing.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvessa {

namespace {
constexpr int kBlock = 200;           // points per block of the local noise estimate
constexpr double kNoNoise = 1.7e308;  // noise of a block without a usable estimate

void Threshold(Spectrum& s, double x)
{
    const int n = s.Count();
    s.Peaks.assign(static_cast<size_t>(n), 0.0);
    std::array<double, kBlock> diff;
    for (int start = 0; start < n; start += kBlock) {
        const int stop = std::min(n, start + kBlock);

        // Noise of the raw intensity from its point-to-point differences (median absolute
        // deviation); the last difference reaches into the next block.
        const int m = std::min(n - 1, start + kBlock) - start;
        double sigma = 0;
        if (m >= 10) {
            const double* in = s.Int.data() + start;
            for (int k = 0; k < m; ++k)
                diff[static_cast<size_t>(k)] = in[k + 1] - in[k];
            const double median = NthSmallest(diff.data(), m, m / 2);
            for (int k = 0; k < m; ++k)
                diff[static_cast<size_t>(k)] = std::abs(diff[static_cast<size_t>(k)] - median);
            const double mad = NthSmallest(diff.data(), m, m / 2);
            sigma = mad / (std::sqrt(2.0) * 0.674);
        }
        if (sigma <= 0)
            sigma = kNoNoise;
        if (s.SigmaIter > 0)
            sigma = std::min(sigma, s.SigmaIter);
        if (sigma == kNoNoise)
            continue;  // no noise figure at all: x * sigma counts as infinite, nothing passes

        const double level = x * sigma;
        for (int k = start; k < stop; ++k) {
            const double v = s.BackgroundFree[static_cast<size_t>(k)];
            if (v > level)
                s.Peaks[static_cast<size_t>(k)] = v;
        }
    }

    // A run of passing points stays only if one of its points is a proper peak.
    int k = 0;
    while (k < n) {
        if (s.Peaks[static_cast<size_t>(k)] == 0) {
            ++k;
            continue;
        }
        int end = k;
        while (end < n && s.Peaks[static_cast<size_t>(end)] != 0)
            ++end;
        bool found = false;
        for (int j = k; j < end && !found; ++j)
            found = IsPeak(s, j);
        if (!found)
            std::fill(s.Peaks.begin() + k, s.Peaks.begin() + end, 0.0);
        k = end;
    }
}

}  // namespace

void Filter(Spectrum& s, int width)
{
    const int n = s.Count();
    if (n == 0)
        return;  // SigmaIter keeps its value: the noise labels of an absent spectrum stay as they were
    if (n < 2 || s.Int.size() != s.WL.size()) {
        // A single point has no noise (the sums below would divide by zero), and an intensity
        // that does not cover the points cannot be smoothed: no derived signal.
        s.BackgroundFree.clear();
        s.Peaks.clear();
        return;
    }
    const size_t count = s.WL.size();
    const double a = LargestNormalMedian(n);
    const int h = std::max(width, 0) / 2;
    const int q = h / 2;

    RunningMedian(s.Int, h, s.Peaks);
    RunningMean(s.Peaks, q, s.BackgroundFree);  // the baseline

    Vector r(count);
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        r[i] = s.Int[i] - s.BackgroundFree[i];
        sum += r[i] * r[i];
    }
    double spread = std::sqrt(sum / (n - 1));
    double t = a * spread;

    // One-sided clipping: the lines sit above the baseline, so only large positive residuals are
    // dropped; the negative ones always count.
    int prev = 0;
    int g = n;
    while (g > n / 2) {
        g = static_cast<int>(std::count_if(r.begin(), r.end(), [t](double x) { return x <= t; }));
        // The points at or below a threshold are nested sets, so the same count means the same
        // points and the same spread: no need to sum them again.
        if (g == prev)
            break;
        if (g < 2)
            break;  // a single kept point has no spread: keep the previous pass's figure
        sum = 0;
        for (size_t i = 0; i < count; ++i) {
            if (r[i] <= t)
                sum += r[i] * r[i];
        }
        spread = std::sqrt(sum / (g - 1));
        t = a * spread;
        prev = g;
    }
    s.SigmaIter = spread;

    for (size_t i = 0; i < count; ++i)
        s.BackgroundFree[i] = std::max(0.0, r[i]);
    Threshold(s, a);
}

double PeakLevel(const Spectrum& s)
{
    return LargestNormalMedian(s.Count()) * s.SigmaIter;
}

}  // namespace orvessa
