/*
 * Checks the built-in element table and its periodic layout. The table holds 103 elements from
 * hydrogen to lawrencium, with symbols, names and weights, and none is enabled at first. ByNumber
 * raises RangeError outside 1 to 103, and enabling an element needs an ion. PeriodicTable places
 * each element at exactly one column and row.
 */
#include "elements/element_table.h"
#include "base/errors.h"
#include "base/number_format.h"
#include "element_fixtures.h"
#include "elements/periodic_table.h"

#include <gtest/gtest.h>

namespace orvessa {

TEST(ElementTable, HoldsTheElementsOneToLawrenciumNoneEnabled)
{
    // A fresh table has no ions, so no element can be enabled.
    ElementTable elements;
    ASSERT_EQ(elements.Count(), 103);
    for (int n = 1; n <= 103; ++n) {
        const Element& e = elements.ByNumber(n);
        EXPECT_EQ(e.Number(), n);
        EXPECT_FALSE(e.Enabled()) << e.Name;
        EXPECT_TRUE(e.Ions.empty());
    }
    EXPECT_TRUE(elements.GetEnabledElements().empty());
}

// Sample rows, checked against the symbol, name and weight listed for them.
TEST(ElementTable, RowsAsListed)
{
    ElementTable elements;
    struct Row {
        int number;
        const char* symbol;
        const char* name;
        double weight;
    } rows[] = {{1, "H", "Hydrogen", 1.01},       {13, "Al", "Aluminum", 26.98}, {26, "Fe", "Iron", 55.85},
                {55, "Cs", "Cesium", 132.90},     {74, "W", "Wolfram", 183.85},  {102, "No", "Nobelium", 255.09},
                {103, "Lr", "Lawrencium", 256.10}};
    for (const Row& r : rows) {
        const Element& e = elements.ByNumber(r.number);
        EXPECT_EQ(e.Symbol(), r.symbol);
        EXPECT_EQ(e.Name, r.name);
        EXPECT_DOUBLE_EQ(e.Weight(), r.weight);
    }
}

// The weights are read when the table is built, so the user format is changed only around the
// constructor and restored before the check.
TEST(ElementTable, WeightsReadWithADecimalPointWhateverTheUserFormat)
{
    const NumberFormat saved = UserNumberFormat();
    UserNumberFormat().DecimalSeparator = ',';
    UserNumberFormat().ThousandSeparator = '.';
    ElementTable elements;
    UserNumberFormat() = saved;
    EXPECT_DOUBLE_EQ(elements.ByNumber(26).Weight(), 55.85);
}

// 0, -1 and 104 all lie outside 1 to 103.
TEST(ElementTable, ElementOutsideTheTableRaisesRangeError)
{
    ElementTable elements;
    EXPECT_THROW(elements.ByNumber(0), RangeError);
    EXPECT_THROW(elements.ByNumber(104), RangeError);
    EXPECT_THROW(elements.ByNumber(-1), RangeError);
}

// Without an ion SetEnabled(true) has no effect; once there is an ion it does.
TEST(ElementTable, EnabledNeedsAnIon)
{
    Element e;
    e.SetEnabled(true);
    EXPECT_FALSE(e.Enabled());

    AddIon(e, 1, {{400}});
    e.SetEnabled(true);
    EXPECT_TRUE(e.Enabled());

    e.SetEnabled(false);
    EXPECT_FALSE(e.Enabled());
}

// The list follows atomic number, not the order in which the elements were enabled.
TEST(ElementTable, EnabledElementsInTableOrder)
{
    ElementTable elements;
    for (int n : {26, 3, 11}) {
        AddIon(elements.ByNumber(n), 1, {{400}});
        elements.ByNumber(n).SetEnabled(true);
    }
    const auto enabled = elements.GetEnabledElements();
    ASSERT_EQ(enabled.size(), 3u);
    EXPECT_EQ(enabled[0]->Number(), 3);
    EXPECT_EQ(enabled[1]->Number(), 11);
    EXPECT_EQ(enabled[2]->Number(), 26);
}

TEST(ElementTable, IonCheckedCount)
{
    Element e;
    AddIon(e, 1, {}, true);
    AddIon(e, 2, {}, false);
    AddIon(e, 3, {}, true);
    EXPECT_EQ(e.IonCheckedCount(), 2);
}

// At takes the column, then the row. Rows 8 and 9 hold 57 to 71 and 89 to 103 in columns 4 to 18,
// which leaves column 3 of rows 6 to 8 empty. Outside columns 1 to 18 or rows 1 to 9, At returns
// nullptr.
TEST(PeriodicLayout, PlacesTheElementsOfTheTable)
{
    ElementTable elements;
    PeriodicTable layout(elements);
    struct Cell {
        int col, row, number;
    } cells[] = {{1, 1, 1},  {18, 1, 2}, {1, 2, 3},   {2, 3, 12}, {13, 2, 5}, {18, 3, 18}, {1, 4, 19}, {18, 5, 54},
                 {1, 6, 55}, {4, 6, 72}, {18, 6, 86}, {2, 7, 88}, {4, 8, 57}, {18, 8, 71}, {4, 9, 89}, {18, 9, 103}};
    for (const Cell& c : cells) {
        const Element* e = layout.At(c.col, c.row);
        ASSERT_NE(e, nullptr) << c.col << "/" << c.row;
        EXPECT_EQ(e->Number(), c.number);
        // Each cell points to the element in the table itself.
        EXPECT_EQ(e, &elements.ByNumber(c.number));
    }
    EXPECT_EQ(layout.At(3, 6), nullptr);
    EXPECT_EQ(layout.At(3, 7), nullptr);
    EXPECT_EQ(layout.At(2, 1), nullptr);
    EXPECT_EQ(layout.At(3, 8), nullptr);
    EXPECT_EQ(layout.At(0, 1), nullptr);
    EXPECT_EQ(layout.At(19, 1), nullptr);
    EXPECT_EQ(layout.At(1, 10), nullptr);
}

TEST(PeriodicLayout, EveryElementOnceAndNothingAbove103)
{
    ElementTable elements;
    PeriodicTable layout(elements);
    // Counts how many cells show each number; at() throws for a number above 103.
    std::vector<int> seen(104, 0);
    for (int row = 1; row <= 9; ++row)
        for (int col = 1; col <= 18; ++col)
            if (const Element* e = layout.At(col, row))
                ++seen.at(static_cast<size_t>(e->Number()));
    for (int n = 1; n <= 103; ++n)
        EXPECT_EQ(seen[static_cast<size_t>(n)], 1) << n;
    // Row 7 stops at radium: the elements from 104 on are not in the table.
    for (int col = 4; col <= 18; ++col)
        EXPECT_EQ(layout.At(col, 7), nullptr);
}

}  // namespace orvessa
