#include "config/settings_io.h"

#include "base/message_text.h"
#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/setting_table.h"

#include <limits>
#include <set>
#include <string>

namespace orvessa {

namespace {

// The value of one setting in the file: nothing when the key is missing or empty (the default stays
// without a word), else the value, allowed or not, or why its text is not a value.
struct FileValue {
    bool Present = false;
    double Value = 0;
    std::string Unreadable;
};

FileValue Unreadable(const SettingDefinition& d, const std::string& text, const char* what)
{
    return {true, 0, std::string(d.Key) + " = " + ShortForMessage(text) + " is not " + what};
}

FileValue ReadValue(const IniFile& ini, const SettingDefinition& d)
{
    const std::string text = ini.ReadString(d.Section, d.Key, "");
    if (text.find_first_not_of(" \t") == std::string::npos)
        return {};
    double number = 0;
    int whole = 0;
    switch (d.Type) {
    case SettingType::Float:
        return TryReadStoredFloat(text, number) ? FileValue{true, number, {}} : Unreadable(d, text, "a number");
    case SettingType::Integer:
        return TryStrToInt(text, whole) ? FileValue{true, static_cast<double>(whole), {}}
                                        : Unreadable(d, text, "a whole number");
    case SettingType::Choice: break;
    }
    // A choice stored as a number is an integer kept in its low 8 bits.
    if (d.StoredAsNumber)
        return TryStrToInt(text, whole) ? FileValue{true, static_cast<double>(whole & 0xFF), {}}
                                        : Unreadable(d, text, "a whole number");
    const SettingChoice* choice = ChoiceNamed(d, text);
    return {true, choice ? static_cast<double>(choice->Value) : std::numeric_limits<double>::quiet_NaN(), {}};
}

}  // namespace

Settings ReadSettings(const IniFile& ini, const Settings& defaults, const MessageSink& refused)
{
    const auto refuse = [&](const std::string& why) {
        if (refused)
            refused("Settings file \"" + ini.FileName() + "\": " + why + "; the default is used");
    };
    Settings o = defaults;
    std::set<std::string> refusedGroups;
    for (const SettingDefinition& d : SettingTable()) {
        const FileValue read = ReadValue(ini, d);
        if (!read.Present)
            continue;
        const std::string why =
            !read.Unreadable.empty()
                ? read.Unreadable
                : SettingRefusal(d, read.Value, ShortForMessage(ini.ReadString(d.Section, d.Key, "")));
        if (why.empty()) {
            d.Set(o, read.Value);
            continue;
        }
        refuse(why);
        if (d.Group)
            refusedGroups.insert(d.Group);
    }
    // The three grid keys make one grid: a refused one, or a grid without a step (an empty range),
    // leaves the defaults' grid.
    const std::string grid = FindSetting("SpectrumDim")->Group;
    if (!refusedGroups.count(grid) && !Settings::ValidGrid(o.SpectrumDim, o.MinWaveLength, o.MaxWaveLength)) {
        refuse("MaxWaveLength must differ from MinWaveLength");
        refusedGroups.insert(grid);
    }
    for (const SettingDefinition& d : SettingTable())
        if (d.Group && refusedGroups.count(d.Group))
            d.Set(o, d.Get(defaults));
    return o;
}

void WriteSettings(IniFile& ini, const Settings& settings)
{
    for (const SettingDefinition& d : SettingTable()) {
        const double value = d.Get(settings);
        if (d.Type == SettingType::Float)
            ini.WriteFloat(d.Section, d.Key, value);
        else if (d.Type == SettingType::Integer || d.StoredAsNumber)
            ini.WriteInteger(d.Section, d.Key, static_cast<int>(value));
        else
            ini.WriteString(d.Section, d.Key, SettingText(d, settings));
    }
}

}  // namespace orvessa
