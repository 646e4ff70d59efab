// Output that cannot be written is a failure in every command: a full disk (/dev/full) or a closed
// standard output ends with a non-zero status and a message naming the output, never status 0
// with the output cut inside a record.
#include "cli_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace orvessa {

using namespace cli_run;

namespace {

TEST(CliOutput, AnOutputThatCannotBeWrittenFailsTheRun)
{
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    const std::string settings = "--settings " + Quoted(dir / "settings.ini") + " ";
    const std::string steel = Quoted(Example("steel_spectrometer_1.txt"));
    const std::string set = Example("unmix").string() + "/";
    for (const std::string& args : {
             settings + steel,
             settings + "--json " + steel,
             settings + "--show-settings",
             "unmix " + settings + "--dark " + Quoted(set + "dark.csv") + " --medium " + Quoted(set + "medium.csv") +
                 " --sample " + Quoted(set + "sample.csv") + " " + Quoted(set + "Cu-standard.csv"),
         })
        for (const char* output : {"> /dev/full", ">&-"}) {
            const std::string command =
                Quoted(BinDir() / "orvessa-cli") + " " + args + " " + output + " 2> " + Quoted(dir / "err");
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << command;
            EXPECT_NE(WEXITSTATUS(status), 0) << command;
            EXPECT_NE(ReadFile(dir / "err").find("the output could not be written to standard output"),
                      std::string::npos)
                << command << "\n"
                << ReadFile(dir / "err");
        }
}

}  // namespace

}  // namespace orvessa
