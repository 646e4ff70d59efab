// The result record, its texts and the black-mass table.
#include "engine/black_mass_table.h"
#include "support/identification_fixture.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

TEST(StatusTextTest, NamesEveryStatusAndFallsBackToOutOfRange)
{
    EXPECT_EQ(StatusText(ElementStatus::OutOfRange), "Out of range");
    EXPECT_EQ(StatusText(ElementStatus::NotFound), "Not found");
    EXPECT_EQ(StatusText(ElementStatus::Possible), "Possible");
    EXPECT_EQ(StatusText(ElementStatus::Trace), "Trace");
    EXPECT_EQ(StatusText(ElementStatus::Detected), "Detected");
    // 5 names no status, so the text falls back to that of OutOfRange.
    EXPECT_EQ(StatusText(static_cast<ElementStatus>(5)), "Out of range");
}

TEST(ElementResultTest, TestsTheCheckedStagesOneAndTwo)
{
    auto fe = MakeElement("Fe", 26);
    AddIon(*fe, 1, false);
    Ion* fe2 = AddIon(*fe, 2, true);
    AddIon(*fe, 3, true);
    ElementResult r(fe.get());
    EXPECT_EQ(r.Ions, std::vector<const Ion*>{fe2});
    EXPECT_EQ(r.Role, "Cathode LFP, casing");
    // A new result starts as OutOfRange.
    EXPECT_EQ(r.Status, ElementStatus::OutOfRange);
}

TEST(ElementResultTest, TestsAllStagesOneAndTwoWhenNoneIsChecked)
{
    auto fe = MakeElement("Fe", 26);
    Ion* fe1 = AddIon(*fe, 1, false);
    Ion* fe2 = AddIon(*fe, 2, false);
    AddIon(*fe, 3, true);
    ElementResult r(fe.get());
    EXPECT_EQ(r.Ions, (std::vector<const Ion*>{fe1, fe2}));
}

TEST(ElementResultTest, HigherStagesOnlyLeaveNothingToTest)
{
    auto ar = MakeElement("Ar", 18);
    AddIon(*ar, 3, true);
    AddIon(*ar, 4, false);
    ElementResult r(ar.get());
    // Stages above II never count, checked or not.
    EXPECT_TRUE(r.Ions.empty());
    EXPECT_EQ(r.Role, "Other");
}

TEST(ElementResultTest, RoleNeedsTheExactSymbol)
{
    auto p = MakeElement("P", 15);
    auto pb = MakeElement("Pb", 82);
    auto lower = MakeElement("li", 3);
    // The role matches the exact symbol only: Pb is not P, and li is not Li.
    EXPECT_EQ(ElementResult(p.get()).Role, "Cathode LFP, electrolyte");
    EXPECT_EQ(ElementResult(pb.get()).Role, "Other");
    EXPECT_EQ(ElementResult(lower.get()).Role, "Other");
}

TEST(ElementResultTest, AddNoteSeparatesNotes)
{
    ElementResult r(nullptr);
    r.AddNote("a");
    EXPECT_EQ(r.Note, "a");
    r.AddNote("b");
    // Each note after the first is joined with "; ".
    EXPECT_EQ(r.Note, "a; b");
}

class KeyLineTest : public ::testing::Test {
protected:
    std::unique_ptr<Element> fe = MakeElement("Fe", 26);
    Ion* fe1 = AddIon(*fe, 1, true);
    Ion* fe2 = AddIon(*fe, 2, true);
    ElementResult r{fe.get()};
};

TEST_F(KeyLineTest, WithoutLinesThereIsNoKeyLine)
{
    const LineMatch key = r.KeyLine();
    // Without lines the key line is a default match with no emitter, not found, and its text is
    // empty.
    EXPECT_EQ(key.Emitter, nullptr);
    EXPECT_FALSE(key.Found);
    EXPECT_EQ(r.KeyLineText(), "");
}

TEST_F(KeyLineTest, AllMissingGivesTheFirstLine)
{
    r.Lines = {{fe1, 371.994, false, false, 0}, {fe2, 259.94, false, false, 0}};
    EXPECT_EQ(r.KeyLine().WL, 371.994);
    // With no line found, the first line is the key line; the text shows two decimals and
    // "missing".
    EXPECT_EQ(r.KeyLineText(), "Fe I 371.99 missing");
}

TEST_F(KeyLineTest, StrongestFoundLineWinsAndTheEarlierOneOnTies)
{
    r.Lines = {{fe1, 371.99, false, false, 0},
               {fe1, 373.49, true, false, 50},
               {fe2, 259.94, true, false, 50},
               {fe2, 239.56, true, false, 20}};
    // Of two heights of 50 the earlier line wins, and only a strictly higher one replaces it.
    EXPECT_EQ(r.KeyLine().WL, 373.49);
    r.Lines[3].Height = 50.5;
    EXPECT_EQ(r.KeyLine().WL, 239.56);
    EXPECT_EQ(r.KeyLineText(), "Fe II 239.56");
}

TEST_F(KeyLineTest, TextsUseTheUsersDecimalSeparator)
{
    // The separator holds until comma leaves scope.
    SeparatorScope comma(',');
    r.Lines = {{fe1, 371.994, true, false, 1}};
    EXPECT_EQ(r.KeyLineText(), "Fe I 371,99");
}

TEST_F(KeyLineTest, LinesTextNamesTheBestSet)
{
    EXPECT_EQ(r.LinesText(), "");  // nothing testable, as for an out-of-range result
    r.Found = 3;
    r.Expected = 5;
    r.BestIon = fe1;
    EXPECT_EQ(r.LinesText(), "3/5 Fe I");
    r.Found = 4;
    r.Expected = 7;
    r.BestIon = nullptr;
    // Without a best ion, the stages of all tested ions are joined with +.
    EXPECT_EQ(r.LinesText(), "4/7 Fe I+II");
}

TEST(IonNameTest, SymbolAndRomanStage)
{
    auto ca = MakeElement("Ca", 20);
    EXPECT_EQ(IonName(AddIon(*ca, 2, true)), "Ca II");
    // 14 gives XIV, and a null ion gives an empty name.
    EXPECT_EQ(IonName(AddIon(*ca, 14, true)), "Ca XIV");
    EXPECT_EQ(IonName(nullptr), "");
}

TEST(ElementAnalysisTest, FindIsCaseSensitiveAndTakesTheFirst)
{
    auto fe = MakeElement("Fe", 26);
    Identification a;
    a.Results.push_back(std::make_unique<ElementResult>(fe.get()));
    a.Results.push_back(std::make_unique<ElementResult>(fe.get()));
    // Find returns the first of duplicate results and matches the whole symbol, case included.
    EXPECT_EQ(a.Find("Fe"), a.Results[0].get());
    EXPECT_EQ(a.Find("fe"), nullptr);
    EXPECT_EQ(a.Find("F"), nullptr);
}

}  // namespace

}  // namespace orvessa
