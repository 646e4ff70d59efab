#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/peaks.h"
#include "processing/smoothing.h"
#include "spectrum/spectrum.h"
#include "spectrum_fixture.h"
#include "support/test_support.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace orvessa {

using namespace fixture;

namespace {
void Process(Spectrum& s, const WavelengthGrid& grid)
{
    Filter(s, 41);
    CreatePeakList(s);
    CreatePseudo(s, grid);
    CreateMask(s);
}

bool HasPeakNear(const Spectrum& s, double wl, double tolerance)
{
    return std::any_of(s.PeakList.begin(), s.PeakList.end(),
                       [&](const Peak& p) { return std::abs(p.WL - wl) <= tolerance; });
}
}  // namespace

TEST(Filter, FlatSpectrumHasNoNoiseAndNoPeaks)
{
    const WavelengthGrid grid = Grid(500, 300, 350);
    Spectrum s;
    Uniform(s, 1000, 300, 0.05, 250);
    s.SigmaIter = 3;
    ASSERT_NO_THROW(Process(s, grid));
    EXPECT_EQ(s.SigmaIter, 0);
    EXPECT_EQ(s.BackgroundFree, Vector(1000, 0.0));
    EXPECT_EQ(s.Peaks, Vector(1000, 0.0));
    EXPECT_TRUE(s.PeakList.empty());
    EXPECT_EQ(s.Pseudo, Vector(500, 0.0));
    EXPECT_EQ(s.Mask, BoolVector(500, false));
}

TEST(Filter, SpikeOnNoisyContinuumIsRemoved)
{
    Spectrum s;
    Uniform(s, 2000, 300, 0.05, 1000);
    AddNoise(s, 5);
    s.Int[1000] += 400;
    Filter(s, 41);
    // It is far above the clipping level, yet a single point is no line.
    EXPECT_GT(s.BackgroundFree[1000], LargestNormalMedian(2000) * s.SigmaIter);
    EXPECT_EQ(s.Peaks[1000], 0);
    CreatePeakList(s);
    EXPECT_FALSE(HasPeakNear(s, s.WL[1000], 0.5));
}

TEST(Filter, NoiseFigureOfNoisyContinuum)
{
    Spectrum s;
    Uniform(s, 4000, 300, 0.05, 1000);
    AddNoise(s, 5);
    AddLine(s, 320, 3000, 0.2);
    AddLine(s, 350, 3000, 0.2);
    Filter(s, 41);
    // The lines do not inflate the noise: the clipping drops them.
    EXPECT_NEAR(s.SigmaIter, 5, 0.5);
}

struct LineCase {
    const char* name;
    double step;  // nm between points
    double fwhm;  // nm
    double height;
    double continuum;
    bool accepted;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineAcceptance : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineAcceptance, PeakListAndPeakSignal)
{
    const LineCase c = GetParam();
    Spectrum s;
    Uniform(s, 2000, 300, c.step, c.continuum);
    AddNoise(s, 2);
    const int middle = 1000;
    // Half a step off a point, so no point sits exactly at half height.
    const double centre = s.WL[middle] + c.step / 2;
    AddLine(s, centre, c.height, c.fwhm);
    Filter(s, 41);
    CreatePeakList(s);
    EXPECT_EQ(HasPeakNear(s, centre, 2 * c.step), c.accepted);
    EXPECT_EQ(s.Peaks[middle] > 0, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Filter, LineAcceptance,
                         ::testing::Values(
                             // 0.5 nm wide: more than 9 points above half height, but narrow enough in nm.
                             LineCase{"NarrowLineOnFineAxis", 0.05, 0.5, 2000, 1000, true},
                             // 1 nm wide over 10 points above half height: a broad feature.
                             LineCase{"BroadFeature", 0.1, 1.0, 2000, 1000, false},
                             // Few points, whatever the width in nm.
                             LineCase{"FewPointsOnCoarseAxis", 0.2, 0.8, 2000, 1000, true},
                             // Below a tenth of the continuum under it.
                             LineCase{"LowerThanTenthOfBaseline", 0.05, 0.2, 500, 10000, false},
                             LineCase{"SameLineOnLowContinuum", 0.05, 0.2, 500, 1000, true}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Filter, FlatTopGivesOnePeakAtItsMiddle)
{
    Spectrum s;
    Uniform(s, 2000, 300, 0.05, 100);
    AddNoise(s, 1);
    // A top of 7 points within 1 % of its maximum, which is not the middle one.
    const double shape[] = {200, 600, 995, 998, 1000, 997, 996, 994, 993, 600, 200};
    const int first = 995;
    for (int k = 0; k < 11; ++k)
        s.Int[static_cast<size_t>(first + k)] = 100 + shape[k];
    Filter(s, 41);
    CreatePeakList(s);
    ASSERT_EQ(s.PeakCount(), 1);
    EXPECT_DOUBLE_EQ(s.PeakList[0].WL, (s.WL[first + 2] + s.WL[first + 8]) / 2);
    EXPECT_NEAR(s.PeakList[0].Int, 1000, 5);
    const auto top = s.BackgroundFree.begin() + first + 2;
    EXPECT_DOUBLE_EQ(s.PeakList[0].Int, *std::max_element(top, top + 7));
}

TEST(Filter, ShoulderDoesNotReachBackOverTheHigherPeak)
{
    Spectrum s;
    Uniform(s, 2000, 300, 0.05, 100);
    AddNoise(s, 1);
    // A high line with a slow left flank, then a shoulder whose 1 % band lies below that flank.
    const double shape[] = {20000, 88000, 88100, 89000, 100000, 88500, 88800, 40000, 15000};
    const int first = 995;
    for (int k = 0; k < 9; ++k)
        s.Int[static_cast<size_t>(first + k)] = 100 + shape[k];
    Filter(s, 41);
    CreatePeakList(s);
    ASSERT_EQ(s.PeakCount(), 2);
    EXPECT_DOUBLE_EQ(s.PeakList[0].WL, s.WL[first + 4]);
    EXPECT_NEAR(s.PeakList[0].Int, 100000, 10);
    EXPECT_DOUBLE_EQ(s.PeakList[1].WL, (s.WL[first + 5] + s.WL[first + 6]) / 2);
    EXPECT_NEAR(s.PeakList[1].Int, 88800, 10);
}

TEST(Filter, FewerThanTwoPointsAreRefused)
{
    const WavelengthGrid grid = Grid(100, 300, 310);
    Spectrum s;
    Uniform(s, 1, 300, 1, 42);
    s.BackgroundFree = {1};
    s.Peaks = {1};
    s.SigmaIter = 7.5;
    ASSERT_NO_THROW(Process(s, grid));
    EXPECT_TRUE(s.BackgroundFree.empty());
    EXPECT_TRUE(s.Peaks.empty());
    EXPECT_EQ(s.SigmaIter, 7.5);
    EXPECT_TRUE(s.PeakList.empty());
    EXPECT_TRUE(s.Pseudo.empty());
    EXPECT_TRUE(s.Mask.empty());
    EXPECT_EQ(s.Intensity(300, s.Peaks), 0);

    Spectrum empty;
    empty.SigmaIter = 2;
    Filter(empty, 41);
    EXPECT_EQ(empty.SigmaIter, 2);
}

TEST(Filter, TwoPointsGiveFiniteNoise)
{
    // The clipping keeps only the lower point here; its figure stays the one of the pass before.
    Spectrum s;
    Uniform(s, 2, 300, 1, 10);
    s.Int[1] = 14;
    Filter(s, 41);
    EXPECT_DOUBLE_EQ(s.SigmaIter, std::sqrt(8.0));
    EXPECT_EQ(s.BackgroundFree.size(), 2u);
    EXPECT_EQ(s.Peaks.size(), 2u);
}

TEST(Filter, IntensityNotCoveringThePointsIsRefused)
{
    Spectrum s;
    Uniform(s, 50, 300, 1, 10);
    s.SelectFrame(5);  // no such frame: Int is emptied, the points remain
    s.SigmaIter = 1;
    Filter(s, 41);
    EXPECT_TRUE(s.BackgroundFree.empty());
    EXPECT_EQ(s.SigmaIter, 1);
    CreatePeakList(s);
    EXPECT_TRUE(s.PeakList.empty());
}

TEST(Filter, MeteoriteSpectrumShowsTheCalciumLines)
{
    // A measured LIBS spectrum: 59012 points, 200 to 874 nm, background already subtracted.
    std::ifstream in(SharedDir() / "testdata/libs/spektras_jah-267-bod01.spa");
    ASSERT_TRUE(in) << "shared LIBS sample missing";
    std::string line;
    std::getline(in, line);
    Spectrum s;
    double w, v;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (fields >> w >> v) {
            s.LoadedWL.push_back(w);
            s.Int.push_back(v);
        }
    }
    s.SetShift(0);
    ASSERT_EQ(s.Count(), 59012);
    Filter(s, 41);
    CreatePeakList(s);
    EXPECT_GT(s.SigmaIter, 0);
    EXPECT_GT(s.PeakCount(), 20);
    for (double ca : {393.37, 396.85})
        EXPECT_TRUE(HasPeakNear(s, ca, 0.1)) << ca;
    for (size_t k = 1; k < s.PeakList.size(); ++k)
        EXPECT_LT(s.PeakList[k - 1].WL, s.PeakList[k].WL);
}

}  // namespace orvessa
