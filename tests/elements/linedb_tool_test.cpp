/*
 * Runs the built orvessa-linedb command on line tables written into a temporary folder, then reads
 * its output folder back through ElementTable and checks the ions, wavelengths, scaled values and
 * accuracy codes it wrote. RunTool sends the tool's standard output and error into a log file in
 * the same folder, and turns the shell's wait status into an exit code. Tests print that log when
 * the tool fails and search it for messages. The fixture skips every test when the tool is absent
 * from BinDir(), so each test body can assume the binary is there.
 */
#include "element_fixtures.h"
#include "elements/element_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace orvessa {

namespace {
// A path quoted for the shell.
std::string Quoted(const std::filesystem::path& p)
{
    // Starts with one single quote; append returns the string itself, so the closing quote goes
    // onto the same text, giving '/tmp/a b' for /tmp/a b.
    std::string text(1, '\'');
    text.append(p.string()).push_back('\'');
    return text;
}

// Runs orvessa-linedb on the given arguments; its output goes to `log` in the folder.
int RunTool(const TempDir& dir, const std::string& args)
{
    // Both streams go to the log, since 2>&1 follows the redirection, so the error messages the
    // tests look for end up in that file too.
    const std::string command =
        Quoted(BinDir() / "orvessa-linedb") + " " + args + " > " + Quoted(dir / "log") + " 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status: a normal exit yields the tool's own code (0, 1 or 2 in
    // these tests), while death by a signal gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The elements of the table, loaded from a folder of line files.
std::unique_ptr<ElementTable> LoadAll(const std::filesystem::path& folder)
{
    auto elements = std::make_unique<ElementTable>();
    // EXPECT rather than ASSERT lets every element try to load and names each one that fails; the
    // trailing slash makes the folder a path prefix for LoadFromFile.
    for (auto& e : elements->Items)
        EXPECT_TRUE(e->LoadFromFile(folder.string() + "/")) << e->Name;
    return elements;
}

class LineDbTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so a build without the tool reports skipped
        // tests rather than failures.
        if (!std::filesystem::exists(BinDir() / "orvessa-linedb"))
            GTEST_SKIP() << "orvessa-linedb is not built";
    }
    // A fresh temporary folder for each test; it holds the inputs, the log and the output folder.
    TempDir dir;
};
}  // namespace

TEST_F(LineDbTool, ReadsTheExportOfTheNistLinesForm)
{
    // As the form exports it: quoted cells, numbers as ="...", letter codes on intensities, the
    // header repeated, a line known only by its Ritz wavelength, a line without any wavelength; saved
    // again by an editor that put a byte-order mark in front.
    WriteFile(dir / "fe.txt",
              "\xEF\xBB\xBF"
              "element\tsp_num\tobs_wl_air(nm)\tunc_obs_wl\tritz_wl_air(nm)\tintens\tAki(s^-1)\tS(a.u.)\tAcc\tType\r\n"
              "\"Fe\"\t\"1\"\t=\"385.9911\"\t=\"0.0001\"\t=\"385.99123\"\t\"10000\"\t=\"9.70e+06\"\t=\"2.48e+00\"\t\"B+"
              "\"\t\"\"\r\n"
              "\"Fe\"\t\"1\"\t=\"371.9935\"\t=\"0.0001\"\t=\"371.99394\"\t\"8000bl\"\t=\"1.62e+07\"\t=\"4.53e+"
              "00\"\t\"AA'\"\t\"\"\r\n"
              "element\tsp_num\tobs_wl_air(nm)\tunc_obs_wl\tritz_wl_air(nm)\tintens\tAki(s^-1)\tS(a.u.)\tAcc\tType\r\n"
              "\"Fe\"\t\"1\"\t=\"\"\t=\"\"\t=\"381.58397\"\t\"(700)\"\t=\"\"\t=\"\"\t\"\"\t\"\"\r\n"
              "\"Fe\"\t\"1\"\t=\"\"\t=\"\"\t=\"\"\t\"90\"\t=\"\"\t=\"\"\t\"\"\t\"\"\r\n"
              "\"Fe\"\t\"2\"\t=\"259.9396\"\t=\"\"\t=\"\"\t\"1000\"\t=\"2.2e+08\"\t=\"\"\t\"E\"\t\"\"\r\n"
              "\"Fe\"\t\"3\"\t=\"302.0\"\t=\"\"\t=\"\"\t\"5\"\t=\"\"\t=\"\"\t\"\"\t\"\"\r\n");
    const auto out = dir / "elements";
    // One input file follows --out; the log is printed only when the exit code is not 0.
    ASSERT_EQ(RunTool(dir, "--out " + Quoted(out) + " " + Quoted(dir / "fe.txt")), 0) << ReadFile(dir / "log");

    const auto elements = LoadAll(out);
    const Element& fe = elements->ByNumber(26);
    // The rows name stages 1, 2 and 3, so there are three ions; the row without any wavelength
    // adds no line.
    ASSERT_EQ(fe.IonCount(), 3);
    EXPECT_TRUE(fe.Enabled());
    const Ion& one = fe.IonAt(0);
    EXPECT_EQ(one.Number, 1);
    // Stages 1 and 2 come back checked, stage 3 does not.
    EXPECT_TRUE(one.Checked);
    EXPECT_TRUE(fe.IonAt(1).Checked);
    EXPECT_FALSE(fe.IonAt(2).Checked);
    EXPECT_EQ(fe.IonAt(2).Number, 3);
    // Ascending wavelength, the Ritz wavelength where none was observed.
    EXPECT_EQ(one.WL, (FloatVector{371.9935f, 381.58397f, 385.9911f}));
    // The letters after 8000 and the brackets around 700 are dropped, leaving plain numbers.
    const double intensities[] = {8000, 700, 10000};
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(one.IntensityObserved[k] * one.ScaleInt, intensities[k], 1e-2);
    EXPECT_NEAR(one.Aki[0] * one.ScaleAki, 1.62e7, 10);
    // The Ritz-only line had no Aki, which is stored as 0.
    EXPECT_EQ(one.Aki[1], 0);
    EXPECT_NEAR(one.Strength[2] * one.ScaleStrength, 2.48, 1e-5);
    // In wavelength order, AA gives 1, the empty grade gives 3 and B+ gives 2, as in the grade
    // table of AccuracyGrades.
    EXPECT_EQ(one.Accuracy, (FloatVector{1, 3, 2}));
    EXPECT_EQ(fe.IonAt(1).Accuracy, (FloatVector{5}));
    // Stored intensities have unit length. With 8000, 700 and 10000 the scale is sqrt(1.6449e8),
    // about 12825.4, and the stored values are about 0.624, 0.055 and 0.780.
    EXPECT_NEAR(std::hypot(one.IntensityObserved[0], one.IntensityObserved[1], one.IntensityObserved[2]), 1, 1e-6);

    // Every element gets a file; one without lines holds no ion.
    EXPECT_TRUE(elements->ByNumber(1).Ions.empty());
    EXPECT_FALSE(elements->ByNumber(1).Enabled());
}

TEST_F(LineDbTool, AccuracyGrades)
{
    // Each grade with the code expected back: A grades give 1, down to E giving 5; the empty grade
    // and the unknown Q both give 3.
    const std::pair<const char*, float> grades[] = {{"AAA", 1}, {"AA", 1}, {"A+", 1}, {"A", 1}, {"A-", 1}, {"B+", 2},
                                                    {"B", 2},   {"B-", 2}, {"C+", 3}, {"C", 3}, {"C-", 3}, {"D+", 4},
                                                    {"D", 4},   {"D-", 4}, {"E", 5},  {"", 3},  {"Q", 3}};
    std::string table = "element\tsp_num\twl_air_nm\trel_int\taki\ts\tacc\n";
    float wl = 500;
    for (const auto& [grade, value] : grades)
        table += "Na\t1\t" + std::to_string(wl++) + "\t10\t1e7\t1\t" + grade + "\n";
    WriteFile(dir / "Na.tsv", table);
    const auto out = dir / "elements";
    // The input here is the folder itself, which holds Na.tsv.
    ASSERT_EQ(RunTool(dir, "--out " + Quoted(out) + " " + Quoted(dir.path())), 0) << ReadFile(dir / "log");
    // Only Q counts as unknown; the empty grade does not.
    EXPECT_NE(ReadFile(dir / "log").find("1 lines with an unknown accuracy grade"), std::string::npos);

    const auto elements = LoadAll(out);
    const Ion& ion = elements->ByNumber(11).IonAt(0);
    ASSERT_EQ(ion.Count(), static_cast<int>(std::size(grades)));
    for (size_t k = 0; k < std::size(grades); ++k)
        EXPECT_EQ(ion.Accuracy[k], grades[k].second) << "grade \"" << grades[k].first << "\"";
}

TEST_F(LineDbTool, RefusesAFileThatIsNoLineTable)
{
    WriteFile(dir / "notes.txt", "wavelength\tintensity\n400\t1\n");
    // A header that is not a line table gives exit code 1, and no output folder is made.
    EXPECT_EQ(RunTool(dir, "--out " + Quoted(dir / "out") + " " + Quoted(dir / "notes.txt")), 1);
    EXPECT_NE(ReadFile(dir / "log").find("Not a line table"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    EXPECT_EQ(RunTool(dir, Quoted(dir / "notes.txt")), 2);  // no output folder
}

}  // namespace orvessa
