// The JSON report is written straight into its line; it must read exactly as nlohmann's dump of
// the same values, which the Python module and stored reports rely on.
#include "pipeline/file_analyser.h"
#include "pipeline/file_report.h"
#include "pipeline_fixture.h"
#include "report/json_line_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

using json = nlohmann::ordered_json;

std::string Dumped(const json& value)
{
    return value.dump(-1, ' ', false) + '\n';
}

}  // namespace

TEST(JsonLineWriterTest, WritesWhatNlohmannDumps)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> numbers = {0.0,         -0.0,         1.0,     -2.5,   1e-05,
                                         123456789.0, 1e21,         1.0 / 3, 5e-324, 1.7976931348623157e308,
                                         324.754,     std::nan(""), inf,     -inf};
    const std::vector<std::string> texts = {"",
                                            "Fe I",
                                            "a \"quote\"",
                                            "back\\slash",
                                            "tab\there",
                                            "line\n",
                                            "\x01\x1f\x7f",
                                            "Å ångström",
                                            "\xf0\x9f\x94\xac 4 bytes"};
    JsonLineWriter w;
    json expected = json::object();
    w.BeginObject();
    w.Key("numbers").Value(numbers);
    expected["numbers"] = json::array();
    for (double x : numbers)
        expected["numbers"].push_back(x);
    w.Key("texts").Value(texts);
    expected["texts"] = texts;
    w.Key("flags").BeginArray();
    w.Value(true);
    w.Value(false);
    w.Null();
    w.EndArray();
    expected["flags"] = {true, false, nullptr};
    w.Key("counts").BeginObject();
    w.Key("negative").Value(int32_t{-42});
    w.Key("large").Value(int32_t{2147483647});
    w.Key("empty_list").BeginArray();
    w.EndArray();
    w.Key("empty_object").BeginObject();
    w.EndObject();
    w.EndObject();
    expected["counts"] = {{"negative", -42}, {"large", 2147483647}};
    expected["counts"]["empty_list"] = json::array();
    expected["counts"]["empty_object"] = json::object();
    w.EndObject();
    EXPECT_EQ(w.TakeLine(), Dumped(expected));
}

// Bytes that are not UTF-8 (a file name in Latin-1) are kept, as the escapes by which Python's
// surrogateescape gives them back; the UTF-8 around them is written as before.
TEST(JsonLineWriterTest, BytesThatAreNotUtf8AreKeptAsEscapes)
{
    const struct {
        std::string_view Text;
        std::string_view Json;
    } cases[] = {
        {"Ren\xe9"
         "e.csv",
         "\"Ren\\udce9e.csv\""},
        {"bad \xff\xfe \"q\"", "\"bad \\udcff\\udcfe \\\"q\\\"\""},
        {"cut \xc3", "\"cut \\udcc3\""},
        {"\xc3\xa5 \xed\xa0\x80 \xc0\xaf",
         "\"\xc3\xa5 \\udced\\udca0\\udc80 \\udcc0\\udcaf\""},  // a surrogate, an overlong
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonText(c.Text), c.Json);
    EXPECT_EQ(JsonErrorLine("Ren\xe9"
                            "e.csv",
                            "No spectrum found in Ren\xe9"
                            "e.csv"),
              "{\"file\":\"Ren\\udce9e.csv\",\"error\":\"No spectrum found in Ren\\udce9e.csv\"}\n");
}

// Real files of several formats and one of many frames, every element enabled: the report read
// back and dumped again is the same line, so every number and text was written as the library
// writes it.
TEST_F(PipelineTest, ReportLinesReadBackUnchanged)
{
    AnalysisOptions options;
    options.Session.LineFileFolder = config.LineFileFolder;
    FileAnalyser analyser(options);
    const std::filesystem::path testdata = std::filesystem::path(ORVESSA_SHARED_DIR) / "testdata";
    const std::vector<std::filesystem::path> files = {
        testdata / "sif" / "oestoolbox_Andor_kinetic.sif", testdata / "asc" / "sifparser_raman1.asc",
        testdata / "libs" / "spektras_celjabinsk-bod01.spa",
        testdata / "sif" / "sifparser_echelle_boron_0.05_1us_750ns_5.sif"};
    int analysed = 0;
    for (const auto& file : files) {
        if (!std::filesystem::exists(file))
            continue;
        ASSERT_EQ(analyser.Analyse(file.string()), "") << file;
        const std::string line = JsonReportLine(analyser.View());
        EXPECT_EQ(Dumped(json::parse(line)), line) << file;
        ++analysed;
    }
    EXPECT_GT(analysed, 0) << "the shared test files are missing";
}

}  // namespace orvessa
