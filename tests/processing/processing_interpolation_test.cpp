/*
 * Tests reading a value vector at any wavelength of a spectrum. Values are interpolated linearly
 * between points and held at the end values outside the axis. An empty spectrum, or a vector not
 * covering the points, gives 0. The tests also check the local point spacing from StepAt.
 * CreatePseudo and CreateMask resample Peaks onto a WavelengthGrid, and the result must match
 * Intensity exactly at every grid point, even on irregular axes.
 */
#include "processing/grid_signal.h"
#include "spectrum/spectrum.h"
#include "spectrum_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace orvessa {

using namespace fixture;

TEST(Intensity, ExactPointsBetweenAndOutside)
{
    Spectrum s;
    s.LoadedWL = {200, 200.5, 201.75, 203, 210};
    s.SetShift(0);
    const Vector v = {1, -2, 7.25, 3, 11};
    for (size_t k = 0; k < v.size(); ++k)
        EXPECT_EQ(s.Intensity(s.WL[k], v), v[k]) << k;
    // 200.25 lies halfway between 1 and -2, giving -0.5. 206.5 lies halfway between 3 (at 203) and
    // 11 (at 210), giving 7.
    EXPECT_DOUBLE_EQ(s.Intensity(200.25, v), -0.5);
    EXPECT_DOUBLE_EQ(s.Intensity(206.5, v), 7);
    // Held constant beyond the ends, no extrapolation.
    EXPECT_EQ(s.Intensity(150, v), 1);
    EXPECT_EQ(s.Intensity(999, v), 11);
    // A vector that does not reach every point carries no signal.
    EXPECT_EQ(s.Intensity(201, Vector{}), 0);
    Spectrum empty;
    // With no points there is nothing to interpolate, whatever the vector holds.
    EXPECT_EQ(empty.Intensity(201, v), 0);
}

TEST(StepAt, UniformGridEverywhere)
{
    Spectrum s;
    Uniform(s, 11, 100, 0.5);
    for (double w : {50.0, 100.0, 100.2, 102.5, 104.9, 105.0, 300.0})
        EXPECT_EQ(s.StepAt(w), 0.5) << w;
    Spectrum one;
    Uniform(one, 1, 100, 0.5);
    // A single point has no neighbour, so its step is 0.
    EXPECT_EQ(one.StepAt(100), 0);
}

TEST(StepAt, SpacingAroundTheWavelength)
{
    Spectrum s;
    s.LoadedWL = {1, 2, 4, 8};
    s.SetShift(0);
    // On an exact point, the interval starting there counts: StepAt(2) gives 4 - 2. The last point
    // has no interval after it, so it takes the one before: StepAt(8) gives 8 - 4.
    EXPECT_EQ(s.StepAt(1.5), 1);
    EXPECT_EQ(s.StepAt(2), 2);
    EXPECT_EQ(s.StepAt(5), 4);
    EXPECT_EQ(s.StepAt(8), 4);
}

TEST(CreatePseudo, ResamplesPeaksOntoTheGridAndMasksThem)
{
    const WavelengthGrid grid = Grid(11, 0, 5);
    Spectrum s;
    s.LoadedWL = {1, 2, 3, 4};
    s.SetShift(0);
    s.Peaks = {0, 0, 2, 0};
    CreatePseudo(s, grid);
    CreateMask(s);
    // The grid runs from 0 to 5 in 0.5 nm steps. The value 2 at 3 nm gives 2 at 3 nm and 1 at the
    // half-way points 2.5 and 3.5. The mask is set exactly where the value is nonzero here.
    EXPECT_EQ(s.Pseudo, (Vector{0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(s.Mask, (BoolVector{false, false, false, false, false, true, true, true, false, false, false}));

    // Held at the end values outside the spectrum.
    s.Peaks = {3, 0, 0, 1e-13};
    CreatePseudo(s, grid);
    CreateMask(s);
    EXPECT_EQ(s.Pseudo[0], 3);
    // Grid point 10 (5 nm) lies beyond the last point (4 nm) and takes its 1e-13. That value is
    // too small to be marked in the mask.
    EXPECT_EQ(s.Pseudo[10], 1e-13);
    EXPECT_TRUE(s.Mask[0]);
    EXPECT_FALSE(s.Mask[10]);

    // Empty Peaks give empty results rather than zeros on the grid.
    s.Peaks.clear();
    CreatePseudo(s, grid);
    CreateMask(s);
    EXPECT_TRUE(s.Pseudo.empty());
    EXPECT_TRUE(s.Mask.empty());
}

TEST(CreatePseudo, SameValuesAsIntensityOnIrregularAxes)
{
    // The fixed seed keeps the axis the same on every run.
    std::mt19937 gen(77);
    std::uniform_real_distribution<double> gap(0.001, 0.3);
    std::uniform_real_distribution<double> value(-5, 100);
    Spectrum s;
    double w = 250;
    for (int k = 0; k < 3000; ++k) {
        s.LoadedWL.push_back(w);
        s.Peaks.push_back(value(gen));
        // At k = 0, 500, 1000 and so on the gap is 0, so the next point repeats the wavelength.
        w += k % 500 == 0 ? 0 : gap(gen);  // some repeated wavelengths
    }
    s.SetShift(0);
    // Grids inside, around and partly outside the spectrum, ascending and descending.
    const double grids[][2] = {{250, w}, {240, w + 10}, {300, 320}, {w, 250}};
    for (const auto& g : grids) {
        const WavelengthGrid grid = Grid(4001, g[0], g[1]);
        CreatePseudo(s, grid);
        ASSERT_EQ(s.Pseudo.size(), 4001u);
        for (int i = 0; i < 4001; ++i)
            ASSERT_EQ(s.Pseudo[static_cast<size_t>(i)], s.Intensity(grid.WaveLength(i), s.Peaks)) << i;
    }
}

}  // namespace orvessa
