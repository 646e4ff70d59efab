#pragma once
// The command line of orvessa-idbench.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvessa::idbench {

struct Options {
    int Count = 200;
    uint64_t Seed = 1;
    int Threads = 2;
    std::string Work;                // empty: a folder in the system's temporary folder
    std::string LineDb;              // empty: the line files beside the program
    std::optional<std::string> Csv;  // every tested result as a table
    std::optional<std::string> Real;
    bool Fit = false;  // fit the confidence model anew on the results
    bool Help = false;
};

// Raises std::invalid_argument with a message for the user on an unknown option or a bad value.
Options ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace orvessa::idbench
