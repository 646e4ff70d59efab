/*
 * Checks how WavelengthGrid converts between wavelength and point index. WaveIndex rounds to the
 * nearest point, sends exact halves to the even index, clamps to 0..Dim-1 and maps NaN to 0.
 * WaveLength(i) returns Min + i × Step, and converting back and forth stays within half a step.
 */
#include "spectrum/wavelength_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvessa {

TEST(WavelengthGrid, WaveIndexRoundsHalfToEvenAndClamps)
{
    Settings o;
    // Ten points from 100 to 109 nm give a 1 nm step. So 100.5 gives 0, 101.5 gives 2 and 102.5
    // gives 2 (halves go to even), and 1e300 clamps to 9.
    o.SetGrid(100, 109, 10);  // step 1 nm
    const WavelengthGrid grid = WavelengthGrid::Of(o);
    const struct {
        double x;
        int index;
    } cases[] = {
        {-1e300, 0}, {99.4, 0},   {100, 0},   {100.49, 0}, {100.5, 0}, {101.5, 2}, {102.5, 2},
        {103.5, 4},  {104.51, 5}, {108.5, 8}, {109, 9},    {109.6, 9}, {1e300, 9}, {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.WaveIndex(c.x), c.index) << c.x;
    EXPECT_EQ(grid.WaveLength(3), 103.0);
}

TEST(WavelengthGrid, IndexAndWavelengthRoundTripWithinHalfAStep)
{
    const WavelengthGrid grid = WavelengthGrid::Of(Settings{});
    EXPECT_EQ(grid.Step, Settings{}.Step());
    EXPECT_EQ(grid.WaveIndex(100.0), 0);
    // 100 nm lies below the default grid's first point and clamps to 0; 700 nm clamps to the last
    // index, 7999.
    EXPECT_EQ(grid.WaveIndex(700.0), 7999);
    EXPECT_EQ(grid.WaveLength(7999), 214.661 + 7999 * grid.Step);
    for (double x = 214.661; x <= 631.357; x += 0.0137) {
        const int i = grid.WaveIndex(x);
        // The small relative slack keeps floating-point error from failing points that sit exactly
        // half a step away.
        ASSERT_LE(std::fabs(grid.WaveLength(i) - x), grid.Step / 2 * (1 + 1e-9)) << x;
    }
}

}  // namespace orvessa
