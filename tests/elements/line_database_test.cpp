// The line files built from the shared NIST tables by the `linefiles` target.
#include "elements/line_database.h"
#include "config/ini_file.h"
#include "element_fixtures.h"
#include "elements/element_table.h"
#include "elements/periodic_table.h"
#include "elements/roman.h"
#include "pseudo_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvessa {

namespace {
// The built line files sit in an elements folder below BinDir(), and every LineDatabase test reads
// them.
std::filesystem::path BuiltLineFiles()
{
    return BinDir() / "elements";
}

class LineDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Iron.db stands for the whole set: without it every test of the fixture is skipped
        // instead of failing.
        if (!std::filesystem::exists(BuiltLineFiles() / "Iron.db"))
            GTEST_SKIP() << "no line files in " << BuiltLineFiles() << " (the shared line tables are missing)";
    }

    Settings settings;
    // Keeps the trailing slash, since the messages give a file's path as this string followed
    // directly by the file name.
    const std::string folder = BuiltLineFiles().string() + "/";
};

// The ion of a stage and the index of its line nearest to wl.
struct FoundLine {
    const Ion* ion = nullptr;
    size_t k = 0;
};

// Returns a null ion when the element has no ion of that stage. Otherwise k is the first line
// nearest to wl, because the strict < keeps earlier lines on ties.
FoundLine Nearest(const Element& e, int stage, double wl)
{
    FoundLine found;
    for (const auto& ion : e.Ions) {
        if (ion->Number != stage)
            continue;
        found.ion = ion.get();
        for (size_t k = 0; k < ion->WL.size(); ++k)
            if (std::abs(ion->WL[k] - wl) < std::abs(ion->WL[found.k] - wl))
                found.k = k;
    }
    return found;
}
}  // namespace

TEST_F(LineDatabase, WellKnownLinesArePresentAndStrong)
{
    ElementTable elements;
    const struct {
        int number;
        int stage;
        double wl;
        double relInt;  // as NIST gives it
        float accuracy;
    } lines[] = {{26, 1, 371.9935, 8000, 2}, {20, 2, 393.3663, 230, 3}, {11, 1, 588.995, 80000, 1}};
    for (const auto& l : lines) {
        Element& e = elements.ByNumber(l.number);
        ASSERT_TRUE(e.LoadFromFile(folder)) << e.Name;
        EXPECT_TRUE(e.Enabled());
        const FoundLine found = Nearest(e, l.stage, l.wl);
        ASSERT_NE(found.ion, nullptr) << e.Symbol() << " " << IntToRoman(l.stage);
        const Ion& ion = *found.ion;
        EXPECT_TRUE(ion.Checked);
        EXPECT_NEAR(ion.WL[found.k], l.wl, 0.005) << e.Symbol();
        // The stored intensity is normalised, so multiplying it back by ScaleInt must give the
        // tabulated relative intensity to one part in a million.
        EXPECT_NEAR(ion.IntensityObserved[found.k] * ion.ScaleInt, l.relInt, l.relInt * 1e-6) << e.Symbol();
        EXPECT_EQ(ion.Accuracy[found.k], l.accuracy) << e.Symbol();
        // Among the strongest lines of its ion.
        const float strongest = *std::max_element(ion.IntensityObserved.begin(), ion.IntensityObserved.end());
        // Half the ion's largest normalised intensity is the bar for a strong line.
        EXPECT_GE(ion.IntensityObserved[found.k], 0.5f * strongest) << e.Symbol();
        EXPECT_GT(ion.Aki[found.k], 0) << e.Symbol();
    }
}

TEST_F(LineDatabase, IonsInStageOrderWithTheHigherStagesUnchecked)
{
    ElementTable elements;
    for (auto& e : elements.Items) {
        ASSERT_TRUE(e->LoadFromFile(folder)) << e->Name;
        EXPECT_EQ(e->Enabled(), e->IonCount() > 0) << e->Name;
        for (int i = 0; i < e->IonCount(); ++i) {
            const Ion& ion = e->IonAt(i);
            EXPECT_EQ(ion.Checked, ion.Number <= 2) << e->Name;
            if (i > 0) {
                EXPECT_GT(ion.Number, e->IonAt(i - 1).Number) << e->Name;
            }
            EXPECT_TRUE(std::is_sorted(ion.WL.begin(), ion.WL.end())) << e->Name;
        }
    }
    EXPECT_EQ(elements.ByNumber(26).IonCount(), 5);  // Fe I to V
    EXPECT_TRUE(elements.ByNumber(103).Ions.empty());
}

TEST_F(LineDatabase, RebuildGivesTheBitsOfThePlainDrawing)
{
    ElementTable elements;
    for (auto& e : elements.Items)
        e->LoadFromFile(folder);
    // The mask marks 9 pixels in every 45, since j / 9 groups pixels by nines and every fifth
    // group is true: pixels 0 to 8, 45 to 53, and so on.
    BoolVector mask(static_cast<size_t>(settings.SpectrumDim));
    for (size_t j = 0; j < mask.size(); ++j)
        mask[j] = (j / 9) % 5 == 0;
    // The spectra are drawn once without a mask and once with it, so both drawing paths are
    // compared.
    for (const BoolVector* m : std::initializer_list<const BoolVector*>{nullptr, &mask}) {
        elements.CreatePseudoSpectra(settings, m);
        for (auto& e : elements.Items) {
            for (const auto& ion : e->Ions) {
                Vector expected;
                ReferencePseudo(*ion, settings, m, expected);
                const Vector drawn = ion->Pseudo().Dense();
                ASSERT_EQ(drawn.size(), expected.size());
                // memcmp is used in place of a tolerance: the dense spectrum must match
                // ReferencePseudo bit for bit, signed zeros included.
                ASSERT_EQ(0, std::memcmp(drawn.data(), expected.data(), expected.size() * sizeof(double)))
                    << e->Symbol() << " " << IntToRoman(ion->Number) << (m ? " masked" : "");
            }
        }
    }
}

namespace {
// The start-up of the element database on a folder of line files, with a settings file.
struct StartUp {
    explicit StartUp(const std::filesystem::path& folder) : folder(folder.string() + "/")
    {
        layout = std::make_unique<PeriodicTable>(elements);
    }
    bool Run(const IniFile* states)
    {
        // The callback counts the ions present when it runs and how often it runs, so the tests
        // can tell that it runs once and before any line file is read.
        return StartElementDatabase(elements, *layout, folder, states, LineMeasure::Intensity, messages.Sink(), [this] {
            ionsAtStep3 = 0;
            for (const auto& e : elements.Items)
                ionsAtStep3 += e->IonCount();
            ++step3Runs;
        });
    }
    std::string folder;
    MessageCollector messages;
    ElementTable elements;
    std::unique_ptr<PeriodicTable> layout;
    // -1 stays only if the callback never ran.
    int ionsAtStep3 = -1;
    int step3Runs = 0;
};
}  // namespace

TEST_F(LineDatabase, StartUpLoadsEveryElementAndTheIndexGivesTheGridRange)
{
    TempDir dir;
    // The settings disable iron as a whole and set sodium's Ion0 to 0, which leaves its first ion
    // unchecked, as checked below.
    WriteFile(dir / "s.ini", "[Iron]\nEnabled=0\n[Sodium]\nIon0=0\n");
    IniFile ini((dir / "s.ini").string());

    StartUp s(BuiltLineFiles());
    ASSERT_TRUE(s.Run(&ini));
    EXPECT_TRUE(s.messages.messages.empty());
    EXPECT_EQ(s.step3Runs, 1);
    EXPECT_EQ(s.ionsAtStep3, 0);  // before any line file

    EXPECT_EQ(s.elements.Count(), 103);
    int enabled = 0;
    for (const auto& e : s.elements.Items) {
        if (e->Name != "Iron") {
            // Iron is left out: it has lines, but the settings disabled it.
            EXPECT_EQ(e->Enabled(), e->IonCount() > 0) << e->Name;
        }
        enabled += e->Enabled();
    }
    EXPECT_EQ(enabled, 95);  // 96 elements have lines; the settings disable iron
    EXPECT_FALSE(s.elements.ByNumber(26).Enabled());
    EXPECT_FALSE(s.elements.ByNumber(11).IonAt(0).Checked);

    // The grid range spans the index, rounded to 4 decimals.
    const LineIndex& index = s.elements.Index;
    ASSERT_GE(index.Count(), 2);
    const auto range = IndexRange(index);
    ASSERT_TRUE(range.has_value());
    // IndexRange rounds the first and last index wavelengths to four decimals; for example,
    // 180.00123 becomes 180.0012.
    EXPECT_EQ(range->Min, std::round(index[0].WL * 1e4) / 1e4);
    EXPECT_EQ(range->Max, std::round(index[index.Count() - 1].WL * 1e4) / 1e4);
    EXPECT_NEAR(range->Min, 180, 1);
    EXPECT_NEAR(range->Max, 1000, 1);
}

// The message names the file and what is wrong with it; a pipe or a link to a device in place of
// a line file is refused at once instead of blocking or being read for ever.
TEST_F(LineDatabase, StartUpStopsAtTheFirstMissingOrDamagedLineFile)
{
    struct Damage {
        const char* name;
        std::function<void(const std::filesystem::path&)> apply;
        std::string message;  // after "NO DATABASE FOUND: " and the file's path
    };
    // Carbon is the sixth element of the layout walk (H, He, Li, Be, B, C, ...).
    const std::vector<Damage> damages = {
        {"missing", [](const auto& f) { std::filesystem::remove(f); }, " is missing"},
        {"cut short", [](const auto& f) { WriteFile(f, ReadFile(f).substr(0, 100)); },
         " is damaged: cut short or damaged in ion record 1 of "},
        {"pipe",
         [](const auto& f) {
             std::filesystem::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "\" is a pipe, not a file"},
        {"wavelengths that are not numbers",
         [](const auto& f) {
             ElementTable table;
             Element& carbon = *table.BySymbol("C");
             ASSERT_TRUE(carbon.LoadFromFile(f.parent_path().string() + "/"));
             for (auto& w : carbon.Ions[0]->WL)
                 w = std::nanf("");
             carbon.SaveToFile(f.parent_path().string() + "/");
         },
         " is damaged: ion record 1, line 1: a wavelength of nan nm"},
        {"a file of no ions (8 bytes)", [](const auto& f) { WriteFile(f, std::string("\1\0\0\0\0\0\0\0", 8)); },
         " is damaged: it holds 0 ions, 0 lines, 8 bytes where contents.txt lists "},
        {"lines out of order",
         [](const auto& f) {
             ElementTable table;
             Element& carbon = *table.BySymbol("C");
             ASSERT_TRUE(carbon.LoadFromFile(f.parent_path().string() + "/"));
             std::swap(carbon.Ions[0]->WL[0], carbon.Ions[0]->WL[1]);
             carbon.SaveToFile(f.parent_path().string() + "/");
         },
         " is damaged: ion record 1, line 2: the wavelengths are not in ascending order"},
        {"link to /dev/zero",
         [](const auto& f) {
             std::filesystem::remove(f);
             // A link to an endless device stands where the file was, and reading it would never
             // reach an end.
             std::filesystem::create_symlink("/dev/zero", f);
         },
         "\" is a device, not a file"},
    };
    for (const Damage& damage : damages) {
        TempDir folder;
        // Each damage works on a fresh copy of every built file, so one case cannot carry over
        // into the next.
        for (const auto& entry : std::filesystem::directory_iterator(BuiltLineFiles()))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename().string());
        const std::filesystem::path carbon = folder / "Carbon.db";
        damage.apply(carbon);

        TempDir dir;
        // Boron is disabled here, but loading stops at carbon before the settings are applied, so
        // boron is expected to stay enabled.
        WriteFile(dir / "s.ini", "[Boron]\nEnabled=0\n");
        IniFile ini((dir / "s.ini").string());
        StartUp s(folder.path());
        EXPECT_FALSE(s.Run(&ini)) << damage.name;
        ASSERT_EQ(s.messages.messages.size(), 1u) << damage.name;
        const std::string& m = s.messages.messages[0];
        EXPECT_TRUE(m.starts_with("NO DATABASE FOUND: ")) << m;
        EXPECT_NE(m.find(s.folder + "Carbon.db" + damage.message), std::string::npos) << m;
        EXPECT_TRUE(s.elements.ByNumber(5).Enabled()) << damage.name;  // loaded, but no settings read
        // Carbon and the elements after it in the walk, nitrogen and iron among them, stay empty,
        // and no index is built.
        EXPECT_TRUE(s.elements.ByNumber(6).Ions.empty()) << damage.name;
        EXPECT_TRUE(s.elements.ByNumber(7).Ions.empty()) << damage.name;
        EXPECT_TRUE(s.elements.ByNumber(26).Ions.empty()) << damage.name;
        EXPECT_TRUE(s.elements.Index.Empty()) << damage.name;
        EXPECT_FALSE(IndexRange(s.elements.Index).has_value()) << damage.name;
    }
}

TEST_F(LineDatabase, FolderWithoutLineFilesIsNoDatabase)
{
    TempDir folder;
    WriteFile(folder / "README", "no line files here\n");
    // A folder that holds no line files and a folder that does not exist both give the same single
    // message.
    for (const std::filesystem::path& path : {folder.path(), folder / "absent"}) {
        StartUp s(path);
        EXPECT_FALSE(s.Run(nullptr));
        EXPECT_EQ(s.messages.messages, std::vector<std::string>{"NO DATABASE FOUND: no line files in " + s.folder});
        // 0 rather than -1 shows that the callback still ran, with nothing loaded, before the
        // failure was found.
        EXPECT_EQ(s.ionsAtStep3, 0);
    }
}

}  // namespace orvessa

namespace orvessa {

namespace {

// LineFileFolderFor takes bin/elements when it exists. Otherwise it takes share/orvessa/elements
// under bin's parent when that exists, and falls back to bin/elements when neither does.
TEST(LineFileFolder, BesideTheProgramElseInTheInstalledShareFolder)
{
    TempDir dir;
    const std::filesystem::path bin = dir.path() / "usr" / "bin";
    std::filesystem::create_directories(bin);
    // Neither exists: the folder beside the program, which messages then name.
    EXPECT_EQ(LineFileFolderFor(bin.string()), (bin / "elements").string() + "/");
    std::filesystem::create_directories(dir.path() / "usr" / "share" / "orvessa" / "elements");
    EXPECT_EQ(LineFileFolderFor(bin.string()), (dir.path() / "usr" / "share" / "orvessa" / "elements").string() + "/");
    // A build tree or an unpacked copy keeps its own line files beside the programs.
    std::filesystem::create_directories(bin / "elements");
    EXPECT_EQ(LineFileFolderFor(bin.string()), (bin / "elements").string() + "/");
}

}  // namespace

}  // namespace orvessa
