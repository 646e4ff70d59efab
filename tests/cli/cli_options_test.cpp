/*
 * Tests for ParseCliOptions, which turns a list of arguments into CliOptions: input files in their
 * order, switches, the job count, paths, an optional element list and help text. Files and options
 * may come in any order; "--" ends the options. Each malformed argument list is expected to throw
 * std::invalid_argument, while --help stops parsing first.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvessa {

namespace {

// Takes the vector by value, so each test can pass a braced list of literals.
CliOptions Parse(std::vector<std::string> args)
{
    return ParseCliOptions(args);
}

TEST(CliOptions, FilesAndSwitches)
{
    // Switches and files interleave; the files keep their order and "-j" takes the next argument
    // as its value.
    const CliOptions o = Parse({"a.csv", "--black-mass", "--json", "-j", "3", "b_spectrometer_1.txt", "--aligned"});
    EXPECT_EQ(o.Files, (std::vector<std::string>{"a.csv", "b_spectrometer_1.txt"}));
    EXPECT_TRUE(o.BlackMass);
    EXPECT_TRUE(o.Json);
    EXPECT_TRUE(o.Aligned);
    EXPECT_EQ(o.Jobs, 3);
    // Elements stays unset when --elements is not given, which differs from given but empty.
    EXPECT_FALSE(o.Elements);
    EXPECT_EQ(Parse({"-j8", "x"}).Jobs, 8);
    EXPECT_EQ(Parse({"--jobs=2", "x"}).Jobs, 2);
    // After "--", even "--json" and "-" are taken as files.
    EXPECT_EQ(Parse({"--", "--json", "-"}).Files, (std::vector<std::string>{"--json", "-"}));
    EXPECT_EQ(Parse({"--settings", "s.ini", "--line-db=db", "x"}).SettingsPath, "s.ini");
    EXPECT_EQ(Parse({"--line-db=db", "x"}).LineDb, "db");
}

TEST(CliOptions, ElementList)
{
    EXPECT_EQ(*Parse({"--elements", "Fe,Ni,Cu", "x"}).Elements, (std::vector<std::string>{"Fe", "Ni", "Cu"}));
    // Spaces around each name are trimmed, so " Fe , Ni" gives Fe and Ni.
    EXPECT_EQ(*Parse({"--elements= Fe , Ni", "x"}).Elements, (std::vector<std::string>{"Fe", "Ni"}));
    EXPECT_TRUE(Parse({"--elements=", "x"}).Elements->empty());
    // "--elements=" carries its empty value itself, so "x" stays a file.
    EXPECT_EQ(Parse({"--elements=", "x"}).Files, (std::vector<std::string>{"x"}));
    const CliOptions none = Parse({"--elements", "", "x"});
    ASSERT_TRUE(none.Elements);  // given, and empty: no element enabled
    EXPECT_TRUE(none.Elements->empty());
}

TEST(CliOptions, HelpStopsParsingAndDescribesEveryOption)
{
    // --help comes before the unknown option, so parsing stops without refusing it.
    const CliOptions o = Parse({"--json", "--help", "--no-such-option"});
    ASSERT_TRUE(o.Help);
    for (const char* option : {"--elements", "--black-mass", "--json", "--aligned", "--jobs", "--settings", "--line-db",
                               "--show-settings", "--version", "exit status"})
        EXPECT_NE(o.Help->find(option), std::string::npos) << option;
}

TEST(CliOptions, MistakesAreRefused)
{
    // Each case holds one mistake: a missing value, a zero or non-numeric job count, an unknown
    // option, a value given to a switch, or an empty settings path.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--elements"},
                                                                                      {"-j", "0", "x"},
                                                                                      {"-j", "two", "x"},
                                                                                      {"-j"},
                                                                                      {"--colour", "x"},
                                                                                      {"--json=maybe", "x"},
                                                                                      {"--settings", "", "x"}})
        EXPECT_THROW(Parse(args), std::invalid_argument) << args[0];
}

}  // namespace

}  // namespace orvessa
