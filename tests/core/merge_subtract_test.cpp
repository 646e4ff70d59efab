/*
 * Tests the two subtraction steps of a spectrum. Subtracting a background turns the raw intensity
 * and every frame into the f-prefixed copies. Subtracting a medium then turns those copies into
 * Peaks and the p-prefixed frames. Each step is recomputed from its source rather than applied on
 * top of the last result. A size mismatch in the argument or in any frame raises ERangeError
 * before any result is touched.
 */
#include "core/errors.h"
#include "core/spectra.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// Three frames of three points, with Int taken from the first frame, so the results can be checked
// by hand.
void Loaded(Spectrum& s)
{
    s.fwl = {1, 2, 3};
    s.SetShift(0);
    s.Spectra.Add({6, 8, 10});
    s.Spectra.Add({5, 7, 9});
    s.Spectra.Add({7, 9, 11});
    s.Int = s.Spectra[0];
}

// Passes only when the action throws ERangeError with exactly this text; any other exception type
// propagates and fails the test.
void ExpectMismatch(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const ERangeError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}
}  // namespace

TEST(Subtract, BackgroundThenMedium)
{
    Spectrum s;
    Loaded(s);
    s.SubBackground({1, 2, 3});
    EXPECT_EQ(s.fInt, (Vector{5, 6, 7}));
    ASSERT_EQ(s.fSpectra.Count(), 3);
    // Frame 2 is {7, 9, 11} minus {1, 2, 3}.
    EXPECT_EQ(s.fSpectra[2], (Vector{6, 7, 8}));
    s.SubMedium({1, 1, 1});
    EXPECT_EQ(s.Peaks, (Vector{4, 5, 6}));
    ASSERT_EQ(s.pSpectra.Count(), 3);
    // Frame 1 after the background is {5, 7, 9} minus {1, 2, 3} = {4, 5, 6}, and minus the medium
    // it gives {3, 4, 5}.
    EXPECT_EQ(s.pSpectra[1], (Vector{3, 4, 5}));
    // Repeating replaces, it does not accumulate.
    s.SubBackground({0, 0, 0});
    EXPECT_EQ(s.fInt, s.Int);
    EXPECT_EQ(s.fSpectra.Count(), 3);
}

TEST(Subtract, SizeMismatchRaisesAndChangesNothing)
{
    Spectrum s;
    Loaded(s);
    s.SubBackground({1, 2, 3});
    s.SubMedium({1, 1, 1});
    const Vector fInt = s.fInt, peaks = s.Peaks;
    const Vector f0 = s.fSpectra[0], p0 = s.pSpectra[0];

    // The message lists the spectrum's size first and the argument's size second.
    ExpectMismatch([&] { s.SubBackground({1, 2}); }, "Vector sizes mismatch (3, 2)");
    ExpectMismatch([&] { s.SubMedium({1, 2, 3, 4}); }, "Vector sizes mismatch (3, 4)");
    // A frame of another length is found before anything changes.
    s.Spectra.Add({1, 2});
    // Here the frame's size 2 comes first, since the argument matches the grid of three points.
    ExpectMismatch([&] { s.SubBackground({0, 0, 0}); }, "Vector sizes mismatch (2, 3)");

    EXPECT_EQ(s.fInt, fInt);
    EXPECT_EQ(s.Peaks, peaks);
    ASSERT_EQ(s.fSpectra.Count(), 3);
    EXPECT_EQ(s.fSpectra[0], f0);
    ASSERT_EQ(s.pSpectra.Count(), 3);
    EXPECT_EQ(s.pSpectra[0], p0);
}
