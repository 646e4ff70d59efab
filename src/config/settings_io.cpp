#include "config/settings_io.h"

#include "config/ini_file.h"

namespace orvessa {

namespace {
constexpr const char* kSection = "Options";
constexpr const char* kAnalysis = "Analysis";
}  // namespace

Settings ReadSettings(const IniFile& ini, const Settings& defaults)
{
    Settings o = defaults;
    o.MaxAccuracy = ini.ReadFloat(kSection, "MaxAccuracy", defaults.MaxAccuracy);
    o.LineSigma = ini.ReadFloat(kSection, "LineSigma", defaults.LineSigma);
    o.SpectrumDim = ini.ReadInteger(kSection, "SpectrumDim", defaults.SpectrumDim);
    o.MinWaveLength = ini.ReadFloat(kSection, "MinWaveLength", defaults.MinWaveLength);
    o.MaxWaveLength = ini.ReadFloat(kSection, "MaxWaveLength", defaults.MaxWaveLength);
    o.MergeShift = ini.ReadFloat(kSection, "MergeShift", defaults.MergeShift);
    o.Shift = ini.ReadFloat(kSection, "Shift", defaults.Shift);
    o.SpectrumType = static_cast<uint8_t>(ini.ReadInteger(kSection, "SpectrumType", 0) & 0xFF);
    o.Verdicts = VerdictModeNamed(ini.ReadString(kAnalysis, "Verdicts", "")).value_or(defaults.Verdicts);
    o.Gas = AmbientGasNamed(ini.ReadString(kAnalysis, "AmbientGas", "")).value_or(defaults.Gas);
    // A grid without a step (fewer than 2 points, or an empty range) is refused: the defaults stay.
    if (!Settings::ValidGrid(o.SpectrumDim, o.MinWaveLength, o.MaxWaveLength))
        o.SetGrid(defaults.MinWaveLength, defaults.MaxWaveLength, defaults.SpectrumDim);
    return o;
}

void WriteSettings(IniFile& ini, const Settings& settings)
{
    ini.WriteFloat(kSection, "MaxAccuracy", settings.MaxAccuracy);
    ini.WriteFloat(kSection, "LineSigma", settings.LineSigma);
    ini.WriteInteger(kSection, "SpectrumDim", settings.SpectrumDim);
    ini.WriteFloat(kSection, "MinWaveLength", settings.MinWaveLength);
    ini.WriteFloat(kSection, "MaxWaveLength", settings.MaxWaveLength);
    ini.WriteFloat(kSection, "MergeShift", settings.MergeShift);
    ini.WriteFloat(kSection, "Shift", settings.Shift);
    ini.WriteInteger(kSection, "SpectrumType", settings.SpectrumType);
    ini.WriteString(kAnalysis, "Verdicts", VerdictModeName(settings.Verdicts));
    ini.WriteString(kAnalysis, "AmbientGas", AmbientGasName(settings.Gas));
}

}  // namespace orvessa
