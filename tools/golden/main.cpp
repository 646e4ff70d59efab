// orvessa-golden: the golden dump of every result the program gives, to hold each change against.
//   orvessa-golden write --line-db DIR --examples DIR --testdata DIR --work DIR --out FILE [--synthetic N]
//   orvessa-golden compare EXPECTED ACTUAL [--tolerance RELATIVE]
// `write` draws the synthetic corpus into the work folder, analyses every entry and writes the dump;
// `compare` lists every difference between two dumps and exits with 1 when there is one.
#include "compare.h"
#include "corpus.h"
#include "dump.h"

#include "elements/element.h"
#include "elements/element_table.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace orvessa;
using namespace orvessa::golden;

namespace {

int Usage()
{
    std::cerr << "Usage: orvessa-golden write --line-db DIR --examples DIR --testdata DIR --work DIR --out FILE "
                 "[--synthetic N]\n"
                 "       orvessa-golden compare EXPECTED ACTUAL [--tolerance RELATIVE]\n";
    return 2;
}

int Write(const std::map<std::string, std::string>& o)
{
    for (const char* key : {"--line-db", "--examples", "--testdata", "--work", "--out"})
        if (!o.contains(key))
            return Usage();
    const int count = o.contains("--synthetic") ? std::stoi(o.at("--synthetic")) : 240;
    std::string lineFolder = o.at("--line-db");
    if (lineFolder.back() != '/')
        lineFolder += '/';
    const fs::path work = fs::absolute(o.at("--work"));
    const fs::path examples = fs::absolute(o.at("--examples"));
    const fs::path testdata = fs::absolute(o.at("--testdata"));
    fs::create_directories(work);

    std::vector<Entry> entries = ExampleEntries(examples);
    for (Entry& e : RealFileEntries(testdata))
        entries.push_back(std::move(e));
    {
        ElementTable elements;
        for (Entry& e : SyntheticEntries(elements, lineFolder, work / "synthetic", count))
            entries.push_back(std::move(e));
    }
    // Every analysis once with the literal verdicts and once with the verified ones.
    const size_t literal = entries.size();
    for (size_t i = 0; i < literal; ++i) {
        Entry verified = entries[i];
        verified.Name += " [verified]";
        verified.Verdicts = VerdictMode::Verified;
        entries.push_back(std::move(verified));
    }
    // The synthetic entries' truth beside the dump, for scoring it (scripts/golden_scores.py).
    {
        std::ofstream truth(work / "truth.jsonl");
        for (size_t i = 0; i < literal; ++i) {
            if (entries[i].Drawn.empty())
                continue;
            truth << "{\"name\":\"" << entries[i].Name << "\",\"wavelength_error\":" << entries[i].WavelengthError
                  << ",\"drawn\":[";
            for (size_t k = 0; k < entries[i].Drawn.size(); ++k)
                truth << (k ? "," : "") << '"' << entries[i].Drawn[k] << '"';
            truth << "]}\n";
        }
    }
    const std::string settings = (work / "empty.ini").string();
    std::ofstream(settings).close();
    std::ofstream out(o.at("--out"));
    WriteDump(entries, settings, lineFolder,
              {{(work / "synthetic").string(), "<synthetic>"},
               {examples.string(), "<examples>"},
               {testdata.string(), "<testdata>"}},
              out);
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string verb = argv[1];
    try {
        if (verb == "write") {
            std::map<std::string, std::string> options;
            for (int i = 2; i + 1 < argc; i += 2)
                options[argv[i]] = argv[i + 1];
            return Write(options);
        }
        if (verb == "compare" && argc >= 4) {
            double tolerance = 0;
            if (argc == 6 && std::string(argv[4]) == "--tolerance")
                tolerance = std::stod(argv[5]);
            return CompareDumps(argv[2], argv[3], tolerance, std::cout) ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "orvessa-golden: " << e.what() << '\n';
        return 1;
    }
    return Usage();
}
