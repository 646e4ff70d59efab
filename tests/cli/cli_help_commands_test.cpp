// orvessa-cli manual and orvessa-cli check-update, over real HTTP on the loopback address.
#include "cli_run.h"
#include "support/test_web_server.h"
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace orvessa {

using namespace cli_run;

namespace {

// Each test gets a fresh temporary folder, an empty settings file and its own local web server.
class CliCheckUpdate : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(settings, ""); }
    // The settings option keeps the run off any settings file outside the test's folder.
    CliResult CheckUpdate(const std::string& server) const
    {
        return Cli("check-update --settings " + Quoted(settings) + " --server " + Quoted(server));
    }
    static std::string Package(const std::string& version)
    {
        // A link as it appears in a directory listing, e.g. version "99.1" gives
        // orvessa_99.1_<architecture>.deb for this machine's package architecture.
        const std::string name = "orvessa_" + version + "_" + PackageArchitecture() + ".deb";
        return "<a href=\"" + name + "\">" + name + "</a>";
    }

    TempDir dir;
    // Members initialise in declaration order, so dir exists before settings is formed from it.
    std::filesystem::path settings = dir / "settings.ini";
    TestWebServer web;
};

TEST_F(CliCheckUpdate, PrintsTheOfferAndItsReleaseNotes)
{
    // The listing offers an older 1.4 and a newer 99.1; only the higher one should be offered,
    // with the notes file linked beside it.
    web.Put("/orvessa/bin/", "<pre>" + Package("1.4") + Package("99.1") + "<a href=\"orvessa_Notes.txt\">n</a></pre>");
    // The notes use CRLF endings, while the expected output below has plain newlines.
    web.Put("/orvessa/bin/orvessa_Notes.txt", "Version 99.1\r\nMany changes.\r\n", "text/plain");
    // The base is given with a trailing slash here and without one below; both runs reach
    // /orvessa/bin/.
    const CliResult r = CheckUpdate(web.Base() + "/");
    EXPECT_EQ(r.Status, 0) << r.Err;
    const std::string file = "orvessa_99.1_" + PackageArchitecture() + ".deb";
    EXPECT_EQ(r.Out, "New version " + file + " is available\n" + web.Base() + "/orvessa/bin/" + file +
                         "\n\nRelease Notes\nVersion 99.1\nMany changes.\n");
}

TEST_F(CliCheckUpdate, NoNewUpdatesAndFailures)
{
    // The listing holds nothing newer than the running program, for which the expected exit status
    // is 3.
    web.Put("/orvessa/bin/", "<pre>" + Package("1.4") + Package(ProgramVersion()) + "</pre>");
    const CliResult none = CheckUpdate(web.Base());
    EXPECT_EQ(none.Status, 3) << none.Err;
    EXPECT_EQ(none.Out, "No new updates\n");

    std::string dead;
    {
        // The server is destroyed at the end of this block, so dead names the address of a server
        // that no longer exists.
        TestWebServer gone;
        dead = gone.Base();
    }
    const CliResult failed = CheckUpdate(dead);
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Out, "");
    EXPECT_NE(failed.Err, "");

    // A plain http address outside the loopback is refused, with a message that names HTTPS.
    const CliResult plain = CheckUpdate("http://updates.example.org");
    EXPECT_EQ(plain.Status, 1);
    EXPECT_NE(plain.Err.find("HTTPS"), std::string::npos) << plain.Err;
}

TEST(CliManual, PrintsTheAddressFirstAndServesUntilInterrupted)
{
    TempDir dir;
    WriteFile(dir / "index.html", "<p>The manual</p>");
    // The pipe carries the child's stdout, so the test can read the first line while the server
    // keeps running.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string program = (BinDir() / "orvessa-cli").string();
    const std::string folder = dir.path().string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's stdout becomes the pipe's write end; both original descriptors are then
        // closed before exec.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), "manual", "--dir", folder.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the child from running on into the parent's
        // test code.
        _exit(127);
    }
    // The parent's copy of the write end is closed so fgets sees end of file if the child exits
    // without printing.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    const std::string address = line;
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    ASSERT_TRUE(address.ends_with("/index.html\n")) << address;
    const int port = std::stoi(address.substr(17));
    EXPECT_EQ(Request(port, "GET", "/index.html").Body, "<p>The manual</p>");

    // SIGINT ends the server; the test expects a normal exit with status 0, not death by the
    // signal.
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    fclose(stream);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CliManual, AFolderWithoutAFrontPageIsRefused)
{
    TempDir dir;
    const CliResult r = Cli("manual --dir " + Quoted(dir.path()));
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("index.html"), std::string::npos) << r.Err;
}

TEST(CliHelpModule, AProgramWithoutItsHelpModuleSaysSoAndStillAnalyses)
{
    // A copy of the program alone, with the line files beside it but no help module.
    TempDir dir;
    // Only the executable is copied, so orvessa-cli-help.so is not beside it; the symlinked
    // elements folder still supplies the line data.
    std::filesystem::copy_file(BinDir() / "orvessa-cli", dir / "orvessa-cli");
    std::filesystem::create_directory_symlink(BinDir() / "elements", dir / "elements");
    const std::string program = Quoted(dir / "orvessa-cli");
    WriteFile(dir / "settings.ini", "");
    const std::string settings = " --settings " + Quoted(dir / "settings.ini");
    for (const std::string command : {"check-update --server http://127.0.0.1:1", "manual"}) {
        // std::system returns a wait status, hence WEXITSTATUS; stderr goes to a file so its text
        // can be searched.
        const int status = std::system((program + settings + " " + command + " 2> " + Quoted(dir / "err")).c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        const std::string err = ReadFile(dir / "err");
        EXPECT_NE(err.find("the manual and update commands cannot be loaded"), std::string::npos) << err;
        EXPECT_NE(err.find("orvessa-cli-help.so"), std::string::npos) << err;
    }
    // An ordinary analysis needs no help module and must still exit 0.
    const int status = std::system(
        (program + settings + " --elements Cu,Zn " + Quoted(Example("brass.csv")) + " > /dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

}  // namespace orvessa
