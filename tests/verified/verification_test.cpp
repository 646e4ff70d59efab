// The parts of the verified verdicts that do not need a spectrum: the correction for many tests,
// the gases, the strongest-first rule, the order of the line heights and the confidence.
#include "support/identification_fixture.h"
#include "verified/ambient_gas.h"
#include "verified/confidence_model.h"
#include "verified/line_evidence.h"
#include "verified/multiple_testing.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

// Each case pairs raw chances with the adjusted values expected back in the same input order, and
// covers the empty list, which must give an empty result, and a single value, which is left as it
// is.
TEST(ManyTests, BenjaminiHochbergValues)
{
    struct Case {
        std::vector<double> p;
        std::vector<double> q;
    };
    // In the last case the sorted values 0.001, 0.9, 1 scale by 3 / rank to 0.003, 1.35, 1; the
    // running minimum taken from the largest down caps 1.35 at 1, so both 1 and 0.9 come back as
    // 1.
    const std::vector<Case> cases = {
        {{}, {}},
        {{0.3}, {0.3}},
        // Sorted 0.01 0.03 0.04 0.2: 0.04, min(0.06, 0.0533), 0.0533, 0.2; back in input order.
        {{0.01, 0.04, 0.03, 0.2}, {0.04, 0.04 * 4 / 3, 0.04 * 4 / 3, 0.2}},
        {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
        {{1, 0.9, 0.001}, {1, 1, 0.003}},  // never above 1
    };
    for (const Case& c : cases) {
        const std::vector<double> q = AdjustForManyTests(c.p);
        // The sizes are asserted first so that the loop below never indexes past the shorter
        // vector.
        ASSERT_EQ(q.size(), c.q.size());
        for (size_t i = 0; i < q.size(); ++i)
            EXPECT_NEAR(q[i], c.q[i], 1e-12) << "case of " << c.p.size() << " values, value " << i;
    }
}

// Vector equality also checks order, so Air must list N, O, H, Ar in exactly that order; None has
// no elements and so claims none of them as gas.
TEST(AmbientGas, ElementsOfEachGas)
{
    EXPECT_EQ(GasElements(AmbientGas::Air), (std::vector<std::string>{"N", "O", "H", "Ar"}));
    EXPECT_EQ(GasElements(AmbientGas::Argon), (std::vector<std::string>{"Ar"}));
    EXPECT_EQ(GasElements(AmbientGas::Helium), (std::vector<std::string>{"He"}));
    EXPECT_TRUE(GasElements(AmbientGas::None).empty());
    EXPECT_TRUE(IsGasElement(AmbientGas::Air, "N"));
    EXPECT_FALSE(IsGasElement(AmbientGas::Air, "He"));
    EXPECT_FALSE(IsGasElement(AmbientGas::None, "N"));
}

TEST(Confidence, GrowsWithTheEvidenceAndFallsWithTheElementsTested)
{
    // Only Tested differs between weak and few, so the comparison below isolates how the number of
    // elements tested lowers the confidence.
    Evidence weak{.Chance = 0.1, .AdjustedChance = 0.5, .CountedShare = 0.1, .StrongOrder = 0, .Tested = 96};
    Evidence strong = weak;
    strong.AdjustedChance = 1e-8;
    strong.CountedShare = 0.8;
    strong.StrongOrder = 0.8;
    EXPECT_LT(ConfidenceOf(weak), 0.3);
    EXPECT_GT(ConfidenceOf(strong), 0.99);
    Evidence few = weak;
    few.Tested = 5;
    EXPECT_GT(ConfidenceOf(few), ConfidenceOf(weak));
    // Whatever the evidence, the confidence must stay within 0 to 1.
    for (const Evidence& e : {weak, strong, few}) {
        EXPECT_GE(ConfidenceOf(e), 0);
        EXPECT_LE(ConfidenceOf(e), 1);
    }
}

// One element with one ion of four lines 300, 310, 320, 330 nm of values 100, 50, 20, 10, all of
// them key lines.
class LineRules : public ::testing::Test {
protected:
    // Every line starts not found with height 0, so a test sees only what Show then sets.
    LineRules()
    {
        ion = AddIon(*element, 1, true, {{300, 100}, {310, 50}, {320, 20}, {330, 10}});
        result.Ions = {ion};
        for (double wl : {300.0, 310.0, 320.0, 330.0})
            result.Lines.push_back({ion, wl, false, false, 0});
    }
    // Only the first found.size() lines change; without heights a found line gets height 1 and an
    // unfound one height 0.
    void Show(const std::vector<bool>& found, const std::vector<double>& heights = {})
    {
        for (size_t i = 0; i < found.size(); ++i) {
            result.Lines[i].Found = found[i];
            result.Lines[i].Height = i < heights.size() ? heights[i] : (found[i] ? 1 : 0);
        }
    }

    // element is declared before result so that element.get() is valid when result is built from
    // it.
    std::unique_ptr<Element> element = MakeElement("Xx");
    Ion* ion = nullptr;
    ElementResult result{element.get()};
    Settings settings;
};

TEST_F(LineRules, WeakerLinesCountOnlyWhenTheStrongerOnesShow)
{
    // counted is the input mask, kept is the mask expected after the rule, and missing is the
    // wavelength reported for the absent stronger line.
    struct Case {
        std::vector<bool> counted;
        std::vector<bool> kept;
        double missing;  // 0: none named
    };
    const std::vector<Case> cases = {
        {{true, true, true, true}, {true, true, true, true}, 0},
        {{true, false, true, false}, {true, false, true, false}, 0},  // half of every run from the top
        {{false, false, true, true}, {false, false, true, true}, 0},  // two of the four
        {{false, false, true, false}, {false, false, false, false}, 300},
        {{true, false, false, true}, {true, false, false, true}, 0},
        {{false, false, false, true}, {false, false, false, false}, 300},
    };
    for (const Case& c : cases) {
        Show(c.counted);
        // KeepStrongestFirst edits the mask in place, so it works on a copy of the case's input.
        std::vector<bool> counted = c.counted;
        const StrongLines strong = KeepStrongestFirst(result, KeyLineValues(result, settings), counted);
        EXPECT_EQ(counted, c.kept);
        if (c.missing == 0) {
            EXPECT_EQ(strong.MissingIon, nullptr);
        } else {
            EXPECT_EQ(strong.MissingIon, ion);
            EXPECT_DOUBLE_EQ(strong.MissingWL, c.missing);
        }
    }
}

// With every line counted, heights in the order of the values give 1, and heights in reverse order
// give −1.
TEST_F(LineRules, StrongOrderIsTheRankCorrelationOfHeightsAndValues)
{
    const std::vector<bool> all(4, true);
    Show(all, {8, 4, 2, 1});
    EXPECT_DOUBLE_EQ(StrongOrder(result, KeyLineValues(result, settings), all), 1);
    Show(all, {1, 2, 4, 8});
    EXPECT_DOUBLE_EQ(StrongOrder(result, KeyLineValues(result, settings), all), -1);
    // Lines that do not count weigh as missing: 8, 0, 0, 1 -> 3 agreeing pairs, 2 disagreeing.
    Show(all, {8, 4, 2, 1});
    // Of the six pairs, the two zero heights tie and count for neither side, so the result is (3 −
    // 2) / (3 + 2).
    EXPECT_DOUBLE_EQ(StrongOrder(result, KeyLineValues(result, settings), {true, false, false, true}), 1.0 / 5);
    // Fewer than four key lines say nothing.
    result.Lines.pop_back();
    EXPECT_DOUBLE_EQ(StrongOrder(result, KeyLineValues(result, settings), {true, true, true}), 0);
}

}  // namespace

}  // namespace orvessa
