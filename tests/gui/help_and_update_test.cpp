// The Help button's manual, the update check and the update dialog, against web servers on the
// loopback address.
#include "config/ini_file.h"
#include "config/settings_location.h"
#include "gui/manual.h"
#include "gui/settings_dialog.h"
#include "gui/update_checker.h"
#include "gui/update_dialog.h"
#include "gui_fixture.h"
#include "support/test_web_server.h"
#include "update/sha256.h"
#include "update/update_settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <filesystem>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// Records every address given to the shell opener instead of launching a browser, and points the
// shared-documents and program folders into the test's temporary folder; both paths end with a
// slash.
class HelpTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The opener in place before the test is kept and put back in TearDown, so later tests get
        // it unchanged.
        previous = SetShellOpener([this](const QString& address) { opened.push_back(address); });
        paths.SharedDocumentsFolder = (dir / "shared").string() + "/";
        paths.ExeFolder = (dir / "bin").string() + "/";
    }
    void TearDown() override
    {
        SetShellOpener(previous);
        GuiTest::TearDown();
    }

    AppPaths paths;
    ShellOpener previous;
    std::vector<QString> opened;
};

TEST_F(HelpTest, TheManualIsServedAndShownInTheBrowser)
{
    const fs::path manual = dir / "shared" / "Orvessa" / "Manual";
    fs::create_directories(manual);
    WriteFile(manual / "index.html", "<h1>Orvessa</h1>");
    ShowManual(nullptr, paths);
    // A second call hands out the same address as the first, as the EXPECT_EQ below checks.
    ShowManual(nullptr, paths);
    EXPECT_TRUE(messages.empty());
    // Without a screen for the embedded browser, the server's address goes to the default browser.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    const std::string address = opened[0].toStdString();
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    EXPECT_TRUE(address.ends_with("/index.html")) << address;
    EXPECT_EQ(Request(std::stoi(address.substr(17)), "GET", "/").Body, "<h1>Orvessa</h1>");
}

TEST_F(HelpTest, WithoutAManualSaysWhereItBelongs)
{
    ShowManual(nullptr, paths);
    ASSERT_EQ(messages.size(), 1u);
    // The text uses CRLF and names the shared folder followed by Orvessa/Manual, where the
    // previous test put the manual.
    EXPECT_EQ(messages[0],
              "The user manual was not found. It is installed in\r\n" + (dir / "shared").string() + "/Orvessa/Manual");
    EXPECT_TRUE(opened.empty());
}

std::string PackageName(const std::string& version)
{
    // For example "9.1" gives orvessa_9.1_<architecture>.deb, with the architecture from
    // PackageArchitecture().
    return "orvessa_" + version + "_" + PackageArchitecture() + ".deb";
}

// An update server with a folder page, a package, its checksum and release notes.
class UpdateTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        WriteFile(dir / "package", package);
        web.Put(Folder() + PackageName("9.1"), package, "application/vnd.debian.binary-package");
        // The checksum is the SHA-256 of the local copy of the package, laid out as hash, two
        // spaces, file name; the name after the hash is not the package's, and the download is
        // still expected to pass.
        web.Put(Folder() + PackageName("9.1") + ".sha256", Sha256OfFile((dir / "package").string()) + "  x.deb\n");
        web.Put(Folder() + "orvessa_Notes.txt", "Version 9.1\nFaster.\n", "text/plain");
        offer.NewFile = PackageName("9.1");
        // The offer is filled by hand here; TheCheckOffersTheNewerPackageWithItsNotes shows that a
        // real check produces the same DownloadURL.
        offer.DownloadURL = web.Base() + Folder() + offer.NewFile;
    }
    static std::string Folder() { return "/orvessa/bin/"; }
    static std::string Link(const std::string& file) { return "<a href=\"" + file + "\">" + file + "</a>"; }

    // The dialog's download with Yes, into this test's home folder.
    struct Outcome {
        std::vector<QString> openedFiles;
        int terminated = 0;
    };
    // Swaps the dialog's hooks for opening the downloaded file and ending the program for
    // recorders, so a test sees what the dialog would do; the checks right after YesClicked rely
    // on the whole download having run by the time it returns.
    Outcome PressYes(UpdateDialog& dialog)
    {
        Outcome o;
        dialog.OpenFile = [&o](const QString& file) { o.openedFiles.push_back(file); };
        dialog.Terminate = [&o] { ++o.terminated; };
        dialog.YesClicked();
        return o;
    }
    // Under the HOME set by the fixture: <dir>/setup/<package name>.
    std::string SetupFile() const { return (dir / "setup" / PackageName("9.1")).string(); }

    // 300003 bytes ending in "end", so comparing the file with ReadFile catches a copy cut short.
    const std::string package = std::string(300000, 'p') + "end";
    TestWebServer web;
    UpdateOffer offer;
    // Points HOME at the temporary folder for the fixture's lifetime, so the download lands under
    // dir.
    ScopedEnv home{"HOME", dir.path().string()};
};

TEST_F(UpdateTest, AVerifiedDownloadIsHandedToTheDesktopAndEndsTheProgram)
{
    // A leftover file beside the target; the download must still leave the exact package at
    // SetupFile().
    WriteFile(SetupFile() + ".old", "older copy");
    UpdateDialog dialog(offer);
    dialog.SetQuestion(QString::fromStdString(UpdateQuestion(offer)));
    // The dialog is at least 32 pixels wider than its question.
    EXPECT_GE(dialog.width(), dialog.Question->width() + 32);
    EXPECT_FALSE(dialog.CancelButton->isEnabled());
    const Outcome o = PressYes(dialog);
    ASSERT_EQ(o.openedFiles.size(), 1u);
    EXPECT_EQ(o.openedFiles[0].toStdString(), SetupFile());
    EXPECT_EQ(ReadFile(SetupFile()), package);
    EXPECT_FALSE(fs::exists(SetupFile() + ".part"));
    EXPECT_EQ(o.terminated, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdateTest, AWrongChecksumOrACancelLeavesNoFile)
{
    // Replaces the published checksum with a well-formed 64-digit one that is not the package's.
    web.Put(Folder() + PackageName("9.1") + ".sha256", std::string(64, '0') + "  x.deb\n");
    {
        UpdateDialog dialog(offer);
        const Outcome o = PressYes(dialog);
        EXPECT_TRUE(o.openedFiles.empty());
        EXPECT_EQ(o.terminated, 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The downloaded file does not match its published SHA-256 checksum and was deleted.");
    }
    EXPECT_FALSE(fs::exists(SetupFile()));
    EXPECT_FALSE(fs::exists(SetupFile() + ".part"));

    // "Cancel" pressed while the download runs (at its first progress).
    messages.clear();
    UpdateDialog dialog(offer);
    // Clicks Cancel at the first change of the progress bar, so the cancel arrives while the
    // download is running.
    QObject::connect(dialog.Progress, &QProgressBar::valueChanged, dialog.CancelButton, &QPushButton::click);
    const Outcome o = PressYes(dialog);
    EXPECT_TRUE(o.openedFiles.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The Update is Already Running maybe...");
    EXPECT_FALSE(fs::exists(SetupFile()));
    EXPECT_EQ(o.terminated, 1);
}

TEST_F(UpdateTest, APlainHttpPackageFromAnotherMachineIsRefused)
{
    // Plain http to a host other than the loopback address; the dialog refuses and opens no file.
    offer.DownloadURL = "http://updates.example.org/orvessa/bin/" + offer.NewFile;
    UpdateDialog dialog(offer);
    const Outcome o = PressYes(dialog);
    EXPECT_TRUE(o.openedFiles.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"The Update is Already Running maybe..."});
}

TEST_F(UpdateTest, TheCheckOffersTheNewerPackageWithItsNotes)
{
    IniFile settings(IniPath());
    settings.WriteString("Main", kUpdateServerKey, web.Base() + "/");
    UpdateChecker checker(&settings, nullptr, nullptr);
    std::vector<UpdateOffer> offers;
    checker.OnOffer = [&offers](const UpdateOffer& o) { offers.push_back(o); };
    // Each check publishes a folder page of links to the given files, starts the checker and waits
    // up to 20 seconds for Finished; an ASSERT that fails inside this lambda only leaves the
    // lambda, not the test.
    auto check = [&](const std::vector<std::string>& links) {
        web.Put(
            Folder(), "<pre>" + [&] {
                std::string text;
                for (const std::string& l : links)
                    text += Link(l);
                return text;
            }() + "</pre>");
        QSignalSpy finished(&checker, &UpdateChecker::Finished);
        checker.Start();
        ASSERT_TRUE(finished.wait(20000));
    };

    // The first check that finds nothing is silent, a later one says so.
    check({PackageName("1.0")});
    EXPECT_TRUE(messages.empty());
    check({PackageName("1.0")});
    EXPECT_EQ(messages, std::vector<std::string>{"No new updates"});

    // With 9.1 and the notes on the page, exactly one offer comes through OnOffer, carrying the
    // notes file's text as its release notes.
    check({PackageName("1.0"), PackageName("9.1"), "orvessa_Notes.txt"});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].DownloadURL, offer.DownloadURL);
    EXPECT_EQ(offers[0].ReleaseNotes, "Version 9.1\nFaster.\n");

    UpdateDialog dialog(offers[0]);
    dialog.SetQuestion(QString::fromStdString(UpdateQuestion(offers[0])));
    // Saved to the screenshots folder for people to look at; the returned image is not checked.
    Screenshot(&dialog, QStringLiteral("update-dialog"));
    EXPECT_EQ(dialog.Notes->toPlainText(), "Version 9.1\nFaster.\n");
    EXPECT_EQ(dialog.windowTitle(), "Update Form");
}

TEST_F(UpdateTest, TheCheckCanBeSwitchedOffInTheSettingsDialog)
{
    SettingsDialog settings(Model());
    settings.Execute();
    // On a fresh settings file the box starts checked.
    EXPECT_TRUE(settings.UpdateCheckBox->isChecked());
    settings.UpdateCheckBox->setChecked(false);
    // ApplyEdits writes the switch to the settings file, which a new IniFile then reads back.
    ASSERT_TRUE(settings.ApplyEdits());
    IniFile file(IniPath());
    EXPECT_FALSE(UpdateCheckOn(&file));
    settings.ShowDefaults();
    EXPECT_TRUE(settings.UpdateCheckBox->isChecked());

    // Switched off, the check asks nothing.
    file.WriteString("Main", kUpdateServerKey, web.Base());
    // With the check off, Start returns without the checker running, even though a server is
    // configured.
    UpdateChecker checker(&file, nullptr, nullptr);
    checker.Start();
    EXPECT_FALSE(checker.Running());
}

}  // namespace

}  // namespace orvessa
