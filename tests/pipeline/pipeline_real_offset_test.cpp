// The wavelength offset of a real measurement is the one under which its strong lines (here the
// air's oxygen and nitrogen) sit, whatever file format it comes in and whichever elements are
// looked for: an echelle spectrum of a boron sample in air, as a SIF file and as its ASC export.
// A spectrometer pair whose red spectrometer errs by another amount than the blue one is aligned.
#include "pipeline/file_analyser.h"
#include "pipeline_fixture.h"

#include <fstream>
#include <set>
#include <sstream>

namespace orvessa {

namespace {

TEST(RealOffset, OneMeasurementGivesOneOffsetInEveryFormatAndElementChoice)
{
    const std::filesystem::path testdata = SharedDir() / "testdata";
    const std::string files[] = {(testdata / "sif" / "sifparser_echelle_boron_0.05_1us_750ns_5.sif").string(),
                                 (testdata / "asc" / "sifparser_echelle_boron_0.asc").string()};
    if (!std::filesystem::exists(files[0]) || !std::filesystem::exists(files[1]))
        GTEST_SKIP() << "the shared test data is not there";
    const std::optional<std::vector<std::string>> choices[] = {
        std::nullopt, std::vector<std::string>{"B", "O", "N", "H", "Ar", "C", "Na", "Ca", "K", "Fe", "Si", "Al"}};
    std::vector<double> offsets;
    for (const auto& elements : choices) {
        AnalysisOptions options;
        options.Session.LineFileFolder = (BinDir() / "elements").string() + "/";
        options.Session.StartSettings.Verdicts = VerdictMode::Verified;
        options.Elements = elements;
        FileAnalyser analyser(options);
        for (const std::string& file : files) {
            ASSERT_EQ(analyser.Analyse(file), "") << file;
            const Identification& a = analyser.CurrentSession().Analysis();
            EXPECT_EQ(a.DoubtfulOffset, 0) << file;
            offsets.push_back(a.Offset);
        }
    }
    // The O I 777 nm triplet and the N I 747 nm lines stand about 0.05 nm above their catalogue
    // wavelengths in this file.
    for (const double offset : offsets)
        EXPECT_NEAR(offset, 0.05, 0.02);
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LE(*high - *low, 0.02);
}

// The example steel pair with its red spectrometer's wavelengths `shift` nm too high.
std::filesystem::path ShiftedRedPair(const std::filesystem::path& dir, double shift)
{
    const std::filesystem::path examples(ORVESSA_EXAMPLES_DIR);
    std::filesystem::copy_file(examples / "steel_spectrometer_1.txt", dir / "steel_spectrometer_1.txt");
    std::ifstream in(examples / "steel_spectrometer_2.txt");
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        const size_t comma = line.find(',');
        double wl = 0;
        if (comma != std::string::npos && std::sscanf(line.c_str(), "%lf", &wl) == 1) {
            char moved[32];
            std::snprintf(moved, sizeof moved, "%.4f", wl + shift);
            line = moved + line.substr(comma);
        }
        out << line << '\n';
    }
    WriteFile(dir / "steel_spectrometer_2.txt", out.str());
    return dir / "steel_spectrometer_1.txt";
}

TEST(RealOffset, ARedSpectrometerOffTheBlueOneIsMovedOntoItsLines)
{
    AnalysisOptions options;
    options.Session.LineFileFolder = (BinDir() / "elements").string() + "/";
    options.Session.StartSettings.Verdicts = VerdictMode::Verified;
    options.Elements = std::vector<std::string>{"Fe", "Cr", "Ni", "Mn", "Si", "Cu", "Mo", "Ti", "V", "Co", "Zn", "Al"};
    FileAnalyser analyser(options);
    const auto detected = [&] {
        std::set<std::string> symbols;
        for (const auto& r : analyser.CurrentSession().Analysis().Results)
            if (r->Status >= ElementStatus::Trace)
                symbols.insert(r->Analyte->Symbol());
        return symbols;
    };
    ASSERT_EQ(analyser.Analyse((std::filesystem::path(ORVESSA_EXAMPLES_DIR) / "steel_spectrometer_1.txt").string()),
              "");
    EXPECT_EQ(analyser.CurrentSession().Analysis().RedShift, 0);
    const std::set<std::string> asDrawn = detected();
    for (const double shift : {0.12, -0.2}) {
        TempDir dir;
        ASSERT_EQ(analyser.Analyse(ShiftedRedPair(dir.path(), shift).string()), "");
        EXPECT_NEAR(analyser.CurrentSession().Analysis().RedShift, -shift, 0.02) << shift;
        EXPECT_EQ(detected(), asDrawn) << shift;
    }
}

}  // namespace

}  // namespace orvessa
