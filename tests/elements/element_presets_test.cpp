/*
 * Checks the element presets: the built-in sets, the elements marked absent from samples, and user
 * sets stored by name in the Presets section of an INI file.
 */
#include "elements/element_presets.h"
#include "config/ini_file.h"
#include "elements/element_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace orvessa {

// Six built-in sets, the last of them with 22 symbols; within each set a symbol appears once, and
// every symbol is found in the table.
TEST(ElementPresets, BuiltInSetsNameElementsOfTheTableOnceEach)
{
    const ElementTable table;
    ASSERT_EQ(BuiltInPresets().size(), 6u);
    EXPECT_EQ(BuiltInPresets().back().Symbols.size(), 22u);
    for (const ElementPreset& p : BuiltInPresets()) {
        const std::set<std::string> unique(p.Symbols.begin(), p.Symbols.end());
        EXPECT_EQ(unique.size(), p.Symbols.size()) << p.Name;
        for (const std::string& s : p.Symbols)
            EXPECT_NE(table.BySymbol(s), nullptr) << p.Name << ": " << s;
    }
}

// The elements in the first list must be reported absent, and those in the second list must not.
TEST(ElementPresets, ElementsNoSampleHoldsAreTheUnstableOnesAndTheNobleGases)
{
    const ElementTable table;
    std::set<std::string> absent;
    for (int z = 1; z <= table.Count(); ++z)
        if (AbsentFromSamples(table.ByNumber(z)))
            absent.insert(table.ByNumber(z).Symbol());
    for (const char* s :
         {"Tc", "Pm", "Po", "At", "Fr", "Ra", "Ac", "Pa", "Np", "Pu", "He", "Ne", "Ar", "Kr", "Xe", "Rn"})
        EXPECT_TRUE(absent.count(s)) << s;
    for (const char* s : {"Bi", "Th", "U", "Fe", "H", "Tl", "Pb", "Mo", "Ru", "Nd", "Sm"})
        EXPECT_FALSE(absent.count(s)) << s;
}

TEST(ElementPresets, TheUsersSetsAreKeptByNameInTheSettingsFile)
{
    TempDir dir;
    IniFile file((dir / "s.ini").string());
    SaveUserPreset(file, {"Bronze", {"Cu", "Sn", "Pb"}});
    SaveUserPreset(file, {"Solder", {"Sn", "Pb", "Ag"}});
    // Saving an existing name replaces its symbols and keeps its place, so Bronze stays before
    // Solder.
    SaveUserPreset(file, {"Bronze", {"Cu", "Sn"}});  // replaced in place
    std::vector<ElementPreset> read = ReadUserPresets(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, "Bronze");
    EXPECT_EQ(read[0].Symbols, (std::vector<std::string>{"Cu", "Sn"}));
    EXPECT_EQ(read[1].Symbols, (std::vector<std::string>{"Sn", "Pb", "Ag"}));
    // Each set is written as one key, with its symbols joined by commas.
    EXPECT_NE(ReadFile(dir / "s.ini").find("[Presets]\nBronze=Cu,Sn\nSolder=Sn,Pb,Ag\n"), std::string::npos);

    ForgetUserPreset(file, "Bronze");
    read = ReadUserPresets(file);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Name, "Solder");
    // Empty or blank names, and names with '=', brackets or a line break, are rejected with
    // std::invalid_argument.
    for (const char* bad : {"", "  ", "a=b", "[x]", "two\nlines"})
        EXPECT_THROW(SaveUserPreset(file, {bad, {"Fe"}}), std::invalid_argument) << bad;
}

}  // namespace orvessa
