// The cathode chemistry named from the detected black-mass elements.
#include "report/cathode.h"
#include "support/identification_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace orvessa {

namespace {

// One parameter row: the symbols that get Detected status, and the cathode name expected for them.
struct CathodeCase {
    std::set<std::string> detected;
    std::string cathode;
};

class CathodeTest : public ::testing::TestWithParam<CathodeCase> {};

TEST_P(CathodeTest, NamesTheChemistry)
{
    // `elements` owns every Element, so the raw pointers handed to each ElementResult stay valid
    // until Cathode runs.
    std::vector<std::unique_ptr<Element>> elements;
    Identification a;
    // All six elements always get a result. Only the status changes, so each case differs just in
    // which results are Detected.
    for (const char* symbol : {"Ni", "Co", "Mn", "Fe", "P", "Li"}) {
        elements.push_back(MakeElement(symbol));
        auto r = std::make_unique<ElementResult>(elements.back().get());
        // Possible counts as not detected.
        r->Status = GetParam().detected.count(symbol) ? ElementStatus::Detected : ElementStatus::Possible;
        a.Results.push_back(std::move(r));
    }
    EXPECT_EQ(Cathode(a), GetParam().cathode);
}

// Among the cases: Fe and P give LFP even with Ni present; Fe without P gives a question-marked
// guess; Co with Mn, Ni alone and the empty set give "not identified".
INSTANTIATE_TEST_SUITE_P(
    DetectedSets, CathodeTest,
    ::testing::Values(CathodeCase{{"Ni", "Co", "Mn"}, "NMC"}, CathodeCase{{"Ni", "Co", "Mn", "Fe", "P"}, "NMC + LFP"},
                      CathodeCase{{"Ni", "Co", "Mn", "Fe"}, "NMC"}, CathodeCase{{"Ni", "Co"}, "NCA"},
                      CathodeCase{{"Co"}, "LCO"}, CathodeCase{{"Co", "Fe", "P"}, "LCO + LFP"},
                      CathodeCase{{"Co", "Mn"}, "not identified"}, CathodeCase{{"Mn"}, "LMO"},
                      CathodeCase{{"Mn", "Fe", "P"}, "LFP or LMFP"},
                      CathodeCase{{"Mn", "Fe"}, "LFP or LMFP? (P not confirmed, Fe may be from the casing)"},
                      CathodeCase{{"Fe", "P"}, "LFP"},
                      CathodeCase{{"Fe"}, "LFP? (P not confirmed, Fe may be from the casing)"},
                      CathodeCase{{"Ni", "Fe", "P"}, "LFP"}, CathodeCase{{"Ni"}, "not identified"},
                      CathodeCase{{}, "not identified"}));

// An Identification with no results at all gives the same answer as one where nothing is detected.
TEST(CathodeWithoutResultsTest, NothingIdentified)
{
    Identification a;
    EXPECT_EQ(Cathode(a), "not identified");
}

}  // namespace

}  // namespace orvessa
