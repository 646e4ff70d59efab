/*
 * Tests how OverlaySeries turns elements into chart overlays. Elements are built by hand with ions
 * whose pseudo-spectra lie on a 5-point grid, and the list's SelectedOf and ColorOf callbacks read
 * a map of view states the test controls. The tests check scaling to ChartMax, that repeated
 * redraws and attaches leave the heights unchanged, that one series is drawn per element with its
 * name and colour, and when a series is dropped.
 */
#include "gui_fixture.h"

#include "elements/element.h"
#include "gui/element_view_state.h"
#include "gui/series_list.h"
#include "spectrum/wavelength_grid.h"

#include <qcustomplot.h>

#include <algorithm>
#include <map>
#include <memory>

namespace orvessa {

namespace {

// An element with hand-made ions whose pseudo-spectra lie on a 5-point grid.
std::unique_ptr<Element> MakeElement(const std::string& name, std::vector<Vector> pseudo)
{
    auto e = std::make_unique<Element>();
    e->Name = name;
    e->SetSymbol(name.substr(0, 2));
    // Ion numbers start at 1 and count up in the order the pseudo vectors are given.
    int stage = 1;
    for (Vector& p : pseudo) {
        auto ion = std::make_unique<Ion>();
        ion->Owner = e.get();
        ion->Number = stage++;
        ion->Checked = true;
        // Each dense 5-point vector is stored in the ion as a sparse vector.
        ion->SetPseudo(SparseVector::FromDense(p));
        e->Ions.push_back(std::move(ion));
    }
    e->SetEnabled(true);
    return e;
}

double MaxOf(const Vector& v)
{
    // Callers pass non-empty vectors, since the result of max_element is dereferenced.
    return *std::max_element(v.begin(), v.end());
}

class SeriesListTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Both callbacks look elements up by address, so std::map::operator[] gives an element
        // never passed to Make a default view state.
        list.SelectedOf = [this](const Element& e) { return views[&e].Selected; };
        list.ColorOf = [this](const Element& e) { return ToQColor(views[&e].Color); };
    }

    // A selected element in a colour of its own.
    std::unique_ptr<Element> Make(const std::string& name, std::vector<Vector> pseudo, ColorRef color = 0x0000FF)
    {
        auto e = MakeElement(name, std::move(pseudo));
        // The view state is registered before the list asks for it, so every element made here
        // starts out selected.
        views[e.get()] = {true, color};
        return e;
    }

    static WavelengthGrid Grid()
    {
        Settings o;
        // The grid runs from 200 to 204 in 5 points, one per unit: point 2 lies at 202, as the
        // first test checks.
        o.SetGrid(200, 204, 5);
        return WavelengthGrid::Of(o);
    }

    const WavelengthGrid grid = Grid();
    // The user's choices the overlays ask for.
    std::map<const Element*, ElementViewState> views;
    QCustomPlot chart;
    OverlaySeries list;
};

TEST_F(SeriesListTest, OverlaysReachTheReferenceHeightWithoutAccumulating)
{
    // Iron peaks at 0.5 and copper at 0.25, so one factor fits both: ChartMax 1000 / 0.5 = 2000
    // gives 1000 for iron and 0.25 × 2000 = 500 for copper.
    auto fe = Make("Iron", {{0, 0.5, 0.1, 0, 0}});
    auto cu = Make("Copper", {{0, 0, 0.25, 0.2, 0}});
    list.ChartMax = 1000;
    list.SetParent(&chart);
    EXPECT_EQ(list.Add(fe.get(), grid), 0);
    EXPECT_EQ(list.Add(cu.get(), grid), 1);
    EXPECT_DOUBLE_EQ(MaxOf(list[0].Y), 1000);
    EXPECT_DOUBLE_EQ(MaxOf(list[1].Y), 500);

    // Two redraws and a second attach must neither scale the stored Y values again nor add graphs:
    // the heights stay at 1000 and 500, and there are still two graphs.
    list.Redraw(grid);
    list.Redraw(grid);
    list.SetParent(&chart);
    EXPECT_DOUBLE_EQ(MaxOf(list[0].Y), 1000);
    EXPECT_DOUBLE_EQ(MaxOf(list[1].Y), 500);
    EXPECT_DOUBLE_EQ(list[1].X[2], 202);
    EXPECT_EQ(chart.graphCount(), 2);
    EXPECT_DOUBLE_EQ(list.MaxY(), 1000);
    EXPECT_DOUBLE_EQ(list.MinY(), 0);
}

TEST_F(SeriesListTest, WithoutAReferenceHeightTheFirstAttachTakesTheOverlaysOwn)
{
    auto fe = Make("Iron", {{0, 0.5, 0.1, 0, 0}});
    // An empty list reports 0 for both bounds.
    EXPECT_DOUBLE_EQ(list.MaxY(), 0);
    EXPECT_DOUBLE_EQ(list.MinY(), 0);
    list.Add(fe.get(), grid);
    list.SetParent(&chart);
    // With no reference height set, the first attach sets ChartMax to the overlays' own peak, 0.5,
    // so the series keeps its scale of 1.
    EXPECT_DOUBLE_EQ(list.ChartMax, 0.5);
    EXPECT_DOUBLE_EQ(MaxOf(list[0].Y), 0.5);
}

TEST_F(SeriesListTest, OneSeriesPerElementIsTheSumOfItsCheckedIons)
{
    // Three ions peak at points 1, 2 and 0. With the third unchecked, the sum is {0,1,2,0,0}. Its
    // peak of 2 equals ChartMax, so the factor is 1 and the sum shows unscaled.
    auto fe = Make("Iron", {{0, 1, 0, 0, 0}, {0, 0, 2, 0, 0}, {4, 0, 0, 0, 0}}, 0x00FF00);
    fe->IonAt(2).Checked = false;
    list.ChartMax = 2;
    list.SetParent(&chart);
    list.Add(fe.get(), grid);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Y, (Vector{0, 1, 2, 0, 0}));
    EXPECT_EQ(list[0].Title, "Iron");
    ASSERT_EQ(chart.graphCount(), 1);
    EXPECT_EQ(chart.graph(0)->name(), "Iron");
    EXPECT_EQ(chart.graph(0)->pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(chart.graph(0)->data()->size(), 5);
}

TEST_F(SeriesListTest, AnElementWithoutCheckedIonsOrSelectionLosesItsSeries)
{
    auto fe = Make("Iron", {{0, 1, 0, 0, 0}});
    auto cu = Make("Copper", {{0, 0, 1, 0, 0}});
    list.SetParent(&chart);
    list.Add(fe.get(), grid);
    list.Add(cu.get(), grid);
    fe->IonAt(0).Checked = false;
    // Add returns -1 when an element has no checked ion left, and removes the series the element
    // had.
    EXPECT_EQ(list.Add(fe.get(), grid), -1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Owner, cu.get());

    views[cu.get()].Selected = false;
    list.SetParent(&chart);  // deselected elements drop out at the next attach
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(chart.graphCount(), 0);
}

}  // namespace

}  // namespace orvessa
