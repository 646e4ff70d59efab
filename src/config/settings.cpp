#include "config/settings.h"

#include "base/input_file.h"
#include "base/number_format.h"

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

// A line is a few tenths of a nanometre wide; 2 nm already blurs neighbouring lines together.
const SettingRange kMaxAccuracyRange{"MaxAccuracy", 0, 100};
const SettingRange kLineSigmaRange{"LineSigma", 1e-6, 2};
const SettingRange kSpectrumDimRange{"SpectrumDim", 2, static_cast<double>(kMaxSpectrumPoints)};
const SettingRange kMinWaveLengthRange{"MinWaveLength", -kMaxAbsWavelength, kMaxAbsWavelength};
const SettingRange kMaxWaveLengthRange{"MaxWaveLength", -kMaxAbsWavelength, kMaxAbsWavelength};
const SettingRange kMergeShiftRange{"MergeShift", -100, 100};
const SettingRange kShiftRange{"Shift", -100, 100};
// Wider, and the table near the cursor lists a good part of the whole line database.
const SettingRange kToleranceRange{"Tolerance", 0, 10};

std::string RangeRefusal(const SettingRange& range, const std::string& value)
{
    return std::string(range.Key) + " = " + value + " is outside " + FloatToStr(range.Min) + " ... " +
           FloatToStr(range.Max);
}

std::string FirstRangeRefusal(const Settings& s)
{
    const std::pair<const SettingRange*, double> values[] = {
        {&kMaxAccuracyRange, s.MaxAccuracy},
        {&kLineSigmaRange, s.LineSigma},
        {&kSpectrumDimRange, s.SpectrumDim},
        {&kMinWaveLengthRange, s.MinWaveLength},
        {&kMaxWaveLengthRange, s.MaxWaveLength},
        {&kMergeShiftRange, s.MergeShift},
        {&kShiftRange, s.Shift},
    };
    for (const auto& [range, value] : values)
        if (!range->Holds(value))
            return RangeRefusal(*range, FloatToStr(value));
    if (!Settings::ValidGrid(s.SpectrumDim, s.MinWaveLength, s.MaxWaveLength))
        return "MaxWaveLength must differ from MinWaveLength";
    return {};
}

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
