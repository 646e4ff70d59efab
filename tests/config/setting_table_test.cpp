// The table of settings: every row bound to its own field of the record, and the settings file, the
// refusals and the Python keywords going by it.
#include "config/setting_table.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace orvessa {

namespace {

// A value the setting allows that differs from its default.
double OtherValue(const SettingDefinition& d)
{
    // The value starts from the default-constructed record. A Choice setting takes its last
    // choice, or its first if the last is the default. A number takes default + 1, or default - 1
    // when + 1 would pass Max.
    const double now = d.Get(Settings{});
    if (d.Type == SettingType::Choice)
        return d.Choices.back().Value != now ? d.Choices.back().Value : d.Choices.front().Value;
    return now + 1 <= d.Max ? now + 1 : now - 1;
}

TEST(SettingTable, EveryRowReadsAndWritesItsOwnFieldOnly)
{
    std::set<std::string> keys, keywords;
    std::set<int> rows;
    // For each row: its key, Python keyword and dialog row must be unused so far, its other value
    // must change only its own getter's result, FindSetting must return this very row, and its
    // default must draw no refusal.
    for (const SettingDefinition& d : SettingTable()) {
        SCOPED_TRACE(d.Key);
        EXPECT_TRUE(keys.insert(d.Key).second);
        EXPECT_TRUE(keywords.insert(d.Keyword).second);
        EXPECT_TRUE(rows.insert(d.DialogRow).second);
        Settings s;
        const double value = OtherValue(d);
        d.Set(s, value);
        EXPECT_EQ(d.Get(s), value);
        for (const SettingDefinition& other : SettingTable()) {
            if (&other != &d) {
                EXPECT_EQ(other.Get(s), other.Get(Settings{})) << other.Key;
            }
        }
        EXPECT_EQ(FindSetting(d.Key), &d);
        EXPECT_TRUE(SettingRefusal(d, d.Get(Settings{}), "default").empty());
    }
    // Since the rows are unique and run from 0 to size - 1, they number the table with no gaps.
    EXPECT_EQ(*rows.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), static_cast<int>(SettingTable().size()) - 1);
    EXPECT_TRUE(FirstRangeRefusal(Settings{}).empty());
}

TEST(SettingTable, EveryValueOtherThanTheDefaultSurvivesTheSettingsFile)
{
    // A decimal comma is in force, so the round trip also covers number formatting.
    UserFormatGuard comma(',', '.');
    TempDir dir;
    Settings written;
    for (const SettingDefinition& d : SettingTable())
        d.Set(written, OtherValue(d));
    // SetGrid runs after the loop, so the grid it sets is what is written for those fields.
    written.SetGrid(250.5, 260.25, 301);
    IniFile ini((dir / "o.ini").string());
    WriteSettings(ini, written);
    MessageCollector refused;
    const Settings read = ReadSettings(IniFile((dir / "o.ini").string()), {}, refused.Sink());
    EXPECT_TRUE(refused.messages.empty());
    for (const SettingDefinition& d : SettingTable())
        EXPECT_EQ(d.Get(read), d.Get(written)) << d.Key;
}

TEST(SettingTable, ChoicesOutsideTheirValuesAreRefusedByKey)
{
    TempDir dir;
    // SpectrumType 5 and Verdicts strict match none of their choices and each draws a message,
    // while AmbientGas=Helium is accepted despite its capital letter.
    WriteFile(dir / "o.ini", "[Options]\nSpectrumType=5\n[Analysis]\nVerdicts=strict\nAmbientGas=Helium\n");
    MessageCollector refused;
    const Settings o = ReadSettings(IniFile((dir / "o.ini").string()), {}, refused.Sink());
    EXPECT_EQ(o.SpectrumType, LineMeasure::Intensity);
    EXPECT_EQ(o.Verdicts, VerdictMode::Verified);
    EXPECT_EQ(o.Gas, AmbientGas::Helium);
    const std::string prefix = "Settings file \"" + (dir / "o.ini").string() + "\": ";
    EXPECT_EQ(
        refused.messages,
        (std::vector<std::string>{prefix + "SpectrumType = 5 is not one of 0, 1, 2; the default is used",
                                  prefix + "Verdicts = strict is not one of verified, literal; the default is used"}));
}

}  // namespace

}  // namespace orvessa
