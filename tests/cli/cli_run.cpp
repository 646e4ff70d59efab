/*
 * Runs the built orvessa-cli through the shell with both streams redirected to files in a fresh
 * temporary folder, then collects the exit status and both texts; Quoted makes each path safe to
 * splice into that command line.
 */
#include "cli_run.h"

#include <cstdio>
#include <sys/wait.h>

namespace orvessa {

namespace cli_run {

std::string Quoted(const std::filesystem::path& p)
{
    std::string q = "'";
    // A single quote ends the quoting, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (char c : p.string())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliResult Cli(const std::string& args)
{
    TempDir dir;
    const std::string command =
        Quoted(BinDir() / "orvessa-cli") + " " + args + " > " + Quoted(dir / "out") + " 2> " + Quoted(dir / "err");
    CliResult run;
    const int status = std::system(command.c_str());
    // A run ended by a signal has no exit status and reports -1.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadFile(dir / "out");
    run.Err = ReadFile(dir / "err");
    return run;
}

std::filesystem::path Example(const std::string& name)
{
    return std::filesystem::path(ORVESSA_EXAMPLES_DIR) / name;
}

}  // namespace cli_run

}  // namespace orvessa
