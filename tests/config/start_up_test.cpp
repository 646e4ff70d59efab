#include "config/dispatcher.h"
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "config/settings_report.h"
#include "config/start_up.h"
#include "config/syslog.h"
#include "base/number_format.h"
#include "config/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// A program "Orvessa" in a temporary folder, with the user's configuration folder beside it.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfig_ = old;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
        fs::create_directories(dir / "bin");
    }
    void TearDown() override
    {
        ShutDown(false);
        if (oldConfig_)
            ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        UserNumberFormat() = savedFormat_;
        Options = savedOptions_;
    }

    TempDir dir;
    QueueDispatcher dispatcher;
    std::string exe = (dir / "bin" / "Orvessa").string();

private:
    std::optional<std::string> oldConfig_;
    NumberFormat savedFormat_ = UserNumberFormat();
    Settings savedOptions_ = Options;
};

}  // namespace

TEST_F(StartUpTest, StartsInOrderAndTheCommandLineLeavesTheSettingsFileAlone)
{
    const std::string seed = "[Options]\nSpectrumDim=4001\nMinWaveLength=200\nMaxWaveLength=600\n";
    WriteFile(dir / "bin" / "Orvessa.ini", seed);
    StartUp(exe, dispatcher);

    ASSERT_NE(SettingsFile(), nullptr);
    EXPECT_EQ(SettingsFile()->FileName(), IniPath);
    EXPECT_EQ(Options.SpectrumDim, 4001);
    EXPECT_EQ(Options.Step, 0.1);
    ASSERT_NE(Syslog, nullptr);
    Syslog->Log("started", true);
    EXPECT_EQ(ReadFile(Syslog->LogFileName(std::chrono::system_clock::now())), "started\r\n");
    EXPECT_EQ(fs::path(Syslog->LogFileName(std::chrono::system_clock::now())).parent_path(),
              fs::path(LogFolder).parent_path());

    Options.Shift = 0.5;
    ShutDown(false);
    EXPECT_EQ(Syslog, nullptr);
    EXPECT_EQ(SettingsFile(), nullptr);
    EXPECT_EQ(ReadFile(IniPath), seed);
}

TEST_F(StartUpTest, TheDesktopApplicationSavesTheRecordAtExit)
{
    StartUp(exe, dispatcher);
    UserNumberFormat() = kInvariantFormat;
    Options.Shift = 0.5;
    ShutDown(true);
    EXPECT_EQ(IniFile(IniPath).ReadFloat("Options", "Shift", 0), 0.5);
    EXPECT_EQ(IniFile(IniPath).ReadInteger("Options", "SpectrumDim", 0), 8000);
}

TEST_F(StartUpTest, DescribeSettingsListsTheFileAndEveryFieldInTheUsersFormat)
{
    StartUp(exe, dispatcher);
    UserNumberFormat() = NumberFormat{',', '.'};
    Options = Settings{2.5, 0.075, 4001, 200, 600, 0, 0.18, -0.25, 1};
    Options.UpdateStep();
    const std::string text = DescribeSettings();
    const std::string expected = "Settings file: " + IniPath +
                                 " (not created yet: defaults in use)\n"
                                 "MaxAccuracy: 2,5\n"
                                 "LineSigma: 0,075 nm\n"
                                 "SpectrumDim: 4001\n"
                                 "MinWaveLength: 200 nm\n"
                                 "MaxWaveLength: 600 nm\n"
                                 "Step: 0,1 nm\n"
                                 "MergeShift: 0,18 nm\n"
                                 "Shift: -0,25 nm\n"
                                 "SpectrumType: 1 (Probability)\n"
                                 "Grid: 4001 points from 200 nm to 600 nm, step 0,1 nm\n";
    EXPECT_EQ(text, expected);

    ShutDown(false);
    EXPECT_EQ(DescribeSettings().substr(0, DescribeSettings().find('\n')), "Settings file: none (defaults in use)");
}

TEST(RunningExecutablePath, IsTheFullPathOfThisProgram)
{
    const fs::path path = RunningExecutablePath("ignored");
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "orvessa_tests_config");
}
