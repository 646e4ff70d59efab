/*
 * Tests how the program's paths come from the executable path and the environment, and how its
 * settings file is chosen. ComputeAppPaths returns the paths as an AppPaths value;
 * OpenSettingsFile takes that value and returns the file object, which each test holds locally, so
 * nothing global needs closing. The fixture points XDG_CONFIG_HOME into a temporary folder and
 * sets XDG_DATA_DIRS with ScopedEnv members. Cases cover migration from the morv folder, seeding
 * from the file beside the program, creating the user's folder, and the fallback when that folder
 * cannot be made.
 */
#include "config/settings_location.h"

#include "config/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// A user whose configuration folder and program folder are both inside a temporary folder.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(bin); }

    std::string Exe(const std::string& name) const { return (bin / name).string(); }
    fs::path Home() const { return config; }

    TempDir dir;
    fs::path config = dir / "config";
    fs::path bin = dir / "bin";
    // Declared after config, so config is initialized before this member reads it.
    ScopedEnv xdgConfig{"XDG_CONFIG_HOME", config.string()};
    // The relative entry comes first to show that only absolute entries count, which makes
    // "/opt/share/" the shared folder.
    ScopedEnv xdgData{"XDG_DATA_DIRS", std::string("relative/ignored:/opt/share/:/usr/share")};
};

}  // namespace

TEST_F(SettingsFileTest, FixedPathsFollowTheExecutableAndTheUsersFolders)
{
    // The name is the executable's stem, and each folder ends in a slash.
    const AppPaths p = ComputeAppPaths(Exe("Orvessa"));
    EXPECT_EQ(p.AppName, "Orvessa");
    EXPECT_EQ(p.ExeFolder, bin.string() + "/");
    EXPECT_EQ(p.HomePath, config.string());
    EXPECT_EQ(p.SharedDocumentsFolder, "/opt/share/");
    EXPECT_EQ(p.AppDataFolder, config.string() + "/Orvessa/");
    EXPECT_EQ(p.LogFolder, config.string() + "/Orvessa/log/");
    EXPECT_EQ(p.IniPath, config.string() + "/Orvessa/Orvessa.ini");
    EXPECT_EQ(p.ExeIniPath, bin.string() + "/Orvessa.ini");

    // The ".exe" extension is dropped both from the name and from the ini beside the program.
    const AppPaths cli = ComputeAppPaths(Exe("orvessa-cli.exe"));
    EXPECT_EQ(cli.AppName, "orvessa-cli");
    EXPECT_EQ(cli.ExeIniPath, bin.string() + "/orvessa-cli.ini");

    // Without the XDG variables: the home folder's .config and the usual shared data folder.
    const ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    // These locals restore their variables at the end of the body, before the fixture's members
    // restore theirs.
    const ScopedEnv home("HOME", (dir / "home").string());
    const ScopedEnv noData("XDG_DATA_DIRS", std::nullopt);
    const AppPaths fallback = ComputeAppPaths(Exe("Orvessa"));
    EXPECT_EQ(fallback.HomePath, (dir / "home" / ".config").string());
    EXPECT_EQ(fallback.SharedDocumentsFolder, "/usr/local/share/");
}

TEST_F(SettingsFileTest, MigratesThePredecessorsSettings)
{
    struct Case {
        const char* name;
        std::string exe;
        bool newFilePresent;
        bool oldFolderHoldsMore;
        bool expectMoved;
        bool expectOldFolder;
    };
    // Columns: a file already at the new path, an extra file in morv, whether morv.ini should
    // move, and whether morv should remain. A name that differs only in letter case still
    // migrates; another name does not.
    const Case cases[] = {
        {"plain migration", "Orvessa", false, false, true, false},
        {"letter case of the executable", "orvessa", false, false, true, false},
        {"old folder not empty", "Orvessa", false, true, true, true},
        {"both files present", "Orvessa", true, false, false, true},
        {"another program name", "Orvessa2", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt each round so one case's files cannot affect the next.
        fs::remove_all(config);
        fs::create_directories(config / "morv");
        WriteFile(config / "morv" / "morv.ini", "[Options]\nShift=0.5\n");
        if (c.oldFolderHoldsMore)
            WriteFile(config / "morv" / "notes.txt", "keep");
        const fs::path appFolder = config / fs::path(c.exe).stem();
        const fs::path newFile = appFolder / (fs::path(c.exe).stem().string() + ".ini");
        if (c.newFilePresent) {
            fs::create_directories(appFolder);
            WriteFile(newFile, "[Options]\nShift=1\n");
        }

        // Paths are computed afresh for each executable name, and the returned file is held only
        // for this round.
        const auto file = OpenSettingsFile(ComputeAppPaths(Exe(c.exe)));

        // The file is the user's path in every case, even when nothing was moved and it does not
        // exist.
        EXPECT_EQ(file->FileName(), newFile.string());
        EXPECT_EQ(fs::exists(config / "morv"), c.expectOldFolder);
        EXPECT_EQ(fs::exists(config / "morv" / "morv.ini"), !c.expectMoved);
        if (c.expectMoved) {
            EXPECT_EQ(ReadFile(newFile), "[Options]\nShift=0.5\n");
        } else if (c.newFilePresent) {
            EXPECT_EQ(ReadFile(newFile), "[Options]\nShift=1\n");
        } else {
            EXPECT_FALSE(fs::exists(newFile));
        }
        if (c.oldFolderHoldsMore) {
            EXPECT_TRUE(fs::exists(config / "morv" / "notes.txt"));
        }
    }
}

TEST_F(SettingsFileTest, NewUserIsSeededFromTheFileBesideTheProgram)
{
    WriteFile(bin / "Orvessa.ini", "[Main]\nDataDir=/spectra\n");
    // The file beside the program seeds the new user's file, which is the one opened.
    const auto file = OpenSettingsFile(ComputeAppPaths(Exe("Orvessa")));
    const fs::path iniPath = config / "Orvessa" / "Orvessa.ini";
    ASSERT_EQ(file->FileName(), iniPath.string());
    EXPECT_EQ(file->ReadString("Main", "DataDir", ""), "/spectra");

    file->WriteString("Main", "DataDir", "/mine");
    // The write went to the user's copy; the file beside the program is unchanged.
    EXPECT_EQ(ReadFile(bin / "Orvessa.ini"), "[Main]\nDataDir=/spectra\n");

    // Later starts keep the user's file.
    WriteFile(bin / "Orvessa.ini", "[Main]\nDataDir=/changed\n");
    // A second open reads the user's file written above, not the changed file beside the program.
    EXPECT_EQ(OpenSettingsFile(ComputeAppPaths(Exe("Orvessa")))->ReadString("Main", "DataDir", ""), "/mine");
}

TEST_F(SettingsFileTest, WithoutAnyFileTheFirstWriteCreatesTheUsersFile)
{
    // The configuration folder itself does not exist yet on a fresh account.
    const auto file = OpenSettingsFile(ComputeAppPaths(Exe("Orvessa")));
    const fs::path iniPath = config / "Orvessa" / "Orvessa.ini";
    // Opening creates the program's folder but not the file.
    EXPECT_TRUE(fs::is_directory(config / "Orvessa"));
    EXPECT_EQ(file->ReadInteger("Options", "SpectrumDim", 8000), 8000);
    EXPECT_FALSE(fs::exists(iniPath));
    // The first write creates the file, holding only that key.
    file->WriteInteger("Options", "SpectrumDim", 4000);
    EXPECT_EQ(ReadFile(iniPath), "[Options]\nSpectrumDim=4000\n");
}

TEST_F(SettingsFileTest, FallsBackToTheFileBesideTheProgram)
{
    // A regular file blocks the configuration folder, so the file beside the program is opened
    // instead.
    WriteFile(dir / "blocker", "a file where the configuration folder should be");
    const ScopedEnv blocked("XDG_CONFIG_HOME", (dir / "blocker").string());
    EXPECT_EQ(OpenSettingsFile(ComputeAppPaths(Exe("Orvessa")))->FileName(), (bin / "Orvessa.ini").string());
}

}  // namespace orvessa
