#include "config/settings_report.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/settings.h"

#include <filesystem>
#include <iterator>
#include <sstream>

namespace orvessa {

namespace {

std::string SpectrumTypeText(uint8_t type)
{
    static const char* const kNames[] = {"Intensity", "Probability", "Strength"};
    std::string text = std::to_string(type);
    if (type < std::size(kNames))
        text += std::string(" (") + kNames[type] + ")";
    return text;
}

std::string SettingsFileText(const IniFile* ini)
{
    if (!ini)
        return "none (defaults in use)";
    std::error_code ec;
    if (!std::filesystem::exists(ini->FileName(), ec))
        return ini->FileName() + " (not created yet: defaults in use)";
    return ini->FileName();
}

}  // namespace

std::string DescribeSettings(const Settings& o, const IniFile* ini)
{
    std::ostringstream s;
    s << "Settings file: " << SettingsFileText(ini) << '\n'
      << "MaxAccuracy: " << FloatToStr(o.MaxAccuracy) << '\n'
      << "LineSigma: " << FloatToStr(o.LineSigma) << " nm\n"
      << "SpectrumDim: " << o.SpectrumDim << '\n'
      << "MinWaveLength: " << FloatToStr(o.MinWaveLength) << " nm\n"
      << "MaxWaveLength: " << FloatToStr(o.MaxWaveLength) << " nm\n"
      << "Step: " << FloatToStr(o.Step()) << " nm\n"
      << "MergeShift: " << FloatToStr(o.MergeShift) << " nm\n"
      << "Shift: " << FloatToStr(o.Shift) << " nm\n"
      << "SpectrumType: " << SpectrumTypeText(o.SpectrumType) << '\n'
      << "Verdicts: " << VerdictModeName(o.Verdicts) << '\n'
      << "AmbientGas: " << AmbientGasName(o.Gas) << '\n'
      << "Grid: " << o.SpectrumDim << " points from " << FloatToStr(o.MinWaveLength) << " nm to "
      << FloatToStr(o.MaxWaveLength) << " nm, step " << FloatToStr(o.Step()) << " nm\n";
    return s.str();
}

}  // namespace orvessa
