#include "config/ini_file.h"
#include "base/errors.h"
#include "base/number_format.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace orvessa {

namespace {

// Each test starts with a decimal point and leaves the user format as it found it.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { UserNumberFormat() = kInvariantFormat; }
    void TearDown() override { UserNumberFormat() = saved_; }

    TempDir dir;
    std::filesystem::path path = dir / "Orvessa.ini";

private:
    NumberFormat saved_ = UserNumberFormat();
};

}  // namespace

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefaultAndCreatesNothing)
{
    const IniFile ini(path.string());
    EXPECT_EQ(ini.ReadString("Main", "DataDir", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("Main", "Tolerance", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Main", "ShowSum", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Shift", 0.25), 0.25);
    EXPECT_TRUE(ini.ReadSectionValues("Standard").empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    WriteFile(path, "[Main]\nDataDir=/data\n");
    EXPECT_EQ(ini.ReadString("Spectra", "DataDir", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Main", "Color1", "dflt"), "dflt");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToLetterCase)
{
    WriteFile(path, "; comment\r\n[OPTIONS]\r\n  ShiFT = 0.5 \r\n[main]\r\nDATADIR=/x y\r\n");
    IniFile ini(path.string());
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Shift", 0), 0.5);
    EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), "/x y");
    EXPECT_TRUE(ini.SectionExists("MAIN"));
    EXPECT_TRUE(ini.ValueExists("options", "shift"));

    // The write replaces the existing key in place; everything else stays, line ends included.
    ini.WriteFloat("options", "SHIFT", 1.25);
    EXPECT_EQ(ReadFile(path), "; comment\r\n[OPTIONS]\r\nSHIFT=1.25\r\n[main]\r\nDATADIR=/x y\r\n");
}

TEST_F(IniFileTest, WritesGoToDiskAtOnceAndKeepTheOtherLines)
{
    WriteFile(path, "# kept\n[Main]\nDataDir=/a\n\n[Spectra]\nColor1=255\n");
    IniFile writer(path.string());
    const IniFile reader(path.string());
    writer.WriteString("Main", "ShowSum", "1");
    writer.WriteInteger("Spectra", "Color2", -5);
    writer.WriteBool("Decomposition", "Flag", false);
    EXPECT_EQ(ReadFile(path),
              "# kept\n[Main]\nDataDir=/a\nShowSum=1\n\n[Spectra]\nColor1=255\nColor2=-5\n\n"
              "[Decomposition]\nFlag=0\n");
    EXPECT_EQ(reader.ReadInteger("Spectra", "Color2", 0), -5);  // no cache in the other object

    // An external change is seen by the next read.
    WriteFile(path, "[Main]\nDataDir=/b\n");
    EXPECT_EQ(reader.ReadString("Main", "DataDir", ""), "/b");

    // No temporary file is left beside the settings file.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, LongValuesComeBackCutToTheReadBuffer)
{
    IniFile ini(path.string());
    const std::string fits(2047, 'a');
    ini.WriteString("S", "fits", fits);
    EXPECT_EQ(ini.ReadString("S", "fits", ""), fits);

    ini.WriteString("S", "long", std::string(3000, 'b'));
    EXPECT_EQ(ini.ReadString("S", "long", ""), std::string(2047, 'b'));
    EXPECT_EQ(ini.ReadSectionValues("S")[1].second, std::string(2047, 'b'));

    // A two-byte character across the limit is dropped whole, not split.
    ini.WriteString("S", "utf8", std::string(2046, 'c') + "\xC3\xA9" + "d");
    EXPECT_EQ(ini.ReadString("S", "utf8", ""), std::string(2046, 'c'));
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    WriteFile(path,
              "[S]\nhex=0x1F\nHEX=1\nupper=0XfF\nneg=-12\nbad=12abc\nfloat=1.5\nempty=\n"
              "t=1\nf=0\nbig=-3\nword=true\n");
    const IniFile ini(path.string());
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);  // the first of two equal keys counts
    EXPECT_EQ(ini.ReadInteger("S", "upper", 0), 255);
    EXPECT_EQ(ini.ReadInteger("S", "neg", 0), -12);
    for (const char* key : {"bad", "float", "empty"})
        EXPECT_EQ(ini.ReadInteger("S", key, 99), 99) << key;
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_TRUE(ini.ReadBool("S", "big", false));
    EXPECT_TRUE(ini.ReadBool("S", "hex", false));
    EXPECT_TRUE(ini.ReadBool("S", "word", true));  // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
}

TEST_F(IniFileTest, FloatsAreWrittenWithTheDecimalPointWhateverTheUsersSeparator)
{
    IniFile ini(path.string());
    UserNumberFormat() = NumberFormat{',', '.'};
    ini.WriteFloat("Options", "LineSigma", 0.075);
    ini.WriteFloat("Options", "Third", 1.0 / 3.0);
    ini.WriteFloat("Options", "Tiny", 1.5e-7);
    EXPECT_EQ(ini.ReadString("Options", "LineSigma", ""), "0.075");
    EXPECT_EQ(ini.ReadString("Options", "Third", ""), "0.333333333333333");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "LineSigma", 0), 0.075);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Tiny", 0), 1.5e-7);

    // A file written under a decimal comma by an earlier version still reads there; elsewhere the
    // comma is not a number.
    ini.WriteString("Options", "Comma", "0,25");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Comma", -1), 0.25);
    UserNumberFormat() = kInvariantFormat;
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Comma", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "LineSigma", -1), 0.075);
    ini.WriteString("Options", "Junk", "1.2.3");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Junk", -1), -1);
}

TEST_F(IniFileTest, EraseSectionAndSectionValuesInFileOrder)
{
    WriteFile(path,
              "[Standard]\n2=c.asc\n0=a.asc\n; note\n1=b=x.asc\n0=dup\n[Main]\nDataDir=/d\n"
              "[standard]\n9=later\n");
    IniFile ini(path.string());
    const std::vector<std::pair<std::string, std::string>> expected{{"2", "c.asc"}, {"0", "a.asc"}, {"1", "b=x.asc"}};
    EXPECT_EQ(ini.ReadSectionValues("STANDARD"), expected);

    ini.EraseSection("Standard");
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/d\n");
    ini.EraseSection("Nothing");  // no such section: the file stays as it is
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/d\n");
}

TEST_F(IniFileTest, RefusedWritesNameTheFile)
{
    IniFile missingFolder((dir / "no-such-folder" / "x.ini").string());
    try {
        missingFolder.WriteString("Main", "DataDir", "/d");
        FAIL() << "the write into a missing folder succeeded";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder/x.ini"), std::string::npos) << e.what();
    }

    IniFile ini(path.string());
    ini.WriteString("Main", "DataDir", "/d");
    EXPECT_THROW(ini.WriteString("Main", "DataDir", "/e\n[Options]\nSpectrumDim=1"), FileError);
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/d\n");

    if (::geteuid() != 0) {  // root writes anywhere
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(ini.WriteString("Main", "DataDir", "/f"), FileError);
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), "/d");
    }
}

TEST_F(IniFileTest, ABatchHoldsTheWritesBackAndStoresThemOnce)
{
    IniFile ini(path.string());
    ini.WriteString("Main", "DataDir", "/d");
    {
        IniBatch batch(&ini);
        ini.WriteBool("Iron", "Enabled", true);
        ini.BeginBatch();  // nested: only the outermost end stores
        ini.WriteInteger("Iron", "Color", 255);
        ini.EndBatch();
        ini.EraseSection("Main");
        EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/d\n");    // nothing on disk yet
        EXPECT_EQ(ini.ReadInteger("Iron", "Color", 0), 255);  // but the reads see it
        EXPECT_FALSE(ini.SectionExists("Main"));
        batch.Finish();
        EXPECT_EQ(ReadFile(path), "[Iron]\nEnabled=1\nColor=255\n");
    }
    ini.WriteBool("Iron", "Enabled", false);  // write-through again
    EXPECT_EQ(ReadFile(path), "[Iron]\nEnabled=0\nColor=255\n");

    // A batch into a folder that does not exist reports the failed store when it ends.
    IniFile missingFolder((dir / "no-such-folder" / "x.ini").string());
    IniBatch refused(&missingFolder);
    missingFolder.WriteString("Main", "DataDir", "/d");
    EXPECT_THROW(refused.Finish(), FileError);
    EXPECT_EQ(missingFolder.ReadString("Main", "DataDir", "none"), "none");
}

// A settings file that exists but cannot be read must not be taken for an empty one: the next
// write would replace it by a file holding that one key. The fixtures are ones the system refuses
// to read even for root.
TEST_F(IniFileTest, FileThatCannotBeReadIsNeverReplaced)
{
    struct Fixture {
        const char* name;
        std::function<void()> make;
        std::string why;
    };
    const std::string quoted = "\"" + path.string() + "\"";
    const std::vector<Fixture> fixtures = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, quoted + " is a pipe, not a file"},
        {"folder", [&] { std::filesystem::create_directory(path); }, quoted + " is a folder, not a file"},
        {"link to itself", [&] { std::filesystem::create_symlink(path.filename(), path); },
         "Cannot read settings file " + quoted + ". Too many levels of symbolic links"},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(path);
        f.make();
        const auto before = std::filesystem::symlink_status(path).type();
        IniFile ini(path.string());
        EXPECT_EQ(ini.ReadString("Main", "DataDir", "default"), "default");
        EXPECT_EQ(ini.ReadFailure(), f.why);
        try {
            ini.WriteString("Main", "DataDir", "/d");
            ADD_FAILURE() << "the write went ahead";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write settings file " + quoted + ": it cannot be read (" + f.why +
                                                 "), and replacing it would lose every setting it holds");
        }
        EXPECT_THROW(ini.WriteInteger("Main", "Tolerance", 1), FileError);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    }
    std::filesystem::remove_all(path);
    if (::geteuid() != 0) {  // root reads a file of mode 0200 all the same
        WriteFile(path, "[Main]\nDataDir=/kept\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_write);
        IniFile ini(path.string());
        EXPECT_THROW(ini.WriteString("Main", "Tolerance", "1"), FileError);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/kept\n");
    }
}

// A file without write permission says it is not to be changed; the rename of a new copy over it
// would go through all the same, so the permission bits are checked first (for root too).
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced)
{
    WriteFile(path, "[Main]\nDataDir=/kept\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    IniFile ini(path.string());
    try {
        ini.WriteString("Main", "DataDir", "/new");
        ADD_FAILURE() << "the write went ahead";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write settings file \"" + path.string() + "\": the file is read-only");
    }
    EXPECT_THROW(ini.EraseSection("Main"), FileError);
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/kept\n");
    EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), "/kept");

    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ini.WriteString("Main", "DataDir", "/new");
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/new\n");
}

// The parsed file is kept between reads, yet every read sees what another program wrote.
TEST_F(IniFileTest, ReadsFollowChangesMadeByOthers)
{
    IniFile ini(path.string());
    ini.WriteString("Main", "DataDir", "/d");
    EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), "/d");
    WriteFile(path, "[Main]\nDataDir=/other\nTolerance=2\n");
    EXPECT_EQ(ini.ReadString("Main", "DataDir", ""), "/other");
    ini.WriteString("Main", "Tolerance", "3");
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/other\nTolerance=3\n");
    std::filesystem::remove(path);
    EXPECT_EQ(ini.ReadString("Main", "DataDir", "gone"), "gone");
    EXPECT_EQ(ini.ReadFailure(), "");
}

}  // namespace orvessa
