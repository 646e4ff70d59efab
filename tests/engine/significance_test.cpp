// Significance of the matched lines, confidence, status, notes, the model fit and the final order.
#include "engine/significance.h"
#include "engine/analysis_math.h"
#include "engine/model_fit.h"
#include "support/identification_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace orvessa {

// Default-constructed literal parameters shared by the Verdict cases; the thresholds checked there
// are the ones these defaults give.
const LiteralParameters kLiteral;

namespace {

// ChanceAtLeast(m, p) is the chance that at least m of independent events with chances p occur. An
// m of 0 or an empty list gives 1, an m equal to the count gives the product, and an m above the
// count gives 0. For two events of 0.5, at least one occurs with 1 - 0.25 = 0.75.
TEST(ChanceAtLeastTest, KnownValues)
{
    EXPECT_EQ(ChanceAtLeast(0, {0.3, 0.2, 0.9}), 1);
    EXPECT_DOUBLE_EQ(ChanceAtLeast(3, {0.3, 0.2, 0.9}), 0.3 * 0.2 * 0.9);
    EXPECT_DOUBLE_EQ(ChanceAtLeast(2, {0.5, 0.5}), 0.25);
    EXPECT_DOUBLE_EQ(ChanceAtLeast(1, {0.5, 0.5}), 0.75);
    EXPECT_EQ(ChanceAtLeast(4, {0.5, 0.5}), 0);
    EXPECT_EQ(ChanceAtLeast(0, {}), 1);
}

// Checks against brute force: each of the 2^7 = 128 bit patterns is one outcome, with the chance p
// or 1 - p multiplied in per event and summed wherever the hits reach m; the list includes the
// edge chances 0 and 0.99.
TEST(ChanceAtLeastTest, AgreesWithCountingAllOutcomes)
{
    const std::vector<double> p = {0.01, 0.3, 0.75, 0.5, 0.12, 0.99, 0.0};
    const int n = static_cast<int>(p.size());
    for (int m = 0; m <= n; ++m) {
        double expected = 0;
        for (int outcome = 0; outcome < (1 << n); ++outcome) {
            double chance = 1;
            int hits = 0;
            for (int i = 0; i < n; ++i) {
                const bool hit = (outcome >> i) & 1;
                chance *= hit ? p[static_cast<size_t>(i)] : 1 - p[static_cast<size_t>(i)];
                hits += hit;
            }
            if (hits >= m)
                expected += chance;
        }
        // The 1e-14 tolerance leaves room only for rounding differences between the two ways of
        // summing.
        EXPECT_NEAR(ChanceAtLeast(m, p), expected, 1e-14) << m;
    }
}

// SolveNonNegative(G, b) solves G x = b under x >= 0. {{2,1},{1,2}} with {3,3} gives {1,1}, while
// the identity with {1,-1} would need -1 and so holds that unknown at 0.
TEST(SolveNonNegativeTest, SolvesAndClipsAtZero)
{
    const Vector x = SolveNonNegative({{2, 1}, {1, 2}}, {3, 3});
    EXPECT_NEAR(x[0], 1, 1e-7);
    EXPECT_NEAR(x[1], 1, 1e-7);
    EXPECT_EQ(SolveNonNegative({{1, 0}, {0, 1}}, {1, -1}), (Vector{1, 0}));
    // An unknown without a positive diagonal stays 0.
    EXPECT_EQ(SolveNonNegative({{0, 0}, {0, 2}}, {5, 4}), (Vector{0, 2}));
    // An empty system yields an empty solution.
    EXPECT_TRUE(SolveNonNegative({}, {}).empty());
}

TEST(SolveNonNegativeTest, MeetsTheOptimalityConditions)
{
    // G = A^T A of a random A; at the optimum the gradient G x - b is 0 where x > 0 and
    // non-negative where x = 0.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    const size_t n = 8;
    // Twelve random rows over eight unknowns make G = A^T A positive semi-definite; the first
    // entry of each row is raised by 0.5, since &v - row.data() is 0 only there.
    std::vector<Vector> A(12, Vector(n));
    for (auto& row : A)
        for (double& v : row)
            v = u(rng) + (&v - row.data() == 0 ? 0.5 : 0.0);
    std::vector<Vector> G(n, Vector(n, 0));
    Vector b(n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            for (const auto& row : A)
                G[i][j] += row[i] * row[j];
        // b spans -3 to 3, so some unknowns can be pushed to the bound 0, which exercises the
        // second branch below.
        b[i] = 3 * u(rng);
    }
    const Vector x = SolveNonNegative(G, b);
    for (size_t i = 0; i < n; ++i) {
        double gradient = -b[i];
        for (size_t k = 0; k < n; ++k)
            gradient += G[i][k] * x[k];
        EXPECT_GE(x[i], 0);
        // A positive unknown must sit at a zero gradient, and one held at 0 may only have a
        // gradient that is not negative, each within 1e-6.
        if (x[i] > 0)
            EXPECT_NEAR(gradient, 0, 1e-6) << i;
        else
            EXPECT_GT(gradient, -1e-6) << i;
    }
}

class CoveredFractionTest : public ::testing::Test {
protected:
    const PeakTable peaks = MakeTable(
        300, 400,
        {MakePeak(340.05, 10, 0.125), MakePeak(350, 10, 0.125), MakePeak(350.125, 5, 0.125), MakePeak(380, 20, 0.25)});
    // CoveredFraction(peaks, lo, hi, minInt) is the share of [lo, hi], clipped to the table range,
    // that is covered by peaks at least minInt high.
    double Covered(double lo, double hi, double minInt) const { return CoveredFraction(peaks, lo, hi, minInt); }
};

// A window wholly beyond the range, or one that clipping shrinks to a single edge point such as
// 400 to 410, counts as a sure hit and returns 1.
TEST_F(CoveredFractionTest, WindowsOutsideOrEmptyAfterClippingAreSureHits)
{
    EXPECT_EQ(Covered(500, 520, 0), 1);
    EXPECT_EQ(Covered(400, 410, 0), 1);
    EXPECT_EQ(Covered(290, 300, 0), 1);
}

TEST_F(CoveredFractionTest, CountsOverlapsOnceAndPeaksOfTheMinimumHeight)
{
    // No peak lies between 300 and 320, so nothing is covered.
    EXPECT_EQ(Covered(300, 320, 0), 0);
    // From 340: the part of the first window above 340 (0.175) and the union of the next two
    // windows, 349.875 to 350.25 (0.375).
    EXPECT_NEAR(Covered(340, 360, 0), (0.175 + 0.375) / 20, 1e-12);
    // A minimum of 10 drops the height-5 peak at 350.125, leaving only 349.875 to 350.125, which
    // is 0.25 nm.
    EXPECT_NEAR(Covered(340, 360, 10), (0.175 + 0.25) / 20, 1e-12);
    // The window is clipped to 370 to 400, so 30 nm is the divisor, and the 0.5 nm peak at 380 of
    // height exactly 20 still counts.
    EXPECT_NEAR(Covered(370, 410, 20), 0.5 / 30, 1e-12);
    // Just above the height of 20, no peak qualifies.
    EXPECT_EQ(Covered(370, 410, 20.001), 0);
}

// The scoring of hand-placed lines against hand-placed peaks in a 300 to 400 nm data range.
class ScoreTest : public ::testing::Test {
protected:
    std::unique_ptr<Element> sr = MakeElement("Sr", 38);
    Ion* sr1 = AddIon(*sr, 1, true);
    Ion* sr2 = AddIon(*sr, 2, true);
    Spectrum spectrum;
    PeakTable peaks = MakeTable(300, 400, {});
    // r is the result that Score fills in, tied to the strontium element.
    ElementResult r{sr.get()};

    // A flat zero spectrum across the range; SelfReversalNotesComeFirst replaces it with a shaped
    // one.
    void SetUp() override
    {
        spectrum.WL = {300, 400};
        spectrum.Int = {0, 0};
    }
    // Every peak is 10 high with half-width 0.1, so a line on a peak covers 0.2 nm, and MaxPeak is
    // set to that height.
    void SetPeaks(const std::vector<double>& wl)
    {
        peaks.List.clear();
        for (double w : wl)
            peaks.List.push_back(MakePeak(w, 10, 0.1));
        peaks.MaxPeak = 10;
    }
    void SetLines(const std::vector<std::pair<Ion*, double>>& lines)
    {
        r.Lines.clear();
        for (const auto& [ion, wl] : lines)
            r.Lines.push_back(LineMatch{ion, wl, false, false, 0});
    }
    void ScoreIt() { Score(r, peaks, 0, spectrum, 0.075, LiteralParameters{}); }
    // Recomputes the chance a test expects for a line at c: the covered share of a 20 nm window
    // around it, with h = 10 for lines on a peak and 0 for lines without one.
    double Local(double c, double h) const { return CoveredFraction(peaks, c - 10, c + 10, h); }
};

// Both key lines lie outside 300 to 400, so both count as outside and no chance enters the result.
TEST_F(ScoreTest, NoLineInRangeIsOutOfRange)
{
    SetPeaks({350});
    SetLines({{sr1, 250}, {sr2, 450}});
    ScoreIt();
    EXPECT_EQ(r.Outside, 2);
    EXPECT_EQ(r.Status, ElementStatus::OutOfRange);
    EXPECT_EQ(r.Confidence, 0);
    EXPECT_EQ(r.Expected, 0);
    EXPECT_EQ(r.Note, "no key line inside the spectrum");
    EXPECT_EQ(r.LinesText(), "");
}

// The one key line sits on the only peak, so its chance of a hit by accident is 0.2 / 20 = 0.01,
// and a lone expected line brings the note.
TEST_F(ScoreTest, SingleFoundLineOfLowChanceIsDetected)
{
    SetPeaks({350});
    SetLines({{sr1, 350}});
    ScoreIt();
    EXPECT_NEAR(r.Confidence, 0.99, 1e-9);  // local chance 0.2 nm of 20 nm, one test
    EXPECT_EQ(r.Status, ElementStatus::Detected);
    EXPECT_EQ(r.BestIon, sr1);
    EXPECT_EQ(r.Found, 1);
    EXPECT_EQ(r.Expected, 1);
    EXPECT_EQ(r.Note, "one key line only");
}

TEST_F(ScoreTest, TwoIonsWithSeveralLinesAreTestedThreeTimes)
{
    SetPeaks({320, 330, 350});
    SetLines({{sr1, 320}, {sr1, 350}, {sr2, 330}, {sr2, 370}});
    ScoreIt();
    const double p1 = ChanceAtLeast(2, {Local(320, 10), Local(350, 10)});
    const double p2 = ChanceAtLeast(1, {Local(330, 10), Local(370, 0)});
    const double all = ChanceAtLeast(3, {Local(320, 10), Local(350, 10), Local(330, 10), Local(370, 0)});
    ASSERT_LT(all, p1);
    ASSERT_LT(all, p2);
    EXPECT_DOUBLE_EQ(r.Confidence, 1 - 3 * all);
    EXPECT_EQ(r.BestIon, nullptr);
    EXPECT_EQ(r.LinesText(), "3/4 Sr I+II");
}

TEST_F(ScoreTest, SingleLineIonIsOnlyTestedWithTheOthers)
{
    SetPeaks({320, 330, 340, 350});
    SetLines({{sr1, 320}, {sr2, 330}, {sr2, 340}, {sr2, 370}});
    ScoreIt();
    const double p2 = ChanceAtLeast(2, {Local(330, 10), Local(340, 10), Local(370, 0)});
    const double all = ChanceAtLeast(3, {Local(320, 10), Local(330, 10), Local(340, 10), Local(370, 0)});
    ASSERT_LT(all, p2);
    EXPECT_DOUBLE_EQ(r.Confidence, 1 - 2 * all);
    EXPECT_EQ(r.BestIon, nullptr);
    EXPECT_EQ(r.LinesText(), "3/4 Sr I+II");
}

// One line found of five still yields a high confidence, but one found line of several is graded
// only Possible, and no note is added.
TEST_F(ScoreTest, OneFoundLineOfFiveIsAtMostPossible)
{
    SetPeaks({350});
    SetLines({{sr1, 350}, {sr1, 320}, {sr1, 330}, {sr1, 370}, {sr1, 380}});
    ScoreIt();
    EXPECT_GE(r.Confidence, 0.95);
    EXPECT_EQ(r.Found, 1);
    EXPECT_EQ(r.Expected, 5);
    EXPECT_EQ(r.Status, ElementStatus::Possible);
    EXPECT_EQ(r.Note, "");
}

// With the defaults, confidence 0.95 with two found lines, or one line of one, means Detected,
// while one of five stays Possible. Confidence 0.8 separates Possible from NotFound, whether no
// line or every line was found, and out of range overrides everything.
TEST(VerdictTest, ThresholdsAreInclusive)
{
    EXPECT_EQ(Verdict(0.95, 2, 5, true, kLiteral), ElementStatus::Detected);
    EXPECT_EQ(Verdict(0.9499999, 2, 5, true, kLiteral), ElementStatus::Possible);
    EXPECT_EQ(Verdict(0.97, 1, 5, true, kLiteral), ElementStatus::Possible);
    EXPECT_EQ(Verdict(0.97, 1, 1, true, kLiteral), ElementStatus::Detected);
    EXPECT_EQ(Verdict(0.8, 0, 5, true, kLiteral), ElementStatus::Possible);
    EXPECT_EQ(Verdict(0.7999999, 5, 5, true, kLiteral), ElementStatus::NotFound);
    EXPECT_EQ(Verdict(0, 0, 0, false, kLiteral), ElementStatus::OutOfRange);
}

// Each line has peaks only on its flanks, 100 at .91 and 80 at .11 with 60 at the line itself, and
// Score marks both lines reversed.
TEST_F(ScoreTest, SelfReversalNotesComeFirst)
{
    // Flanks at 299.91/300.11 and 309.91/310.11 with dips at 300 and 310.
    spectrum.WL = {290, 309.91, 310, 310.11, 315, 319.91, 320, 320.11, 330};
    spectrum.Int = {0, 100, 60, 80, 0, 100, 60, 80, 0};
    SetPeaks({309.91, 310.11, 319.91, 320.11});
    SetLines({{sr1, 310}, {sr1, 320}});
    ScoreIt();
    EXPECT_TRUE(r.Lines[0].Reversed);
    EXPECT_TRUE(r.Lines[1].Reversed);
    // rfind from position 0 can match only at the start, so this requires the reversal notes to
    // lead the note text, in line order.
    EXPECT_EQ(r.Note.rfind("310.00 self-reversed, the signal reads low; 320.00 self-reversed, the signal reads low", 0),
              0u)
        << r.Note;
}

// Model fit on a 300 to 400 nm grid of step 0.1 nm.
class FitTest : public ::testing::Test {
protected:
    // 1001 points from 300 to 400 give the 0.1 nm step.
    TestGrid grid{300, 400, 1001};
    std::unique_ptr<Element> sr = MakeElement("Sr", 38);
    std::unique_ptr<Element> ba = MakeElement("Ba", 56);
    Ion* sr1 = AddIon(*sr, 1, true, {{320, 1.0}, {390, 0.3}});  // 390 nm stands on no peak
    Ion* sr2 = AddIon(*sr, 2, true, {{340, 0.5}});
    Ion* ba1 = AddIon(*ba, 1, true, {{360, 1.0}});
    ResultList results;
    Vector y;
    Vector fitted;

    // Appends a result for element e with a preset status and returns it, with results owning it.
    ElementResult& Add(Element* e, ElementStatus status)
    {
        results.push_back(std::make_unique<ElementResult>(e));
        results.back()->Status = status;
        return *results.back();
    }
    void Fit() { fitted = FitModels(results, y, 0, grid.settings); }
};

// Only a NotFound element is present, so FitModels returns no sum and clears the model and fit ion
// left from before.
TEST_F(FitTest, WithoutPlausibleElementsNothingIsFitted)
{
    y = GridSignal(grid, {{320, 3}});
    ElementResult& r = Add(sr.get(), ElementStatus::NotFound);
    r.Model = y;
    r.FitIon = sr1;
    Fit();
    EXPECT_TRUE(fitted.empty());
    EXPECT_TRUE(r.Model.empty());
    EXPECT_EQ(r.FitIon, nullptr);
}

// IonModel scales an ion's profile by the norm over all its lines, then zeroes lines without
// signal: 320 keeps 1 / norm, and 390, where y has no peak, is 0.
TEST_F(FitTest, ProfilesKeepTheVisibleLinesAtTheirShareOfTheUnitNorm)
{
    y = GridSignal(grid, {{320, 3}});
    const Vector m = IonModel(*sr1, y, 0, grid.settings);
    const Vector full = GridSignal(grid, {{320, 1.0}, {390, 0.3f}});  // the line values are singles
    const double norm = std::sqrt(DotProduct(full, full));
    const size_t at320 = static_cast<size_t>(grid.Index(320));
    EXPECT_NEAR(m[at320], 1.0 / norm, 1e-12);
    EXPECT_EQ(m[static_cast<size_t>(grid.Index(390))], 0);
}

// The sum of profiles reproduces y within 1e-6, and ion II, whose 340 peak of 5 outweighs the 320
// peak of 3, is named. Barium is Possible but has no signal at 360, so it gets no model.
TEST_F(FitTest, FitsTheProfilesAndNamesTheIonOfLargestArea)
{
    y = GridSignal(grid, {{320, 3}, {340, 5}});
    ElementResult& strontium = Add(sr.get(), ElementStatus::Detected);
    ElementResult& barium = Add(ba.get(), ElementStatus::Possible);  // its line stands on no peak
    Fit();
    ASSERT_EQ(fitted.size(), y.size());
    ASSERT_EQ(strontium.Model.size(), y.size());
    for (size_t j = 0; j < y.size(); ++j) {
        EXPECT_NEAR(strontium.Model[j], y[j], 1e-6) << j;
        EXPECT_NEAR(fitted[j], y[j], 1e-6) << j;
    }
    EXPECT_EQ(strontium.FitIon, sr2);
    EXPECT_TRUE(barium.Model.empty());
    EXPECT_EQ(barium.FitIon, nullptr);
}

// Detected comes first, then Possible, NotFound and OutOfRange, with larger share and then higher
// confidence first within a status. F's share lies 1e-13 below E's and counts as equal, so F's
// 0.97 puts it ahead; G precedes D the same way.
TEST(SortResultsTest, StatusThenShareThenConfidenceWithToleranceForEqualDoubles)
{
    // Keeps each Element alive, since every result is built from a raw pointer into it.
    std::vector<std::unique_ptr<Element>> elements;
    ResultList results;
    const struct {
        const char* symbol;
        ElementStatus status;
        double share;
        double confidence;
    } rows[] = {{"A", ElementStatus::Possible, 0.5, 0.9},  {"B", ElementStatus::OutOfRange, 0, 0},
                {"C", ElementStatus::Detected, 0.1, 0.99}, {"D", ElementStatus::NotFound, 0.2, 0.5},
                {"E", ElementStatus::Detected, 0.3, 0.96}, {"F", ElementStatus::Detected, 0.3 - 1e-13, 0.97},
                {"G", ElementStatus::NotFound, 0.2, 0.6}};
    for (const auto& row : rows) {
        elements.push_back(MakeElement(row.symbol));
        auto r = std::make_unique<ElementResult>(elements.back().get());
        r->Status = row.status;
        r->Share = row.share;
        r->Confidence = row.confidence;
        results.push_back(std::move(r));
    }
    SortResults(results);
    std::string order;
    for (const auto& r : results)
        order += r->Analyte->Symbol();
    EXPECT_EQ(order, "FECAGDB");
}

}  // namespace

}  // namespace orvessa
