/*
 * Checks that SetDataDir stores the folder of a file path, or an existing folder as it is, and
 * nothing for an empty or bare name, and that GetDataDir falls back to XDG_DOCUMENTS_DIR, then
 * HOME/Documents if it exists, then HOME.
 */
#include "config/data_folder.h"

#include "config/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

class DataFolder : public testing::Test {
protected:
    // Looks at the key itself, since GetDataDir returns a default when the key is absent.
    bool Stored() const { return ini.ValueExists("Main", "DataDir"); }

    TempDir dir;
    IniFile ini{(dir / "Orvessa.ini").string()};
};

}  // namespace

TEST_F(DataFolder, StoresTheFolderOfAFileOrTheFolderItself)
{
    const std::string data = (dir / "data").string();
    std::filesystem::create_directories(data);

    SetDataDir(&ini, "");
    EXPECT_FALSE(Stored());
    SetDataDir(&ini, "spectrum_spectrometer_1.txt");  // a name without folder has no folder to store
    EXPECT_FALSE(Stored());

    SetDataDir(&ini, data + "/run_spectrometer_1.txt");  // the file need not exist
    EXPECT_EQ(GetDataDir(&ini), data);
    SetDataDir(&ini, (dir / "other" / "x.csv").string());
    EXPECT_EQ(GetDataDir(&ini), (dir / "other").string());
    SetDataDir(&ini, data);  // an existing folder is stored as it is
    EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), data);
}

TEST_F(DataFolder, DefaultsToTheDocumentsFolder)
{
    const std::string home = (dir / "home").string();
    std::filesystem::create_directories(home);
    {
        ScopedEnv xdg("XDG_DOCUMENTS_DIR", (dir / "docs").string());
        EXPECT_EQ(GetDataDir(&ini), (dir / "docs").string());
    }
    // With the XDG variable unset, the fallback is HOME, and its Documents folder only once that
    // folder exists.
    ScopedEnv xdg("XDG_DOCUMENTS_DIR", std::nullopt);
    ScopedEnv h("HOME", home);
    EXPECT_EQ(GetDataDir(&ini), home);
    std::filesystem::create_directories(home + "/Documents");
    EXPECT_EQ(GetDataDir(&ini), home + "/Documents");
    EXPECT_FALSE(Stored());  // reading the default writes nothing
}

}  // namespace orvessa
