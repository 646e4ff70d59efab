// Smoothing, noise estimate and peak acceptance of a spectrum.
#include "core/order_statistic.h"
#include "core/smoothing.h"
#include "core/spectra.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int kBlock = 200;            // points per block of the local noise estimate
constexpr double kNoNoise = 1.7e308;   // noise of a block without a usable estimate
}  // namespace

void Spectrum::Filter(int width)
{
    const int n = GetCount();
    if (n == 0)
        return;  // SigmaIter keeps its value: the noise labels of an absent spectrum stay as they were
    if (n < 2 || Int.size() != WL.size()) {
        // A single point has no noise (the sums below would divide by zero), and an intensity
        // that does not cover the points cannot be smoothed: no derived signal.
        fInt.clear();
        Peaks.clear();
        return;
    }
    const size_t count = WL.size();
    const double a = LargestNormalMedian(n);
    const int h = std::max(width, 0) / 2;
    const int q = h / 2;

    RunningMedian(Int, h, Peaks);
    RunningMean(Peaks, q, fInt);  // the baseline

    Vector r(count);
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        r[i] = Int[i] - fInt[i];
        sum += r[i] * r[i];
    }
    double s = std::sqrt(sum / (n - 1));
    double t = a * s;

    // One-sided clipping: the lines sit above the baseline, so only large positive residuals are
    // dropped; the negative ones always count.
    int prev = 0;
    int g = n;
    while (g > n / 2) {
        g = static_cast<int>(std::count_if(r.begin(), r.end(), [t](double x) { return x <= t; }));
        // The points at or below a threshold are nested sets, so the same count means the same
        // points and the same s: no need to sum them again.
        if (g == prev)
            break;
        if (g < 2)
            break;  // a single kept point has no spread: keep the previous pass's figure
        sum = 0;
        for (size_t i = 0; i < count; ++i) {
            if (r[i] <= t)
                sum += r[i] * r[i];
        }
        s = std::sqrt(sum / (g - 1));
        t = a * s;
        prev = g;
    }
    SigmaIter = s;

    for (size_t i = 0; i < count; ++i)
        fInt[i] = std::max(0.0, r[i]);
    Threshold(a);
}

void Spectrum::Threshold(double x)
{
    const int n = GetCount();
    Peaks.assign(static_cast<size_t>(n), 0.0);
    std::array<double, kBlock> diff;
    for (int start = 0; start < n; start += kBlock) {
        const int stop = std::min(n, start + kBlock);

        // Noise of the raw intensity from its point-to-point differences (median absolute
        // deviation); the last difference reaches into the next block.
        const int m = std::min(n - 1, start + kBlock) - start;
        double sigma = 0;
        if (m >= 10) {
            const double* in = Int.data() + start;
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
        if (SigmaIter > 0)
            sigma = std::min(sigma, SigmaIter);
        if (sigma == kNoNoise)
            continue;  // no noise figure at all: x * sigma counts as infinite, nothing passes

        const double level = x * sigma;
        for (int k = start; k < stop; ++k) {
            const double v = fInt[static_cast<size_t>(k)];
            if (v > level)
                Peaks[static_cast<size_t>(k)] = v;
        }
    }

    // A run of passing points stays only if one of its points is a proper peak.
    int k = 0;
    while (k < n) {
        if (Peaks[static_cast<size_t>(k)] == 0) {
            ++k;
            continue;
        }
        int end = k;
        while (end < n && Peaks[static_cast<size_t>(end)] != 0)
            ++end;
        bool found = false;
        for (int j = k; j < end && !found; ++j)
            found = IsPeak(j);
        if (!found)
            std::fill(Peaks.begin() + k, Peaks.begin() + end, 0.0);
        k = end;
    }
}

bool Spectrum::IsPeak(int j) const
{
    const int n = GetCount();
    if (j < 1 || j > n - 2)
        return false;
    const size_t u = static_cast<size_t>(j);
    const double top = Peaks[u];
    if (!(Peaks[u - 1] < top && top > Peaks[u + 1]))
        return false;
    if (0.25 * top > std::max(fInt[u - 1], fInt[u + 1]))
        return false;  // a single-point spike
    if (0.1 * (Int[u] - fInt[u]) > top)
        return false;  // lower than a tenth of the baseline under it
    size_t left = u;
    while (left > 0 && fInt[left - 1] < fInt[left] && fInt[left] > top / 2)
        --left;
    size_t right = u;
    while (right < static_cast<size_t>(n - 1) && fInt[right + 1] < fInt[right] && fInt[right] > top / 2)
        ++right;
    return WL[right] - WL[left] <= 0.6 || right - left <= 8;
}
