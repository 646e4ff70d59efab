/*
 * Tests drive the periodic table window through the session view model: clicks on grid cells,
 * arrow keys, ion check marks, the popup menu's actions, presets and undo. Each test starts with
 * iron enabled and copper disabled. The fixture records every ElementSelectionChanged signal as
 * the element's symbol and every EnabledElementsChanged signal as "enable" in events. Each test
 * therefore checks the order of the signals a gesture raises, as well as the state it leaves in
 * the model and the window's widgets.
 */
#include "gui_fixture.h"

#include "elements/element.h"
#include "elements/element_presets.h"
#include "gui/periodic_grid.h"
#include "gui/periodic_table_window.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>

#include <algorithm>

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
        // The model's state is set before the signals are connected, so that nothing these calls
        // raise lands in events and every test starts with an empty record.
        window = std::make_unique<PeriodicTableWindow>(Model());
        fe = &window->Elements().ByNumber(26);
        cu = &window->Elements().ByNumber(29);
        Model().SetElementEnabled(*fe, true, nullptr);
        Model().SetElementEnabled(*cu, false, nullptr);
        QObject::connect(&Model(), &SessionViewModel::ElementSelectionChanged,
                         [this](const Element* e) { events.push_back(e->Symbol()); });
        QObject::connect(&Model(), &SessionViewModel::EnabledElementsChanged, [this] { events.push_back("enable"); });
    }

    // Reads the selection from the model's view state rather than from the grid, so the checks
    // follow what the rest of the session sees.
    bool Selected(const Element* e) { return Model().ViewState(*e).Selected; }
    void Enable(int number) { Model().SetElementEnabled(window->Elements().ByNumber(number), true, nullptr); }

    // Clicks the centre of the cell's rectangle, which keeps the click inside the cell whatever
    // size the grid has.
    void ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window->Grid, button, {}, window->Grid->CellRect(col, row).center());
    }

    std::unique_ptr<PeriodicTableWindow> window;
    std::vector<std::string> events;
    const Element* fe = nullptr;
    const Element* cu = nullptr;
};

TEST_F(PeriodicTableTest, SelectingAnEnabledElementTogglesItAndTellsTheMainWindow)
{
    EXPECT_EQ(window->windowTitle(), "Periodic Table of the Elements");
    EXPECT_EQ(window->NameLabel->text(), "Hydrogen");  // element 1 is shown from the start
    ASSERT_GT(fe->IonCount(), 0);

    ClickCell(kFeCol, kFeRow);
    EXPECT_TRUE(Selected(fe));
    EXPECT_EQ(events, (std::vector<std::string>{"Fe"}));
    EXPECT_EQ(window->SymbolLabel->text(), "Fe");
    EXPECT_EQ(window->AtomicNumberLabel->text(), "26");
    EXPECT_EQ(window->AtomicWeightLabel->text(), "55.85");
    // The release lists the ions of the enabled element, in Roman numerals.
    ASSERT_GE(window->IonBox->count(), 2);
    EXPECT_EQ(window->IonBox->item(0)->text(), "I");
    EXPECT_EQ(window->IonBox->item(1)->text(), "II");
    EXPECT_EQ(window->CheckAll->text(), "Iron");

    // A second click on the same enabled cell clears the selection and raises the signal again,
    // which makes two events in all.
    ClickCell(kFeCol, kFeRow);
    EXPECT_FALSE(Selected(fe));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PeriodicTableTest, ADisabledElementShowsItsDetailsOnly)
{
    // Iron is selected first, so the checks below can show that the click on disabled copper moves
    // neither the selection nor the grid's current column.
    ClickCell(kFeCol, kFeRow);
    ClickCell(kCuCol, kCuRow);
    EXPECT_EQ(window->NameLabel->text(), "Copper");
    EXPECT_FALSE(Selected(cu));
    EXPECT_EQ(window->IonBox->count(), 0);
    EXPECT_EQ(window->CheckAll->text(), "");
    EXPECT_EQ(window->Grid->Col(), kFeCol);  // the selection stayed where it was
    EXPECT_EQ(events, (std::vector<std::string>{"Fe"}));

    // The call returns false for a cell that holds no element.
    EXPECT_FALSE(window->Grid->SelectCell(2, 5));  // the empty cell of column 3 in row 6
}

TEST_F(PeriodicTableTest, ArrowKeysSelectEveryElementTheyPass)
{
    const Element* mn = &window->Elements().ByNumber(25);
    const Element* co = &window->Elements().ByNumber(27);
    // Both neighbours of iron are enabled, so the click on manganese and each Right press (to
    // iron, then cobalt) select an element and raise one event each, in the order passed.
    Enable(25);
    Enable(27);
    events.clear();
    ClickCell(kFeCol - 1, kFeRow);
    QTest::keyClick(window->Grid, Qt::Key_Right);
    QTest::keyClick(window->Grid, Qt::Key_Right);
    EXPECT_TRUE(Selected(mn));
    EXPECT_TRUE(Selected(fe));
    EXPECT_TRUE(Selected(co));
    EXPECT_EQ(events, (std::vector<std::string>{"Mn", "Fe", "Co"}));
}

TEST_F(PeriodicTableTest, IonCheckMarksAndCheckAllRaiseTheirEvents)
{
    ClickCell(kFeCol, kFeRow);
    events.clear();
    window->IonBox->setCurrentRow(1);
    const bool was = window->IonBox->item(1)->checkState() == Qt::Checked;
    // Flipping the check mark of the second ion writes through to the element's ion, then raises
    // the selection of Fe followed by one enable event.
    window->IonBox->item(1)->setCheckState(was ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(fe->IonAt(1).Checked, !was);
    EXPECT_EQ(events, (std::vector<std::string>{"Fe", "enable"}));
    EXPECT_GT(window->Strength->data()->size(), 0);  // the chosen ion's lines

    events.clear();
    // The same pair of events comes once for the whole click, not once for each ion.
    window->CheckAll->click();
    const bool all = window->CheckAll->isChecked();
    for (const auto& ion : fe->Ions)
        EXPECT_EQ(ion->Checked, all);
    // The analysis follows all the ions as it follows one.
    EXPECT_EQ(events, (std::vector<std::string>{"Fe", "enable"}));
}

TEST_F(PeriodicTableTest, PopupMenuEnablesAndDisables)
{
    window->SetMenuElement(fe);
    ASSERT_TRUE(Model().SetElementSelected(*fe, true));
    events.clear();
    // Disabling through the popup menu also clears the selection, so the overlay's signal comes
    // before the enable signal.
    window->OnEnabledToggled(false);
    EXPECT_FALSE(fe->Enabled());
    EXPECT_FALSE(Selected(fe));
    // The overlay goes with the selection, then the analysis runs again.
    EXPECT_EQ(events, (std::vector<std::string>{"Fe", "enable"}));

    events.clear();
    window->EnableAll();
    for (const auto& e : window->Elements().Items)
        EXPECT_EQ(e->Enabled(), e->IonCount() > 0) << e->Name;
    EXPECT_EQ(events, (std::vector<std::string>{"enable"}));

    ASSERT_TRUE(Model().SetElementSelected(*fe, true));
    ASSERT_TRUE(Model().SetElementSelected(*cu, true));
    events.clear();
    window->EnableNone();
    // Every selected element loses its overlay, in table order, then one enable event.
    EXPECT_EQ(events, (std::vector<std::string>{"Fe", "Cu", "enable"}));
    for (const auto& e : window->Elements().Items)
        EXPECT_FALSE(e->Enabled() || Selected(e.get())) << e->Name;
}

TEST_F(PeriodicTableTest, PresetsEnableTheirSetTheUsersAreKeptAndUndoWorks)
{
    const auto enabled = [this] {
        std::vector<std::string> on;
        for (const auto& e : window->Elements().Items)
            if (e->Enabled())
                on.push_back(e->Symbol());
        return on;
    };
    // The first built-in preset is taken to be the steel set. Expected holds its symbols in table
    // order, left out where an element has no ions, because only those can be enabled.
    const ElementPreset& steel = BuiltInPresets().front();
    window->ApplyPreset(steel);
    std::vector<std::string> expected;
    for (const auto& e : window->Elements().Items)
        if (std::find(steel.Symbols.begin(), steel.Symbols.end(), e->Symbol()) != steel.Symbols.end() &&
            e->IonCount() > 0)
            expected.push_back(e->Symbol());
    EXPECT_EQ(enabled(), expected);
    EXPECT_EQ(Model().UndoStack().undoText(), "Preset Steel and alloys");
    // One undo returns to the state SetUp made, with iron on and copper off, so the preset is a
    // single step on the stack.
    Model().UndoStack().undo();
    EXPECT_TRUE(fe->Enabled());
    EXPECT_FALSE(cu->Enabled());

    // The menu lists the built-in sets, then the user's once one is saved.
    window->ApplyPreset({"mine", {"Cu", "Sn"}});
    window->SaveEnabledAsPreset(QStringLiteral("Bronze"));
    // The signal is emitted by hand to make the menu rebuild its actions, as it would when it
    // opens.
    window->PresetMenu->aboutToShow();
    QStringList names;
    for (const QAction* a : window->PresetMenu->actions())
        names << a->text();
    EXPECT_TRUE(names.contains("Battery black mass"));
    EXPECT_TRUE(names.contains("Bronze"));
    window->ForgetPreset(QStringLiteral("Bronze"));
    window->PresetMenu->aboutToShow();
    names.clear();
    for (const QAction* a : window->PresetMenu->actions())
        names << a->text();
    EXPECT_FALSE(names.contains("Bronze"));

    window->EnableAll();
    // Starting from everything enabled, only elements with ions that are not absent from the
    // samples stay on.
    Model().LeaveOutAbsentElements(window.get());
    for (const auto& e : window->Elements().Items)
        EXPECT_EQ(e->Enabled(), e->IonCount() > 0 && !AbsentFromSamples(*e)) << e->Name;
}

TEST_F(PeriodicTableTest, TheTableFollowsAnUndoneChange)
{
    ClickCell(kFeCol, kFeRow);  // selects iron and lists its ions
    ASSERT_GE(window->IonBox->count(), 2);
    const Qt::CheckState was = window->IonBox->item(1)->checkState();
    window->IonBox->item(1)->setCheckState(was == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    ASSERT_NE(fe->IonAt(1).Checked, was == Qt::Checked);

    // The first undo reverts the check mark, and the list's check box follows. The second undo
    // reverts the click that selected iron, and redo puts the selection back.
    Model().UndoStack().undo();
    EXPECT_EQ(fe->IonAt(1).Checked, was == Qt::Checked);
    EXPECT_EQ(window->IonBox->item(1)->checkState(), was);  // the check mark follows
    Model().UndoStack().undo();
    EXPECT_FALSE(Selected(fe));
    Model().UndoStack().redo();
    EXPECT_TRUE(Selected(fe));

    // The list empties when its element is disabled, as a click on a disabled element leaves it.
    window->SetMenuElement(fe);
    window->OnEnabledToggled(false);
    EXPECT_EQ(window->IonBox->count(), 0);
    EXPECT_EQ(window->CheckAll->text(), "");
}

TEST_F(PeriodicTableTest, ShowingRaisesTheSelectionOfEveryElement)
{
    window->show();
    // Showing the window raises 103 selection signals and no enable signal.
    EXPECT_EQ(events.size(), 103u);
}

TEST_F(PeriodicTableTest, Picture)
{
    for (int z : {1, 3, 11, 19, 26, 29, 30, 13, 14, 57, 92})
        Enable(z);
    // Copper gets its own colour, so the screenshot shows a set colour beside the defaults.
    Model().SetElementColor(window->Elements().ByNumber(29), 0x00A5FF);
    window->show();
    ClickCell(kFeCol, kFeRow);
    window->IonBox->setCurrentRow(0);
    const QImage image = Screenshot(window.get(), QStringLiteral("periodic_table"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace

}  // namespace orvessa
