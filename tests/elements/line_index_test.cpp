/*
 * Tests the element table's line index. CreateIndex gathers every line of every ion into
 * IndexedLine items holding the wavelength, the value of the chosen LineMeasure, the owning
 * element and the ion's position. It sorts them with LineOrder by wavelength, then atomic number,
 * then ion position, and equal lines keep their order. GetElements picks the lines within a
 * tolerance of a wavelength and skips disabled elements and unchecked ions, which the index itself
 * keeps. The fixture puts sodium lines at the float edges of a window to show how a double query
 * meets float wavelengths.
 */
#include "element_fixtures.h"
#include "elements/element_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {
// Iron, calcium and sodium with lines placed for the look-ups below; all enabled and checked.
class LineIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fe = &elements.ByNumber(26);
        ca = &elements.ByNumber(20);
        na = &elements.ByNumber(11);
        // Entries are {wavelength, value}. Iron lists its lines out of order, so the index must
        // sort them.
        AddIon(*fe, 1, {{500, 0.5f}, {400, 0.25f}});
        AddIon(*fe, 2, {{400, 0.75f}, {300, 1}});
        AddIon(*ca, 1, {{400, 0.1f}, {600, 0.2f}});
        AddIon(*na, 1, {{lo, 1}, {below, 1}, {hi, 1}, {above, 1}});
        for (Element* e : {fe, ca, na})
            e->SetEnabled(true);
        // The index is built with the default spectrum type, which gives intensities, as the 0.5
        // checked below shows.
        elements.CreateIndex(settings.SpectrumType);
    }

    Settings settings;
    ElementTable elements;
    Element* fe = nullptr;
    Element* ca = nullptr;
    Element* na = nullptr;
    // A window of 0.5 nm around 450.25 nm, and the single-precision neighbours of its bounds.
    const float lo = static_cast<float>(450.25 - 0.5);
    const float hi = static_cast<float>(450.25 + 0.5);
    // These are the floats one step below lo and one step above hi, just outside the window.
    const float below = std::nextafter(lo, 0.0f);
    const float above = std::nextafter(hi, 1000.0f);
};

struct Line {
    float wl;
    int number;
    int ion;
};

std::vector<Line> Lines(const LineIndex& index)
{
    std::vector<Line> lines;
    // The ion field is the ion's position within its element, not its stage: iron's stage II ion
    // is ion 1.
    for (const IndexedLine& item : index.Items)
        lines.push_back({item.WL, item.Owner->Number(), item.IonIndex});
    return lines;
}

bool operator==(const Line& a, const Line& b)
{
    return a.wl == b.wl && a.number == b.number && a.ion == b.ion;
}

// gtest calls PrintTo to show a Line in failure messages.
void PrintTo(const Line& l, std::ostream* os)
{
    *os << l.wl << "/" << l.number << "/" << l.ion;
}
}  // namespace

TEST_F(LineIndexTest, SortedByWavelengthThenAtomicNumberThenIonPosition)
{
    // At 400 nm calcium (20) sorts before iron (26), and iron's two ions sort by position; the
    // four sodium lines fall between 400 and 500.
    const std::vector<Line> expected = {{300, 26, 1}, {400, 20, 0}, {400, 26, 0},   {400, 26, 1}, {below, 11, 0},
                                        {lo, 11, 0},  {hi, 11, 0},  {above, 11, 0}, {500, 26, 0}, {600, 20, 0}};
    EXPECT_EQ(Lines(elements.Index), expected);
}

TEST_F(LineIndexTest, ItemsCarryTheValueOfTheSpectrumTypeAtBuildTime)
{
    const auto itemAt500 = [&] {
        return *std::find_if(elements.Index.Items.begin(), elements.Index.Items.end(),
                             [](const IndexedLine& i) { return i.WL == 500; });
    };
    EXPECT_EQ(itemAt500().Int, 0.5f);
    fe->IonAt(0).Aki = {7, 8};
    settings.SpectrumType = LineMeasure::Probability;
    elements.CreateIndex(settings.SpectrumType);
    EXPECT_EQ(itemAt500().Int, 7);
    settings.SpectrumType = LineMeasure::Intensity;
    // Int is copied when the index is built, so changing the setting alone leaves 7 in place.
    EXPECT_EQ(itemAt500().Int, 7);  // until the index is rebuilt
}

TEST_F(LineIndexTest, RebuildFollowsEveryChangeOfTheLines)
{
    const IndexedLine first = elements.Index[0];
    elements.CreateIndex(settings.SpectrumType);  // nothing changed: the same index
    EXPECT_EQ(elements.Index[0].WL, first.WL);
    fe->IonAt(1).WL[1] = 250;  // the 300 nm line moves down
    elements.CreateIndex(settings.SpectrumType);
    EXPECT_EQ(elements.Index[0].WL, 250);
    fe->IonAt(1).IntensityObserved[1] = 0.125f;  // only its value changes
    elements.CreateIndex(settings.SpectrumType);
    EXPECT_EQ(elements.Index[0].Int, 0.125f);
    AddIon(*ca, 2, {{200, 1}});
    elements.CreateIndex(settings.SpectrumType);
    EXPECT_EQ(elements.Index[0].WL, 200);
    // After Clear, a rebuild gives 11 items: the ten fixture lines plus calcium's new 200 nm line.
    elements.Index.Clear();
    elements.CreateIndex(settings.SpectrumType);
    EXPECT_EQ(elements.Index.Count(), 11);
}

TEST_F(LineIndexTest, IndexHoldsDisabledElementsAndUncheckedIons)
{
    ca->SetEnabled(false);
    fe->IonAt(1).Checked = false;
    elements.CreateIndex(settings.SpectrumType);
    // Both changes leave ten items, because the index keeps lines of disabled elements and
    // unchecked ions, and only GetElements filters them out.
    EXPECT_EQ(elements.Index.Count(), 10);
}

TEST_F(LineIndexTest, GetElementsIncludesBothSinglePrecisionBounds)
{
    const std::vector<Line> expected = {{lo, 11, 0}, {hi, 11, 0}};
    // The bounds of 450.25 ± 0.5 round to the floats lo and hi, so both edge lines match, while
    // below and above, one float step outside, do not.
    EXPECT_EQ(Lines(elements.GetElements(450.25, 0.5)), expected);
}

TEST_F(LineIndexTest, GetElementsKeepsTheIndexOrder)
{
    const std::vector<Line> expected = {{300, 26, 1}, {400, 20, 0}, {400, 26, 0}, {400, 26, 1}};
    EXPECT_EQ(Lines(elements.GetElements(350, 50)), expected);
    // The windows 990 to 1010 and 90 to 110 hold no line; 450 ± 1000 holds all ten.
    EXPECT_EQ(elements.GetElements(1000, 10).Count(), 0);
    EXPECT_EQ(elements.GetElements(100, 10).Count(), 0);
    EXPECT_EQ(elements.GetElements(450, 1000).Count(), 10);
}

TEST_F(LineIndexTest, GetElementsLeavesOutDisabledElementsAndUncheckedIons)
{
    ca->SetEnabled(false);
    fe->IonAt(0).Checked = false;
    const std::vector<Line> expected = {{400, 26, 1}};
    // At 400 nm only iron's ion 1 is left: calcium is disabled and iron's ion 0 is unchecked.
    EXPECT_EQ(Lines(elements.GetElements(400, 0)), expected);
    // The 300 nm line belongs to iron's ion 1, which is still checked; the 600 nm line is
    // calcium's.
    EXPECT_EQ(elements.GetElements(300, 0).Count(), 1);
    EXPECT_EQ(elements.GetElements(600, 0).Count(), 0);
}

TEST_F(LineIndexTest, ToleranceZeroMatchesOnlyTheSameSingle)
{
    EXPECT_EQ(Lines(elements.GetElements(static_cast<double>(hi), 0)), (std::vector<Line>{{hi, 11, 0}}));
    // A double between two singles matches the line its single rounds to.
    const double justAbove = static_cast<double>(hi) + 1e-6;
    ASSERT_EQ(static_cast<float>(justAbove), hi);
    EXPECT_EQ(elements.GetElements(justAbove, 0).Count(), 1);
    // No line lies at exactly 450 nm.
    EXPECT_EQ(elements.GetElements(450, 0).Count(), 0);
}

namespace {
// The values of the index's lines in its order: they tell lines of the same wavelength apart.
std::vector<float> ValuesInOrder(const LineIndex& index)
{
    std::vector<float> values;
    for (const IndexedLine& item : index.Items)
        values.push_back(item.Int);
    return values;
}
}  // namespace

TEST(LineIndexBuild, AWavelengthListedTwiceByOneIonKeepsTheLineOrder)
{
    ElementTable elements;
    AddIon(elements.ByNumber(26), 1, {{400, 0.1f}, {300, 0.2f}, {400, 0.3f}, {NAN, 0.4f}, {400, 0.5f}});
    AddIon(elements.ByNumber(8), 2, {{400, 0.6f}});
    elements.CreateIndex(LineMeasure::Intensity);
    // Trace: the 300 nm line (0.2) comes first. At 400 nm oxygen (8) comes before iron (26), and
    // iron's three 400 nm lines keep their order in the ion: 0.1, 0.3, 0.5. The NaN line goes
    // last.
    EXPECT_EQ(ValuesInOrder(elements.Index), (std::vector<float>{0.2f, 0.6f, 0.1f, 0.3f, 0.5f, 0.4f}));
}

TEST(LineIndexSort, EqualLinesKeepTheirOrderWhetherAddedInOrderOrNot)
{
    Element a, b;
    a.SetNumber(3);
    b.SetNumber(5);
    // The values tell equal lines apart: one ion may list a wavelength twice.
    const std::vector<IndexedLine> inTableOrder = {{400, 1, &a, 0}, {300, 2, &a, 0}, {400, 3, &a, 0},
                                                   {NAN, 4, &a, 1}, {400, 5, &b, 0}, {400, 6, &b, 0}};
    const std::vector<IndexedLine> shuffled = {{400, 5, &b, 0}, {400, 1, &a, 0}, {NAN, 4, &a, 1},
                                               {400, 6, &b, 0}, {300, 2, &a, 0}, {400, 3, &a, 0}};
    for (const auto& items : {inTableOrder, shuffled}) {
        LineIndex index;
        index.Items = items;
        index.Sort();
        // The equal lines stand in the same relative order in both inputs, so a stable sort gives
        // 2, 1, 3, 5, 6, 4 for each.
        EXPECT_EQ(ValuesInOrder(index), (std::vector<float>{2, 1, 3, 5, 6, 4}));
    }
}

TEST(LineOrder, ComparesWavelengthThenNumberThenIon)
{
    Element a, b;
    a.SetNumber(3);
    b.SetNumber(5);
    const IndexedLine x{400, 0, &a, 1};
    // 399 against 400 decides the order before number or ion are looked at.
    EXPECT_TRUE(LineOrder({399, 0, &b, 9}, x));
    EXPECT_TRUE(LineOrder(x, {400, 0, &b, 0}));
    EXPECT_TRUE(LineOrder(x, {400, 0, &a, 2}));
    EXPECT_FALSE(LineOrder(x, x));
    EXPECT_FALSE(LineOrder({400, 9, &a, 1}, x));  // Int plays no part
    // A wavelength that is not a number sorts last.
    EXPECT_TRUE(LineOrder(x, {NAN, 0, &a, 0}));
    EXPECT_FALSE(LineOrder({NAN, 0, &a, 0}, x));
}

}  // namespace orvessa
