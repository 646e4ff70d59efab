#include "config/settings.h"

#include "config/ini_file.h"
#include "config/settings_file.h"

namespace {
constexpr const char* kSection = "Options";
}  // namespace

void LoadOptions(const IniFile& ini)
{
    Settings o = Options;
    o.MaxAccuracy = ini.ReadFloat(kSection, "MaxAccuracy", DefaultOptions.MaxAccuracy);
    o.LineSigma = ini.ReadFloat(kSection, "LineSigma", DefaultOptions.LineSigma);
    o.SpectrumDim = ini.ReadInteger(kSection, "SpectrumDim", DefaultOptions.SpectrumDim);
    o.MinWaveLength = ini.ReadFloat(kSection, "MinWaveLength", DefaultOptions.MinWaveLength);
    o.MaxWaveLength = ini.ReadFloat(kSection, "MaxWaveLength", DefaultOptions.MaxWaveLength);
    o.MergeShift = ini.ReadFloat(kSection, "MergeShift", DefaultOptions.MergeShift);
    o.Shift = ini.ReadFloat(kSection, "Shift", DefaultOptions.Shift);
    o.SpectrumType = static_cast<uint8_t>(ini.ReadInteger(kSection, "SpectrumType", 0) & 0xFF);
    // A grid without a step (fewer than 2 points, or an empty range) is refused: the defaults stay.
    if (!Settings::ValidGrid(o.SpectrumDim, o.MinWaveLength, o.MaxWaveLength)) {
        o.SpectrumDim = DefaultOptions.SpectrumDim;
        o.MinWaveLength = DefaultOptions.MinWaveLength;
        o.MaxWaveLength = DefaultOptions.MaxWaveLength;
    }
    o.UpdateStep();
    Options = o;
}

void SaveOptions(IniFile& ini)
{
    ini.WriteFloat(kSection, "MaxAccuracy", Options.MaxAccuracy);
    ini.WriteFloat(kSection, "LineSigma", Options.LineSigma);
    ini.WriteInteger(kSection, "SpectrumDim", Options.SpectrumDim);
    ini.WriteFloat(kSection, "MinWaveLength", Options.MinWaveLength);
    ini.WriteFloat(kSection, "MaxWaveLength", Options.MaxWaveLength);
    ini.WriteFloat(kSection, "MergeShift", Options.MergeShift);
    ini.WriteFloat(kSection, "Shift", Options.Shift);
    ini.WriteInteger(kSection, "SpectrumType", Options.SpectrumType);
}

// Without a settings file (before start-up or after shut-down) the record loads as from an empty
// file and is not saved.
void LoadOptions()
{
    if (const IniFile* ini = SettingsFile())
        LoadOptions(*ini);
    else
        LoadOptions(IniFile(""));
}

void SaveOptions()
{
    if (IniFile* ini = SettingsFile())
        SaveOptions(*ini);
}
