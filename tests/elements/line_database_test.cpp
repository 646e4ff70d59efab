// The line files built from the shared NIST tables by the `linefiles` target.
#include "element_fixtures.h"
#include "pseudo_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
std::filesystem::path BuiltLineFiles()
{
    return BinDir() / "elements";
}

class LineDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(BuiltLineFiles() / "Iron.db"))
            GTEST_SKIP() << "no line files in " << BuiltLineFiles() << " (the shared line tables are missing)";
        SetLineFileFolder(BuiltLineFiles().string());
    }
    void TearDown() override { SetLineFileFolder(""); }

    OptionsGuard guard;
};

// The ion of a stage and the index of its line nearest to wl.
struct FoundLine {
    const TIon* ion = nullptr;
    size_t k = 0;
};

FoundLine Nearest(const TElement& e, int stage, double wl)
{
    FoundLine found;
    for (const auto& ion : e.Ions) {
        if (ion->Number != stage)
            continue;
        found.ion = ion.get();
        for (size_t k = 0; k < ion->WL.size(); ++k)
            if (std::abs(ion->WL[k] - wl) < std::abs(ion->WL[found.k] - wl))
                found.k = k;
    }
    return found;
}
}  // namespace

TEST_F(LineDatabase, WellKnownLinesArePresentAndStrong)
{
    TElements elements;
    const struct {
        int number;
        int stage;
        double wl;
        double relInt;  // as NIST gives it
        float accuracy;
    } lines[] = {{26, 1, 371.9935, 8000, 2}, {20, 2, 393.3663, 230, 3}, {11, 1, 588.995, 80000, 1}};
    for (const auto& l : lines) {
        TElement& e = elements.Element(l.number);
        ASSERT_TRUE(e.LoadFromFile()) << e.Name;
        EXPECT_TRUE(e.Enabled());
        const FoundLine found = Nearest(e, l.stage, l.wl);
        ASSERT_NE(found.ion, nullptr) << e.Symbol() << " " << IntToRoman(l.stage);
        const TIon& ion = *found.ion;
        EXPECT_TRUE(ion.Checked);
        EXPECT_NEAR(ion.WL[found.k], l.wl, 0.005) << e.Symbol();
        EXPECT_NEAR(ion.IntensityObserved[found.k] * ion.ScaleInt, l.relInt, l.relInt * 1e-6) << e.Symbol();
        EXPECT_EQ(ion.accuracy[found.k], l.accuracy) << e.Symbol();
        // Among the strongest lines of its ion.
        const float strongest = *std::max_element(ion.IntensityObserved.begin(), ion.IntensityObserved.end());
        EXPECT_GE(ion.IntensityObserved[found.k], 0.5f * strongest) << e.Symbol();
        EXPECT_GT(ion.aki[found.k], 0) << e.Symbol();
    }
}

TEST_F(LineDatabase, IonsInStageOrderWithTheHigherStagesUnchecked)
{
    TElements elements;
    for (auto& e : elements.Items) {
        ASSERT_TRUE(e->LoadFromFile()) << e->Name;
        EXPECT_EQ(e->Enabled(), e->IonCount() > 0) << e->Name;
        for (int i = 0; i < e->IonCount(); ++i) {
            const TIon& ion = e->Ion(i);
            EXPECT_EQ(ion.Checked, ion.Number <= 2) << e->Name;
            if (i > 0) {
                EXPECT_GT(ion.Number, e->Ion(i - 1).Number) << e->Name;
            }
            EXPECT_TRUE(std::is_sorted(ion.WL.begin(), ion.WL.end())) << e->Name;
        }
    }
    EXPECT_EQ(elements.Element(26).IonCount(), 5);  // Fe I to V
    EXPECT_TRUE(elements.Element(103).Ions.empty());
}

TEST_F(LineDatabase, RebuildGivesTheBitsOfThePlainDrawing)
{
    TElements elements;
    for (auto& e : elements.Items)
        e->LoadFromFile();
    Options = TOptions{};
    Options.UpdateStep();
    TBoolVector mask(static_cast<size_t>(Options.SpectrumDim));
    for (size_t j = 0; j < mask.size(); ++j)
        mask[j] = (j / 9) % 5 == 0;
    for (const TBoolVector* m : std::initializer_list<const TBoolVector*>{nullptr, &mask}) {
        elements.CreatePseudoSpectra(m);
        for (auto& e : elements.Items) {
            for (const auto& ion : e->Ions) {
                TVector expected;
                ReferencePseudo(*ion, m, expected);
                ASSERT_EQ(ion->Pseudo.size(), expected.size());
                ASSERT_EQ(0, std::memcmp(ion->Pseudo.data(), expected.data(), expected.size() * sizeof(double)))
                    << e->Symbol() << " " << IntToRoman(ion->Number) << (m ? " masked" : "");
            }
        }
    }
}
