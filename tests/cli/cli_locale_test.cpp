// Under a decimal-comma locale the program reads and writes its files with the decimal point: the
// settings file, the example files and the report's texts read the same as on any other machine.
#include "cli_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace orvessa {

using namespace cli_run;

namespace {

// Sets an environment variable for the scope of a test, restoring the old value.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CliLocale, ADecimalCommaLocaleChangesNoFileAndNoText)
{
    TempDir dir;
    // The German locale is compiled into the test's own folder, so the test needs no system locale.
    const std::string make = "localedef -i de_DE -f UTF-8 " + Quoted(dir / "de_DE.UTF-8") + " > /dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
    const EnvironmentValue path("LOCPATH", dir.path().string());
    const EnvironmentValue locale("LC_ALL", "de_DE.UTF-8");

    WriteFile(dir / "settings.ini", "[Options]\nLineSigma=0.1\nShift=16000abc\n");
    const std::string settings = "--settings " + Quoted(dir / "settings.ini") + " ";
    const CliResult shown = Cli(settings + "--show-settings");
    EXPECT_EQ(shown.Status, 0) << shown.Err;
    EXPECT_NE(shown.Out.find("LineSigma: 0.1 nm"), std::string::npos) << shown.Out;
    EXPECT_NE(shown.Err.find("Shift = 16000abc is not a number; the default is used"), std::string::npos) << shown.Err;

    std::string asc;
    for (int i = 0; i < 400; ++i)
        asc += std::to_string(300 + 0.25 * i) + "\t" + std::to_string(100 + (i % 7)) + ".5\n";
    WriteFile(dir / "run.asc", asc);
    for (const std::string& file : {Example("steel_spectrometer_1.txt").string(), (dir / "run.asc").string()}) {
        const CliResult run = Cli(settings + "--json " + Quoted(file));
        EXPECT_EQ(run.Status, 0) << file << ": " << run.Err;
        EXPECT_NE(run.Out.find("\"file\""), std::string::npos) << file;
        EXPECT_EQ(run.Out.find("324,75"), std::string::npos) << file;
    }
    const CliResult report = Cli(settings + Quoted(Example("steel_spectrometer_1.txt")));
    EXPECT_NE(report.Out.find("Ac I 418.00 missing"), std::string::npos) << report.Out;
}

}  // namespace

}  // namespace orvessa
