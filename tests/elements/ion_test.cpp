/*
 * Checks the Ion line container on its own. NormAll divides each value array by its Euclidean norm
 * and keeps that norm as the scale. Value and Scale pick the array and factor that belong to a
 * LineMeasure. SetCount resizes every per-line array together, and OrderByStrength ranks lines by
 * falling value. IntToRoman turns stage numbers into numerals.
 */
#include "element_fixtures.h"
#include "elements/roman.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvessa {

TEST(Ion, NormAllGivesUnitNormAndKeepsTheFactor)
{
    Element e;
    Ion& ion = AddIon(e, 1, {{400, 0}, {401, 0}});
    ion.IntensityObserved = {3, 4};
    ion.Aki = {0, 2};
    ion.Strength = {0, 0};
    ion.NormAll();
    // {3, 4} has norm sqrt(9 + 16) = 5, so the values become 3/5 and 4/5 and ScaleInt keeps 5 to
    // undo the division.
    EXPECT_FLOAT_EQ(ion.IntensityObserved[0], 0.6f);
    EXPECT_FLOAT_EQ(ion.IntensityObserved[1], 0.8f);
    EXPECT_DOUBLE_EQ(ion.ScaleInt, 5);
    // {0, 2} has norm 2: the zero stays zero and the 2 becomes 1.
    EXPECT_EQ(ion.Aki, (FloatVector{0, 1}));
    EXPECT_DOUBLE_EQ(ion.ScaleAki, 2);
    // Nothing to divide by: the values stay and the factor is 1.
    EXPECT_EQ(ion.Strength, (FloatVector{0, 0}));
    EXPECT_DOUBLE_EQ(ion.ScaleStrength, 1);

    // An ion with no lines has a zero norm in every array, so its factor falls back to 1, as for
    // the all-zero Strength above.
    Ion empty;
    empty.NormAll();
    EXPECT_DOUBLE_EQ(empty.ScaleInt, 1);
}

TEST(Ion, ValueAndScaleFollowTheSpectrumType)
{
    Settings settings;
    Ion ion;
    ion.IntensityObserved = {1};
    ion.Aki = {2};
    ion.Strength = {3};
    ion.ScaleInt = 10;
    ion.ScaleAki = 20;
    ion.ScaleStrength = 30;
    // Each case pairs a measure with the address of the array that Value must return, so the check
    // is on identity, not on equal contents.
    const struct {
        LineMeasure type;
        const FloatVector* value;
        double scale;
    } cases[] = {{LineMeasure::Intensity, &ion.IntensityObserved, 10},
                 {LineMeasure::Probability, &ion.Aki, 20},
                 {LineMeasure::Strength, &ion.Strength, 30}};
    for (const auto& c : cases) {
        settings.SpectrumType = c.type;
        EXPECT_EQ(&ion.Value(settings.SpectrumType), c.value);
        EXPECT_EQ(ion.Scale(settings.SpectrumType), c.scale);
    }
}

TEST(Ion, SetCountKeepsTheLinesAndAppendsZeros)
{
    Element e;
    // Each entry is {wavelength, value, accuracy}: the value 1 lands in all three value arrays and
    // 2 in Accuracy, as the checks below show.
    Ion& ion = AddIon(e, 1, {{400, 1, 2}, {401, 1, 2}, {402, 1, 2}});
    // Growing keeps the three lines and pads every array with zeros.
    ion.SetCount(5);
    EXPECT_EQ(ion.Count(), 5);
    EXPECT_EQ(ion.WL, (FloatVector{400, 401, 402, 0, 0}));
    for (const FloatVector* a : {&ion.IntensityObserved, &ion.Aki, &ion.Strength})
        EXPECT_EQ(*a, (FloatVector{1, 1, 1, 0, 0}));
    EXPECT_EQ(ion.Accuracy, (FloatVector{2, 2, 2, 0, 0}));
    // Shrinking cuts every array from the end.
    ion.SetCount(1);
    EXPECT_EQ(ion.Accuracy.size(), 1u);
    EXPECT_EQ(ion.WL, (FloatVector{400}));
}

TEST(Ion, StrengthOrderFallsWithTheValueAndKeepsEqualValuesInPlace)
{
    Ion ion;
    ion.SetCount(6);
    ion.IntensityObserved = {0.5f, -0.0f, 1, 0.5f, 0, -1};
    ion.Aki = {1, 2, 3, 4, 5, 6};
    ion.OrderByStrength(LineMeasure::Intensity);
    // Trace: the 1 at index 2 comes first, then both 0.5 values in index order (0, 3), then -0 and
    // 0 (1, 4), which compare equal and so keep their places, then -1 at 5.
    EXPECT_EQ(ion.StrengthOrder, (std::vector<uint32_t>{2, 0, 3, 1, 4, 5}));  // -0 equals 0
    ion.OrderByStrength(LineMeasure::Probability);
    EXPECT_EQ(ion.StrengthOrder, (std::vector<uint32_t>{5, 4, 3, 2, 1, 0}));
    ion.Aki[2] = NAN;  // no order at all
    ion.OrderByStrength(LineMeasure::Probability);
    // With a NaN value no order is given at all, and the list is left empty rather than partly
    // filled.
    EXPECT_TRUE(ion.StrengthOrder.empty());
}

TEST(Ion, RomanNumerals)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, "I"},    {2, "II"},  {4, "IV"},         {5, "V"}, {9, "IX"},
                 {14, "XIV"}, {40, "XL"}, {1999, "MCMXCIX"}, {0, ""},  {-3, ""}};
    // 1999 is M + CM + XC + IX; zero and negative numbers give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(IntToRoman(c.n), c.text) << c.n;
}

}  // namespace orvessa
