/*
 * Builds a plain-text listing of the loaded settings. It names the file they came from, gives each
 * table entry as "Key: value" with the choice label and unit, and ends with a line for the
 * wavelength grid and its step.
 */
#include "config/settings_report.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/setting_table.h"

#include <filesystem>
#include <sstream>

namespace orvessa {

namespace {

std::string SettingsFileText(const IniFile* ini)
{
    if (!ini)
        return "none (defaults in use)";
    std::error_code ec;
    // An error from exists counts as a missing file, so the listing then says the defaults are in
    // use.
    if (!std::filesystem::exists(ini->FileName(), ec))
        return ini->FileName() + " (not created yet: defaults in use)";
    return ini->FileName();
}

// "0,075 nm", "1 (Probability)", "air".
std::string ValueText(const SettingDefinition& d, const Settings& settings)
{
    std::string text = SettingText(d, settings);
    // A choice stored as a number prints as that number. Its label is looked up from that text and
    // appended, as in "1 (Probability)".
    if (d.StoredAsNumber)
        if (const SettingChoice* choice = ChoiceNamed(d, text))
            text += std::string(" (") + choice->Label + ")";
    // Unit is a C string, and an empty one adds nothing.
    if (*d.Unit)
        text += std::string(" ") + d.Unit;
    return text;
}

}  // namespace

std::string DescribeSettings(const Settings& o, const IniFile* ini)
{
    std::ostringstream s;
    s << "Settings file: " << SettingsFileText(ini) << '\n';
    for (const SettingDefinition& d : SettingTable())
        s << d.Key << ": " << ValueText(d, o) << '\n';
    s << "Grid: " << o.SpectrumDim << " points from " << FloatToStr(o.MinWaveLength) << " nm to "
      << FloatToStr(o.MaxWaveLength) << " nm, step " << FloatToStr(o.Step()) << " nm\n";
    return s.str();
}

}  // namespace orvessa
