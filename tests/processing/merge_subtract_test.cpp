/*
 * Tests that background and medium subtraction fill the derived vectors of a three-frame spectrum.
 * Repeating a subtraction starts again from the loaded intensity. A length mismatch raises a
 * RangeError naming both lengths and leaves every derived vector as it was.
 */
#include "base/errors.h"
#include "processing/subtraction.h"
#include "spectrum/spectrum.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvessa {

namespace {
// Three points with no shift and three frames. Int is a copy of frame 0, so Int and frame 0 give
// the same background-free result.
void Loaded(Spectrum& s)
{
    s.LoadedWL = {1, 2, 3};
    s.SetShift(0);
    s.Frames.Add({6, 8, 10});
    s.Frames.Add({5, 7, 9});
    s.Frames.Add({7, 9, 11});
    s.Int = s.Frames[0];
}

// Passes only on a RangeError with exactly this text. A normal return records a failure, and any
// other exception leaves the test uncaught.
void ExpectMismatch(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const RangeError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}
}  // namespace

TEST(Subtract, BackgroundThenMedium)
{
    Spectrum s;
    Loaded(s);
    SubBackground(s, {1, 2, 3});
    // Int minus the background: {6,8,10} - {1,2,3} = {5,6,7}. Frame 2 gives {7,9,11} - {1,2,3} =
    // {6,7,8}.
    EXPECT_EQ(s.BackgroundFree, (Vector{5, 6, 7}));
    ASSERT_EQ(s.BackgroundFreeFrames.Count(), 3);
    EXPECT_EQ(s.BackgroundFreeFrames[2], (Vector{6, 7, 8}));
    SubMedium(s, {1, 1, 1});
    EXPECT_EQ(s.Peaks, (Vector{4, 5, 6}));
    // Peaks are {5,6,7} - {1,1,1} = {4,5,6}. Frame 1 stays {5,7,9} - {1,2,3} = {4,5,6}, the same
    // numbers by chance.
    EXPECT_EQ(s.BackgroundFreeFrames[1], (Vector{4, 5, 6}));  // the frames keep the medium
    // Repeating replaces, it does not accumulate.
    SubBackground(s, {0, 0, 0});
    EXPECT_EQ(s.BackgroundFree, s.Int);
    EXPECT_EQ(s.BackgroundFreeFrames.Count(), 3);
}

TEST(Subtract, SizeMismatchRaisesAndChangesNothing)
{
    Spectrum s;
    Loaded(s);
    SubBackground(s, {1, 2, 3});
    SubMedium(s, {1, 1, 1});
    const Vector fInt = s.BackgroundFree, peaks = s.Peaks;
    const Vector f0 = s.BackgroundFreeFrames[0];

    // The spectrum's length comes first in the message and the argument's second.
    ExpectMismatch([&] { SubBackground(s, {1, 2}); }, "Vector sizes mismatch (3, 2)");
    ExpectMismatch([&] { SubMedium(s, {1, 2, 3, 4}); }, "Vector sizes mismatch (3, 4)");
    // A frame of another length is found before anything changes.
    s.Frames.Add({1, 2});
    // The added frame is checked first, so its length 2 leads the message.
    ExpectMismatch([&] { SubBackground(s, {0, 0, 0}); }, "Vector sizes mismatch (2, 3)");

    EXPECT_EQ(s.BackgroundFree, fInt);
    EXPECT_EQ(s.Peaks, peaks);
    ASSERT_EQ(s.BackgroundFreeFrames.Count(), 3);
    EXPECT_EQ(s.BackgroundFreeFrames[0], f0);
}

}  // namespace orvessa
