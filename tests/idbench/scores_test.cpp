/*
 * Checks the benchmark scores. Summarise pools Outcomes, each a set of elements present and a set
 * reported, into micro-averaged rates. ScoreElements ranks per-element counts, and ByConfidence
 * and ByStatus bucket Graded results. Rates taken over a zero count are NaN, not 0.
 */
#include "scores.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvessa::idbench {

namespace {

// Pooled over all spectra, Fe and Cu are 2 true positives among 4 reported and 4 present, so each
// rate is 2/4. The first spectrum and the empty third one match exactly, which makes 2 exact sets
// of 3.
TEST(IdbenchScores, TotalsAreMicroAveragedOverEveryElementOfEverySpectrum)
{
    // A macro average over spectra would give precision (1 + 1/3) / 2 = 0.667 instead of 2/4.
    const std::vector<Outcome> outcomes = {
        {{"Fe"}, {"Fe"}},
        {{"Cu", "Zn", "Pb"}, {"Cu", "Sn", "W"}},
        {{}, {}},  // nothing drawn, nothing found: an exact set
    };
    const Summary s = Summarise(outcomes);
    EXPECT_EQ(s.Spectra, 3);
    EXPECT_EQ(s.TruePositives, 2);
    EXPECT_DOUBLE_EQ(s.Precision(), 2.0 / 4);
    EXPECT_DOUBLE_EQ(s.Recall(), 2.0 / 4);
    EXPECT_DOUBLE_EQ(s.F1(), 0.5);
    EXPECT_DOUBLE_EQ(s.ExactSetRate(), 2.0 / 3);
}

TEST(IdbenchScores, RatesOfNothingAreUndefinedNotZero)
{
    // Fe is present and nothing is reported, so precision is 0/0 and NaN, recall is 0/1, and F1 is
    // still 0. Only with no spectra at all is F1 NaN.
    const Summary s = Summarise({{{"Fe"}, {}}});
    EXPECT_TRUE(std::isnan(s.Precision()));
    EXPECT_DOUBLE_EQ(s.Recall(), 0);
    EXPECT_DOUBLE_EQ(s.F1(), 0);
    EXPECT_TRUE(std::isnan(Summarise({}).F1()));
}

TEST(IdbenchScores, ElementsWithMostFalsePositivesComeFirstThenMostMissed)
{
    const std::vector<Outcome> outcomes = {
        {{"Fe", "Cr"}, {"Fe", "Os", "Hf"}},
        {{"Fe", "Cr", "Ni"}, {"Os", "Cr"}},
    };
    // Os is reported wrongly twice and Hf once. Cr, Fe and Ni each have no false positive and one
    // miss, and the test expects them in that order.
    const std::vector<ElementScore> scores = ScoreElements(outcomes);
    std::vector<std::string> order;
    for (const ElementScore& e : scores)
        order.push_back(e.Symbol);
    EXPECT_EQ(order, (std::vector<std::string>{"Os", "Hf", "Cr", "Fe", "Ni"}));
    const ElementScore& fe = scores[3];
    EXPECT_EQ(fe.Present, 2);
    EXPECT_EQ(fe.Reported, 1);
    EXPECT_EQ(fe.TruePositives, 1);
    EXPECT_DOUBLE_EQ(fe.Recall(), 0.5);
    EXPECT_TRUE(std::isnan(scores[4].Precision()));  // Ni: never reported
}

TEST(IdbenchScores, ConfidenceBinsIncludeTheirLowerEndAndTheLastHoldsOne)
{
    // The six bins have lower edges 0, 0.5, 0.8, 0.9, 0.95 and 0.99, and a confidence of exactly
    // 1.0 falls in the last bin.
    const struct {
        double Confidence;
        size_t Bin;
    } cases[] = {{0, 0},   {0.4999, 0}, {0.5, 1},    {0.8, 2},  {0.8999, 2},
                 {0.9, 3}, {0.95, 4},   {0.9899, 4}, {0.99, 5}, {1.0, 5}};
    for (const auto& c : cases) {
        const auto rows = ByConfidence({{"Detected", c.Confidence, true}});
        ASSERT_EQ(rows.size(), 6u);
        for (size_t bin = 0; bin < rows.size(); ++bin)
            EXPECT_EQ(rows[bin].Count, bin == c.Bin ? 1 : 0) << "confidence " << c.Confidence << ", bin " << bin;
    }
}

TEST(IdbenchScores, CalibrationRowsCountThePresentAndAverageTheConfidence)
{
    const std::vector<Graded> graded = {
        {"Detected", 1.0, true}, {"Detected", 0.995, false}, {"Possible", 0.6, true}, {"Not found", 0.1, false}};
    const auto bins = ByConfidence(graded);
    // Bin 5 holds 1.0 and 0.995: 2 counted, 1 present, mean (1 + 0.995) / 2 = 0.9975. Bin 3 holds
    // nothing, so its present rate is NaN.
    EXPECT_EQ(bins[5].Count, 2);
    EXPECT_EQ(bins[5].Present, 1);
    EXPECT_DOUBLE_EQ(bins[5].MeanConfidence(), 0.9975);
    EXPECT_TRUE(std::isnan(bins[3].PresentRate()));

    const auto statuses = ByStatus(graded);
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0].Label, "Detected");
    EXPECT_DOUBLE_EQ(statuses[0].PresentRate(), 0.5);
    EXPECT_EQ(statuses[1].Count, 1);
    EXPECT_EQ(statuses[2].Present, 0);
}

}  // namespace

}  // namespace orvessa::idbench
