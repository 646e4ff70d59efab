/*
 * Checks Ion::CreatePseudoSpectra on a 201-point grid. It covers where a line lands, the unit
 * scaling and the norm returned, the three-sigma window, the accuracy filter, masks, the measure
 * picked by SpectrumType and resizing with the grid. A randomised case compares the result bit for
 * bit with ReferencePseudo. The last test covers the Element and ElementTable forms, which rebuild
 * every ion. Ions are built with AddIon on the fixture's element and read back through
 * Pseudo().Dense().
 */
#include "base/errors.h"
#include "element_fixtures.h"
#include "elements/element_table.h"
#include "pseudo_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace orvessa {

namespace {
// A grid of 201 points, 0.05 nm apart, from 400 nm; lines of 0.075 nm, accuracy up to 3.
class PseudoSpectra : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grid ends at 400 + 200 x 0.05 = 410 nm.
        SetGrid(settings, 400, 0.05, 201);
        settings.LineSigma = 0.075;
        settings.MaxAccuracy = 3;
        settings.SpectrumType = LineMeasure::Intensity;
    }

    static double Norm(const Vector& v)
    {
        double sum = 0;
        for (double x : v)
            sum += x * x;
        return std::sqrt(sum);
    }

    Settings settings;
    Element element;
};

size_t ArgMax(const Vector& v)
{
    return static_cast<size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

// Compares bit patterns, so a last-bit rounding difference, or 0.0 against -0.0, fails; ASSERT
// leaves this helper at the first difference.
void ExpectSameBits(const Vector& a, const Vector& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j)
        ASSERT_EQ(std::bit_cast<uint64_t>(a[j]), std::bit_cast<uint64_t>(b[j])) << "point " << j;
}
}  // namespace

TEST_F(PseudoSpectra, OneLineAtAGridWavelength)
{
    Ion& ion = AddIon(element, 1, {{401}});  // grid point 20
    const double norm = ion.CreatePseudoSpectra(settings);
    ASSERT_EQ(ion.Pseudo().Dense().size(), 201u);
    EXPECT_EQ(ArgMax(ion.Pseudo().Dense()), 20u);
    // Dense() gives the whole grid, and the drawing has unit length.
    EXPECT_NEAR(Norm(ion.Pseudo().Dense()), 1, 1e-12);
    // The norm before scaling: the line's Gaussian sampled on the points within three sigma.
    double sum = 0;
    // Points 15 to 25 form the reference window, floor(15.5) to ceil(24.5); the outer ones lie
    // 0.25 nm, or 3.33 sigma, from the line.
    for (int j = 20 - 5; j <= 20 + 5; ++j) {
        const double g = std::exp(-0.5 * std::pow((j - 20) * 0.05 / 0.075, 2));
        sum += g * g;
    }
    EXPECT_NEAR(norm, std::sqrt(sum), 1e-12);
    // Only the points within three sigma, rounded outward, are touched.
    const Vector drawn = ion.Pseudo().Dense();
    const auto touched = std::count_if(drawn.begin(), drawn.end(), [](double p) { return p != 0; });
    EXPECT_EQ(touched, 11);
    EXPECT_EQ(ion.Pseudo().StoredCount(), 11u);  // only the touched points are kept
}

TEST_F(PseudoSpectra, AccuracyUpToMaxAccuracyContributes)
{
    Ion& equal = AddIon(element, 1, {{402, 1, 3}});
    // The next float above 3 already exceeds MaxAccuracy, while 3 itself is kept.
    Ion& above = AddIon(element, 2, {{402, 1, std::nextafter(3.0f, 4.0f)}});
    EXPECT_GT(equal.CreatePseudoSpectra(settings), 0);
    EXPECT_EQ(above.CreatePseudoSpectra(settings), 0);
    EXPECT_EQ(above.Pseudo().Dense(), Vector(201, 0.0));
}

TEST_F(PseudoSpectra, MaskFalseEverywhereGivesZerosAndTheUnmaskedNorm)
{
    Ion& ion = AddIon(element, 1, {{401}, {405, 0.5f}});
    const double unmasked = ion.CreatePseudoSpectra(settings);
    const BoolVector mask(201, false);
    // Nothing is drawn, yet the returned norm is exactly the unmasked one.
    EXPECT_EQ(ion.CreatePseudoSpectra(settings, &mask), unmasked);
    EXPECT_EQ(ion.Pseudo().Dense(), Vector(201, 0.0));
}

TEST_F(PseudoSpectra, MaskKeepsWholeLinesAndDividesByTheUnmaskedNorm)
{
    // 401.2 nm is grid point 24, so the mask drops that whole line even though its window covers
    // point 20.
    Ion& ion = AddIon(element, 1, {{401}, {401.2f, 0.5f}});
    Ion& alone = AddIon(element, 2, {{401}});
    const double full = ion.CreatePseudoSpectra(settings);
    alone.CreatePseudoSpectra(settings);
    const Vector single = alone.Pseudo().Dense();
    // A second call on the same settings gives the norm and leaves the drawing as it was.
    const double singleNorm = alone.CreatePseudoSpectra(settings);

    BoolVector mask(201, false);
    mask[20] = true;  // the first line's point only; the second line's window reaches it too
    EXPECT_EQ(ion.CreatePseudoSpectra(settings, &mask), full);
    for (size_t j = 0; j < 201; ++j)
        EXPECT_NEAR(ion.Pseudo().Dense()[j], single[j] * singleNorm / full, 1e-15) << j;
    // Part of the unmasked sum is missing, so the length falls below 1.
    EXPECT_LT(Norm(ion.Pseudo().Dense()), 1);

    const BoolVector none;  // an empty mask is no mask
    ion.CreatePseudoSpectra(settings, &none);
    EXPECT_NEAR(Norm(ion.Pseudo().Dense()), 1, 1e-12);
}

TEST_F(PseudoSpectra, LineAtTheGridStartAndFarOutside)
{
    Ion& start = AddIon(element, 1, {{400}});
    start.CreatePseudoSpectra(settings);
    // At 400 nm the window is floor(-4.5) to ceil(4.5), clipped to points 0 to 5.
    EXPECT_EQ(ArgMax(start.Pseudo().Dense()), 0u);
    EXPECT_GT(start.Pseudo().Dense()[5], 0);
    EXPECT_EQ(start.Pseudo().Dense()[6], 0);

    Ion& outside = AddIon(element, 2, {{300}, {900}});
    // Both lines lie off the grid, so nothing is drawn and the norm is 0.
    EXPECT_EQ(outside.CreatePseudoSpectra(settings), 0);
    EXPECT_EQ(outside.Pseudo().Dense(), Vector(201, 0.0));

    Ion& empty = AddIon(element, 3, {});
    EXPECT_EQ(empty.CreatePseudoSpectra(settings), 0);
    // An ion without lines still gets a full vector of zeros.
    EXPECT_EQ(empty.Pseudo().Dense().size(), 201u);
}

TEST_F(PseudoSpectra, UsesTheMeasureOfTheSpectrumType)
{
    Ion& ion = AddIon(element, 1, {{401}, {405}});
    // Probability draws with Aki: 0 for the 401 nm line and 1 for the 405 nm line, which lands on
    // point 100.
    ion.Aki = {0, 1};
    settings.SpectrumType = LineMeasure::Probability;
    ion.CreatePseudoSpectra(settings);
    EXPECT_EQ(ArgMax(ion.Pseudo().Dense()), 100u);
    EXPECT_EQ(ion.Pseudo().Dense()[20], 0);
}

TEST_F(PseudoSpectra, MaskShorterThanTheGridIsRefused)
{
    Ion& ion = AddIon(element, 1, {{401}});
    const BoolVector mask(200, true);
    // A mask of 200 entries for 201 grid points throws RangeError.
    EXPECT_THROW(ion.CreatePseudoSpectra(settings, &mask), RangeError);
}

TEST_F(PseudoSpectra, FollowsTheGridSize)
{
    Ion& ion = AddIon(element, 1, {{401}});
    ion.CreatePseudoSpectra(settings);
    SetGrid(settings, 400, 0.1, 50);
    ion.CreatePseudoSpectra(settings);
    EXPECT_EQ(ion.Pseudo().Dense().size(), 50u);
    // On a 50-point grid of step 0.1, 401 nm falls on point 10.
    EXPECT_EQ(ArgMax(ion.Pseudo().Dense()), 10u);
}

TEST_F(PseudoSpectra, SameBitsAsDrawingEveryLineStraightOntoTheGrid)
{
    // Unordered, overlapping lines, some beyond either end of the grid, some filtered out, one
    // that is not a number.
    std::mt19937 random(11);
    // Wavelengths reach 0.5 nm past both ends of 400 to 410 nm, and accuracies from 1 to 5 are cut
    // at MaxAccuracy 3.
    std::uniform_real_distribution<float> wl(399.5f, 410.5f), value(0, 1), accuracy(1, 5);
    Ion& ion = AddIon(element, 1, {});
    for (int k = 0; k < 300; ++k) {
        // SetCount grows every line array by one before the new line is filled.
        ion.SetCount(k + 1);
        ion.WL[static_cast<size_t>(k)] = wl(random);
        ion.IntensityObserved[static_cast<size_t>(k)] = value(random);
        ion.Accuracy[static_cast<size_t>(k)] = accuracy(random);
    }
    // The reference draws this line, since NaN > 3 is false, so the library must draw it too.
    ion.Accuracy[7] = NAN;
    Ion& sorted = AddIon(element, 2, {});
    sorted.WL = ion.WL;
    std::sort(sorted.WL.begin(), sorted.WL.end());
    sorted.IntensityObserved = ion.IntensityObserved;
    // The sorted copy keeps the unsorted intensities and gives every line accuracy 1, so none is
    // filtered out.
    sorted.Aki = sorted.Strength = sorted.Accuracy = FloatVector(sorted.WL.size(), 1);

    BoolVector mask(201);
    // Blocks of seven points on and fourteen off: 0 to 6, 21 to 27, and so on.
    for (size_t j = 0; j < mask.size(); ++j)
        mask[j] = (j / 7) % 3 == 0;
    for (Ion* i : {&ion, &sorted}) {
        for (const BoolVector* m : std::initializer_list<const BoolVector*>{nullptr, &mask}) {
            Vector expected;
            const double expectedNorm = ReferencePseudo(*i, settings, m, expected);
            // The norm must match exactly, as well as every bit of the drawing.
            EXPECT_EQ(i->CreatePseudoSpectra(settings, m), expectedNorm);
            ExpectSameBits(i->Pseudo().Dense(), expected);
        }
    }
}

TEST_F(PseudoSpectra, ElementAndTableFormsRebuildEveryIon)
{
    ElementTable elements;
    Element& fe = elements.ByNumber(26);
    AddIon(fe, 1, {{401}});
    AddIon(fe, 2, {{402}});
    AddIon(elements.ByNumber(1), 1, {{403}});  // not enabled: rebuilt all the same
    // The table form rebuilds every ion of every element, enabled or not.
    elements.CreatePseudoSpectra(settings);
    for (Element* e : {&fe, &elements.ByNumber(1)})
        for (const auto& ion : e->Ions)
            EXPECT_NEAR(Norm(ion->Pseudo().Dense()), 1, 1e-12);
    EXPECT_TRUE(elements.ByNumber(2).Ions.empty());

    const BoolVector mask(201, false);
    // The element form passes the mask to each of its ions, so the Fe II drawing is all zeros.
    fe.CreatePseudoSpectra(settings, &mask);
    EXPECT_EQ(fe.IonAt(1).Pseudo().Dense(), Vector(201, 0.0));
}

}  // namespace orvessa
