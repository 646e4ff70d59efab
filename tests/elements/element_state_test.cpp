/*
 * Checks how an element's state is read from and written to its section of an INI file, named
 * after the element. The element writes the Enabled key and one IonN key per ion by index. Keys
 * such as Selected and Color sit next to these, and the element leaves them alone.
 */
#include "config/ini_file.h"
#include "element_fixtures.h"
#include "elements/element_table.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;
}  // namespace

TEST(ElementState, ReadsEnabledAndTheIonsOfASectionThatHoldsTheWindowsKeysToo)
{
    TempDir dir;
    // Windows line endings; Selected and Color are not the element's keys and are ignored.
    WriteFile(dir / "s.ini", "[Iron]\r\nSelected=1\r\nEnabled=0\r\nColor=255\r\nIon0=0\r\nIon1=1\r\n");
    IniFile ini((dir / "s.ini").string());
    ElementTable elements;
    Element& fe = elements.ByNumber(26);
    AddIon(fe, 1, {{400}}, true);
    AddIon(fe, 2, {{401}}, false);
    fe.SetEnabled(true);
    // Enabled=0 turns the element off although it was enabled, and Ion0 and Ion1 set the ions'
    // checks by position.
    fe.LoadState(ini);
    EXPECT_FALSE(fe.Enabled());
    EXPECT_FALSE(fe.IonAt(0).Checked);
    EXPECT_TRUE(fe.IonAt(1).Checked);
}

TEST(ElementState, ReadsThroughTheEnabledRuleAndKeepsWhatIsAbsent)
{
    TempDir dir;
    WriteFile(dir / "s.ini", "[Iron]\nSelected=1\nEnabled=7\n[Sodium]\nEnabled=1\nSelected=1\n");
    IniFile ini((dir / "s.ini").string());
    ElementTable elements;
    Element& fe = elements.ByNumber(26);
    AddIon(fe, 1, {{400}}, true);
    // Loading the whole table reads each element from its own section.
    elements.LoadState(ini);
    EXPECT_TRUE(fe.Enabled());         // any non-zero integer is true
    EXPECT_TRUE(fe.IonAt(0).Checked);  // no key: unchanged
    // Sodium has no ion: it stays disabled.
    EXPECT_FALSE(elements.ByNumber(11).Enabled());
}

// Saving keeps Selected and Color, writes Enabled where it stood, and appends the IonN keys in ion
// order.
TEST(ElementState, SaveWritesExactlyItsKeysInOrderAndLeavesTheWindowsKeys)
{
    TempDir dir;
    WriteFile(dir / "s.ini", "[Iron]\nSelected=1\nColor=255\nEnabled=0\n");
    IniFile ini((dir / "s.ini").string());
    ElementTable elements;
    Element& fe = elements.ByNumber(26);
    AddIon(fe, 1, {{400}}, true);
    AddIon(fe, 2, {{401}}, false);
    AddIon(fe, 3, {{402}}, true);
    fe.SetEnabled(true);
    fe.SaveState(ini);
    EXPECT_EQ(
        ini.ReadSectionValues("Iron"),
        (Pairs{{"Selected", "1"}, {"Color", "255"}, {"Enabled", "1"}, {"Ion0", "1"}, {"Ion1", "0"}, {"Ion2", "1"}}));

    // Every element of the table gets its section; read back, the states are the same.
    elements.SaveState(ini);
    // An element without ions writes only Enabled, as 0, since it cannot be enabled.
    EXPECT_EQ(ini.ReadSectionValues("Hydrogen"), (Pairs{{"Enabled", "0"}}));
    ElementTable reread;
    Element& fe2 = reread.ByNumber(26);
    for (int stage : {1, 2, 3})
        AddIon(fe2, stage, {{400}}, false);
    // The three unchecked ions read back Ion0=1, Ion1=0 and Ion2=1, so two end up checked.
    reread.LoadState(ini);
    EXPECT_TRUE(fe2.Enabled());
    EXPECT_EQ(fe2.IonCheckedCount(), 2);
    EXPECT_FALSE(fe2.IonAt(1).Checked);
}

}  // namespace orvessa
