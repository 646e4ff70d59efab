// The wavelength offset of a real measurement is the one under which its strong lines (here the
// air's oxygen and nitrogen) sit, whatever file format it comes in and whichever elements are
// looked for: an echelle spectrum of a boron sample in air, as a SIF file and as its ASC export.
#include "pipeline/file_analyser.h"
#include "pipeline_fixture.h"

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

}  // namespace

}  // namespace orvessa
