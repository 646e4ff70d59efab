#pragma once
#include "config/settings.h"
#include "elements/element.h"

#include <cmath>

// The pseudo-spectrum drawn the plain way, line after line straight onto the whole grid; the
// library's rebuild must give the same bits.
inline double ReferencePseudo(const Ion& ion, const BoolVector* mask, Vector& pseudo)
{
    const Settings& o = Options;
    double norm = 0;
    if (mask) {
        Vector unmasked;
        norm = ReferencePseudo(ion, nullptr, unmasked);
    }
    pseudo.assign(static_cast<size_t>(o.SpectrumDim), 0.0);
    for (size_t k = 0; k < ion.WL.size(); ++k) {
        if (ion.accuracy[k] > o.MaxAccuracy)
            continue;
        if (mask && !(*mask)[static_cast<size_t>(o.WaveIndex(ion.WL[k]))])
            continue;
        double first = std::floor((ion.WL[k] - 3 * o.LineSigma - o.MinWaveLength) / o.Step);
        double last = std::ceil((ion.WL[k] + 3 * o.LineSigma - o.MinWaveLength) / o.Step);
        if (first < 0)
            first = 0;
        if (last > o.SpectrumDim - 1)
            last = o.SpectrumDim - 1;
        if (last < first)
            continue;
        const double v = ion.Value()[k];
        for (int j = static_cast<int>(first); j <= static_cast<int>(last); ++j) {
            const double x = o.WaveLength(j);
            pseudo[static_cast<size_t>(j)] += v * std::exp(-0.5 * (((x - ion.WL[k]) / o.LineSigma) * ((x - ion.WL[k]) / o.LineSigma)));
        }
    }
    if (!mask) {
        double sum = 0;
        for (double p : pseudo)
            sum += p * p;
        norm = std::sqrt(sum);
    }
    if (std::abs(norm) > 1e-280)
        for (double& p : pseudo)
            p *= 1 / norm;
    return norm;
}
