// The plasma model against numbers worked out by hand, and the file of atomic data against damage.
#include "base/errors.h"
#include "plasma/atomic_file.h"
#include "plasma/lte_model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvessa {

namespace {

AtomicLine Line(double wl, double aki, double upperEv, double upperG, bool resonance = false)
{
    AtomicLine l;
    l.WL = wl;
    l.Aki = aki;
    l.UpperEv = upperEv;
    l.UpperG = upperG;
    l.LowerG = 2;
    l.Grade = AccuracyGrade::B;
    l.Resonance = resonance;
    return l;
}

// Hydrogen with its first levels, and a made-up two-stage element.
AtomicData SmallData()
{
    Species h{"H", 1, 13.598, 1.008, {{2, 0}, {8, 10.199}, {18, 12.088}}, {Line(656.28, 4.41e7, 12.088, 18)}};
    Species x1{"X", 1, 7.0, 50, {{1, 0}, {3, 2.0}}, {Line(300, 1e8, 4.0, 3, true), Line(400, 2e7, 5.0, 5)}};
    Species x2{"X", 2, 15.0, 50, {{2, 0}}, {Line(350, 5e7, 6.0, 4)}};
    return AtomicData({x2, h, x1});
}

TEST(PlasmaModel, HydrogenPartitionAndSahaAsWorkedOutByHand)
{
    const AtomicData data = SmallData();
    const Species& h = *data.Find("H", 1);
    // g0 = 2; the n = 2 levels at 10.2 eV add 8 exp(-11.8) at 10 000 K, the n = 3 ones 18 exp(-14.0).
    const double kt = kBoltzmannEv * 10000;
    EXPECT_NEAR(PartitionFunction(h, 10000), 2 + 8 * std::exp(-10.199 / kt) + 18 * std::exp(-12.088 / kt), 1e-12);
    EXPECT_NEAR(PartitionFunction(h, 10000), 2.0001, 1e-4);
    // n(II)/n(I) = 4.829e15 T^1.5 / ne x U(II)/U(I) x exp(-13.598 eV / kT), U(H II) = 1 (no species).
    const double ratio = IonRatio(data, "H", {10000, 1e17});
    EXPECT_NEAR(ratio, 4.829355e15 * 1e6 / 1e17 * (1 / PartitionFunction(h, 10000)) * std::exp(-13.598 / kt), 1e-15);
    EXPECT_NEAR(ratio, 3.39e-3, 0.01e-3);
    EXPECT_EQ(IonRatio(data, "Zr", {10000, 1e17}), 0);
}

TEST(PlasmaModel, LinesFollowBoltzmannAndSahaAndDrawTheirArea)
{
    const AtomicData data = SmallData();
    const PlasmaConditions plasma{8000, 5e16};
    const auto lines = PlasmaLines(data, {{"X", 1.0}}, plasma, 200, 500);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].WL, 300);
    // Two lines of one species: (g A)1 / (g A)2 exp(-(E1 - E2) / kT).
    const double kt = kBoltzmannEv * plasma.TemperatureK;
    EXPECT_NEAR(lines[0].Emission / lines[2].Emission, (3 * 1e8) / (5 * 2e7) * std::exp((5.0 - 4.0) / kt), 1e-9);
    // The two stages share the atoms as Saha says.
    const double ratio = IonRatio(data, "X", plasma);
    const double u1 = PartitionFunction(*data.Find("X", 1), 8000), u2 = PartitionFunction(*data.Find("X", 2), 8000);
    EXPECT_NEAR(lines[1].Emission, ratio / (1 + ratio) / u2 * 4 * 5e7 * std::exp(-6.0 / kt) / (4 * std::numbers::pi),
                1e-9 * lines[1].Emission);
    EXPECT_NEAR(lines[0].Emission, 1 / (1 + ratio) / u1 * 3 * 1e8 * std::exp(-4.0 / kt) / (4 * std::numbers::pi),
                1e-9 * lines[0].Emission);

    Vector wl;
    for (double w = 290; w <= 310; w += 0.001)
        wl.push_back(w);
    const Vector drawn = DrawLines({lines[0]}, wl, 0.05, 2);
    double area = 0;
    for (double v : drawn)
        area += v * 0.001;
    EXPECT_NEAR(area, 2 * lines[0].Emission, 1e-6 * area);
}

TEST(PlasmaModel, MassAndAtomFractionsConvertBackAndForth)
{
    const AtomicData data = SmallData();
    const auto atoms = AtomFractions(data, {{"H", 0.5}, {"X", 0.5}});
    EXPECT_NEAR(atoms[0].AtomFraction, (0.5 / 1.008) / (0.5 / 1.008 + 0.5 / 50), 1e-12);
    const auto mass = MassFractions(data, atoms);
    EXPECT_NEAR(mass[0].AtomFraction, 0.5, 1e-12);
    EXPECT_NEAR(mass[1].AtomFraction, 0.5, 1e-12);
}

TEST(AtomicFile, RoundTripsAndRefusesDamage)
{
    const AtomicData data = SmallData();
    const std::string bytes = WriteAtomicData(data);
    const AtomicData read = ReadAtomicData(bytes, "a.bin");
    ASSERT_EQ(read.All().size(), 3u);
    EXPECT_EQ(read.Find("X", 2)->Lines[0].WL, 350);
    EXPECT_EQ(read.Find("H", 1)->Levels.size(), 3u);
    EXPECT_TRUE(read.Find("X", 1)->Lines[0].Resonance);
    EXPECT_NE(read.LineNear("X", 1, 400.004, 0.01), nullptr);
    EXPECT_EQ(read.LineNear("X", 1, 400.02, 0.01), nullptr);

    std::string nan = bytes;
    const double bad = std::nan("");
    const size_t at = nan.find(std::string("\x00\x00\x00\x00\x00\x00\x79\x40", 8));  // 400.0, X I's second line
    ASSERT_NE(at, std::string::npos);
    nan.replace(at, 8, std::string(reinterpret_cast<const char*>(&bad), 8));
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 3), std::string("not atomic data"), nan, bytes + "x"}) {
        try {
            ReadAtomicData(damaged, "a.bin");
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("\"a.bin\" is damaged"), std::string::npos) << e.what();
        }
    }
}

// The tables of the shared material, as the set-up builds them.
TEST(AtomicFile, TheBuiltDataHoldsTheNistTables)
{
    const AtomicData data = LoadAtomicData((BinDir() / "elements" / kAtomicDataFile).string());
    size_t lines = 0;
    for (const Species& s : data.All())
        lines += s.Lines.size();
    EXPECT_EQ(lines, 28135u);
    EXPECT_FALSE(data.HasLines("Zr"));
    EXPECT_EQ(data.Find("Mo", 2) == nullptr || data.Find("Mo", 2)->Lines.empty(), true);
    const AtomicLine* ca = data.LineNear("Ca", 2, 393.366, 0.01);
    ASSERT_NE(ca, nullptr);
    EXPECT_TRUE(ca->Resonance);
    // Fe I's partition function grows with the temperature from about its ground term's 25.
    const Species& fe = *data.Find("Fe", 1);
    EXPECT_GT(PartitionFunction(fe, 5000), 25);
    EXPECT_LT(PartitionFunction(fe, 5000), PartitionFunction(fe, 10000));
}

}  // namespace

}  // namespace orvessa
