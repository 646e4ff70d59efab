#include "cli/cli_options.h"

#include <charconv>
#include <stdexcept>

namespace orvessa {

namespace {

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

int ParseJobs(const std::string& text)
{
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || n < 1)
        throw std::invalid_argument("-j needs a number of workers of at least 1, not '" + text + "'");
    return n;
}

}  // namespace

std::vector<std::string> SplitSymbols(const std::string& list)
{
    std::vector<std::string> symbols;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string symbol = Trim(list.substr(start, comma - start));
        if (!symbol.empty())
            symbols.push_back(symbol);
        start = comma + 1;
    }
    return symbols;
}

CliOptions ParseCliOptions(const std::vector<std::string>& args)
{
    CliOptions o;
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
            o.Files.push_back(a);
            continue;
        }
        // Options with a value take it from the next argument or after "=".
        std::string name = a;
        std::optional<std::string> value;
        if (a.rfind("--", 0) == 0) {
            const size_t eq = a.find('=');
            if (eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
        } else if (a.rfind("-j", 0) == 0 && a.size() > 2) {
            name = "-j";
            value = a.substr(2);
        }
        auto next = [&]() -> std::string {
            if (value)
                return *value;
            if (i + 1 >= args.size())
                throw std::invalid_argument(name + " needs a value");
            return args[++i];
        };
        auto noValue = [&] {
            if (value)
                throw std::invalid_argument(name + " takes no value");
        };

        if (name == "--") {
            onlyFiles = true;
        } else if (name == "--elements") {
            o.Elements = SplitSymbols(next());
        } else if (name == "--black-mass") {
            noValue();
            o.BlackMass = true;
        } else if (name == "--json") {
            noValue();
            o.Json = true;
        } else if (name == "--aligned") {
            noValue();
            o.Aligned = true;
        } else if (name == "-j" || name == "--jobs") {
            o.Jobs = ParseJobs(next());
        } else if (name == "--settings") {
            o.SettingsPath = next();
            if (o.SettingsPath.empty())
                throw std::invalid_argument("--settings needs a file name");
        } else if (name == "--line-db") {
            o.LineDb = next();
            if (o.LineDb.empty())
                throw std::invalid_argument("--line-db needs a folder");
        } else if (name == "--show-settings") {
            noValue();
            o.ShowSettings = true;
        } else if (name == "-h" || name == "--help") {
            o.Help = true;
        } else if (name == "--version") {
            o.Version = true;
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    return o;
}

std::string UsageText()
{
    return "Usage: orvessa-cli [options] FILE...\n"
           "Analyses LIBS spectra (spectrometer pairs, CSV, Andor ASC and SIF files) and prints, for each\n"
           "file, the summary and the results table of the identification.\n"
           "\n"
           "Options:\n"
           "  --elements LIST   enable exactly these elements, e.g. Fe,Ni,Cu (\"\" enables none);\n"
           "                    without it the element states of the settings file hold\n"
           "  --black-mass      analyse in black-mass mode (battery roles and cathode chemistry)\n"
           "  --json            one JSON object per file (JSON Lines) instead of the report\n"
           "  --aligned         pad the table columns with blanks instead of separating them by tabs\n"
           "  -j N, --jobs N    analyse on N workers in parallel (default: all cores)\n"
           "  --settings FILE   read the settings from FILE instead of the application's settings file\n"
           "  --line-db DIR     read the line files from DIR instead of the \"elements\" folder\n"
           "  --show-settings   print where the settings come from and what they hold, then stop\n"
           "  --version         print the version and stop\n"
           "  -h, --help        print this text and stop\n"
           "\n"
           "The settings file is only read, never written. Messages go to standard error. The exit status\n"
           "is 0 when every file was analysed, 1 when a file could not be, 2 on a usage error.\n";
}

}  // namespace orvessa
