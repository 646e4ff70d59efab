#include "gui_fixture.h"

#include "elements/element.h"
#include "gui/periodic_grid.h"
#include "gui/periodic_table_window.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <memory>

namespace orvessa {

namespace {

// Grid cells (column, row from 0) of some elements.
constexpr int kFeCol = 7, kFeRow = 3;
constexpr int kCuCol = 10, kCuRow = 3;

class PeriodicTableTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window = std::make_unique<PeriodicTableWindow>(Model());
        QObject::connect(&Model(), &SessionViewModel::ElementSelectionChanged,
                         [this](Element* e) { events.push_back(e->Symbol()); });
        QObject::connect(&Model(), &SessionViewModel::EnabledElementsChanged, [this] { events.push_back("enable"); });
        fe = &window->Elements().ByNumber(26);
        cu = &window->Elements().ByNumber(29);
        fe->SetEnabled(true);
        cu->SetEnabled(false);
    }

    void ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window->Grid, button, {}, window->Grid->CellRect(col, row).center());
    }

    std::unique_ptr<PeriodicTableWindow> window;
    std::vector<std::string> events;
    Element* fe = nullptr;
    Element* cu = nullptr;
};

TEST_F(PeriodicTableTest, SelectingAnEnabledElementTogglesItAndTellsTheMainWindow)
{
    EXPECT_EQ(window->windowTitle(), "Periodic Table of the Elements");
    EXPECT_EQ(window->NameLabel->text(), "Hydrogen");  // element 1 is shown from the start
    ASSERT_GT(fe->IonCount(), 0);

    ClickCell(kFeCol, kFeRow);
    EXPECT_TRUE(fe->Selected);
    EXPECT_EQ(events, (std::vector<std::string>{"Fe"}));
    EXPECT_EQ(window->SymbolLabel->text(), "Fe");
    EXPECT_EQ(window->AtomicNumberLabel->text(), "26");
    EXPECT_EQ(window->AtomicWeightLabel->text(), "55.85");
    // The release lists the ions of the enabled element, in Roman numerals.
    ASSERT_GE(window->IonBox->count(), 2);
    EXPECT_EQ(window->IonBox->item(0)->text(), "I");
    EXPECT_EQ(window->IonBox->item(1)->text(), "II");
    EXPECT_EQ(window->CheckAll->text(), "Iron");

    ClickCell(kFeCol, kFeRow);
    EXPECT_FALSE(fe->Selected);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PeriodicTableTest, ADisabledElementShowsItsDetailsOnly)
{
    ClickCell(kFeCol, kFeRow);
    ClickCell(kCuCol, kCuRow);
    EXPECT_EQ(window->NameLabel->text(), "Copper");
    EXPECT_FALSE(cu->Selected);
    EXPECT_EQ(window->IonBox->count(), 0);
    EXPECT_EQ(window->CheckAll->text(), "");
    EXPECT_EQ(window->Grid->Col(), kFeCol);  // the selection stayed where it was
    EXPECT_EQ(events, (std::vector<std::string>{"Fe"}));

    EXPECT_FALSE(window->Grid->SelectCell(2, 5));  // the empty cell of column 3 in row 6
}

TEST_F(PeriodicTableTest, ArrowKeysSelectEveryElementTheyPass)
{
    auto* mn = &window->Elements().ByNumber(25);
    auto* co = &window->Elements().ByNumber(27);
    mn->SetEnabled(true);
    co->SetEnabled(true);
    ClickCell(kFeCol - 1, kFeRow);
    QTest::keyClick(window->Grid, Qt::Key_Right);
    QTest::keyClick(window->Grid, Qt::Key_Right);
    EXPECT_TRUE(mn->Selected);
    EXPECT_TRUE(fe->Selected);
    EXPECT_TRUE(co->Selected);
    EXPECT_EQ(events, (std::vector<std::string>{"Mn", "Fe", "Co"}));
}

TEST_F(PeriodicTableTest, IonCheckMarksAndCheckAllRaiseTheirEvents)
{
    ClickCell(kFeCol, kFeRow);
    events.clear();
    window->IonBox->setCurrentRow(1);
    const bool was = window->IonBox->item(1)->checkState() == Qt::Checked;
    window->IonBox->item(1)->setCheckState(was ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(fe->IonAt(1).Checked, !was);
    EXPECT_EQ(events, (std::vector<std::string>{"Fe", "enable"}));
    EXPECT_GT(window->Strength->data()->size(), 0);  // the chosen ion's lines

    events.clear();
    window->CheckAll->click();
    const bool all = window->CheckAll->isChecked();
    for (const auto& ion : fe->Ions)
        EXPECT_EQ(ion->Checked, all);
    EXPECT_EQ(events, (std::vector<std::string>{"Fe"}));  // no enable event here
}

TEST_F(PeriodicTableTest, PopupMenuEnablesAndDisables)
{
    window->SetMenuElement(fe);
    fe->Selected = true;
    window->OnEnabledToggled(false);
    EXPECT_FALSE(fe->Enabled());
    EXPECT_FALSE(fe->Selected);
    EXPECT_EQ(events, (std::vector<std::string>{"enable", "Fe"}));

    events.clear();
    window->EnableAll();
    for (const auto& e : window->Elements().Items)
        EXPECT_EQ(e->Enabled(), e->IonCount() > 0) << e->Name;
    EXPECT_EQ(events, (std::vector<std::string>{"enable"}));

    events.clear();
    window->EnableNone();
    ASSERT_EQ(events.size(), 104u);  // every element, then one enable event
    EXPECT_EQ(events.front(), "H");
    EXPECT_EQ(events[102], "Lr");
    EXPECT_EQ(events.back(), "enable");
    for (const auto& e : window->Elements().Items)
        EXPECT_FALSE(e->Enabled() || e->Selected);
}

TEST_F(PeriodicTableTest, ShowingRaisesTheSelectionOfEveryElement)
{
    window->show();
    EXPECT_EQ(events.size(), 103u);
}

TEST_F(PeriodicTableTest, Picture)
{
    for (int z : {1, 3, 11, 19, 26, 29, 30, 13, 14, 57, 92})
        window->Elements().ByNumber(z).SetEnabled(true);
    window->Elements().ByNumber(29).Color = 0x00A5FF;
    window->show();
    ClickCell(kFeCol, kFeRow);
    window->IonBox->setCurrentRow(0);
    const QImage image = Screenshot(window.get(), QStringLiteral("periodic_table"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace

}  // namespace orvessa
