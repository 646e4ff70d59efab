#include "config/settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvessa {

namespace {

bool SameWord(const std::string& a, const char* b)
{
    const std::string_view w(b);
    return a.size() == w.size() && std::equal(a.begin(), a.end(), w.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr VerdictMode kModes[] = {VerdictMode::Verified, VerdictMode::Literal};
constexpr AmbientGas kGases[] = {AmbientGas::Air, AmbientGas::Argon, AmbientGas::Helium, AmbientGas::None};

}  // namespace

const char* VerdictModeName(VerdictMode mode)
{
    return mode == VerdictMode::Literal ? "literal" : "verified";
}

const char* AmbientGasName(AmbientGas gas)
{
    switch (gas) {
    case AmbientGas::Air: return "air";
    case AmbientGas::Argon: return "argon";
    case AmbientGas::Helium: return "helium";
    case AmbientGas::None: return "none";
    }
    return "air";
}

std::optional<VerdictMode> VerdictModeNamed(const std::string& name)
{
    for (VerdictMode m : kModes)
        if (SameWord(name, VerdictModeName(m)))
            return m;
    return std::nullopt;
}

std::optional<AmbientGas> AmbientGasNamed(const std::string& name)
{
    for (AmbientGas g : kGases)
        if (SameWord(name, AmbientGasName(g)))
            return g;
    return std::nullopt;
}

void Settings::SetGrid(double minWl, double maxWl, int32_t dim)
{
    MinWaveLength = minWl;
    MaxWaveLength = maxWl;
    SpectrumDim = dim;
}

}  // namespace orvessa
