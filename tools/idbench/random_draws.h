#pragma once
// Draws from the synthetic spectra's fixed-seed generator, so a seed gives the same corpus anywhere.
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace orvessa::idbench {

inline double Between(synth::Noise& r, double lo, double hi)
{
    return lo + (hi - lo) * r.Uniform();
}

// Log-uniform between lo and hi: every decade equally likely.
inline double LogBetween(synth::Noise& r, double lo, double hi)
{
    return lo * std::pow(hi / lo, r.Uniform());
}

// One of 0 .. n - 1.
inline size_t Index(synth::Noise& r, size_t n)
{
    return std::min(static_cast<size_t>(r.Uniform() * static_cast<double>(n)), n - 1);
}

// `count` different items of `from` in the order drawn.
inline std::vector<std::string> Pick(synth::Noise& r, size_t count, std::vector<std::string> from)
{
    std::vector<std::string> picked;
    while (picked.size() < count && !from.empty()) {
        const size_t i = Index(r, from.size());
        picked.push_back(from[i]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return picked;
}

}  // namespace orvessa::idbench
