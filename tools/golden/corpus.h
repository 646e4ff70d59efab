#pragma once
// The files of the golden dump: the example spectra, the real instrument files of the shared test
// data, and synthetic spectra of known composition drawn from the line database with fixed seeds.
#include "config/settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvessa {
class ElementTable;
}

namespace orvessa::golden {

// One analysis of the dump: a file and how it is analysed.
struct Entry {
    std::string Name;                     // stable name in the dump, independent of folders
    std::filesystem::path File;           // the file that is opened
    std::optional<std::string> Elements;  // --elements list; none: every element with lines
    bool BlackMass = false;
    VerdictMode Verdicts = VerdictMode::Literal;
    // A synthetic entry's truth, for scoring the dump (it is not part of it): the elements drawn
    // and the wavelength error of the file's instrument (of the blue one of a pair), nm.
    std::vector<std::string> Drawn{};
    double WavelengthError = 0;
};

// The examples (pairs from either side, element subsets, black-mass mode).
std::vector<Entry> ExampleEntries(const std::filesystem::path& examples);
// Every file of the shared test data, with every element and with a short list.
std::vector<Entry> RealFileEntries(const std::filesystem::path& testdata);
// Draws the synthetic spectra from the line files of `lineFolder` into `folder` (CSV tables, spectrometer pairs, Andor
// ASCII exports and multi-frame SIF files) and returns their entries. The same seeds give the same files.
std::vector<Entry> SyntheticEntries(ElementTable& elements, const std::string& lineFolder,
                                    const std::filesystem::path& folder, int count);

}  // namespace orvessa::golden
