// The quantification window as the application makes it: it follows the analyses of the session,
// comes up with a quantified steel drawn from the plasma model, and says how to ask for one.
#include "gui_fixture.h"

#include "config/ini_file.h"
#include "config/settings_location.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/quantification_window.h"
#include "gui/session_view_model.h"

#include <qcustomplot.h>

#include <fstream>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace orvessa {

namespace {

// Builds the whole desktop as the application does, from the settings file and the binary's
// directory, so the tests reach the quantification window through the real main window and
// session.
class QuantificationWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The example steel spectrum lives beside the build output; without it every test here is
        // skipped rather than failed.
        if (!std::filesystem::exists(steel.toStdString()))
            GTEST_SKIP() << "the example spectra are not built";
        desktop = std::make_unique<Desktop>(std::make_unique<IniFile>(IniPath()),
                                            ComputeAppPaths((BinDir() / "orvessa").string()), LineFiles());
        // Points into the desktop, so it must be taken again whenever the desktop is rebuilt.
        windows = &desktop->Shown();
    }
    void TearDown() override
    {
        // The desktop goes first, while the fixture's state still exists.
        desktop.reset();
        GuiTest::TearDown();
    }
    void Quantify(bool on)
    {
        // Copies the session's current settings and changes only Quantify, so every other setting
        // stays as it was.
        Settings s = desktop->Model().Model().CurrentSettings();
        s.Quantify = on;
        ASSERT_TRUE(desktop->Model().ApplySettings(s, windows->Main));
    }

    QString steel =
        QString::fromStdString((BinDir() / ".." / "examples" / "plasma" / "steel_spectrometer_1.txt").string());
    std::unique_ptr<Desktop> desktop;
    Windows* windows = nullptr;
};

TEST_F(QuantificationWindowTest, AQuantifiedAnalysisFillsTableAndPlot)
{
    Quantify(true);
    desktop->Model().EnableAllElements(windows->Main);
    windows->Main->OpenSpectrum(steel);
    QuantificationWindow* w = windows->Quantities;
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Plasma->text().contains("T = ")) << w->Plasma->text().toStdString();
    ASSERT_GE(w->Table->rowCount(), 3);
    EXPECT_EQ(w->Table->item(0, 0)->text(), "Fe");
    EXPECT_EQ(w->Table->horizontalHeaderItem(1)->text(), "Mass %");
    // Fe, Cr, Ni... and the temperature's line; the points lie on it.
    ASSERT_GE(w->Plot->graphCount(), 2);
    EXPECT_GT(w->Plot->graph(0)->dataCount(), 10);
    // The last graph is the temperature's line, named after the temperature it shows.
    EXPECT_TRUE(w->Plot->graph(w->Plot->graphCount() - 1)->name().startsWith("T = "));
    EXPECT_TRUE(errors.empty());
}

TEST_F(QuantificationWindowTest, TheResponseFileDividesTheSpectrumAndOneWithoutASensitivityIsRefused)
{
    Quantify(true);
    desktop->Model().EnableAllElements(windows->Main);
    windows->Main->OpenSpectrum(steel);
    QuantificationWindow* w = windows->Quantities;
    // No response file has been chosen yet, so there is nothing to clear.
    EXPECT_FALSE(w->ClearResponse->isEnabled());
    const QString response =
        QString::fromStdString((BinDir() / ".." / "examples" / "plasma" / "spectrometer_response.txt").string());
    ASSERT_TRUE(desktop->Model().SetResponseFile(response, w));
    EXPECT_TRUE(w->Plasma->text().contains("divided by the spectrometer's response"))
        << w->Plasma->text().toStdString();
    EXPECT_TRUE(w->Response->text().contains("spectrometer_response.txt"));
    EXPECT_TRUE(w->ClearResponse->isEnabled());

    TempDir dir;
    const std::filesystem::path bad = dir.path() / "lamp.txt";
    // The wavelengths fall from 400 to 300, so the file is refused with one warning and the
    // earlier response is kept.
    std::ofstream(bad) << "400 1\n300 1\n";
    EXPECT_FALSE(desktop->Model().SetResponseFile(QString::fromStdString(bad.string()), w));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains("does not rise")) << warnings[0].toStdString();
    EXPECT_TRUE(w->Response->text().contains("spectrometer_response.txt"));

    // Clearing removes the division from the plasma text and disables the button again.
    w->ClearResponse->click();
    EXPECT_FALSE(w->Plasma->text().contains("divided by")) << w->Plasma->text().toStdString();
    EXPECT_FALSE(w->ClearResponse->isEnabled());
    EXPECT_TRUE(errors.empty());
}

TEST_F(QuantificationWindowTest, TheResponseChosenIsTakenAgainAtTheNextStartOrSaysWhyNot)
{
    TempDir dir;
    const std::filesystem::path lamp = dir.path() / "lamp.txt";
    // Two points with rising wavelengths are enough for a sensitivity that is accepted.
    std::ofstream(lamp) << "200 0.5\n700 1\n";
    const QString file = QString::fromStdString(lamp.string());
    ASSERT_TRUE(desktop->Model().SetResponseFile(file, windows->Main));
    const auto restart = [&] {
        desktop.reset();
        // Rebuilding from the same settings file reads back the response file stored when it was
        // chosen.
        desktop = std::make_unique<Desktop>(std::make_unique<IniFile>(IniPath()),
                                            ComputeAppPaths((BinDir() / "orvessa").string()), LineFiles());
        windows = &desktop->Shown();
    };
    restart();
    EXPECT_EQ(desktop->Model().ResponseFile(), file);
    EXPECT_TRUE(windows->Quantities->Response->text().contains("lamp.txt"));

    // The stream truncates the file. The wavelengths now fall, so at the next start the stored
    // file is dropped and the window says why.
    std::ofstream(lamp) << "700 1\n200 0.5\n";  // no longer a sensitivity
    restart();
    EXPECT_TRUE(desktop->Model().ResponseFile().isEmpty());
    EXPECT_TRUE(windows->Quantities->Response->text().contains("does not rise"))
        << windows->Quantities->Response->text().toStdString();
}

TEST_F(QuantificationWindowTest, WithoutQuantifyTheMenuSaysHowToAskForIt)
{
    Quantify(false);
    windows->Main->OpenSpectrum(steel);
    // With Quantify off, opening a spectrum does not bring up the window; only the menu's action
    // does, and the table stays empty.
    EXPECT_FALSE(windows->Quantities->isVisible());
    windows->Main->QuantificationAction->trigger();
    EXPECT_TRUE(windows->Quantities->isVisible());
    EXPECT_TRUE(windows->Quantities->Plasma->text().contains("Quantify"))
        << windows->Quantities->Plasma->text().toStdString();
    EXPECT_EQ(windows->Quantities->Table->rowCount(), 0);
}

}  // namespace

}  // namespace orvessa
