/*
 * Tests the global settings-file functions. ComputeFixedPaths derives the program name and folders
 * from the executable path and the XDG variables, and OpenSettings picks, migrates or seeds the
 * user's settings file and makes it the one SettingsFile returns. Through ScopedEnv members, the
 * fixture points XDG_CONFIG_HOME into a temporary folder and sets XDG_DATA_DIRS; each member
 * restores its variable when destroyed. TearDown closes the global file so the next test starts
 * without one.
 */
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    // The old value is read before Set changes it, so the destructor can restore it, or unset the
    // variable if it had none.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value)
    {
        // An overwrite flag of 1 replaces an existing value; nullopt removes the variable.
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A user whose configuration folder and program folder are both inside a temporary folder.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(bin); }
    void TearDown() override { CloseSettings(); }

    std::string Exe(const std::string& name) const { return (bin / name).string(); }
    fs::path Home() const { return config; }

    TempDir dir;
    fs::path config = dir / "config";
    fs::path bin = dir / "bin";
    // Members initialize in declaration order, so config is built before this member reads it.
    ScopedEnv xdgConfig{"XDG_CONFIG_HOME", config.string()};
    ScopedEnv xdgData{"XDG_DATA_DIRS", std::string("relative/ignored:/opt/share/:/usr/share")};
};

}  // namespace

TEST_F(SettingsFileTest, FixedPathsFollowTheExecutableAndTheUsersFolders)
{
    // The name is the executable's stem, and the folders end in a slash. SharedDocumentsFolder is
    // the first absolute entry of XDG_DATA_DIRS; the relative first entry is skipped.
    ComputeFixedPaths(Exe("Orvessa"));
    EXPECT_EQ(AppName, "Orvessa");
    EXPECT_EQ(ExeFolder, bin.string() + "/");
    EXPECT_EQ(HomePath, config.string());
    EXPECT_EQ(SharedDocumentsFolder, "/opt/share/");
    EXPECT_EQ(AppDataFolder, config.string() + "/Orvessa/");
    EXPECT_EQ(LogFolder, config.string() + "/Orvessa/log/");
    EXPECT_EQ(IniPath, config.string() + "/Orvessa/Orvessa.ini");
    EXPECT_EQ(ExeIniPath, bin.string() + "/Orvessa.ini");

    // The ".exe" extension is dropped both from the name and from the ini beside the program.
    ComputeFixedPaths(Exe("orvessa-cli.exe"));
    EXPECT_EQ(AppName, "orvessa-cli");
    EXPECT_EQ(ExeIniPath, bin.string() + "/orvessa-cli.ini");

    // Without the XDG variables: the home folder's .config and the usual shared data folder.
    const ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    // These locals are destroyed at the end of the body, before the fixture, so the fixture's
    // values come back first and the original environment last.
    const ScopedEnv home("HOME", (dir / "home").string());
    const ScopedEnv noData("XDG_DATA_DIRS", std::nullopt);
    ComputeFixedPaths(Exe("Orvessa"));
    EXPECT_EQ(HomePath, (dir / "home" / ".config").string());
    EXPECT_EQ(SharedDocumentsFolder, "/usr/local/share/");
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
    // The old folder morv holds morv.ini. It is moved when the executable's name matches
    // regardless of letter case and no new file exists. The old folder is removed only when the
    // move leaves it empty.
    const Case cases[] = {
        {"plain migration", "Orvessa", false, false, true, false},
        {"letter case of the executable", "orvessa", false, false, true, false},
        {"old folder not empty", "Orvessa", false, true, true, true},
        {"both files present", "Orvessa", true, false, false, true},
        {"another program name", "Orvessa2", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration folder is rebuilt each round so one case's files cannot affect the
        // next.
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

        OpenSettings(Exe(c.exe));

        // The open file is the user's path in every case, even when nothing was moved and that
        // file does not exist.
        EXPECT_EQ(SettingsFile()->FileName(), newFile.string());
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
        CloseSettings();
    }
}

TEST_F(SettingsFileTest, NewUserIsSeededFromTheFileBesideTheProgram)
{
    // For a new user, the ini beside the program seeds the user's file. Its content is read
    // through the user's path, and writes go to the user's copy only.
    WriteFile(bin / "Orvessa.ini", "[Main]\nDataDir=/spectra\n");
    OpenSettings(Exe("Orvessa"));
    const fs::path iniPath = config / "Orvessa" / "Orvessa.ini";
    ASSERT_EQ(SettingsFile()->FileName(), iniPath.string());
    EXPECT_EQ(SettingsFile()->ReadString("Main", "DataDir", ""), "/spectra");

    SettingsFile()->WriteString("Main", "DataDir", "/mine");
    EXPECT_EQ(ReadFile(bin / "Orvessa.ini"), "[Main]\nDataDir=/spectra\n");
    CloseSettings();
    // After CloseSettings there is no global file.
    EXPECT_EQ(SettingsFile(), nullptr);

    // Later starts keep the user's file.
    WriteFile(bin / "Orvessa.ini", "[Main]\nDataDir=/changed\n");
    // The user's file now exists, so the changed file beside the program is not read.
    OpenSettings(Exe("Orvessa"));
    EXPECT_EQ(SettingsFile()->ReadString("Main", "DataDir", ""), "/mine");
}

TEST_F(SettingsFileTest, WithoutAnyFileTheFirstWriteCreatesTheUsersFile)
{
    // The configuration folder itself does not exist yet on a fresh account.
    OpenSettings(Exe("Orvessa"));
    const fs::path iniPath = config / "Orvessa" / "Orvessa.ini";
    // Opening creates the program's folder but not the file.
    EXPECT_TRUE(fs::is_directory(config / "Orvessa"));
    // A missing key returns the default handed in, and the first write creates the file holding
    // only that key.
    EXPECT_EQ(SettingsFile()->ReadInteger("Options", "SpectrumDim", 8000), 8000);
    EXPECT_FALSE(fs::exists(iniPath));
    SettingsFile()->WriteInteger("Options", "SpectrumDim", 4000);
    EXPECT_EQ(ReadFile(iniPath), "[Options]\nSpectrumDim=4000\n");
}

TEST_F(SettingsFileTest, FallsBackToTheFileBesideTheProgram)
{
    // A regular file stands where the configuration folder would be, so the folder cannot be
    // created and OpenSettings uses the ini beside the program instead.
    WriteFile(dir / "blocker", "a file where the configuration folder should be");
    const ScopedEnv blocked("XDG_CONFIG_HOME", (dir / "blocker").string());
    OpenSettings(Exe("Orvessa"));
    EXPECT_EQ(SettingsFile()->FileName(), (bin / "Orvessa.ini").string());

    // SetSettingsFile replaces whatever file is open with the one given.
    SetSettingsFile(std::make_unique<IniFile>((dir / "other.ini").string()));
    EXPECT_EQ(SettingsFile()->FileName(), (dir / "other.ini").string());
}
