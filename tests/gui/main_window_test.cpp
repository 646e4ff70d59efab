/*
 * Drives the whole application through its windows: each test builds a Desktop over its own
 * settings file, the built line files and the example steel pair, with exactly the 11 elements of
 * steel enabled, then clicks, types and opens files as a user would. The checks read the chart's
 * series, callouts and axes, the results table, the clipboard and the settings file's text, while
 * texts meant for boxes arrive in the fixture's messages, errors and warnings. Restart destroys
 * the Desktop and builds a new one on the same file, which is how persistence across runs is
 * tested.
 */
#include "gui_fixture.h"

#include "base/errors.h"
#include "base/program_version.h"
#include "config/ini_file.h"
#include "config/settings.h"
#include "config/settings_location.h"
#include "elements/element.h"
#include "engine/identification.h"
#include "engine/results.h"
#include "gui/application.h"
#include "gui/bar_chart_window.h"
#include "gui/main_window.h"
#include "gui/periodic_grid.h"
#include "gui/periodic_table_window.h"
#include "gui/results_window.h"
#include "gui/settings_dialog.h"
#include "gui/spectrum_chart.h"
#include "gui/unmixer_window.h"
#include "report/result_text.h"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace orvessa {

namespace {

// Resolves an example file in the examples folder beside the build's bin folder; the default is
// the first file of the steel spectrometer pair.
std::filesystem::path Example(const char* name = "steel_spectrometer_1.txt")
{
    return BinDir() / ".." / "examples" / name;
}

QString Path(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

// All windows, as the application makes them, with the example pair of a steel sample open and the
// elements of steel enabled.
class MainWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(Example())) << Example();
        Open();
    }

    void Open()
    {
        // The application's folders are derived from a program path in the build's bin folder.
        desktop = std::make_unique<Desktop>(std::make_unique<IniFile>(IniPath()),
                                            ComputeAppPaths((BinDir() / "orvessa").string()), LineFiles());
        windows = &desktop->Shown();
        main = windows->Main;
        results = windows->Results;
        // Disabling all first and then enabling atomic numbers 6, 14, 22 to 29 and 42 leaves
        // exactly 11 enabled, the count the results summary reports in several tests.
        desktop->Model().EnableNoElements(main);
        for (int z : {6, 14, 22, 23, 24, 25, 26, 27, 28, 29, 42})
            desktop->Model().SetElementEnabled(Session().Elements().ByNumber(z), true, main);
        // Shown and given one turn of the event loop, so layouts and geometry exist before a test
        // measures or clicks.
        main->show();
        QApplication::processEvents();
    }

    void OpenExample() { main->OpenSpectrum(QString::fromStdString(Example().string())); }

    // As at the end of the program and a new start on the same settings file.
    void Restart()
    {
        // Destroying the Desktop stands for the end of the program, when states are stored; Open
        // then reads the same file and enables the same 11 elements again.
        desktop.reset();
        Open();
    }

    void TearDown() override
    {
        // Torn down before GuiTest::TearDown, so the windows are gone while the collectors are
        // still installed.
        desktop.reset();
        GuiTest::TearDown();
    }

    const orvessa::Session& Session() { return desktop->Model().Model(); }

    std::unique_ptr<Desktop> desktop;
    Windows* windows = nullptr;
    MainWindow* main = nullptr;
    ResultsWindow* results = nullptr;
};

TEST_F(MainWindowTest, OpeningTheExampleFillsTheChartTheLabelsAndTheResults)
{
    EXPECT_EQ(main->windowTitle(), "Orvessa Version: 1.5");
    OpenExample();
    // The streamed message is only evaluated when the check fails, so errors.front() is only
    // called on a non-empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(messages.empty());

    // Opening the _1 file leaves the title on the pair's _2 file.
    EXPECT_TRUE(main->Chart->Title().endsWith("steel_spectrometer_2.txt")) << main->Chart->Title().toStdString();
    EXPECT_TRUE(main->BlueNoise->text().startsWith("Blue "));
    EXPECT_TRUE(main->RedNoise->text().startsWith("Red "));
    EXPECT_EQ(main->CurrentSeries->data()->size(), Session().CurrentSettings().SpectrumDim);  // peaks mode: the grid
    EXPECT_GT(main->FittedSeries->data()->size(), 0);
    ASSERT_GT(main->Chart->CalloutCount(), 0);
    EXPECT_TRUE(main->Chart->CalloutText(0).contains(' '));

    const Identification& a = results->Analysis();
    ASSERT_GT(a.Count(), 0);
    EXPECT_EQ(results->Table->rowCount(), a.Count());
    EXPECT_EQ(results->windowTitle(), "Elements");
    EXPECT_EQ(results->Table->horizontalHeaderItem(1)->text(), "Element");
    // The first data row shows what CellText gives for the first analysed element in the Element
    // column.
    EXPECT_EQ(results->Table->item(0, 1)->text().toStdString(), CellText(a, a[0], Column::Element));
    EXPECT_TRUE(results->Summary->toPlainText().startsWith("Elements: the 11 enabled in the periodic table"));
    bool detected = false;
    // True if any row is iron with the Detected status.
    for (int i = 0; i < a.Count(); ++i)
        detected = detected || (a[i].Status == ElementStatus::Detected && a[i].Analyte->Symbol() == "Fe");
    EXPECT_TRUE(detected);
}

TEST_F(MainWindowTest, TheThreeDrawingModes)
{
    OpenExample();
    const Spectrum& s = Session().Current();
    main->FilteredBox->click();  // both checked: still the peaks
    // By default peaks are on and filtered off; with both checked the series has one point per
    // Pseudo sample.
    EXPECT_EQ(main->CurrentSeries->data()->size(), static_cast<int>(s.Pseudo.size()));
    main->PeaksBox->click();
    // Peaks off, filtered on: the background-free signal, compared at sample 10.
    EXPECT_EQ(main->CurrentSeries->data()->size(), static_cast<int>(s.BackgroundFree.size()));
    EXPECT_DOUBLE_EQ(main->CurrentSeries->data()->at(10)->value, s.BackgroundFree[10]);
    main->FilteredBox->click();
    // Both off: the raw Int values.
    EXPECT_DOUBLE_EQ(main->CurrentSeries->data()->at(10)->value, s.Int[10]);
    EXPECT_GT(main->Chart->CalloutCount(), 0);  // labels sit on the raw signal now

    main->LabelsBox->click();
    EXPECT_EQ(main->Chart->CalloutCount(), 0);
    // The switch is written to the settings file at once, without waiting for the program's end.
    EXPECT_NE(IniText().find("ShowLabels=0"), std::string::npos);
}

TEST_F(MainWindowTest, TheIonTableFollowsTheCursor)
{
    OpenExample();
    // At a tolerance of 0.05 nm around 371.99 nm the table must list a row named Fe I.
    main->Tolerance->setText("0.05");
    main->Chart->SetCursorX(371.99);
    ASSERT_GT(main->IonTable->rowCount(), 0);
    bool iron = false;
    for (int r = 0; r < main->IonTable->rowCount(); ++r)
        iron = iron || main->IonTable->item(r, 0)->text() == "Fe I";
    EXPECT_TRUE(iron);
    EXPECT_EQ(main->IonTable->horizontalHeaderItem(2)->text(), "Int");

    // A click on a row whose line is out of view brings it to the middle under the cursor, and
    // the table stays as it is.
    main->Tolerance->setText("3");
    // Return commits the tolerance of 3, which widens the list so that its first line lies below
    // 370 nm, as the ASSERT_LT checks.
    QTest::keyClick(main->Tolerance, Qt::Key_Return);
    const int rows = main->IonTable->rowCount();
    // Narrowing the view to 371 ... 373 nm does not rebuild the table.
    main->Chart->xAxis->setRange(371, 373);
    ASSERT_EQ(main->IonTable->rowCount(), rows);
    ASSERT_LT(main->IonWL.front(), 370);
    // Row 0 is out of view; the click moves the cursor to its wavelength and centres the axis
    // range on it.
    main->OnIonTableClicked(0);
    EXPECT_DOUBLE_EQ(main->Chart->CursorX(), main->IonWL.front());
    EXPECT_NEAR(main->Chart->xAxis->range().center(), main->IonWL.front(), 1e-9);
    EXPECT_EQ(main->IonTable->rowCount(), rows);

    // A tolerance that does not convert is reported and the table keeps its rows.
    QTest::keyClicks(main->Tolerance, "x");
    QTest::keyClick(main->Tolerance, Qt::Key_Return);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Tolerance (nm): ")) << errors[0].toStdString();
    EXPECT_EQ(main->IonTable->rowCount(), rows);
    EXPECT_NE(IniText().find("Tolerance=3x"), std::string::npos);

    // Nor is one that would list most of the line database.
    main->Tolerance->setText("1e300");
    QTest::keyClick(main->Tolerance, Qt::Key_Return);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.back().toStdString(), "Tolerance = 1e300 is outside 0 ... 10");
    EXPECT_EQ(main->IonTable->rowCount(), rows);
}

TEST_F(MainWindowTest, CopyPutsTheSummaryAndTheTableOnTheClipboard)
{
    OpenExample();
    results->CopyButton->click();
    const QString text = QApplication::clipboard()->text();
    // The clipboard holds the window's header followed by CopyText of the same analysis, and
    // nothing else.
    EXPECT_EQ(text.toStdString(),
              (results->CopyHeader() + QString::fromStdString(CopyText(results->Analysis()))).toStdString());
    // The header says where the table came from.
    const QStringList head = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(head[0], "File: " + QString::fromStdString(Example().string()));
    EXPECT_TRUE(head[1].startsWith("Date: 20")) << head[1].toStdString();
    EXPECT_EQ(head[2], "Program: Orvessa " + QString::fromStdString(ProgramVersion()));
    EXPECT_EQ(head[3], "Verdicts: verified");
    EXPECT_TRUE(head[5].startsWith("Elements: the 11 enabled"));
    // A blank line separates the header from the tab-separated table, whose column header row is
    // fixed.
    EXPECT_TRUE(text.contains("\r\n\r\nElement\tStatus\tSignal %\tLines\tConfidence\tKey line\tHeight\tNote\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n"));

    results->BlackMassBox->click();  // re-runs in black-mass mode
    EXPECT_EQ(results->windowTitle(), "Black Mass");
    results->CopyButton->click();
    // In black-mass mode a Role column follows Element, and a Cathode line appears.
    EXPECT_TRUE(QApplication::clipboard()->text().contains("\r\n\r\nElement\tRole\tStatus"));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Cathode: "));
}

TEST_F(MainWindowTest, ARowClickDrawsOrRemovesItsElement)
{
    OpenExample();
    const int before = main->Chart->plottableCount();
    // A click on a row toggles its element's overlay: a drawn row shows * in column 0 and adds one
    // plottable to the chart.
    results->OnTableClicked(0);
    EXPECT_EQ(results->DrawnCount(), 1);
    EXPECT_EQ(results->Table->item(0, 0)->text(), "*");
    EXPECT_EQ(main->Chart->plottableCount(), before + 1);
    // Row 1 is drawn and row 0 removed again, leaving one drawn element.
    results->OnTableClicked(1);
    results->OnTableClicked(0);
    EXPECT_EQ(results->DrawnCount(), 1);
    EXPECT_EQ(results->Table->item(0, 0)->text(), "");

    desktop->Model().Reanalyse(main);  // a new analysis removes every drawn element
    EXPECT_EQ(results->DrawnCount(), 0);
    EXPECT_EQ(main->Chart->plottableCount(), before);
}

TEST_F(MainWindowTest, SettingsOfTheWindowSurviveARestart)
{
    EXPECT_FALSE(results->isFloating());  // docked by default
    EXPECT_EQ(results->DockButton->text(), "Undock");
    // Unchecking the sum box hides the fitted series; both this and the docking state must come
    // back after the restart.
    main->SumBox->click();
    EXPECT_FALSE(main->FittedSeries->visible());
    results->Undock();
    EXPECT_TRUE(results->isFloating());
    EXPECT_EQ(results->DockButton->text(), "Dock");
    // Selecting iron, atomic number 26, gives its section in the settings file a Selected key.
    ASSERT_TRUE(desktop->Model().SetElementSelected(Session().Elements().ByNumber(26), true));
    Restart();
    // The element states and the settings record are stored at the end.
    const std::string ini = IniText();
    const size_t iron = ini.find("[Iron]");
    ASSERT_NE(iron, std::string::npos);
    // Both finds start at the [Iron] header, so equal positions mean the first Selected key after
    // it reads Selected=1.
    EXPECT_EQ(ini.find("Selected=1", iron), ini.find("Selected", iron));
    EXPECT_NE(ini.find("[Options]"), std::string::npos);
    EXPECT_FALSE(main->SumBox->isChecked());
    EXPECT_FALSE(main->FittedSeries->visible());
    EXPECT_TRUE(results->isFloating());
    // The docking state is stored as DockElements=0 while the results window floats.
    EXPECT_NE(IniText().find("DockElements=0"), std::string::npos);

    results->ToggleDocking();  // deferred to the next turn of the event loop
    QApplication::processEvents();
    EXPECT_FALSE(results->isFloating());
    EXPECT_EQ(results->DockButton->text(), "Undock");
    // Docked again, the second restart keeps it docked.
    Restart();
    EXPECT_FALSE(results->isFloating());
}

TEST_F(MainWindowTest, APixelAxisIsDrawnAsSuchWithoutResultsOverlaysOrLines)
{
    // Iron is selected before any spectrum is open, so opening the example draws one overlay.
    ASSERT_TRUE(desktop->Model().SetElementSelected(Session().Elements().ByNumber(26), true));
    OpenExample();
    ASSERT_GT(Session().Analysis().Count(), 0);
    ASSERT_EQ(main->ElementSpectra().Count(), 1);
    messages.clear();
    // An image file whose x axis is pixels: its values are drawn, but nothing is analysed or
    // overlaid, and the single message gives the reason.
    main->OpenSpectrum(QString::fromStdString((SharedDir() / "testdata/sif/sifparser_image.sif").string()));
    const std::string refusal =
        "sifparser_image.sif: its x axis is Pixel number, not a wavelength, so no element "
        "is identified, quantified or overlaid";
    EXPECT_EQ(messages, std::vector<std::string>{refusal});
    EXPECT_EQ(main->Chart->xAxis->label(), "Pixel number");
    EXPECT_GT(main->CurrentSeries->data()->size(), 0);  // the file's own values
    EXPECT_EQ(main->FittedSeries->data()->size(), 0);
    // The test counts graphs beyond the first four as overlays; here there are none.
    EXPECT_EQ(main->Chart->graphCount() - 4, 0);  // no overlay drawn
    EXPECT_EQ(results->Summary->toPlainText().toStdString(), refusal);
    main->Chart->SetCursorX(300, true);
    // No ion lines are listed on a pixel axis.
    EXPECT_EQ(main->IonTable->rowCount(), 0);
    // Back on a wavelength axis the iron overlay returns, since the selection was kept.
    OpenExample();
    EXPECT_EQ(main->Chart->xAxis->label(), "Wavelength, nm");
    EXPECT_EQ(main->Chart->graphCount() - 4, 1);
}

TEST_F(MainWindowTest, OnASmallScreenTheControlsWrapUncutAndTheChartKeepsItsRoom)
{
    OpenExample();
    // A 1024 by 600 screen; the window must not grow past it.
    main->resize(1024, 600);
    QApplication::processEvents();
    EXPECT_LE(main->width(), 1024);
    EXPECT_LE(main->height(), 600);
    const std::vector<QWidget*> controls = {main->OpenButton,          main->FilteredBox,    main->PeaksBox,
                                            main->LabelsBox,           main->SumBox,         main->Tolerance,
                                            main->PeriodicTableButton, main->ElementsButton, main->SettingsButton,
                                            main->UnmixButton,         main->HelpButton};
    // Each listed control but the tolerance field gets at least its preferred width, and its right
    // edge, mapped into the main window, stays inside it.
    for (QWidget* w : controls) {
        if (w != main->Tolerance) {  // a fixed width of its own
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->metaObject()->className();
        }
        EXPECT_LE(w->mapTo(main, QPoint(w->width(), 0)).x(), main->width());
    }
    // The chart keeps at least 160 pixels and is no shorter than the docked results window.
    EXPECT_GE(main->Chart->height(), 160);
    EXPECT_GE(main->Chart->height(), results->height());
    const auto top = [this](QWidget* w) { return w->mapTo(main, QPoint()).y(); };
    // More than 20 pixels lower means the Help button went to a second row of controls.
    EXPECT_GT(top(main->HelpButton), top(main->OpenButton) + 20);  // wrapped

    main->resize(1366, 768);
    QApplication::processEvents();
    // At 1366 by 768 the tops differ by under 10 pixels: one row.
    EXPECT_LT(std::abs(top(main->HelpButton) - top(main->OpenButton)), 10);
}

TEST_F(MainWindowTest, TheReportIsWrittenAsAPdf)
{
    OpenExample();
    const std::filesystem::path pdf = dir / "steel.pdf";
    main->WriteReport(QString::fromStdString(pdf.string()));
    const std::string bytes = ReadFile(pdf);
    // A PDF starts with the %PDF- header; on failure the first 16 bytes are printed.
    EXPECT_TRUE(bytes.starts_with("%PDF-")) << bytes.substr(0, 16);
    EXPECT_GT(bytes.size(), 20000u);  // the chart's picture and the table
    EXPECT_THROW(main->WriteReport(QString::fromStdString((dir / "no_such_folder" / "r.pdf").string())), FileError);
}

TEST_F(MainWindowTest, TheSavedSelectionIsDrawnAtStartBeforeThePeriodicTableOpens)
{
    // The selection is stored when the first Desktop is destroyed; the second one reads it and
    // draws the overlay while the periodic table window stays hidden.
    ASSERT_TRUE(desktop->Model().SetElementSelected(Session().Elements().ByNumber(26), true));
    desktop.reset();
    desktop = std::make_unique<Desktop>(std::make_unique<IniFile>(IniPath()),
                                        ComputeAppPaths((BinDir() / "orvessa").string()), LineFiles());
    MainWindow* shown = desktop->Shown().Main;
    shown->show();
    QApplication::processEvents();
    EXPECT_FALSE(desktop->Shown().Mendeleev->isVisible());
    ASSERT_EQ(shown->ElementSpectra().Count(), 1);
    EXPECT_EQ(shown->ElementSpectra()[0].Owner, &Session().Elements().ByNumber(26));
}

TEST_F(MainWindowTest, AMultiFrameFileShowsItsProgressAndTheFrameStatistics)
{
    // Records each value passed through ProgressShown while the file loads.
    QSignalSpy progress(main, &MainWindow::ProgressShown);
    main->OpenSpectrum(
        QString::fromStdString((SharedDir() / "testdata/sif/sifparser_issue33_measurement.sif").string()));
    EXPECT_TRUE(errors.empty());
    ASSERT_GE(progress.count(), 20);  // one step per frame and the mean
    // 20 frames plus the mean make 21 steps, so the first value is 100 / 21 = 4 in integer
    // division and the last is 100.
    EXPECT_EQ(progress.first().at(0).toInt(), 100 / 21);
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    EXPECT_FALSE(main->Progress->isVisible());
    EXPECT_EQ(main->Chart->Title(), "sifparser_issue33_measurement.sif, 1024 points");

    ASSERT_TRUE(windows->BarChart->isVisible());
    // The 11 bars match the 11 enabled elements.
    EXPECT_EQ(windows->BarChart->Bars()->data()->size(), 11);  // few elements: every one
    EXPECT_EQ(windows->BarChart->Title(), "sifparser_issue33_measurement.sif, 20 frames");
    // This file has no blue noise figure, shown as a dash.
    EXPECT_EQ(main->BlueNoise->text(), "Blue -");
    Screenshot(windows->BarChart, QStringLiteral("frame_statistics"));

    // The next file takes the statistics away; a file of one frame shows none.
    main->OpenSpectrum(QString::fromStdString(Example().string()));
    // Opening the steel example hides the frame statistics, and a SIF file of one frame does not
    // bring them back.
    EXPECT_FALSE(windows->BarChart->isVisible());
    main->OpenSpectrum(QString::fromStdString((SharedDir() / "testdata/sif/sifreader_test_spectrum.sif").string()));
    EXPECT_FALSE(windows->BarChart->isVisible());
}

TEST_F(MainWindowTest, ADroppedFileOpensAndJoinsTheRecentFiles)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Example().string()))});
    // The window must accept a drag that carries a local file URL.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The drop itself opens the file, as the open command does.
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &drop);
    QApplication::processEvents();
    EXPECT_TRUE(main->Chart->Title().endsWith("steel_spectrometer_2.txt"));
    // The opened file joins the recent files once, and its folder is remembered as DataDir.
    const auto recent = desktop->Stored().RecentFiles();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_TRUE(recent[0].ends_with("steel_spectrometer_1.txt"));
    EXPECT_NE(IniText().find("DataDir="), std::string::npos);

    // With a spectrum open, showing the results gives no message, unlike
    // ElementsAsksForASpectrumFirst.
    main->ShowResults();
    EXPECT_TRUE(results->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, SelectedElementsAreOverlaidAtTheHeightOfTheSpectrum)
{
    OpenExample();
    main->ShowPeriodicTable();  // the periodic table now talks to the main window
    PeriodicTableWindow* table = windows->Mendeleev;
    ASSERT_TRUE(table->Grid->SelectCell(7, 3));  // iron
    ASSERT_EQ(main->ElementSpectra().Count(), 1);
    const Spectrum& s = Session().Current();
    // The overlay is scaled so that its top equals the highest value of the spectrum's Peaks.
    EXPECT_NEAR(main->ElementSpectra().MaxY(), *std::max_element(s.Peaks.begin(), s.Peaks.end()), 1e-6);
    bool shown = false;
    for (int i = 0; i < main->Chart->graphCount(); ++i)
        shown = shown || main->Chart->graph(i)->name() == "Iron";
    EXPECT_TRUE(shown);
    Screenshot(main, QStringLiteral("main_window_overlay"));

    // Selecting the same cell again clears the selection and its overlay.
    table->Grid->SelectCell(7, 3);
    EXPECT_EQ(main->ElementSpectra().Count(), 0);
}

TEST_F(MainWindowTest, AppliedSettingsPutTheSpectrumOnTheNewGrid)
{
    OpenExample();
    main->ShowSettings();
    // A grid of 4000 points applied through the settings dialog resamples the open spectrum, the
    // drawn series and the analysis.
    windows->SettingsEditor->EditOf("SpectrumDim")->setText("4000");
    ASSERT_TRUE(windows->SettingsEditor->ApplyEdits());
    EXPECT_EQ(Session().CurrentSettings().SpectrumDim, 4000);
    EXPECT_EQ(Session().Current().Pseudo.size(), 4000u);
    EXPECT_EQ(main->CurrentSeries->data()->size(), 4000);
    EXPECT_GT(results->Analysis().Count(), 0);

    // Opening a spectrum gives the grid its own size again, and the open dialog shows it.
    OpenExample();
    EXPECT_NE(Session().CurrentSettings().SpectrumDim, 4000);
    // The dialog's field follows the value the new spectrum brought.
    EXPECT_EQ(windows->SettingsEditor->EditOf("SpectrumDim")->text().toInt(), Session().CurrentSettings().SpectrumDim);
}

TEST_F(MainWindowTest, ElementsAsksForASpectrumFirst)
{
    main->ShowResults();
    EXPECT_EQ(messages, (std::vector<std::string>{"Open a spectrum first"}));
}

TEST_F(MainWindowTest, Pictures)
{
    main->resize(1280, 800);
    OpenExample();
    const QImage chart = Screenshot(main, QStringLiteral("main_window"));
    // The peak signal in its green is on the chart.
    const QImage plot = main->Chart->grab().toImage();
    // Counts clearly green pixels, with green above 120 and red and blue below 80; more than 200
    // of them means the peak signal was drawn.
    int green = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x) {
            const QColor c = plot.pixelColor(x, y);
            green += c.green() > 120 && c.red() < 80 && c.blue() < 80;
        }
    EXPECT_GT(green, 200);
    // At the full range the labels of the highest peaks are shown; the rest wait for a zoom.
    EXPECT_GT(main->Chart->ShownCalloutCount(), 10);
    // Fewer labels are shown than exist at the full range; the zoom to 370 ... 376 nm is pictured
    // next.
    EXPECT_LT(main->Chart->ShownCalloutCount(), main->Chart->CalloutCount());
    main->Chart->xAxis->setRange(370, 376);
    main->Chart->replot();
    Screenshot(main, QStringLiteral("main_window_zoomed"));

    main->PeaksBox->click();
    Screenshot(main, QStringLiteral("main_window_raw"));
    results->Undock();
    Screenshot(results, QStringLiteral("results_window"));
}

TEST_F(MainWindowTest, AFileThatFailsSaysWhichAndWhyAndLeavesNothingOfThePreviousOne)
{
    // Files that exist but hold no spectrum, a file that is not SIF, and one that does not exist;
    // each reason is text the warning must contain.
    WriteFile(dir / "one.csv", "wavelength,intensity\n300,1\n");
    WriteFile(dir / "broken.sif", "not a SIF file\n");
    WriteFile(dir / "short.asc", "300\t1\n");
    WriteFile(dir / "words_spectrometer_1.txt", "no spectrum in here\n");
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"one.csv", "No spectrum found in one.csv"},
        {"broken.sif", "Error: 22003"},
        {"short.asc", "No spectrum found in short.asc"},  // the session says nothing: the window does
        {"missing_spectrometer_1.txt", "missing_spectrometer_1.txt"},
        {"words_spectrometer_1.txt", "words_spectrometer_1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from the open example, so there is a previous spectrum to be cleared.
        ASSERT_TRUE(main->OpenSpectrum(Path(Example())));
        ASSERT_GT(results->Analysis().Count(), 0);
        warnings.clear();
        messages.clear();
        // OpenSpectrum returns false and reports only through one warning.
        EXPECT_FALSE(main->OpenSpectrum(Path(dir / c.file)));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].startsWith("Could not open " + Path(dir / c.file))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(c.reason)) << warnings[0].toStdString();
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(errors.empty());
        // Nothing of the steel under the new name.
        EXPECT_EQ(main->Chart->Title(), "");
        EXPECT_TRUE(main->CurrentSeries->data()->isEmpty());
        EXPECT_TRUE(main->FittedSeries->data()->isEmpty());
        EXPECT_EQ(main->Chart->CalloutCount(), 0);
        EXPECT_EQ(results->Analysis().Count(), 0);
        EXPECT_EQ(results->Table->item(0, 1)->text(), "");
        EXPECT_EQ(main->BlueNoise->text(), "Blue -");
        EXPECT_EQ(main->RedNoise->text(), "Red -");
    }
    // The example was opened five times and the failing files never; the list holds the example
    // once.
    const auto recent = desktop->Stored().RecentFiles();
    ASSERT_EQ(recent.size(), 1u);  // only the file that opened
    EXPECT_TRUE(recent[0].ends_with("steel_spectrometer_1.txt"));
}

TEST_F(MainWindowTest, TheNoiseBelongsToASpectrometerPair)
{
    OpenExample();
    EXPECT_TRUE(main->BlueNoise->text().startsWith("Blue ") && main->BlueNoise->text() != "Blue -");
    // A single CSV file belongs to no spectrometer pair, so both noise labels show a dash.
    main->OpenSpectrum(Path(Example("brass.csv")));
    EXPECT_EQ(main->BlueNoise->text(), "Blue -");
    EXPECT_EQ(main->RedNoise->text(), "Red -");
    // A pair whose red file is missing has no red noise, not the last pair's.
    OpenExample();
    // A _1 file copied alone, without its _2 partner.
    std::filesystem::copy_file(Example(), dir / "alone_spectrometer_1.txt");
    main->OpenSpectrum(Path(dir / "alone_spectrometer_1.txt"));
    EXPECT_NE(main->BlueNoise->text(), "Blue -");
    EXPECT_EQ(main->RedNoise->text(), "Red -");
}

TEST_F(MainWindowTest, TheChartFitsWhatItDrawsUntilTheUserZooms)
{
    OpenExample();
    const Spectrum& s = Session().Current();
    auto top = [&] { return main->Chart->yAxis->range().upper; };
    // At first the value axis reaches at least the top of the Pseudo series being drawn.
    EXPECT_GE(top(), *std::max_element(s.Pseudo.begin(), s.Pseudo.end()));
    main->PeaksBox->click();  // raw: the value axis grows to the raw counts
    const double raw = *std::max_element(s.Int.begin(), s.Int.end());
    EXPECT_GE(top(), raw);
    // The upper bound lies between the raw maximum and 1.5 times it.
    EXPECT_LT(top(), 1.5 * raw);

    // The user zooms the value axis with Ctrl and the wheel: a change of the drawing keeps it.
    const QPoint middle = main->Chart->axisRect()->rect().center();
    const QCPRange wavelengths = main->Chart->xAxis->range();
    const double whole = top();
    // One Ctrl+wheel notch of 120 at the plot's centre zooms only the value axis.
    QWheelEvent wheel(middle, main->Chart->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(main->Chart, &wheel);
    EXPECT_TRUE(main->Chart->UserZoomed());
    EXPECT_EQ(main->Chart->xAxis->range(), wavelengths);
    const double zoomed = top();
    EXPECT_LT(zoomed, whole);
    // Changing the drawing mode keeps the user's zoom: the top stays where the wheel put it.
    main->FilteredBox->click();
    EXPECT_DOUBLE_EQ(top(), zoomed);

    // Home shows everything again.
    main->ResetViewAction->trigger();
    EXPECT_FALSE(main->Chart->UserZoomed());
    // The last click left peaks off and filtered on, so the background-free series is drawn, and
    // Home fits the axis to it.
    EXPECT_GE(top(), *std::max_element(s.BackgroundFree.begin(), s.BackgroundFree.end()));
    EXPECT_EQ(main->ResetViewAction->shortcut(), QKeySequence(Qt::Key_Home));
}

TEST_F(MainWindowTest, TheWindowFitsALaptopScreenAndNeverWidensItself)
{
    OpenExample();
    const QSize least = main->minimumSizeHint();
    // The smallest size fits 1366 by 768 with 16 and 48 pixels to spare.
    EXPECT_LE(least.width(), 1366 - 16);
    EXPECT_LE(least.height(), 768 - 48);
    main->resize(least);
    QApplication::processEvents();
    const int width = main->width();
    // A progress bar and a long noise text must not raise the minimum width or widen the window.
    main->ShowProgress(40);
    main->BlueNoise->setText("Blue 1.235E4");
    QApplication::processEvents();
    EXPECT_EQ(main->minimumSizeHint().width(), least.width());
    EXPECT_EQ(main->width(), width);
    // The progress is set to 100 before the test ends.
    main->ShowProgress(100);
}

TEST_F(MainWindowTest, MenusAndShortcuts)
{
    struct Case {
        QAction* action;
        QKeySequence key;
    };
    const Case cases[] = {
        {main->OpenAction, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {main->RecentAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {main->CopyAction, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {main->ExportAction, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {main->HelpAction, QKeySequence(Qt::Key_F1)},
        {main->SettingsAction, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {main->QuitAction, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    // Each action's shortcut, with its text in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(c.action->shortcut(), c.key) << c.action->text().toStdString();

    int help = 0;
    // Replaces the help handler with a counter, so both paths can be counted without opening the
    // manual.
    main->OnHelp = [&help] { ++help; };
    main->HelpAction->trigger();  // the same slot as the Help button
    main->HelpButton->click();
    EXPECT_EQ(help, 2);

    OpenExample();
    // Cleared first, so the text found can only come from the Copy action.
    QApplication::clipboard()->clear();
    main->CopyAction->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QString::fromStdString(CopyText(results->Analysis()))));
    main->SettingsAction->trigger();
    ASSERT_TRUE(windows->SettingsEditor->isVisible());
    // The dialog must be the active window for the Escape key to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows->SettingsEditor));
    QTest::keyClick(windows->SettingsEditor, Qt::Key_Escape);  // closes it, like any dialog
    EXPECT_FALSE(windows->SettingsEditor->isVisible());
    main->QuitAction->trigger();
    // Quit hides the main window.
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, EveryButtonSaysWhatItDoes)
{
    std::vector<QWidget*> shown = {main, windows->Mendeleev, windows->SettingsEditor, windows->Unmix};
    for (QWidget* w : shown)
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // The toolkit's own: the dock title bar's, a table's corner.
            if (b->objectName().startsWith("qt_") || qobject_cast<QAbstractItemView*>(b->parentWidget()))
                continue;
            // Each other button in the four windows needs a tooltip; a failure names the window
            // and the button's text.
            EXPECT_FALSE(b->toolTip().isEmpty()) << w->windowTitle().toStdString() << ": " << b->text().toStdString();
        }
}

TEST_F(MainWindowTest, OverlaysHaveTheirOwnColoursAndALegend)
{
    OpenExample();
    // Iron and chromium, atomic numbers 26 and 24, are selected, giving two overlays and two
    // legend items.
    for (int z : {26, 24})
        desktop->Model().SetElementSelected(Session().Elements().ByNumber(z), true);
    main->Chart->replot();
    ASSERT_EQ(main->ElementSpectra().Count(), 2);
    const QColor first = main->ElementSpectra()[0].Color;
    const QColor second = main->ElementSpectra()[1].Color;
    EXPECT_NE(first, second);
    for (const QColor& c : {first, second}) {
        EXPECT_NE(c, QColor(Qt::white));  // the cursor's
        EXPECT_NE(c, main->CurrentSeries->pen().color());
        EXPECT_NE(c, main->FittedSeries->pen().color());
    }
    EXPECT_TRUE(main->Chart->legend->visible());
    ASSERT_EQ(main->Chart->legend->itemCount(), 2);

    // A colour the user picks is the element's from then on: its overlay takes it at once.
    const Element& iron = Session().Elements().ByNumber(26);
    // The colour value is read with red in its lowest byte: 0x0000FF comes out as QColor(255, 0,
    // 0).
    desktop->Model().SetElementColor(iron, 0x0000FF);  // red
    int drawn = 0;
    // Exactly one overlay belongs to iron.
    for (int i = 0; i < main->ElementSpectra().Count(); ++i) {
        if (main->ElementSpectra()[i].Owner == &iron) {
            EXPECT_EQ(main->ElementSpectra()[i].Color, QColor(255, 0, 0));
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 1);
}

TEST_F(MainWindowTest, EditUndoAndRedoTakeBackTheChangesOfTheElementsAndTheBlackMassSwitch)
{
    OpenExample();
    desktop->Model().UndoStack().clear();  // the fixture's choice of elements
    // Undo and Redo are the first two entries of the Edit menu, and Redo has both Ctrl+Shift+Z and
    // Ctrl+Y.
    ASSERT_EQ(main->EditMenu()->actions().mid(0, 2), (QList<QAction*>{main->UndoAction, main->RedoAction}));
    EXPECT_EQ(main->UndoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(main->RedoAction->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    EXPECT_FALSE(main->UndoAction->isEnabled());
    EXPECT_EQ(main->UndoAction->text(), "&Undo");
    // The rows of the results: element and status.
    const auto rows = [this] {
        std::vector<std::string> shown;
        for (int i = 0; i < results->Analysis().Count(); ++i)
            shown.push_back(CellText(results->Analysis(), results->Analysis()[i], Column::Element) + " " +
                            StatusText(results->Analysis()[i].Status));
        return shown;
    };
    const std::vector<std::string> steel = rows();

    const Element& iron = Session().Elements().ByNumber(26);
    // Disables iron through the periodic table's menu handlers; the analysis changes and the undo
    // text names the step Disable Iron.
    windows->Mendeleev->SetMenuElement(&iron);
    windows->Mendeleev->OnEnabledToggled(false);
    EXPECT_NE(rows(), steel);
    EXPECT_EQ(main->UndoAction->text(), "&Undo Disable Iron");
    // Undo enables iron again and restores the steel rows; the step moves to Redo.
    main->UndoAction->trigger();
    EXPECT_TRUE(iron.Enabled());
    EXPECT_EQ(rows(), steel);
    EXPECT_EQ(main->RedoAction->text(), "&Redo Disable Iron");

    // The keys, in the main window and in the periodic table; the switch follows.
    results->BlackMassBox->click();
    ASSERT_EQ(results->windowTitle(), "Black Mass");
    // The key clicks need the main window active.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Ctrl+Z in the main window undoes the black-mass switch, now the newest step, and Ctrl+Y
    // redoes it.
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(results->BlackMassBox->isChecked());
    EXPECT_EQ(results->windowTitle(), "Elements");
    EXPECT_EQ(rows(), steel);
    QTest::keyClick(main, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(results->BlackMassBox->isChecked());
    EXPECT_EQ(results->windowTitle(), "Black Mass");

    main->ShowPeriodicTable();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows->Mendeleev));
    // The same keys work from the periodic table window, with Ctrl+Shift+Z as redo.
    QTest::keyClick(windows->Mendeleev, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(results->BlackMassBox->isChecked());
    QTest::keyClick(windows->Mendeleev, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(results->BlackMassBox->isChecked());
}

TEST_F(MainWindowTest, TheIonTableListsTheEnabledLinesFromTheStart)
{
    // Tolerance and cursor are set before any spectrum is open.
    main->Tolerance->setText("0.5");
    main->Chart->SetCursorX(371.99, false);
    OpenExample();
    // Opening the example keeps the cursor where it was and fills the table from it.
    ASSERT_DOUBLE_EQ(main->Chart->CursorX(), 371.99);
    EXPECT_GT(main->IonTable->rowCount(), 0);  // without a click
    main->ShowPeriodicTable();
    // With no element enabled the table lists nothing.
    windows->Mendeleev->EnableNone();
    EXPECT_EQ(main->IonTable->rowCount(), 0);
}

}  // namespace

}  // namespace orvessa
