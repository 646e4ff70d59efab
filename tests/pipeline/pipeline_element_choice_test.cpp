/*
 * Checks that enabling elements and checking ions changes only the flags named and runs nothing
 * until Reanalyse is called. The next analysis then leaves out the disabled element. Calls that
 * the element table cannot hold are refused and change nothing. Listed reads the session's look-up
 * of usable lines near a wavelength, so it shows whether a choice has reached that look-up.
 */
#include "pipeline_fixture.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

// Whether a line of the element's ion lies within 0.5 nm of wl in the look-up of usable lines.
bool Listed(const Session& p, const Element& e, int ion, double wl)
{
    const LineIndex lines = p.Elements().GetElements(wl, 0.5);
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].Owner == &e && lines[i].IonIndex == ion)
            return true;
    return false;
}

TEST_F(PipelineTest, ChoosingElementsAndIonsChangesThemAloneAndTheNextRunUsesThem)
{
    WriteSpectrometerFile(dir / "c_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "c_spectrometer_1.txt").string());
    const Element& cu = p.Elements().ByNumber(29);
    const Element& fe = p.Elements().ByNumber(26);
    ASSERT_NE(p.Analysis().Find("Cu"), nullptr);
    ASSERT_TRUE(fe.IonAt(0).Checked && fe.IonAt(1).Checked);
    ASSERT_TRUE(Listed(p, fe, 0, 371.994));

    // Cleared so that only events caused by the two choices below could show up.
    recorder.Events.clear();
    p.SetElementEnabled(cu, false);
    p.SetIonChecked(fe, 0, false);
    EXPECT_TRUE(recorder.Events.empty());  // nothing runs until asked
    EXPECT_FALSE(cu.Enabled());
    EXPECT_TRUE(fe.Enabled());
    EXPECT_FALSE(fe.IonAt(0).Checked);
    EXPECT_TRUE(fe.IonAt(1).Checked);
    EXPECT_TRUE(p.Elements().ByNumber(11).Enabled());  // sodium, untouched
    EXPECT_FALSE(Listed(p, fe, 0, 371.994));

    // A rerun emits exactly one analysis and one redraw, and its results follow the new choices.
    p.Reanalyse();
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"analysis", "redraw"}));
    EXPECT_EQ(p.Analysis().Find("Cu"), nullptr);
    EXPECT_NE(p.Analysis().Find("Fe"), nullptr);

    p.SetElementEnabled(cu, true);
    p.SetIonChecked(fe, 0, true);
    EXPECT_TRUE(cu.Enabled());
    EXPECT_TRUE(Listed(p, fe, 0, 371.994));
}

TEST_F(PipelineTest, ChoosingRefusesWhatTheTableCannotHold)
{
    Session& p = Start();
    const Element& fe = p.Elements().ByNumber(26);
    // Kept to show afterwards that every refused call left the ions as they were.
    const int checked = fe.IonCheckedCount();
    const Element& berkelium = p.Elements().ByNumber(97);
    ASSERT_EQ(berkelium.IonCount(), 0);
    p.SetElementEnabled(berkelium, true);
    EXPECT_FALSE(berkelium.Enabled());  // without ions never enabled

    // Elements of another table and a default-built element belong to no session table, so they
    // throw invalid_argument; ion -1 and IonCount() lie outside 0 .. IonCount()-1 and throw
    // RangeError.
    const ElementTable other;
    const Element stray;
    EXPECT_THROW(p.SetElementEnabled(other.ByNumber(26), false), std::invalid_argument);
    EXPECT_THROW(p.SetElementEnabled(stray, true), std::invalid_argument);
    EXPECT_THROW(p.SetIonChecked(other.ByNumber(26), 0, false), std::invalid_argument);
    for (int ion : {-1, fe.IonCount()})
        EXPECT_THROW(p.SetIonChecked(fe, ion, false), RangeError) << ion;
    EXPECT_TRUE(fe.Enabled());
    EXPECT_EQ(fe.IonCheckedCount(), checked);
}

}  // namespace

}  // namespace orvessa
