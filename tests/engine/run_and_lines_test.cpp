// The run's input checks, data range, peaks, candidates, key lines, offset and line matching.
#include "engine/candidates.h"
#include "engine/key_lines.h"
#include "engine/line_matching.h"
#include "engine/offset.h"
#include "support/identification_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace orvessa {

namespace {

// A grid of 1001 points from 300 to 400 nm (step 0.1) and a strontium with two lines on peaks.
class RunTest : public ::testing::Test {
protected:
    TestGrid grid{300, 400, 1001};
    TestDatabase data;

    void SetUp() override
    {
        Element& sr = data.Add("Sr", 38);
        AddIon(sr, 1, true, {{350, 1}, {360, 0.5}});
        // Sr must be enabled to be a candidate, and the index is built after its lines are added.
        sr.SetEnabled(true);
        data.BuildIndex();
    }
    std::unique_ptr<Spectrum> MakeSpectrum() const
    {
        // The same two peaks give both the signal and the peak list.
        return GridSpectrum(grid, GridSignal(grid, {{350, 100}, {360, 50}}), {{350, 100}, {360, 50}});
    }
    Identification Run(const Spectrum& s) const { return LiteralRun(s, data.db, grid.settings, false); }
};

TEST_F(RunTest, UnsuitableSpectraLeaveNoPeaksAndNoResults)
{
    // The undamaged spectrum yields one result, so each empty run below comes from its damage.
    ASSERT_EQ(Run(*MakeSpectrum()).Count(), 1);
    const std::vector<std::pair<const char*, std::function<void(Spectrum&)>>> damage = {
        {"two samples", [](Spectrum& s) { s.WL.resize(2); }},
        {"no pseudo vector", [](Spectrum& s) { s.Pseudo.clear(); }},
        {"pseudo vector off the grid", [](Spectrum& s) { s.Pseudo.pop_back(); }},
        {"intensity shorter than the wavelengths", [](Spectrum& s) { s.Int.resize(10); }},
        {"all intensities zero", [](Spectrum& s) { std::fill(s.Int.begin(), s.Int.end(), 0.0); }},
    };
    for (const auto& [name, change] : damage) {
        auto sp = MakeSpectrum();
        change(*sp);
        const Identification a = Run(*sp);
        EXPECT_EQ(a.PeakCount(), 0) << name;
        EXPECT_EQ(a.Count(), 0) << name;
        EXPECT_TRUE(a.Fitted.empty()) << name;
        // Each peak of the spectrum still gets a label, all of them nullptr.
        EXPECT_TRUE(LabelPeaks(a, sp->PeakList.size()) == std::vector<const Ion*>(sp->PeakList.size())) << name;
    }
}

TEST_F(RunTest, AllZeroIntensitiesGiveAnEmptyDataRange)
{
    auto sp = MakeSpectrum();
    std::fill(sp->Int.begin(), sp->Int.end(), 0.0);
    const Identification a = Run(*sp);
    // Without any nonzero intensity the range stays inverted, with Min above Max.
    EXPECT_GT(a.Peaks.Range.Min, a.Peaks.Range.Max);
}

TEST_F(RunTest, GridWithoutPointsOrWidthLeavesNoResults)
{
    auto sp = MakeSpectrum();
    // Zero points, then a single point, then a grid without width each leave no result.
    grid.Set(300, 400, 0);
    sp->Pseudo.clear();
    EXPECT_EQ(Run(*sp).PeakCount(), 0);
    EXPECT_EQ(Run(*sp).Count(), 0);
    grid.Set(300, 400, 1);
    // The pseudo vector is kept as long as the grid, so only the grid is at fault.
    sp->Pseudo = {1.0};
    EXPECT_EQ(Run(*sp).Count(), 0);
    grid.Set(300, 300, 1001);
    sp->Pseudo = sp->Int;
    EXPECT_EQ(Run(*sp).Count(), 0);
}

TEST_F(RunTest, DataRangeSkipsLeadingAndTrailingZerosAndKeepsPeaksOnItsEdges)
{
    auto sp = MakeSpectrum();
    for (size_t i = 0; i < sp->Int.size(); ++i)
        sp->Int[i] = i < 100 || i > 900 ? 0 : sp->Int[i] + 1;
    sp->PeakList = {{grid.WL(99), 5}, {grid.WL(100), 5}, {350, 100}, {grid.WL(900), 5}, {grid.WL(901), 5}};
    const Identification a = Run(*sp);
    EXPECT_EQ(a.Peaks.Range.Min, grid.WL(100));
    EXPECT_EQ(a.Peaks.Range.Max, grid.WL(900));
    // The peaks at points 99 and 901 fall outside and are dropped; those on the edges stay.
    ASSERT_EQ(a.PeakCount(), 3);
    // Index keeps each peak's position in the spectrum's peak list.
    EXPECT_EQ(a.Peaks.List[0].Index, 1);
    EXPECT_EQ(a.Peaks.List[2].Index, 3);
    EXPECT_EQ(a.Peaks.MaxPeak, 100);
    EXPECT_NEAR(a.Peaks.List[0].Tol, 0.15, 1e-9);  // max(2 LineSigma, 1.5 x step 0.1)
}

TEST(NearestPeakTest, UpperPeakWinsTiesAndTheEndsClamp)
{
    PeakTable t = MakeTable(0, 1000, {MakePeak(300, 1), MakePeak(300.5, 1), MakePeak(301, 1)});
    // 300.25 is halfway between 300 and 300.5, and goes to the upper peak.
    EXPECT_EQ(t.Nearest(300.25), 1);
    EXPECT_EQ(t.Nearest(300.24), 0);
    EXPECT_EQ(t.Nearest(300.75), 2);
    // Wavelengths below the first or above the last peak give the end peaks.
    EXPECT_EQ(t.Nearest(100), 0);
    EXPECT_EQ(t.Nearest(900), 2);
    t.List = {MakePeak(300, 1)};
    EXPECT_EQ(t.Nearest(250), 0);
    t.List.clear();
    // An empty list gives -1.
    EXPECT_EQ(t.Nearest(250), -1);
}

TEST(NearestPeakTest, WavelengthBucketsGiveTheAnswerOfTheBinarySearch)
{
    // Clustered peaks with duplicates, asked at the peaks, between them, just beside them and
    // outside: the indexed look-up agrees with the plain one everywhere.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> where(200, 600);
    for (int round = 0; round < 20; ++round) {
        std::vector<AnalysisPeak> list;
        for (int i = 0; i < 5 + round * 30; ++i)
            list.push_back(MakePeak(round % 2 ? std::round(where(random)) : where(random) / (1 + i % 3), 1));
        std::sort(list.begin(), list.end(), [](const AnalysisPeak& a, const AnalysisPeak& b) { return a.WL < b.WL; });
        PeakTable plain = MakeTable(0, 1000, list);
        // indexed is a copy of plain, with the wavelength buckets added.
        PeakTable indexed = plain;
        indexed.IndexWavelengths();
        std::vector<double> asked = {0, 100, 700, list.front().WL, list.back().WL};
        for (const AnalysisPeak& p : list)
            for (double x : {p.WL, std::nextafter(p.WL, 0.0), std::nextafter(p.WL, 1e3), p.WL + 0.013})
                asked.push_back(x);
        for (int i = 0; i < 200; ++i)
            asked.push_back(where(random));
        for (double x : asked)
            ASSERT_EQ(indexed.Nearest(x), plain.Nearest(x)) << "round " << round << " at " << x;
        // Peaks in falling wavelength (a spectrum calibrated the other way round) keep the plain answers.
        std::reverse(plain.List.begin(), plain.List.end());
        indexed.List = plain.List;
        // The buckets are rebuilt for the reversed list.
        indexed.IndexWavelengths();
        for (double x : asked)
            ASSERT_EQ(indexed.Nearest(x), plain.Nearest(x)) << "falling, round " << round << " at " << x;
    }
}

// Candidate elements: a black-mass pair stored against table order, an other element, an element
// with stage III only and one without ions.
class CandidateTest : public ::testing::Test {
protected:
    TestDatabase data;
    Element& ni = data.Add("Ni", 28);
    Element& li = data.Add("Li", 3);
    Element& ar = data.Add("Ar", 18);
    Element& sr = data.Add("Sr", 38);
    Element& he = data.Add("He", 2);
    // Set by CreateResults when it fell back to the default choice.
    bool defaulted = false;

    void SetUp() override
    {
        AddIon(ni, 1, true);
        AddIon(li, 1, true);
        AddIon(ar, 3, true);
        AddIon(sr, 1, true);
    }
    std::vector<std::string> Candidates(bool blackMass, const std::vector<Element*>& enabled)
    {
        for (auto& e : data.db.Items)
            e->SetEnabled(std::find(enabled.begin(), enabled.end(), e.get()) != enabled.end());
        std::vector<std::string> symbols;
        for (auto& r : CreateResults(data.db, blackMass, defaulted))
            symbols.push_back(r->Analyte->Symbol());
        return symbols;
    }
};

TEST_F(CandidateTest, BlackMassWithoutAChoiceTakesTheTableElementsInTableOrder)
{
    using V = std::vector<std::string>;
    // With nothing enabled, or with Ni and Li among others, the default gives Li then Ni in table
    // order, though the database holds Ni first.
    EXPECT_EQ(Candidates(true, {}), (V{"Li", "Ni"}));
    EXPECT_TRUE(defaulted);
    EXPECT_EQ(Candidates(true, {&ni, &li, &ar, &sr}), (V{"Li", "Ni"}));
    EXPECT_TRUE(defaulted);
    // Exactly the black-mass elements enabled is a choice.
    EXPECT_EQ(Candidates(true, {&ni, &li}), (V{"Ni", "Li"}));
    EXPECT_FALSE(defaulted);
    // Sr alone, not a black-mass element, is also a choice.
    EXPECT_EQ(Candidates(true, {&sr}), (V{"Sr"}));
    EXPECT_FALSE(defaulted);
}

TEST_F(CandidateTest, OutsideBlackMassTheEnabledElementsWithTestableStages)
{
    using V = std::vector<std::string>;
    // Ar has only stage III, nothing testable, so it is left out; He is never enabled here.
    EXPECT_EQ(Candidates(false, {&ni, &li, &ar, &sr}), (V{"Ni", "Li", "Sr"}));
    EXPECT_FALSE(defaulted);
    // Nothing enabled gives no candidates.
    EXPECT_EQ(Candidates(false, {}), V{});
}

class KeyLinesTest : public ::testing::Test {
protected:
    const Settings settings;
    const PeakTable peaks = MakeTable(300, 400, {});
};

TEST_F(KeyLinesTest, TableElementsTakeTheirRowsInTableOrder)
{
    auto fe = MakeElement("Fe", 26);
    Ion* fe1 = AddIon(*fe, 1, true, {{371.99, 1}});
    Ion* fe2 = AddIon(*fe, 2, true, {{259.94, 1}});
    ElementResult r(fe.get());
    CollectKeyLines(r, peaks, settings);
    const std::vector<double> wl = {371.99, 373.49, 374.56, 382.04, 385.99, 404.58, 438.35, 239.56, 259.94};
    ASSERT_EQ(r.Lines.size(), wl.size());
    for (size_t i = 0; i < wl.size(); ++i) {
        EXPECT_EQ(r.Lines[i].WL, wl[i]);
        EXPECT_EQ(r.Lines[i].Emitter, i < 7 ? fe1 : fe2);
        // Collected lines start as not found.
        EXPECT_FALSE(r.Lines[i].Found);
    }
}

TEST_F(KeyLinesTest, WithoutTableRowsTheFiveStrongestUsableLinesPerIon)
{
    // Lithium tested as Li II only: the table has Li I rows only.
    auto li = MakeElement("Li", 3);
    AddIon(*li, 1, false, {{370, 1}});
    Ion* li2 = AddIon(*li, 2, true,
                      {{310, 0.5},
                       {320, 0.95, 4},  // poorer than MaxAccuracy
                       {450, 1.0},      // outside the data range
                       {330.0, 0.6},
                       {330.2, 0.9},
                       {330.35, 0.9},  // within the (inclusive) tolerance of 330.2: left out
                       {340, 0.6},
                       {350, 0.4},
                       {360, 0.3}});
    ElementResult r(li.get());
    // Only Li II is checked, so it is the only tested ion.
    ASSERT_EQ(r.Ions, std::vector<const Ion*>{li2});
    CollectKeyLines(r, peaks, settings);
    std::vector<float> wl;
    for (const LineMatch& l : r.Lines)
        wl.push_back(static_cast<float>(l.WL));
    // Of equal values the lower index comes first.
    EXPECT_EQ(wl, (std::vector<float>{330.2f, 330.0f, 340, 310, 350}));
}

TEST_F(KeyLinesTest, ChoosingStopsAtLinesWithoutValue)
{
    auto sr = MakeElement("Sr", 38);
    AddIon(*sr, 1, true, {{310, 0.5}, {320, 0}, {330, 0}});
    AddIon(*sr, 2, true, {{340, 0}});
    ElementResult r(sr.get());
    CollectKeyLines(r, peaks, settings);
    // Lines of value 0 are never chosen, so one of the four lines remains.
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Lines[0].WL, 310);
}

// Three lines at 300, 310 and 320 nm; the peaks sit at the lines plus a shift.
class OffsetTest : public ::testing::Test {
protected:
    std::unique_ptr<Element> sr = MakeElement("Sr", 38);
    Ion* ion = AddIon(*sr, 1, true);
    ResultList results;
    PeakTable peaks = MakeTable(290, 340, {});
    const double sigma = 0.075;
    const std::vector<double> lines = {300, 310, 320};

    void SetUp() override
    {
        auto r = std::make_unique<ElementResult>(sr.get());
        // The lines start unmatched; only their wavelengths matter to the offset.
        for (double w : lines)
            r->Lines.push_back(LineMatch{ion, w, false, false, 0});
        results.push_back(std::move(r));
    }
    double OffsetFor(const std::vector<double>& at)
    {
        peaks.List.clear();
        for (double p : at)
            peaks.List.push_back(MakePeak(p, 1));
        // Each peak has height 1.
        return EstimateOffset(results, peaks, sigma);
    }
    double Score(double x) const { return OffsetScore(lines, peaks, sigma, x); }
};

TEST_F(OffsetTest, SmallOffsetsSurviveAnyGainLargeOnesNeedFifteenPercent)
{
    // Shifts of 0.03 nm and of ±0.05 nm are found exactly.
    EXPECT_DOUBLE_EQ(OffsetFor({300.03, 310.03, 320.03}), 0.03);
    EXPECT_DOUBLE_EQ(OffsetFor({300.05, 310.05, 320.05}), 0.05);
    EXPECT_DOUBLE_EQ(OffsetFor({299.95, 309.95, 319.95}), -0.05);
    // The best trial, 0.04 nm, gains less than 15 % over no offset.
    EXPECT_EQ(OffsetFor({300.038, 310.038, 320.038}), 0);
    const double base = Score(0);
    // Trials lie on a 0.01 nm step, and 0.04 is the local best for peaks shifted by 0.038.
    const double best = Score(4 * 0.01);
    EXPECT_GT(best, Score(3 * 0.01));
    EXPECT_GT(best, Score(5 * 0.01));
    EXPECT_GT(best, base);
    EXPECT_LT(best, 1.15 * base);
}

TEST_F(OffsetTest, EqualScoresKeepZeroOrTheMostNegativeTrial)
{
    // Far from every line all trials score 0.
    EXPECT_EQ(OffsetFor({295, 305, 315, 325}), 0);
    // Peaks symmetric around every line: -0.05 and +0.05 score the same.
    EXPECT_DOUBLE_EQ(OffsetFor({299.95, 300.05, 309.95, 310.05, 319.95, 320.05}), -0.05);
}

TEST_F(OffsetTest, LinesNearTheRangeEdgesDoNotCount)
{
    peaks.Range = {299.6, 320.4};
    // The lines at 300 and 320 nm lie within 0.4 nm of the range ends and are ignored.
    EXPECT_DOUBLE_EQ(OffsetFor({300.05, 310.05, 320.05}), 0.05);  // 310 alone decides
    peaks.Range.Max = 310.4;
    // A Max of 310.4 puts 310 as near an edge, so no line counts and the offset stays 0.
    EXPECT_EQ(OffsetFor({300.05, 310.05, 320.05}), 0);
}

// Two flanking peaks at 299.91 (height 50) and 300.11 (height 80) around a line at 300 nm; the raw
// intensity is 100 and 80 at the flanks.
class MatchTest : public ::testing::Test {
protected:
    std::unique_ptr<Element> sr = MakeElement("Sr", 38);
    Ion* ion = AddIon(*sr, 1, true);
    Spectrum spectrum;
    PeakTable peaks = MakeTable(290, 310, {});
    const double sigma = 0.075;

    void SetUp() override
    {
        // The peaks carry heights 50 and 80, while the raw intensity is 100 and 80 at the flanks
        // and 60 at the line.
        Flanks(299.91, 50, 300.11, 80);
        Dip(60);
    }
    void Flanks(double lo, double loHeight, double hi, double hiHeight)
    {
        peaks.List = {MakePeak(lo, loHeight), MakePeak(hi, hiHeight)};
        peaks.MaxPeak = std::max(loHeight, hiHeight);
        // Five samples: the two range ends, both flanks and the line at 300 nm.
        spectrum.WL = {290, lo, 300, hi, 310};
    }
    void Dip(double d) { spectrum.Int = {0, 100, d, 80, 0}; }
    LineMatch Match(double wl, double offset = 0)
    {
        ElementResult r(sr.get());
        r.Lines = {LineMatch{ion, wl, false, false, 0}};
        MatchLines(r, peaks, offset, spectrum, sigma);
        return r.Lines.at(0);
    }
    bool Reversed(double x, double& height) const { return SelfReversed(peaks, spectrum, sigma, x, height); }
};

TEST_F(MatchTest, ReversedLineTakesTheLargerFlank)
{
    const LineMatch m = Match(300);
    EXPECT_TRUE(m.Found);
    EXPECT_TRUE(m.Reversed);
    // The height is the upper flank's 80, not the 50 of the nearer lower peak.
    EXPECT_EQ(m.Height, 80);
}

TEST_F(MatchTest, DipMustLieBetweenHalfAnd95PercentOfTheLowerFlank)
{
    for (const auto& [dip, reversed] : std::vector<std::pair<double, bool>>{
             {76.8, false}, {76.0, false}, {75.2, true}, {40.8, true}, {40.0, false}, {20, false}}) {
        Dip(dip);
        const LineMatch m = Match(300);
        EXPECT_EQ(m.Reversed, reversed) << dip;
        EXPECT_TRUE(m.Found) << dip;  // the lower flank is within the window
        // Without a reversal the height is that of the nearest peak, at 299.91 nm, 0.09 nm away.
        EXPECT_EQ(m.Height, reversed ? 80 : 50) << dip;
    }
}

TEST_F(MatchTest, FlanksMustBeCloseButApartAndStrong)
{
    double height = 0;
    Flanks(299.93, 50, 300.07, 80);  // closer than one line width
    EXPECT_FALSE(Reversed(300, height));
    Flanks(299.4, 50, 300.11, 80);  // farther than 0.5 nm
    EXPECT_FALSE(Reversed(300, height));
    Flanks(299.91, 50, 300.11, 80);
    peaks.MaxPeak = 501;  // the weaker flank under a tenth of the strongest peak
    EXPECT_FALSE(Reversed(300, height));
    peaks.MaxPeak = 500;
    // A tenth of 500 is 50, which the weaker flank meets exactly.
    EXPECT_TRUE(Reversed(300, height));
    EXPECT_EQ(height, 80);
    peaks.List.pop_back();  // no peak above
    EXPECT_FALSE(Reversed(300, height));
    // The height is reset to 0 when no reversal is found.
    EXPECT_EQ(height, 0);
}

TEST_F(MatchTest, LineHalfwayBetweenPeaksIsComparedWithTheUpperOne)
{
    Dip(0);
    peaks.List = {MakePeak(300, 50, 0.3), MakePeak(300.5, 50, 0.2)};
    // 300.25 is a tie, so it goes to the upper peak, whose 0.2 tolerance does not reach it; the
    // lower peak's 0.3 is not used.
    EXPECT_FALSE(Match(300.25).Found);
    peaks.List = {MakePeak(300, 50, 0.25)};
    EXPECT_TRUE(Match(300.25).Found);  // exactly on the window's edge
}

TEST_F(MatchTest, LinesOutsideTheRangeAfterTheOffsetAreDropped)
{
    ElementResult r(sr.get());
    r.Lines = {LineMatch{ion, 289.95, false, false, 0}, LineMatch{ion, 300, false, false, 0},
               LineMatch{ion, 309.95, false, false, 0}};
    // With an offset of 0.1, 309.95 moves to 310.05, past the 310 nm end, while 289.95 moves
    // inside to 290.05.
    MatchLines(r, peaks, 0.1, spectrum, sigma);
    EXPECT_EQ(r.Outside, 1);
    ASSERT_EQ(r.Lines.size(), 2u);
    // Kept lines keep their catalogue wavelength, not the shifted one.
    EXPECT_EQ(r.Lines[0].WL, 289.95);
    EXPECT_EQ(r.Lines[1].WL, 300);
}

}  // namespace

}  // namespace orvessa
