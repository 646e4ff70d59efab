// Attribution of the peaks to the plausible elements, unexplained peaks and their candidates,
// and the peak labels.
#include "engine/attribution.h"
#include "engine/line_value_cache.h"
#include "engine/unexplained_peaks.h"
#include "support/identification_fixture.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

// A 300 to 400 nm grid of step 0.1 nm; elements A and B (the plausible ones in most tests) and
// their lines, set by each test.
class AttributionTest : public ::testing::Test {
protected:
    // 1001 points from 300 to 400 nm, with a step of 0.1 nm.
    TestGrid grid{300, 400, 1001};
    TestDatabase data;
    // Members are built in declaration order: data before sr and ba, and these before the ions
    // added to them. Reordering the members would use them before they exist.
    Element& sr = data.Add("Sr", 38);
    Element& ba = data.Add("Ba", 56);
    // true marks the ion checked, so each element has one tested ion, the first in its
    // ElementResult.
    Ion* sr1 = AddIon(sr, 1, true, {{330, 1.0}, {350, 0.8}, {370, 0.04f}, {371, 0.05f}});
    Ion* ba1 = AddIon(ba, 1, true, {{340, 1.0}, {350.05, 0.5}});
    std::unique_ptr<Spectrum> spectrum;
    ResultList results;
    PeakTable table = MakeTable(300, 400, {});
    Vector y;
    Attribution out;

    // Peaks (centre, height) drawn on the grid as y; every peak gets a window of 0.15 nm.
    void SetPeaks(const std::vector<std::pair<double, double>>& peaks)
    {
        spectrum = GridSpectrum(grid, GridSignal(grid, peaks), peaks);
        // y is the spectrum's pseudo vector, and it is what gets attributed.
        y = spectrum->Pseudo;
        table.List.clear();
        for (size_t i = 0; i < peaks.size(); ++i) {
            AnalysisPeak p = MakePeak(peaks[i].first, peaks[i].second);
            // Index is the peak's position in the list given.
            p.Index = static_cast<int32_t>(i);
            table.List.push_back(p);
        }
    }
    ElementResult& Add(Element& e, ElementStatus status, const std::vector<double>& found = {})
    {
        results.push_back(std::make_unique<ElementResult>(&e));
        ElementResult& r = *results.back();
        r.Status = status;
        for (double wl : found)
            r.Lines.push_back(LineMatch{r.Ions.at(0), wl, true, false, 1});
        return r;
    }
    // A model that is v at every grid point within 0.2 nm of wl.
    void SetModel(ElementResult& r, double wl, double v)
    {
        // assign clears the whole model, so a second call replaces the first.
        r.Model.assign(y.size(), 0.0);
        for (int j = grid.Index(wl - 0.2); j <= grid.Index(wl + 0.2); ++j)
            r.Model[static_cast<size_t>(j)] = v;
    }
    // Attribution, then the candidates of the unexplained peaks, as a run makes them.
    void Attribute()
    {
        // The database index is built before lines are looked up.
        data.BuildIndex();
        LineValueCache values(table.Range, grid.settings);
        out = orvessa::Attribute(results, table.List, y, data.db, 0, grid.points, values);
        for (UnassignedPeak& u : out.Unassigned)
            u.Candidates = Candidates(data.db, results, *spectrum, table.Tolerance, u.WL, values);
    }
};

TEST_F(AttributionTest, WithoutPlausibleElementsTheEightHighestPeaksAreUnexplained)
{
    std::vector<std::pair<double, double>> peaks;
    for (int i = 0; i < 11; ++i)
        peaks.push_back({305 + 2 * i, (i * 7) % 11 + 1.0});  // heights 1 to 11, shuffled
    // (i*7) % 11 takes each value from 0 to 10 once, since 7 and 11 are coprime, giving heights 1,
    // 8, 4, 11, 7, 3, 10, 6, 2, 9, 5.
    SetPeaks(peaks);
    // A NotFound element is not plausible, even with a found line, so no peak is claimed.
    Add(sr, ElementStatus::NotFound, {330});
    Attribute();
    EXPECT_EQ(out.Accounted, 0);
    ASSERT_EQ(out.Unassigned.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(out.Unassigned[i].Int, 11.0 - static_cast<double>(i));
    for (const AnalysisPeak& p : table.List)
        EXPECT_EQ(p.Owner, nullptr);
}

TEST_F(AttributionTest, KeyLineClaimTakesTheWholePeakEvenWithoutModel)
{
    SetPeaks({{330, 30}, {340, 10}});
    ElementResult& strontium = Add(sr, ElementStatus::Detected, {330});
    ElementResult& barium = Add(ba, ElementStatus::Possible);
    SetModel(barium, 330, 1000);  // not a claimant of the peak at 330 nm
    Attribute();
    // Shares are fractions of the total peak height: strontium takes 30 of 40, and barium takes 10
    // of 40 at 340 nm.
    EXPECT_DOUBLE_EQ(strontium.Share, 0.75);
    EXPECT_EQ(table.List[0].Owner, &strontium);
    EXPECT_EQ(table.List[0].OwnerIon, sr1);
    ASSERT_EQ(strontium.Signal.size(), y.size());
    const size_t at330 = static_cast<size_t>(grid.Index(330));
    // At the claimed peak the signal equals the spectrum.
    EXPECT_EQ(strontium.Signal[at330], y[at330]);
    // 340 nm: barium's catalogue line claims the peak.
    EXPECT_DOUBLE_EQ(barium.Share, 0.25);
    EXPECT_EQ(table.List[1].Owner, &barium);
    EXPECT_EQ(table.List[1].OwnerIon, ba1);
    // Accounted is 1 because every peak's height is attributed.
    EXPECT_DOUBLE_EQ(out.Accounted, 1);
    EXPECT_TRUE(out.Unassigned.empty());
}

TEST_F(AttributionTest, ClaimantsShareInTheRatioOfTheirModels)
{
    SetPeaks({{350, 40}});
    ElementResult& strontium = Add(sr, ElementStatus::Detected, {350});
    // 350.05 lies within the 0.15 nm window of the peak at 350 nm, so both elements claim it.
    ElementResult& barium = Add(ba, ElementStatus::Detected, {350.05});
    SetModel(strontium, 350, 1);
    SetModel(barium, 350, 3);
    Attribute();
    // Models of 1 and 3 at the peak split it 1:3, and the larger model owns the peak.
    EXPECT_DOUBLE_EQ(strontium.Share, 0.25);
    EXPECT_DOUBLE_EQ(barium.Share, 0.75);
    EXPECT_EQ(table.List[0].Owner, &barium);
}

TEST_F(AttributionTest, ClaimantsWithoutModelsShareEquallyAndTheFirstOwns)
{
    SetPeaks({{350, 40}});
    ElementResult& strontium = Add(sr, ElementStatus::Detected, {350});
    ElementResult& barium = Add(ba, ElementStatus::Detected, {350.05});
    Attribute();
    // Without models the split is even, and the first result in the list owns the peak.
    EXPECT_DOUBLE_EQ(strontium.Share, 0.5);
    EXPECT_DOUBLE_EQ(barium.Share, 0.5);
    EXPECT_EQ(table.List[0].Owner, &strontium);
    EXPECT_EQ(table.List[0].OwnerIon, sr1);
}

TEST_F(AttributionTest, UnclaimedPeaksNeedHalfTheLocalMaximumInTheModels)
{
    // 310 and 320 nm: no line of either element; 370 nm: a catalogue line of 4 % relative
    // strength, 371 nm: one of 5 %.
    SetPeaks({{310, 10}, {320, 10}, {370, 10}, {371, 10}});
    ElementResult& strontium = Add(sr, ElementStatus::Possible);
    ElementResult& barium = Add(ba, ElementStatus::Possible);
    strontium.FitIon = sr1;
    barium.FitIon = ba1;
    // top is the pseudo value at the 310 nm peak, and the models are set as fractions of it.
    const double top = y[static_cast<size_t>(grid.Index(310))];
    SetModel(strontium, 310, 0.2 * top);
    SetModel(barium, 310, 0.3 * top);
    SetModel(strontium, 320, 0.2 * top);  // replaces the model at 310 for strontium
    // At 310 nm the models add to 0.5 top, exactly half, so the peak is claimed and barium, with
    // 0.3, owns it. At 320 nm strontium's 0.2 top alone is too little.
    strontium.Model[static_cast<size_t>(grid.Index(310))] = 0.2 * top;
    Attribute();
    EXPECT_EQ(table.List[0].Owner, &barium);
    EXPECT_EQ(table.List[0].OwnerIon, ba1);
    EXPECT_EQ(table.List[1].Owner, nullptr);
    EXPECT_EQ(table.List[2].Owner, nullptr);
    // The 5 % line at 371 nm lets strontium's fit ion claim the peak; the 4 % line at 370 nm does
    // not.
    EXPECT_EQ(table.List[3].Owner, &strontium);
    EXPECT_EQ(table.List[3].OwnerIon, sr1);
    ASSERT_EQ(out.Unassigned.size(), 2u);
    EXPECT_EQ(out.Unassigned[0].WL, 320);
    EXPECT_EQ(out.Unassigned[1].WL, 370);
    // Two of the four equal peaks are attributed.
    EXPECT_DOUBLE_EQ(out.Accounted, 0.5);
    // Each peak is a quarter of the height: strontium takes all of 371 nm and 0.2/0.5 of 310 nm,
    // barium 0.3/0.5 of 310 nm.
    EXPECT_DOUBLE_EQ(strontium.Share, 0.25 + 0.25 * 0.4);
    EXPECT_DOUBLE_EQ(barium.Share, 0.25 * 0.6);
}

TEST_F(AttributionTest, CandidatesOfAnUnexplainedPeak)
{
    Element& na = data.Add("Na", 11);
    Element& k = data.Add("K", 19);
    Element& ca = data.Add("Ca", 20);
    Element& mg = data.Add("Mg", 12);
    Element& fe = data.Add("Fe", 26);
    AddIon(na, 1, false, {{359.95, 0.9}, {360.1, 0.3}, {330, 1}});
    AddIon(k, 1, false, {{360.0, 0.1}, {330, 1}});
    AddIon(ca, 1, false, {{330, 1}});
    AddIon(ca, 2, false, {{360.05, 0.5}, {330, 1}});
    AddIon(ca, 3, false, {{360.0, 1}});
    AddIon(mg, 1, false, {{360.03, 0.25}, {330, 1}});
    AddIon(fe, 1, true, {{330, 1}});
    AddIon(fe, 2, false, {{360.0, 1}});  // not tested, so it cannot claim the peak
    Ion* sr2 = AddIon(sr, 2, true, {{360.02, 0.4}, {330, 1}});
    (void)sr2;
    SetPeaks({{360, 10}});
    Add(fe, ElementStatus::Possible);
    Add(sr, ElementStatus::NotFound);
    Attribute();
    ASSERT_EQ(out.Unassigned.size(), 1u);
    // Near 360 nm, K I (0.1), Mg I (0.25), Ca III and the unchecked Fe II give no candidate; the
    // names are joined by a comma and a space.
    EXPECT_EQ(out.Unassigned[0].Candidates, "Na I, Ca II, Sr II");
}

TEST_F(AttributionTest, SignalFollowsThePeakDownBothFlanks)
{
    y = {0, 1, 3, 5, 4, 6, 2, 0.5, 0, 7};
    ElementResult& r = Add(sr, ElementStatus::Detected);
    AddSignal(r, y, 2, 0.5);  // the local maximum is at index 3
    // From the maximum at index 3 the signal runs down to index 0 on the left, and on the right to
    // index 4, stopping before 6 rises again; each of these points gets half of y.
    EXPECT_EQ(r.Signal, (Vector{0, 0.5, 1.5, 2.5, 2, 0, 0, 0, 0, 0}));
    AddSignal(r, y, 9, 1);
    // Only point 9 gains, by 7, as the maximum at the end; its neighbour of 0 adds nothing.
    EXPECT_EQ(r.Signal, (Vector{0, 0.5, 1.5, 2.5, 2, 0, 0, 0, 0, 7}));
    AddSignal(r, y, 6, 0);
    // A fraction of 0 adds nothing, and the signal keeps the length of y.
    EXPECT_EQ(r.Signal.size(), y.size());
}

TEST_F(AttributionTest, MaxLineValueUsesTheDataRangeAndIsKeptForTheRun)
{
    LineValueCache values({300, 345}, grid.settings);
    // From 300 to 345 nm only barium's 340 nm line counts, with value 1.0.
    EXPECT_FLOAT_EQ(values.MaxLineValue(*ba1), 1.0);
    ba1->IntensityObserved[0] = 0.25f;
    EXPECT_FLOAT_EQ(values.MaxLineValue(*ba1), 1.0);  // kept for the run
    // No barium line lies between 300 and 339 nm, so the maximum is 0.
    EXPECT_FLOAT_EQ(LineValueCache({300, 339}, grid.settings).MaxLineValue(*ba1), 0.0);
}

TEST_F(AttributionTest, LabelPeaksWritesTheOwners)
{
    SetPeaks({{330, 30}, {320, 10}});
    ElementResult& strontium = Add(sr, ElementStatus::Detected, {330});
    Attribute();
    Identification a;
    a.Peaks = table;
    // There is one entry per peak index, and the unowned 320 nm peak gets nullptr.
    const std::vector<const Ion*> labels = LabelPeaks(a, 2);
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_NE(labels[0], nullptr);
    EXPECT_EQ(labels[0]->Owner, strontium.Analyte);
    EXPECT_EQ(labels[0], &strontium.Analyte->IonAt(0));
    EXPECT_EQ(labels[1], nullptr);
}

TEST(LabelPeaksTest, ARunWithoutPeaksLabelsNothing)
{
    TestGrid grid{300, 400, 1001};
    auto spectrum = GridSpectrum(grid, Vector(1001, 0.0), {{330, 1}});
    TestDatabase data;
    const Identification a = LiteralRun(*spectrum, data.db, grid.settings, false);
    // With an empty database no peak is owned, and zero peaks give an empty list.
    EXPECT_EQ(LabelPeaks(a, 1), std::vector<const Ion*>(1, nullptr));
    EXPECT_TRUE(LabelPeaks(Identification{}, 0).empty());
}

}  // namespace

}  // namespace orvessa
