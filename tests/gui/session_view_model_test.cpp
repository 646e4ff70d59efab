/*
 * Tests SessionViewModel's undoable changes to element and session state. Each test starts from a
 * fixture with the steel elements enabled, iron and chromium selected and an example spectrum
 * open. A Picture snapshot records the enabled flags, checked ions, view states, black-mass flag
 * and analysis results, so states can be compared before and after a change, its undo and its
 * redo. ResultsChanged is counted to show which changes rerun the analysis. Further tests check
 * that refusals leave no step, that invalid arguments throw, and that view states are read from
 * and written to the element sections of the settings file.
 */
#include "gui_fixture.h"

#include "base/errors.h"
#include "config/ini_file.h"
#include "elements/element_table.h"
#include "engine/identification.h"
#include "engine/results.h"

#include <QUndoStack>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvessa {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Everything the user's changes may touch, and the analysis that follows from them.
struct Picture {
    // One entry per element, in the order of the element table; Checked holds one flag per ion of
    // that element.
    std::vector<bool> Enabled;
    std::vector<std::vector<bool>> Checked;
    std::vector<ElementViewState> Views;
    bool BlackMass = false;
    std::vector<std::string> Results;  // "Fe Detected", in the order of the results
    std::vector<double> Shares;
};

void ExpectSame(const Picture& a, const Picture& b, const std::string& what)
{
    EXPECT_EQ(a.Enabled, b.Enabled) << what;
    EXPECT_EQ(a.Checked, b.Checked) << what;
    EXPECT_TRUE(a.Views == b.Views) << what;
    EXPECT_EQ(a.BlackMass, b.BlackMass) << what;
    EXPECT_EQ(a.Results, b.Results) << what;
    EXPECT_EQ(a.Shares, b.Shares) << what;
}

// True when any field differs; used to show that a change really did something, so its undo check
// is not vacuous.
bool Differ(const Picture& a, const Picture& b)
{
    return a.Enabled != b.Enabled || a.Checked != b.Checked || !(a.Views == b.Views) || a.BlackMass != b.BlackMass ||
           a.Results != b.Results || a.Shares != b.Shares;
}

// The view model without windows, with the elements of steel enabled, iron and chromium selected and
// the example steel pair open; its steps start from there.
class ViewModelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Disabling every element first means only the atomic numbers listed below end up enabled.
        Model().EnableNoElements(nullptr);
        for (int z : {6, 14, 22, 23, 24, 25, 26, 27, 28, 29, 42})
            Model().SetElementEnabled(ByNumber(z), true, nullptr);
        // Selection follows enabling, because selecting a disabled element is refused.
        ASSERT_TRUE(Model().SetElementSelected(ByNumber(26), true));
        ASSERT_TRUE(Model().SetElementSelected(ByNumber(24), true));
        ASSERT_TRUE(Model().OpenSpectrum(
            QString::fromStdString((BinDir() / ".." / "examples" / "steel_spectrometer_1.txt").string()), nullptr));
        // Setup leaves no steps, so each case below can expect exactly one step on the stack.
        Model().UndoStack().clear();
        // Connected only after setup, so the analyses the setup causes are never counted.
        QObject::connect(&Model(), &SessionViewModel::ResultsChanged, [this] { ++analyses; });
    }

    const Element& ByNumber(int number) { return Model().Model().Elements().ByNumber(number); }

    Picture Take()
    {
        Picture p;
        for (const auto& e : Model().Model().Elements().Items) {
            p.Enabled.push_back(e->Enabled());
            std::vector<bool> checked;
            for (const auto& ion : e->Ions)
                checked.push_back(ion->Checked);
            p.Checked.push_back(checked);
            p.Views.push_back(Model().ViewState(*e));
        }
        p.BlackMass = Model().Model().BlackMass();
        const Identification& a = Model().Model().Analysis();
        for (int i = 0; i < a.Count(); ++i) {
            // Symbol and status text joined by a space, in the analysis's own order, so a
            // reordering of results also counts as a difference.
            p.Results.push_back(a[i].Analyte->Symbol() + " " + StatusText(a[i].Status));
            p.Shares.push_back(a[i].Share);
        }
        return p;
    }

    int analyses = 0;
};

TEST_F(ViewModelTest, EveryChangeIsOneStepWhoseUndoRestoresTheStatesAndTheAnalysisExactly)
{
    SessionViewModel& m = Model();
    QUndoStack& steps = m.UndoStack();
    struct Case {
        QString Step;
        std::function<void()> Change;
        int Analyses;  // of the change, and of its undo and its redo each
    };
    // Selection and colour cases expect no analysis: they change only the view state. Every other
    // case reruns it once, and so do its undo and redo.
    const std::vector<Case> cases = {
        {"Disable Iron", [&] { EXPECT_TRUE(m.SetElementEnabled(ByNumber(26), false, nullptr)); }, 1},
        {"Enable Aluminum", [&] { EXPECT_TRUE(m.SetElementEnabled(ByNumber(13), true, nullptr)); }, 1},
        {"Enable All", [&] { EXPECT_TRUE(m.EnableAllElements(nullptr)); }, 1},
        {"Enable None", [&] { EXPECT_TRUE(m.EnableNoElements(nullptr)); }, 1},
        {"Uncheck Fe I", [&] { EXPECT_TRUE(m.SetIonChecked(ByNumber(26), 0, false, nullptr)); }, 1},
        {"Uncheck All Ions of Iron", [&] { EXPECT_TRUE(m.SetAllIonsChecked(ByNumber(26), false, nullptr)); }, 1},
        {"Deselect Iron", [&] { EXPECT_TRUE(m.SetElementSelected(ByNumber(26), false)); }, 0},
        {"Select Nickel", [&] { EXPECT_TRUE(m.SetElementSelected(ByNumber(28), true)); }, 0},
        {"Color of Chromium", [&] { EXPECT_TRUE(m.SetElementColor(ByNumber(24), 0x0000FF)); }, 0},
        {"Black Mass On", [&] { m.SetBlackMass(true, nullptr); }, 1},
    };
    for (const Case& c : cases) {
        const std::string what = c.Step.toStdString();
        const Picture before = Take();
        analyses = 0;
        c.Change();
        // Even changes that touch many elements, such as Enable All, must form a single step whose
        // undo text is the case's name.
        EXPECT_EQ(steps.count(), 1) << what;
        EXPECT_EQ(steps.undoText(), c.Step);
        EXPECT_EQ(analyses, c.Analyses) << what;
        const Picture after = Take();
        EXPECT_TRUE(Differ(before, after)) << what;

        analyses = 0;
        steps.undo();
        ExpectSame(Take(), before, what + ", undone");
        EXPECT_EQ(analyses, c.Analyses) << what;
        analyses = 0;
        steps.redo();
        ExpectSame(Take(), after, what + ", redone");
        EXPECT_EQ(analyses, c.Analyses) << what;

        // Undoing returns the model to the setup state, and clearing the stack keeps the next
        // case's count at one.
        steps.undo();
        steps.clear();
    }
}

TEST_F(ViewModelTest, DisablingDeselectsAndTheUndoSelectsAgain)
{
    ASSERT_TRUE(Model().ViewState(ByNumber(26)).Selected);
    // Disabling every element also clears every selection. The undo restores only the selections
    // there were before: iron and chromium, not nickel.
    Model().EnableNoElements(nullptr);
    for (const auto& e : Model().Model().Elements().Items)
        EXPECT_FALSE(e->Enabled() || Model().ViewState(*e).Selected) << e->Name;
    Model().UndoStack().undo();
    EXPECT_TRUE(Model().ViewState(ByNumber(26)).Selected);
    EXPECT_TRUE(Model().ViewState(ByNumber(24)).Selected);
    EXPECT_FALSE(Model().ViewState(ByNumber(28)).Selected);
}

TEST_F(ViewModelTest, ARefusedChangeSaysSoAndLeavesNoTrace)
{
    SessionViewModel& m = Model();
    const Element& berkelium = ByNumber(97);  // no lines
    ASSERT_EQ(berkelium.IonCount(), 0);
    struct Case {
        const char* What;
        std::function<bool()> Change;
        bool Holds;  // false: refused; true: the state asked for is there already
    };
    const std::vector<Case> cases = {
        {"enable an element without ions", [&] { return m.SetElementEnabled(berkelium, true, nullptr); }, false},
        {"select an element without ions", [&] { return m.SetElementSelected(berkelium, true); }, false},
        {"select a disabled element", [&] { return m.SetElementSelected(ByNumber(13), true); }, false},
        {"enable an enabled element", [&] { return m.SetElementEnabled(ByNumber(26), true, nullptr); }, true},
        {"disable a disabled element", [&] { return m.SetElementEnabled(ByNumber(13), false, nullptr); }, true},
        {"select a selected element", [&] { return m.SetElementSelected(ByNumber(26), true); }, true},
        {"check a checked ion", [&] { return m.SetIonChecked(ByNumber(26), 0, true, nullptr); }, true},
        {"the colour it has", [&] { return m.SetElementColor(ByNumber(26), m.ViewState(ByNumber(26)).Color); }, true},
    };
    // A single snapshot serves all cases, since none of them may change anything.
    const Picture start = Take();
    for (const Case& c : cases) {
        analyses = 0;
        EXPECT_EQ(c.Change(), c.Holds) << c.What;
        // Even when the requested state already holds and the call returns true, no step is pushed
        // and no analysis is run.
        EXPECT_EQ(m.UndoStack().count(), 0) << c.What;
        EXPECT_EQ(analyses, 0) << c.What;
        ExpectSame(Take(), start, c.What);
    }

    // What no window can ask for is an error of the program, not a refusal.
    const ElementTable other;
    // An element from a different ElementTable is not one of the model's elements, so the call
    // throws instead of returning false.
    EXPECT_THROW(m.SetElementEnabled(other.ByNumber(26), false, nullptr), std::invalid_argument);
    EXPECT_THROW(m.SetElementSelected(other.ByNumber(26), false), std::invalid_argument);
    // IonCount and -1 are the first indexes past each end of the ion range.
    EXPECT_THROW(m.SetIonChecked(ByNumber(26), ByNumber(26).IonCount(), false, nullptr), RangeError);
    EXPECT_THROW(m.SetIonChecked(ByNumber(26), -1, false, nullptr), RangeError);
    EXPECT_EQ(m.UndoStack().count(), 0);
    ExpectSame(Take(), start, "after the errors");
}

// A settings file as earlier versions wrote the element states: the view state sits in the element's
// section with the session's.
TEST_F(GuiTest, ViewStatesAreReadAndStoredUnderTheirKeysInTheElementsSections)
{
    // The file is written before this test's first call to Model(). It holds view-state keys mixed
    // with session keys, and it ends lines with CR LF.
    WriteFile(IniPath(),
              "[Iron]\r\nSelected=1\r\nEnabled=1\r\nColor=255\r\nIon0=0\r\nIon1=1\r\n"
              "[Copper]\r\nSelected=1\r\nEnabled=0\r\nColor=42495\r\n");
    SessionViewModel& m = Model();
    const Element& fe = m.Model().Elements().ByNumber(26);
    const Element& cu = m.Model().Elements().ByNumber(29);
    // Iron's stored colour and selection are read back. Its Ion0=0 leaves the first ion unchecked.
    EXPECT_TRUE(m.ViewState(fe) == (ElementViewState{true, 255}));
    EXPECT_FALSE(fe.IonAt(0).Checked);
    EXPECT_FALSE(cu.Enabled());
    EXPECT_TRUE(m.ViewState(cu) == (ElementViewState{false, 42495}));  // not enabled: never selected

    // Changing the colour first gives the store something new to write, so the file check below
    // sees the new value.
    ASSERT_TRUE(m.SetElementColor(fe, 0x123456));
    m.StoreElementStates();
    const IniFile ini(IniPath());
    // The keys already in the file keep their places and their value format.
    Pairs iron = {{"Selected", "1"}, {"Enabled", "1"}, {"Color", std::to_string(0x123456)}};
    for (int i = 0; i < fe.IonCount(); ++i)
        iron.emplace_back("Ion" + std::to_string(i), fe.IonAt(i).Checked ? "1" : "0");
    EXPECT_EQ(ini.ReadSectionValues("Iron"), iron);
    const Pairs copper = ini.ReadSectionValues("Copper");
    // Only the first three of copper's keys are compared, because the ion keys that follow depend
    // on the line files. Selected is now 0, since the element is disabled.
    ASSERT_GE(copper.size(), 3u);
    EXPECT_EQ(Pairs(copper.begin(), copper.begin() + 3),
              (Pairs{{"Selected", "0"}, {"Enabled", "0"}, {"Color", "42495"}}));
    // A section of its own: the view state, then the session's.
    const Element& h = m.Model().Elements().ByNumber(1);
    // In a section the store creates itself, the keys are ordered Selected, Color, then Enabled
    // and one Ion key per ion.
    Pairs hydrogen = {{"Selected", "0"}, {"Color", "16777215"}, {"Enabled", h.Enabled() ? "1" : "0"}};
    for (int i = 0; i < h.IonCount(); ++i)
        hydrogen.emplace_back("Ion" + std::to_string(i), h.IonAt(i).Checked ? "1" : "0");
    EXPECT_EQ(ini.ReadSectionValues("Hydrogen"), hydrogen);

    // Read back, the states are the same.
    WindowSettings stored(nullptr);
    SessionConfig config;
    config.LineFileFolder = LineFiles();
    config.ElementStates = &ini;
    // A second model is built from the same file through SessionConfig, to show that what was
    // stored reads back as the same state.
    const SessionViewModel again(config, stored);
    for (const auto& e : m.Model().Elements().Items) {
        const Element& same = again.Model().Elements().ByNumber(e->Number());
        EXPECT_TRUE(again.ViewState(same) == m.ViewState(*e)) << e->Name;
        EXPECT_EQ(same.Enabled(), e->Enabled()) << e->Name;
        // Ions are compared by their checked count, not one by one.
        EXPECT_EQ(same.IonCheckedCount(), e->IonCheckedCount()) << e->Name;
    }
}

}  // namespace

}  // namespace orvessa
