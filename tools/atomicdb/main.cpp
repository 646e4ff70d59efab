// orvessa-atomicdb: turns the NIST tables of transition probabilities, levels and ionisation
// energies (lines.tsv, levels.tsv, species.tsv) into the one file of atomic data the plasma model
// reads, beside the line files.
#include "atomic_tables.h"
#include "base/errors.h"
#include "plasma/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace orvessa;

namespace {
void Usage()
{
    std::cerr << "Usage: orvessa-atomicdb --out <file> <folder>\n"
                 "  Reads lines.tsv, levels.tsv and species.tsv of <folder> (tab-separated, with a header\n"
                 "  row) and writes the atomic data of the plasma model into <file>.\n";
}
}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && folder.empty())
            folder = arg;
        else {
            Usage();
            return 2;
        }
    }
    if (out.empty() || folder.empty()) {
        Usage();
        return 2;
    }
    try {
        const AtomicData data = ReadAtomicTables(folder);
        const std::string bytes = WriteAtomicData(data);
        // Read back before it is kept: the file must pass the program's own checks.
        ReadAtomicData(bytes, out);
        const fs::path target(out);
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        const std::string temporary = out + ".part";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!file.flush())
                throw FileError("cannot write " + temporary);
        }
        fs::rename(temporary, target);
        size_t lines = 0;
        for (const Species& s : data.All())
            lines += s.Lines.size();
        std::cout << "orvessa-atomicdb: " << data.All().size() << " species, " << lines << " lines -> " << out << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orvessa-atomicdb: " << e.what() << '\n';
        return 1;
    }
}
