/*
 * Checks the text built from a finished identification: the summary lines, the table rows and
 * cells, the clipboard text, and the column captions and widths. The fixture takes element 26 from
 * an ElementTable, gives it one ion, and fills the run with 42 empty peaks, a tolerance, a chance,
 * an accounted share and an offset. Each test then adds ElementResults tied to that ion through
 * AddResult and compares the formatted strings. TearDown resets the user number format to the
 * invariant one, so a test that switches the decimal separator cannot affect the next.
 */
#include "report/result_text.h"

#include "base/number_format.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "engine/identification.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvessa {

namespace {

// An engine holding hand-made results of a finished run.
class ResultText : public ::testing::Test {
protected:
    // The ion's ownership moves into fe->Ions, while feI keeps a raw pointer that lives as long as
    // `elements`. Resizing Peaks.List to 42 only supplies the peak count that the summary reports.
    void SetUp() override
    {
        fe = &elements.ByNumber(26);
        auto ion = std::make_unique<Ion>();
        ion->Owner = fe;
        ion->Number = 1;
        feI = ion.get();
        fe->Ions.push_back(std::move(ion));
        a.Peaks.List.resize(42);
        a.Peaks.Tolerance = 0.15;
        a.Chance = 0.351;
        a.Accounted = 0.876;
        a.Offset = -0.03;
    }
    // Runs even when a test failed, so a changed separator never leaks into later tests.
    void TearDown() override { UserNumberFormat() = kInvariantFormat; }

    // Returns a reference to the result object itself; it stays valid when a.Results grows because
    // only the unique_ptrs move.
    ElementResult& AddResult(ElementStatus status)
    {
        auto r = std::make_unique<ElementResult>(fe);
        r->Status = status;
        r->Ions = {feI};
        a.Results.push_back(std::move(r));
        return *a.Results.back();
    }

    ElementTable elements;
    Element* fe = nullptr;
    Ion* feI = nullptr;
    Identification a;
};

TEST_F(ResultText, SingleLineSummariesWithoutPeaksOrResults)
{
    Identification empty;
    // With no peaks the summary is a single hint to open a spectrum. With peaks but no results, as
    // in `a`, it is a single hint to enable elements.
    EXPECT_EQ(SummaryLines(empty), (std::vector<std::string>{"Nothing to analyse: open a spectrum with peaks first."}));
    EXPECT_EQ(SummaryLines(a).size(), 1u);
    EXPECT_EQ(SummaryLines(a)[0].rfind("No element is enabled in the periodic table: enable the ones to look for, or "
                                       "tick Black mass for the elements of a black mass.",
                                       0),
              0u);
    // The table keeps one empty data row.
    EXPECT_EQ(CopyText(a), SummaryLines(a)[0] +
                               "\r\n\r\nElement\tStatus\tSignal %\tLines\tConfidence\tKey line\tHeight\tNote\r\n"
                               "\t\t\t\t\t\t\t\r\n");
}

TEST_F(ResultText, SummaryAndRowsOfARun)
{
    ElementResult& r = AddResult(ElementStatus::Detected);
    r.Share = 0.3012;
    r.Confidence = 0.9749;
    r.Found = 3;
    r.Expected = 5;
    r.BestIon = feI;
    r.Lines = {{feI, 371.99, false, false, 0}, {feI, 373.49, true, false, 812.6}};
    r.Note = "one key line only";
    ElementResult& missing = AddResult(ElementStatus::OutOfRange);
    missing.Confidence = 0.5;
    missing.Share = 0.2;

    const std::vector<std::string> lines = SummaryLines(a);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Elements: the 2 enabled in the periodic table");
    EXPECT_EQ(lines[1],
              "Verdicts: verified, weighing lines shared with other elements, the 1 elements tested and "
              "missing strong lines; the ambient gas is air");
    // Worked numbers: Offset -0.03 prints as "-0.03 nm", Tolerance 0.15 as "0.15 nm", Chance 0.351
    // as "35 %", and (next check) Accounted 0.876 as "88 %".
    EXPECT_EQ(lines[2], "Wavelength offset: -0.03 nm, found from the key lines and corrected for this analysis");
    EXPECT_EQ(lines[3],
              "42 peaks above the noise. A key line is found when a peak is within 0.15 nm of it; a random "
              "line would land on one with 35 % chance, Confidence is measured against that");
    EXPECT_EQ(lines[4], "88 % of the peak signal is on the lines of the elements found");
    // Literal mode replaces the whole verdict sentence. Back in verified mode, setting the gas to
    // None drops the "; the ambient gas is air" ending.
    a.Verdicts = VerdictMode::Literal;
    EXPECT_EQ(SummaryLines(a)[1], "Verdicts: literal, every element tested on its own against chance");
    a.Verdicts = VerdictMode::Verified;
    a.Gas = AmbientGas::None;
    EXPECT_EQ(SummaryLines(a)[1],
              "Verdicts: verified, weighing lines shared with other elements, the 1 elements "
              "tested and missing strong lines");

    // Without the Role column there are nine columns. The two results are in rows 1 and 2, each
    // starting with an empty first cell.
    const auto rows = TableRows(a, BuildColumns(false));
    ASSERT_EQ(rows.size(), 3u);
    // Share 0.3012 gives "30.1", Confidence 0.9749 gives "97 %", Found/Expected with the best ion
    // gives "3/5 Fe I", the key line is the 373.49 entry, and height 812.6 is rounded to "813".
    EXPECT_EQ(rows[1], (std::vector<std::string>{"", "Iron (Fe)", "Detected", "30.1", "3/5 Fe I", "97 %", "Fe I 373.49",
                                                 "813", "one key line only"}));
    // An out-of-range result shows only its element and status; its Share and Confidence are not
    // printed.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"", "Iron (Fe)", "Out of range", "", "", "", "", "", ""}));
}

TEST_F(ResultText, OffsetSignAndUnexplainedPeaks)
{
    AddResult(ElementStatus::NotFound);
    // A positive offset gets an explicit '+'. Unexplained peaks are rounded to two decimals
    // (547.684 to 547.68), and a peak with no candidate ions shows no parentheses.
    a.Offset = 0.03;
    a.Unassigned = {{547.684, 900, ""}, {523.311, 800, "La I, Ce II"}};
    const std::vector<std::string> lines = SummaryLines(a);
    EXPECT_EQ(lines[2], "Wavelength offset: +0.03 nm, found from the key lines and corrected for this analysis");
    EXPECT_EQ(lines[5], "Strongest peaks left unexplained, nm: 547.68;  523.31 (La I, Ce II)");
    a.Offset = 0;
    a.Unassigned.clear();
    // A zero offset reads "none found", and with no unexplained peaks that line is left out of the
    // copied text.
    EXPECT_EQ(SummaryLines(a)[2], "Wavelength offset: none found");
    EXPECT_EQ(CopyText(a).find("Strongest peaks"), std::string::npos);
}

TEST_F(ResultText, BlackMassShowsRoleAndCathode)
{
    // Black-mass mode adds the Role column and a Cathode summary line. `Defaulted` makes the
    // element line say that none were chosen in the periodic table.
    a.BlackMass = true;
    a.Defaulted = true;
    AddResult(ElementStatus::NotFound);
    const std::vector<std::string> lines = SummaryLines(a);
    EXPECT_EQ(lines[0], "Elements: the 1 a black mass is made of (none chosen in the periodic table)");
    EXPECT_EQ(lines[5], "Cathode: not identified");
    const std::string text = CopyText(a);
    EXPECT_NE(text.find("\r\n\r\nElement\tRole\tStatus\t"), std::string::npos);
    EXPECT_NE(text.find("\r\nIron (Fe)\tCathode LFP, casing\tNot found\t"), std::string::npos);
    // The copied text ends with CRLF after the last row.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(ResultText, NumbersUseTheUsersDecimalSeparator)
{
    // Decimal ',' and thousands '.': Share 0.1234 shows as "12,3" and the offset as "-0,03".
    // TearDown puts the invariant format back.
    UserNumberFormat() = NumberFormat{',', '.'};
    ElementResult& r = AddResult(ElementStatus::Possible);
    r.Share = 0.1234;
    EXPECT_EQ(CellText(a, r, Column::Signal), "12,3");
    EXPECT_EQ(SummaryLines(a)[2].substr(0, 24), "Wavelength offset: -0,03");
}

TEST(ResultColumns, CaptionsAndWidths)
{
    const std::vector<Column> all = BuildColumns(true);
    // With Role there are ten columns; the caption and width at each index must match the two
    // arrays below.
    ASSERT_EQ(all.size(), 10u);
    const char* captions[] = {"",      "Element",    "Role",     "Status", "Signal %",
                              "Lines", "Confidence", "Key line", "Height", "Note"};
    const int widths[] = {20, 100, 180, 75, 55, 80, 70, 125, 55, 230};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_STREQ(ColumnCaption(all[i]), captions[i]);
        EXPECT_EQ(ColumnWidth(all[i]), widths[i]);
    }
    EXPECT_EQ(BuildColumns(false).size(), 9u);
}

}  // namespace

}  // namespace orvessa
