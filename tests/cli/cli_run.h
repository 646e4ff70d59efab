#pragma once
#include "support/test_support.h"

#include <filesystem>
#include <string>

namespace orvessa {

namespace cli_run {

struct CliResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the built orvessa-cli with the arguments (already quoted for the shell).
CliResult Cli(const std::string& args);

std::filesystem::path Example(const std::string& name);
std::string Quoted(const std::filesystem::path& p);

}  // namespace cli_run

}  // namespace orvessa
