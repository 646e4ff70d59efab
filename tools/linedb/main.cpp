// orvessa-linedb: builds the binary line files ("<Element>.db", one per element of the table) from
// tab-separated line tables.
#include "base/errors.h"
#include "line_files.h"
#include "line_table.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orvessa;

namespace {
// Printed to stderr; main shows it for --help with exit code 0 and for bad arguments with exit
// code 2.
void Usage()
{
    std::cerr << "Usage: orvessa-linedb --out <folder> <table or folder>...\n"
                 "  Reads line tables (tab-separated: the prepared <Symbol>.tsv tables, or the\n"
                 "  tab-delimited export of the NIST lines form with air wavelengths in nm) and\n"
                 "  writes one line file per element into <folder>, the \"elements\" folder beside\n"
                 "  the Orvessa executables. A folder argument reads its *.tsv and *.txt files.\n";
}

// The extension is compared case-sensitively, so "Fe.TSV" in a folder is not read. This filter
// applies only to folder contents; a file named on the command line is read whatever its
// extension.
bool IsTableName(const fs::path& p)
{
    const std::string ext = p.extension().string();
    return ext == ".tsv" || ext == ".txt";
}
}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing "--out" with no value fails the bounds check, falls into the '-' branch and
        // ends with usage and exit code 2. When --out is repeated, the last value wins.
        if ((arg == "--out" || arg == "-o") && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            Usage();
            return 2;
        } else {
            // Any argument not starting with '-' is an input, whether a file or a folder; a lone
            // "-" goes to usage instead.
            inputs.emplace_back(arg);
        }
    }
    if (out.empty() || inputs.empty()) {
        Usage();
        return 2;
    }

    try {
        std::vector<LineRow> rows;
        size_t tables = 0;
        for (const fs::path& input : inputs) {
            const bool folder = fs::is_directory(input);
            std::vector<fs::path> files;
            if (folder) {
                for (const auto& entry : fs::directory_iterator(input))
                    if (entry.is_regular_file() && IsTableName(entry.path()))
                        files.push_back(entry.path());
                // directory_iterator gives no fixed order; sorting makes the tables, and so the
                // rows, arrive in the same order on every run.
                std::sort(files.begin(), files.end());
            } else {
                files.push_back(input);
            }
            for (const fs::path& file : files) {
                // Every table appends into the one shared `rows`, so the lines of an element may
                // come from several tables.
                const TableReport report = ReadLineTable(file, rows);
                if (!report.Recognised) {
                    // A named file must be a table; a folder may hold other text files.
                    std::cerr << (folder ? "Skipped " : "Not a line table: ") << file.string() << " (" << report.Problem
                              << ")\n";
                    // A file named on the command line that is not a line table stops the run with
                    // exit code 1 before any line file is written.
                    if (!folder)
                        return 1;
                    continue;
                }
                ++tables;
                if (report.Skipped)
                    std::cerr << file.string() << ": " << report.Skipped
                              << " rows without element, stage or wavelength left out\n";
            }
        }
        // This case is reached, for example, when every argument is a folder that holds only
        // non-table .txt files.
        if (tables == 0) {
            std::cerr << "No line table found.\n";
            return 1;
        }
        // The line files are written only once every table has been read, from all the rows
        // together.
        const BuildReport report = WriteLineFiles(rows, out);
        for (const std::string& symbol : report.UnknownSymbols)
            std::cerr << "Lines of unknown element \"" << symbol << "\" left out\n";
        if (report.UnknownGrades)
            std::cerr << report.UnknownGrades << " lines with an unknown accuracy grade written as ungraded\n";
        std::cout << "orvessa-linedb: " << report.Files << " line files (" << report.ElementsWithLines
                  << " elements with lines, " << report.Ions << " ions, " << report.Lines << " lines from " << tables
                  << " tables) in " << out << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orvessa-linedb: " << e.what() << '\n';
        return 1;
    }
}
