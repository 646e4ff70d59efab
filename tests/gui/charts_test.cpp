/*
 * Exercises the chart widgets: the spectrum chart's cursor, mouse zoom and callout placement, the
 * bar chart window's bars, error bars and tick labels, saving a plot in three formats, and the
 * editor dialog that applies series, title and axis edits. Each case builds its widget directly
 * and drives it through its methods or simulated mouse events, replotting first wherever pixel
 * positions matter.
 */
#include "gui_fixture.h"

#include "base/errors.h"
#include "gui/bar_chart_window.h"
#include "gui/chart_dialog.h"
#include "gui/chart_export.h"
#include "gui/spectrum_chart.h"

#include <qcustomplot.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <vector>

namespace orvessa {

namespace {

class ChartsTest : public GuiTest {};

// SetCursorX signals CursorChanged unless its second argument is false. Moving the axis so that
// the cursor falls outside puts it at the middle, 250 for 200 to 300, and signals again.
TEST_F(ChartsTest, TheCursorStaysInsideTheVisibleWavelengths)
{
    SpectrumChart chart;
    chart.resize(600, 400);
    chart.xAxis->setRange(300, 400);
    chart.EnableCursor();
    QSignalSpy moved(&chart, &SpectrumChart::CursorChanged);

    chart.SetCursorX(390.1234);
    ASSERT_EQ(moved.count(), 1);
    chart.SetCursorX(380, false);
    EXPECT_EQ(moved.count(), 1);

    chart.xAxis->setRange(200, 300);  // scrolled past the cursor: it comes to the middle
    ASSERT_EQ(moved.count(), 2);
    EXPECT_DOUBLE_EQ(chart.CursorX(), 250);

    // CenterOn keeps the 100 nm width and only moves the centre.
    chart.CenterOn(500);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().center(), 500);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), 100);
}

TEST_F(ChartsTest, AClickMovesTheCursorAndADragDownRightZooms)
{
    SpectrumChart chart;
    chart.resize(600, 400);
    chart.xAxis->setRange(300, 400);
    chart.yAxis->setRange(0, 10);
    chart.EnableCursor();
    // The replot lays out the axis rect whose pixel geometry the clicks below rely on.
    chart.replot();
    const QRect area = chart.axisRect()->rect();

    // A quarter of the way across 300 to 400 is 325.
    const QPoint at(area.left() + area.width() / 4, area.center().y());
    QTest::mouseClick(&chart, Qt::LeftButton, {}, at);
    EXPECT_NEAR(chart.CursorX(), 325, 0.5);

    // Dragging from mid-width near the top to near the bottom right zooms to the dragged span,
    // from about 350 to just under 400.
    QTest::mousePress(&chart, Qt::LeftButton, {}, area.topLeft() + QPoint(area.width() / 2, 10));
    QTest::mouseMove(&chart, area.bottomRight() - QPoint(10, 10));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, area.bottomRight() - QPoint(10, 10));
    EXPECT_GT(chart.xAxis->range().lower, 345);
    EXPECT_LT(chart.xAxis->range().size(), 55);
}

// Callouts are indexed in the order added. After ClearCallouts no plot item stays visible, and
// later callouts start again at index 0.
TEST_F(ChartsTest, CalloutsPointAtTheirPeak)
{
    SpectrumChart chart;
    chart.AddCallout("Fe I", 371.99, 1200, Qt::yellow);
    chart.AddCallout("Cu I", 324.75, 800, Qt::yellow);
    ASSERT_EQ(chart.CalloutCount(), 2);
    EXPECT_EQ(chart.CalloutText(1), "Cu I");
    EXPECT_EQ(chart.CalloutPoint(0), QPointF(371.99, 1200));
    chart.ClearCallouts();
    EXPECT_EQ(chart.CalloutCount(), 0);
    for (int i = 0; i < chart.itemCount(); ++i)
        EXPECT_FALSE(chart.item(i)->visible()) << i;  // nothing of them is drawn

    chart.AddCallout("Cr II", 283.56, 500, Qt::green);
    ASSERT_EQ(chart.CalloutCount(), 1);
    EXPECT_EQ(chart.CalloutText(0), "Cr II");
    EXPECT_EQ(chart.CalloutPoint(0), QPointF(283.56, 500));
}

// ShowBars takes labels, values and errors, and the labels become text ticks under the bars; a
// values list shorter than the labels throws RangeError.
TEST_F(ChartsTest, BarsCarryTheirLabelsAndErrors)
{
    BarChartWindow bars;
    EXPECT_EQ(bars.windowTitle(), "Element shares per frame");
    bars.ShowBars({"Fe", "Cu", "Zn"}, {12.5, 3, 0.5}, {1, 0.25, 0, 99});
    EXPECT_TRUE(bars.isVisible());
    ASSERT_EQ(bars.Bars()->data()->size(), 3);
    EXPECT_DOUBLE_EQ(bars.Bars()->data()->at(1)->value, 3);
    EXPECT_DOUBLE_EQ(bars.Errors()->data()->at(0).errorPlus, 1);
    auto ticker = qSharedPointerCast<QCPAxisTickerText>(bars.Chart()->xAxis->ticker());
    EXPECT_EQ(ticker->ticks().value(2), "Zn");
    EXPECT_NO_THROW(Screenshot(&bars, QStringLiteral("bar_chart")));

    EXPECT_THROW(bars.ShowBars({"Fe", "Cu"}, {1}, {1, 2}), RangeError);
}

TEST_F(ChartsTest, ShareBarsStayBetween0And100AndManyLabelsLieOnTheirSide)
{
    BarChartWindow bars;
    // The options give the title, the axis label and, with true here, error bars clipped to 0 and
    // 100: a value of 2 with error 5 reaches down only 2, and 97 reaches up only 3.
    bars.ShowBars({"Fe", "Cu"}, {2, 97}, {5, 5}, {"a.sif, 20 frames", "Signal share, %", true});
    EXPECT_EQ(bars.Title(), "a.sif, 20 frames");
    EXPECT_EQ(bars.Chart()->yAxis->label(), "Signal share, %");
    EXPECT_DOUBLE_EQ(bars.Errors()->data()->at(0).errorMinus, 2);  // down to 0, not -3
    EXPECT_DOUBLE_EQ(bars.Errors()->data()->at(0).errorPlus, 5);
    EXPECT_DOUBLE_EQ(bars.Errors()->data()->at(1).errorPlus, 3);  // up to 100
    EXPECT_GE(bars.Chart()->yAxis->range().lower, 0);
    EXPECT_GE(bars.Chart()->yAxis->range().upper, 100);
    EXPECT_DOUBLE_EQ(bars.Chart()->xAxis->tickLabelRotation(), 0);

    std::vector<std::string> labels;
    for (int i = 0; i < 30; ++i)
        labels.push_back(std::to_string(i));
    bars.hide();
    // Thirty labels tilt the tick text and widen the window to at least 24 px per label.
    bars.ShowBars(labels, Vector(30, 1.0), Vector(30, 0.5));
    EXPECT_NE(bars.Chart()->xAxis->tickLabelRotation(), 0);
    EXPECT_GE(bars.width(), 30 * 24);  // room for every label
}

// Peaks every 0.5 nm over 100 nm: at full width most labels wait, zoomed in they have room.
TEST_F(ChartsTest, CalloutsNeverCoverEachOtherOrLeaveThePlot)
{
    // 201 peaks from 300 to 400 nm, each with a callout; the height formula scatters values
    // between 1000 and 4552 so that neighbours differ.
    SpectrumChart chart;
    chart.resize(800, 400);
    QCPGraph* g = chart.AddLineSeries("peaks", Qt::green);
    for (int i = 0; i <= 200; ++i) {
        const double x = 300 + 0.5 * i;
        const double y = 1000 + 37.0 * ((i * 7919) % 97);
        g->addData(x, y);
        chart.AddCallout(QStringLiteral("Fe II"), x, y, Qt::yellow);
    }
    chart.FitAll();
    // Replots, then requires each shown callout box to lie inside the axis rect and to overlap no
    // box shown before it, returning how many are shown.
    auto check = [&chart] {
        chart.replot();
        const QRect area = chart.axisRect()->rect();
        std::vector<QRect> shown;
        for (int i = 0; i < chart.CalloutCount(); ++i)
            if (chart.CalloutShown(i)) {
                const QRect box = chart.CalloutRect(i);
                EXPECT_TRUE(area.contains(box)) << i;
                for (const QRect& other : shown)
                    EXPECT_FALSE(other.intersects(box)) << i;
                shown.push_back(box);
            }
        return static_cast<int>(shown.size());
    };
    const int whole = check();
    EXPECT_GT(whole, 5);
    // At full width more than 5, but fewer than half of the 201 callouts, fit.
    EXPECT_LT(whole, chart.CalloutCount() / 2);
    // The highest point always has its callout.
    int highest = 0;
    for (int i = 1; i < chart.CalloutCount(); ++i)
        if (chart.CalloutPoint(i).y() > chart.CalloutPoint(highest).y())
            highest = i;
    EXPECT_TRUE(chart.CalloutShown(highest));

    // Over 320 to 330, most callouts in view must be shown.
    chart.xAxis->setRange(320, 330);
    const int zoomed = check();
    EXPECT_GT(zoomed, 0);
    int inside = 0;
    for (int i = 0; i < chart.CalloutCount(); ++i)
        inside += chart.xAxis->range().contains(chart.CalloutPoint(i).x());
    EXPECT_GT(zoomed * 2, inside);  // most of the peaks in view are labelled now

    // Labelled again with a longer text, as a new analysis does: the boxes grow with it.
    auto widest = [&chart] {
        int w = 0;
        for (int i = 0; i < chart.CalloutCount(); ++i)
            if (chart.CalloutShown(i))
                w = std::max(w, chart.CalloutRect(i).width());
        return w;
    };
    const int shortWidth = widest();
    std::vector<QPointF> points;
    for (int i = 0; i < chart.CalloutCount(); ++i)
        points.push_back(chart.CalloutPoint(i));
    // Re-adding at the same points with a longer text must yield wider boxes.
    chart.ClearCallouts();
    for (const QPointF& p : points)
        chart.AddCallout(QStringLiteral("Fe II 259.94"), p.x(), p.y(), Qt::yellow);
    EXPECT_GT(check(), 0);
    EXPECT_GT(widest(), shortWidth);
}

// SaveChart picks the format from the extension, and each file must begin with that format's
// signature.
TEST_F(ChartsTest, ChartsSaveAsPngSvgAndPdf)
{
    QCustomPlot plot;
    plot.resize(400, 300);
    plot.addGraph()->setData({1, 2, 3}, {1, 4, 9});
    plot.rescaleAxes();
    const std::pair<const char*, std::string> files[] = {
        {"chart.png", "\x89PNG"}, {"chart.svg", "<?xml"}, {"chart.pdf", "%PDF"}};
    for (const auto& [name, magic] : files) {
        const auto path = dir / name;
        ASSERT_TRUE(SaveChart(&plot, QString::fromStdString(path.string()))) << name;
        EXPECT_EQ(ReadFile(path).substr(0, magic.size()), magic) << name;
    }
}

// The dialog lists one row per series, with visibility in column 0, colour as user data in column
// 1 and name in column 2, plus fields for the title and the x range.
TEST_F(ChartsTest, TheChartEditorShowsHidesRenamesAndRescales)
{
    SpectrumChart chart;
    chart.resize(600, 400);
    QCPGraph* raw = chart.AddLineSeries("Spectr1", Qt::red);
    QCPGraph* sum = chart.AddLineSeries("Theor", Qt::yellow);
    raw->setVisible(false);
    sum->setData({300, 350, 400}, {1, 5, 2});
    chart.SetTitle("steel");

    ChartDialog dialog(&chart);
    ASSERT_EQ(dialog.Series->rowCount(), 2);
    EXPECT_EQ(dialog.Series->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.Series->item(1, 2)->text(), "Theor");
    EXPECT_EQ(dialog.ChartTitle->text(), "steel");

    dialog.Series->item(0, 0)->setCheckState(Qt::Checked);
    dialog.Series->item(1, 2)->setText("Fitted sum");
    dialog.Series->item(1, 1)->setData(Qt::UserRole, QColor(Qt::cyan));
    dialog.ChartTitle->setText("steel, 2nd shot");
    dialog.XMin->setText("320");
    dialog.XMax->setText("abc");
    EXPECT_THROW(dialog.Apply(), ConvertError);  // a range that does not convert changes nothing
    EXPECT_FALSE(raw->visible());

    dialog.XMax->setText("380");
    // A valid range lets every pending edit apply together: visibility, name, colour, title and
    // the 320 to 380 span.
    dialog.Apply();
    EXPECT_TRUE(raw->visible());
    EXPECT_EQ(sum->name(), "Fitted sum");
    EXPECT_EQ(sum->pen().color(), QColor(Qt::cyan));
    EXPECT_EQ(chart.Title(), "steel, 2nd shot");
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 320);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 380);
    EXPECT_NO_THROW(Screenshot(&dialog, QStringLiteral("chart_dialog")));
}

}  // namespace

}  // namespace orvessa
