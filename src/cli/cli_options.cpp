/*
 * Describes every command and option of the program to CLI11 and turns a parsed command line into
 * a CliOptions. CommandLine binds the options straight into the caller's CliOptions, so one parse
 * fills it. Several subcommands bind to the same fields (SettingsPath, LineDb, Jobs, Quantify and
 * the element text), so a value lands in one place whichever command took it. ParseCliOptions
 * reverses and rewrites the arguments for CLI11, converts a help request into text and a parse
 * error into std::invalid_argument, records which subcommand ran and then checks the rules that
 * span options. UsageText renders the main help from a throwaway instance.
 */
#include "cli/cli_options.h"

#include "elements/symbol_list.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <stdexcept>

namespace orvessa {

namespace {

// "" when text is a whole number of at least 1, else why not.
std::string CheckJobs(const std::string& text)
{
    int n = 0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text as an int: "4" passes, "0" and "-2" are below 1, "4x"
    // leaves characters over, and a number too large for an int fails with an error code.
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || n < 1)
        return "needs a number of workers of at least 1, not '" + text + "'";
    return "";
}

// Printed under the main help; the statuses it names are the ones RunCommandLine returns.
const char* const kFooter =
    "The settings file is only read, never written. Messages go to standard error. The exit status\n"
    "is 0 when every file was analysed, 1 when a file could not be, 2 on a usage error.";

// The program's commands and options. Without a subcommand the files are analysed; further
// commands are subcommands of this app, each with its own options and --help.
struct CommandLine {
    // The last argument is the program name that the help shows.
    CLI::App App{
        "Analyses LIBS spectra (spectrometer pairs, CSV, Andor ASC and SIF files) and prints, for each\n"
        "file, the summary and the results table of the identification.",
        "orvessa-cli"};
    // The element text of the main command and of map; it becomes CliOptions::Elements only when
    // the option was given, so an option given as "" differs from an option left out.
    std::string ElementList;
    // Kept to ask whether the main command's --elements was given; map's --elements is counted on
    // its own subcommand.
    CLI::Option* ElementOption = nullptr;

    explicit CommandLine(CliOptions& o)
    {
        App.footer(kFooter);
        // Replaces CLI11's default help flag; using it makes parse raise CLI::CallForHelp, which
        // ParseCliOptions turns into text.
        App.set_help_flag("-h,--help", "print this text and stop");
        // The width of the column of option names in the help.
        App.get_formatter()->column_width(22);
        ElementOption = App.add_option("--elements", ElementList,
                                       "enable exactly these elements, e.g. Fe,Ni,Cu (\"\" enables none; default: "
                                       "the settings file's element states)");
        ElementOption->type_name("LIST");
        App.add_flag("--black-mass", o.BlackMass, "analyse in black-mass mode (battery roles and cathode chemistry)");
        App.add_flag("--literal", o.Literal,
                     "the literal verdicts: every element tested on its own, as specified (default: the "
                     "settings file's Verdicts, normally verified)");
        App.add_flag("--quantify", o.Quantify,
                     "also quantify the detected elements without standards: the plasma's temperature and "
                     "density and the mass and atom % of each (default: the settings file's [Quantification] "
                     "Quantify)");
        App.add_option("--response", o.Response,
                       "divide each spectrum by the spectrometer's sensitivity in FILE (two columns: nm, "
                       "sensitivity) before quantifying it")
            ->type_name("FILE");
        App.add_option("--calibration", o.Calibration,
                       "read each file's amounts off the calibration curves in MODEL (orvessa-cli calibrate)")
            ->type_name("MODEL");
        App.add_flag("--json", o.Json, "one JSON object per file (JSON Lines) instead of the report");
        App.add_option("--report", o.Report, "also write the traceable PDF report of the one file given")
            ->type_name("FILE.pdf");
        App.add_flag("--aligned", o.Aligned, "pad the table columns with blanks instead of separating them by tabs");
        // The check sees the text before it is stored in o.Jobs, so an invalid count becomes a
        // parse error carrying CheckJobs's reason.
        App.add_option("-j,--jobs", o.Jobs, "analyse on N workers in parallel (default: all cores)")
            ->type_name("N")
            ->check(CLI::Validator(CheckJobs, ""));
        App.add_option("--settings", o.SettingsPath,
                       "read the settings from FILE instead of the application's settings file")
            ->type_name("FILE");
        App.add_option("--line-db", o.LineDb, "read the line files from DIR instead of the \"elements\" folder")
            ->type_name("DIR");
        App.add_flag("--show-settings", o.ShowSettings,
                     "print where the settings come from and what they hold, then stop");
        App.add_flag("--version", o.Version, "print the version and stop");
        // Every argument that is no option lands here, in the order given; the empty type name
        // shows no placeholder after FILE.
        App.add_option("FILE", o.Files, "spectrum files; a spectrometer pair is named by either of its files")
            ->type_name("");

        // add_subcommand returns a pointer to a subcommand the App owns, so the pointers stay
        // valid as long as this CommandLine.
        Unmix = App.add_subcommand("unmix",
                                   "fit a sample as a weighted sum of a medium and standards; run "
                                   "orvessa-cli unmix --help for its options");
        Unmix->description(
            "Fits every acquisition of the sample, minus the dark, as a weighted sum of the medium and of\n"
            "each standard's difference from the medium (all minus the dark), and prints one line per\n"
            "basis spectrum: its label, its mean weight and the spread of the weight over the acquisitions.");
        Unmix->set_help_flag("-h,--help", "print this text and stop");
        Unmix->get_formatter()->column_width(22);
        Unmix->add_option("--dark", o.Unmix.Dark, "the background/dark current spectrum")->type_name("FILE");
        Unmix->add_option("--medium", o.Unmix.Medium, "the medium/solvent spectrum")->type_name("FILE");
        Unmix->add_option("--sample", o.Unmix.Sample, "the sample spectrum, with its acquisitions")->type_name("FILE");
        Unmix->add_flag("--json", o.Unmix.Json,
                        "one JSON object {\"labels\", \"mean\", \"spread\", \"acquisitions\"} instead of the lines");
        // Writes the same SettingsPath as the main --settings, which RunCommand opens before
        // unmixing.
        Unmix
            ->add_option("--settings", o.SettingsPath,
                         "read the settings (the merge shift of a pair) from FILE instead of the application's")
            ->type_name("FILE");
        // Collects the remaining arguments in their order, which is the order of the weights
        // printed.
        Unmix->add_option("STANDARD", o.Unmix.Standards, "the standard (control) spectra, in the order of the weights")
            ->type_name("");
        Unmix->footer(
            "All spectra must lie on the wavelengths of the medium. Messages go to standard error; the\n"
            "exit status is 1 when the unmixing cannot be done, 2 on a usage error.");

        Manual = App.add_subcommand("manual", "serve the user manual on this machine; run orvessa-cli manual --help");
        Manual->description(
            "Serves the user manual on 127.0.0.1 at a port the system picks, prints its address on the\n"
            "first line of standard output and serves until interrupted (Ctrl+C), for a browser of your own.");
        Manual->set_help_flag("-h,--help", "print this text and stop");
        Manual->get_formatter()->column_width(22);
        Manual
            ->add_option("--dir", o.Manual.Folder,
                         "serve this folder (with an index.html) instead of the installed manual")
            ->type_name("DIR");
        Manual->footer("The exit status is 0 after an interruption, 1 when there is no manual to serve.");

        CheckUpdate = App.add_subcommand(
            "check-update", "look for a newer version on the update server; run orvessa-cli check-update --help");
        CheckUpdate->description(
            "Looks in the update server's folder for a package newer than this program and prints\n"
            "\"New version ... is available\" with its address and release notes, or \"No new updates\".");
        CheckUpdate->set_help_flag("-h,--help", "print this text and stop");
        CheckUpdate->get_formatter()->column_width(22);
        CheckUpdate
            ->add_option("--server", o.CheckUpdate.Server,
                         "the update server's base address, e.g. https://updates.example.org (default: the settings "
                         "file's [Main] UpdateServer)")
            ->type_name("URL");
        CheckUpdate
            ->add_option("--settings", o.SettingsPath, "read the settings from FILE instead of the application's")
            ->type_name("FILE");
        CheckUpdate->footer(
            "The exit status is 0 when a newer version exists, 3 when there is none, 1 when the check\n"
            "failed (no answer, an address that is neither HTTPS nor this machine), 2 on a usage error.");

        Calibrate = App.add_subcommand(
            "calibrate", "calibration curves from standards of known composition; run orvessa-cli calibrate --help");
        Calibrate->description(
            "Analyses each standard, then for each element fits its line's signal (or its ratio to an\n"
            "internal standard's line) against the stated mass % and writes the curves to MODEL, for\n"
            "orvessa-cli --calibration MODEL. Without --line, an element's line is the one of its strongest\n"
            "catalogued lines whose signal follows the concentrations best.");
        Calibrate->set_help_flag("-h,--help", "print this text and stop");
        Calibrate->get_formatter()->column_width(22);
        Calibrate->add_option("--out", o.Calibrate.Out, "write the calibration model to MODEL")->type_name("MODEL");
        Calibrate->add_option("--internal", o.Calibrate.Internal, "divide every line's signal by this element's line")
            ->type_name("ELEMENT");
        Calibrate->add_flag("--quadratic", o.Calibrate.Quadratic, "quadratic curves (default: linear)");
        // Each --line adds one entry, so the option may be repeated.
        Calibrate->add_option("--line", o.Calibrate.Lines, "the line of an element, e.g. Cu=324.75 (repeatable)")
            ->type_name("EL=NM");
        Calibrate->add_option("--elements", o.Calibrate.Elements, "calibrate only these elements, e.g. Cu,Zn")
            ->type_name("LIST");
        Calibrate->add_flag("--json", o.Calibrate.Json, "print the model's JSON instead of the table");
        Calibrate->add_option("--settings", o.SettingsPath, "read the settings from FILE instead of the application's")
            ->type_name("FILE");
        Calibrate->add_option("--line-db", o.LineDb, "read the line files from DIR")->type_name("DIR");
        // Each standard stays one string here; RunCalibrate splits it at its last '='.
        Calibrate
            ->add_option("STANDARD", o.Calibrate.Standards,
                         "a standard's file and its mass %: FILE=Cu:63,Zn:35,Pb:2 (at least 3 standards, 4 for "
                         "quadratic curves)")
            ->type_name("");
        Calibrate->footer(
            "Messages go to standard error; the exit status is 1 when the curves cannot be made (a\n"
            "standard without a concentration of an element, too few standards, a file that cannot be\n"
            "read), 2 on a usage error.");

        Map = App.add_subcommand("map", "analyse an imaging run point by point; run orvessa-cli map --help");
        Map->description(
            "Analyses every spectrum of a map: an HDF5 map (.h5: wavelength, spectra rows x columns x N),\n"
            "a folder of spectrum files named name_x012_y034.txt, an index table (.csv: file,x,y), or a\n"
            "SIF series of one frame per point whose user text says \"Raster 20 x 15, step 50 um\".\n"
            "By default the line maps: for each enabled element the continuum-free intensity of its\n"
            "strongest lines that no other enabled element shares. The results go to an HDF5 file that a\n"
            "second run of the same command completes when the first one stopped.");
        Map->set_help_flag("-h,--help", "print this text and stop");
        Map->get_formatter()->column_width(22);
        // Cannot be combined with --identify, a rule ParseCliOptions checks after parsing.
        Map->add_option("--lines", o.Map.Lines, "map these lines instead, e.g. Ni:341.48,Cu:324.75 or 589.0")
            ->type_name("LIST");
        Map->add_flag("--identify", o.Map.Identify,
                      "the verified identification at every point: each element's status and share (and with "
                      "--quantify its mass %)");
        Map->add_option("--standard", o.Map.Standard, "also every element's ratio to this element (internal standard)")
            ->type_name("ELEMENT");
        Map->add_option("--out", o.Map.Out, "the result file (default: MAP's name with -map.h5, here)")
            ->type_name("RESULT.h5");
        Map->add_option("--png", o.Map.Png, "also a picture of every map, with its colour bar, in DIR")
            ->type_name("DIR");
        Map->add_option("--table", o.Map.Table, "also a table of the points: .csv, or .jsonl for JSON Lines")
            ->type_name("FILE");
        Map->add_option("--raster", o.Map.Raster,
                        "a SIF series: its columns x rows (the order of the frames), e.g. 20x15, when its "
                        "user text does not say them")
            ->type_name("CxR");
        // Binds the same text as the main --elements but not ElementOption, so ParseCliOptions
        // counts it on Map.
        Map->add_option("--elements", ElementList, "enable exactly these elements, e.g. Fe,Ni,Cu");
        // Sets the same o.Quantify as the main --quantify.
        Map->add_flag("--quantify", o.Quantify, "with --identify: also the mass % of each element");
        // The same Jobs field and check as the main -j.
        Map->add_option("-j,--jobs", o.Jobs, "analyse on N threads (default: all cores)")
            ->type_name("N")
            ->check(CLI::Validator(CheckJobs, ""));
        Map->add_option("--settings", o.SettingsPath, "read the settings from FILE instead of the application's")
            ->type_name("FILE");
        Map->add_option("--line-db", o.LineDb, "read the line files from DIR")->type_name("DIR");
        // required() makes a map command without MAP a parse error, hence a usage error.
        Map->add_option("MAP", o.Map.Map, "the map")->required()->type_name("");
        Map->footer(
            "A progress line goes to standard error. A damaged spectrum is a masked point with its\n"
            "reason (in the result file's \"damaged\"), never the end of the run. The exit status is 0 when\n"
            "the map was analysed, 1 when it could not be, 2 on a usage error.");

        Formats = App.add_subcommand("formats", "list the spectrum file formats and how a file's name chooses one");
        Formats->description(
            "Lists the spectrum file formats: for each, the names it is opened for and what is read from it.");
        Formats->set_help_flag("-h,--help", "print this text and stop");
        Formats->add_flag("--html", o.Formats.Html, "the rows of an HTML table, as the user manual shows them");
    }
    CLI::App* Unmix = nullptr;
    CLI::App* Manual = nullptr;
    CLI::App* CheckUpdate = nullptr;
    CLI::App* Formats = nullptr;
    CLI::App* Calibrate = nullptr;
    CLI::App* Map = nullptr;
};

}  // namespace

// Parses args, which exclude the program name; a help request returns at once with Help set,
// skipping the checks below.
CliOptions ParseCliOptions(const std::vector<std::string>& args)
{
    CliOptions o;
    // Both live until the end of this function, so every binding into o stays valid while parse
    // runs.
    CommandLine line(o);
    // CLI11 takes the arguments last first. "--name=" gives the option an empty value, as
    // "--name \"\"" does; CLI11 alone would take the next argument instead.
    std::vector<std::string> reversed;
    // Example: {"--elements=", "a.txt"} becomes {"a.txt", "", "--elements"}, which CLI11 reads as
    // --elements, then the empty value, then a.txt.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        // More than three characters: a bare "--=" is passed on unchanged.
        if (it->size() > 3 && it->starts_with("--") && it->ends_with('=')) {
            reversed.emplace_back();
            reversed.push_back(it->substr(0, it->size() - 1));
        } else {
            reversed.push_back(*it);
        }
    }
    try {
        line.App.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The main help by default; a parsed subcommand's help replaces it, and when several were
        // parsed the last one in this list wins.
        o.Help = line.App.help();
        for (CLI::App* command : {line.Unmix, line.Manual, line.CheckUpdate, line.Formats, line.Calibrate, line.Map})
            if (command->parsed())
                o.Help = command->help("orvessa-cli");
        return o;
    } catch (const CLI::ParseError& e) {
        // Any other CLI11 error, such as an unknown option or a missing MAP, becomes the usage
        // error that RunCommand reports with status 2.
        throw std::invalid_argument(e.what());
    }
    // parsed() tells which subcommand appeared; RunCommand branches on these flags.
    o.Unmix.Requested = line.Unmix->parsed();
    o.Manual.Requested = line.Manual->parsed();
    o.CheckUpdate.Requested = line.CheckUpdate->parsed();
    o.Formats.Requested = line.Formats->parsed();
    o.Calibrate.Requested = line.Calibrate->parsed();
    o.Map.Requested = line.Map->parsed();
    if (o.Map.Requested && o.Map.Identify && !o.Map.Lines.empty())
        throw std::invalid_argument("map takes --lines or --identify, not both");
    if (o.Map.Requested && line.Map->count("--elements") > 0)
        o.Elements = SplitSymbols(line.ElementList);
    // Checked here only when calibrate was requested, with a message that shows the expected form.
    if (o.Calibrate.Requested && o.Calibrate.Out.empty())
        throw std::invalid_argument("calibrate needs --out MODEL");
    if (o.Calibrate.Requested && o.Calibrate.Standards.empty())
        throw std::invalid_argument("calibrate needs the standards: FILE=Cu:63,Zn:35 ...");
    // Only a --server given with an empty value, as in "--server=", is refused; an absent --server
    // passes.
    if (o.CheckUpdate.Requested && line.CheckUpdate->count("--server") > 0 && o.CheckUpdate.Server.empty())
        throw std::invalid_argument("--server needs an address");
    // Both branches read the one ElementList, so whichever command took --elements, Elements gets
    // its split.
    if (line.ElementOption->count() > 0)
        o.Elements = SplitSymbols(line.ElementList);
    // "--settings=" gives an empty path, refused here with its own message.
    if (line.App.count("--settings") > 0 && o.SettingsPath.empty())
        throw std::invalid_argument("--settings needs a file name");
    // Likewise for "--line-db=".
    if (line.App.count("--line-db") > 0 && o.LineDb.empty())
        throw std::invalid_argument("--line-db needs a folder");
    return o;
}

// The main help without parsing anything, from a CommandLine bound to a throwaway CliOptions.
std::string UsageText()
{
    CliOptions o;
    return CommandLine(o).App.help();
}

}  // namespace orvessa
