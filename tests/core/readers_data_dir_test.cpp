/*
 * Checks where the data folder is stored and where it defaults to. SetDataDir writes the folder of
 * a given file, or a folder as it is, to the DataDir key of the Main section. GetDataDir falls
 * back on the documents folder found through the environment. The fixture installs an INI settings
 * file in a temporary folder for each test and removes it afterwards, and EnvGuard swaps
 * environment variables for the length of a scope.
 */
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "readers/spectrum_files.h"
#include "support/test_support.h"
#include "config/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets or removes an environment variable for one test and restores it.
class EnvGuard {
public:
    // Saves the current value only if the variable exists; an unset variable leaves saved_ empty,
    // so the destructor unsets it again.
    EnvGuard(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        Set(value);
    }
    ~EnvGuard() { Set(saved_); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // An empty value unsets the variable; otherwise the variable is set, overwriting any value it
    // had.
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // The pointer is kept, not the text, so the name must outlive the guard, as the string
    // literals used here do.
    const char* name_;
    std::optional<std::string> saved_;
};

class ReadersDataDir : public testing::Test {
protected:
    // The settings file lives in the temporary folder, so each test starts without stored keys.
    ReadersDataDir() { SetSettingsFile(std::make_unique<IniFile>((dir / "Orvessa.ini").string())); }
    // Clears the global settings file before the member folder is removed.
    ~ReadersDataDir() override { SetSettingsFile(nullptr); }

    // True when the DataDir key exists in the Main section.
    bool Stored() const { return SettingsFile()->ValueExists("Main", "DataDir"); }

    TempDir dir;
};

}  // namespace

TEST_F(ReadersDataDir, StoresTheFolderOfAFileOrTheFolderItself)
{
    const std::string data = (dir / "data").string();
    std::filesystem::create_directories(data);

    // Neither an empty name nor a bare file name stores anything.
    SetDataDir(SettingsFile(), "");
    EXPECT_FALSE(Stored());
    SetDataDir(SettingsFile(), "spectrum_spectrometer_1.txt");  // a name without folder has no folder to store
    EXPECT_FALSE(Stored());

    SetDataDir(SettingsFile(), data + "/run_spectrometer_1.txt");  // the file need not exist
    EXPECT_EQ(GetDataDir(SettingsFile()), data);
    SetDataDir(SettingsFile(), (dir / "other" / "x.csv").string());
    EXPECT_EQ(GetDataDir(SettingsFile()), (dir / "other").string());
    SetDataDir(SettingsFile(), data);  // an existing folder is stored as it is
    EXPECT_EQ(SettingsFile()->ReadString("Main", "DataDir", ""), data);
}

TEST_F(ReadersDataDir, DefaultsToTheDocumentsFolder)
{
    const std::string home = (dir / "home").string();
    std::filesystem::create_directories(home);
    {
        EnvGuard xdg("XDG_DOCUMENTS_DIR", (dir / "docs").string());
        // The XDG value is returned even though that folder was never created.
        EXPECT_EQ(GetDataDir(SettingsFile()), (dir / "docs").string());
    }
    EnvGuard xdg("XDG_DOCUMENTS_DIR", std::nullopt);
    EnvGuard h("HOME", home);
    // Without XDG_DOCUMENTS_DIR, HOME is used until HOME/Documents exists, and from then on that
    // folder is used.
    EXPECT_EQ(GetDataDir(SettingsFile()), home);
    std::filesystem::create_directories(home + "/Documents");
    EXPECT_EQ(GetDataDir(SettingsFile()), home + "/Documents");
    EXPECT_FALSE(Stored());  // reading the default writes nothing
}
