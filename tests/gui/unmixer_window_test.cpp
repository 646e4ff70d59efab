// The unmixer window as the application makes it: opened by "Unmix", run on the example unmixing
// set, its standards list, its messages and its files kept across a restart.
#include "gui_fixture.h"

#include "config/ini_file.h"
#include "config/settings_location.h"
#include "gui/application.h"
#include "gui/bar_chart_window.h"
#include "gui/main_window.h"
#include "gui/spectrum_chart.h"
#include "gui/unmixer_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace orvessa {

namespace {

// Example spectra sit under the examples/unmix folder next to the binary folder.
QString Example(const char* name)
{
    return QString::fromStdString((BinDir() / ".." / "examples" / "unmix" / name).string());
}

class UnmixerWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The tests are skipped rather than failed when the example spectra are missing;
        // medium.csv stands for the whole set.
        if (!std::filesystem::exists(Example("medium.csv").toStdString()))
            GTEST_SKIP() << "the example spectra are not built";
        Open();
    }
    void Open()
    {
        // The Desktop reads its settings from the fixture's IniPath, so a Desktop built again
        // after reset sees the files the previous one stored.
        desktop = std::make_unique<Desktop>(std::make_unique<IniFile>(IniPath()),
                                            ComputeAppPaths((BinDir() / "orvessa").string()), LineFiles());
        windows = &desktop->Shown();
        // The unmixer is taken from the windows the Desktop shows.
        unmixer = windows->Unmix;
    }
    void LoadExampleSet()
    {
        // The set is loaded as background, medium and sample, then two standards in one call.
        unmixer->LoadDark(Example("dark.csv"));
        unmixer->LoadMedium(Example("medium.csv"));
        unmixer->LoadSample(Example("sample.csv"));
        unmixer->AddStandards({Example("Cu-standard.csv"), Example("Zn-standard.csv")});
    }
    void TearDown() override
    {
        // The Desktop and its windows are destroyed before the fixture's own teardown runs.
        desktop.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Desktop> desktop;
    Windows* windows = nullptr;
    UnmixerWindow* unmixer = nullptr;
};

TEST_F(UnmixerWindowTest, UnmixButtonOpensTheWindowAndARunShowsWeightsAndComposition)
{
    QPushButton* button = windows->Main->UnmixButton;
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->toolTip().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(unmixer->isVisible());
    EXPECT_EQ(unmixer->windowTitle(), "Unmixer II");
    EXPECT_EQ(unmixer->AddButton->toolTip(), "Add Control");
    EXPECT_EQ(unmixer->RemoveButton->toolTip(), "Remove Control");

    LoadExampleSet();
    EXPECT_EQ(unmixer->SampleFile->text(), Example("sample.csv"));
    // The chart title gives the sample's file name and its point count.
    EXPECT_EQ(unmixer->Chart->Title(), "sample.csv, 6000 points");
    QTest::mouseClick(unmixer->RunButton, Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());

    BarChartWindow* bars = windows->BarChart;
    EXPECT_TRUE(bars->isVisible());
    ASSERT_EQ(bars->Bars()->data()->size(), 3);
    // Row 1 of the bars is checked against an expected weight of about 0.30, with a positive error
    // bar.
    EXPECT_NEAR(bars->Bars()->data()->at(1)->value, 0.30, 0.05);
    EXPECT_GT(bars->Errors()->data()->at(1).errorPlus, 0);
    EXPECT_EQ(unmixer->Composition->name(), "Composition");
    EXPECT_EQ(unmixer->Combined->name(), "Sample");
    EXPECT_EQ(unmixer->Composition->data()->size(), 6000);
    EXPECT_EQ(unmixer->Combined->data()->size(), 6000);
    // The weights as numbers with their spread, in a table that copies as text.
    ASSERT_EQ(unmixer->Weights->rowCount(), 3);
    // The weight cell is parsed with QLocale because it is formatted in the user's locale. It must
    // agree with the bar to within 1e-3.
    EXPECT_NEAR(QLocale().toDouble(unmixer->Weights->item(1, 1)->text()), bars->Bars()->data()->at(1)->value, 1e-3);
    EXPECT_NE(unmixer->Weights->item(1, 2)->text(), "-");
    // The table's first action copies it as tab-separated text with a header line.
    unmixer->Weights->actions().front()->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Spectrum\tWeight\tSpread\n"));

    // A click on a standard shows its difference from the medium, on the medium field the medium.
    unmixer->ShowStandard(1);
    EXPECT_EQ(unmixer->Standard->name(), "Zn-standard.csv, 6000 points");
    QTest::mouseClick(unmixer->MediumFile, Qt::LeftButton);
    EXPECT_EQ(unmixer->Reference->name(), "Medium");
    Screenshot(unmixer, QStringLiteral("unmixer_window"));
    Screenshot(bars, QStringLiteral("unmixer_weights"));
}

TEST_F(UnmixerWindowTest, RefusedRunsSayWhyAndChangeNothing)
{
    // With nothing loaded, the first refusal names only the missing medium.
    unmixer->Run();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Load a medium/solvent spectrum first.");
    unmixer->LoadMedium(Example("medium.csv"));
    // The copper standard is added twice. The next run lists the background and the sample as not
    // loaded.
    unmixer->AddStandards({Example("Cu-standard.csv"), Example("Cu-standard.csv")});
    unmixer->Run();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("\n  background: not loaded\n  sample: not loaded"), std::string::npos);
    unmixer->LoadDark(Example("dark.csv"));
    unmixer->LoadSample(Example("sample.csv"));
    // With everything loaded, the duplicate standards make the system unsolvable. That is reported
    // as an error, the bar chart stays hidden and the composition stays empty.
    unmixer->Run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Can not solve this system");
    EXPECT_FALSE(windows->BarChart->isVisible());
    EXPECT_EQ(unmixer->Composition->data()->size(), 0);
}

TEST_F(UnmixerWindowTest, RemovingStandardsAndTheFilesOfTheNextStart)
{
    LoadExampleSet();
    // Two more files are added as standards to give four entries in the list.
    unmixer->AddStandards({Example("dark.csv"), Example("medium.csv")});
    QListWidget* list = unmixer->StandardList;
    ASSERT_EQ(list->count(), 4);
    // Checking entries 1 and 3 (zinc and medium) and clicking Remove leaves copper and background.
    list->item(1)->setCheckState(Qt::Checked);
    list->item(3)->setCheckState(Qt::Checked);
    QTest::mouseClick(unmixer->RemoveButton, Qt::LeftButton);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(unmixer->Model().StandardCount(), 2);
    EXPECT_EQ(list->item(1)->text(), "dark.csv");  // the path in its tool tip
    EXPECT_EQ(list->item(1)->toolTip(), Example("dark.csv"));
    EXPECT_EQ(unmixer->Model().StandardPath(1), Example("dark.csv").toStdString());
    // With no entries checked, RemoveStandards removes the current row instead.
    list->setCurrentRow(1);
    unmixer->RemoveStandards();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->toolTip(), Example("Cu-standard.csv"));

    // A restart reads the file paths back, loads the sample again and keeps the one remaining
    // standard.
    desktop.reset();
    Open();
    EXPECT_EQ(unmixer->DarkFile->text(), Example("dark.csv"));
    EXPECT_EQ(unmixer->MediumFile->text(), Example("medium.csv"));
    EXPECT_EQ(unmixer->SampleFile->text(), Example("sample.csv"));
    ASSERT_EQ(unmixer->StandardList->count(), 1);
    EXPECT_EQ(unmixer->Model().Sample().Count(), 6000);
}

}  // namespace

}  // namespace orvessa
