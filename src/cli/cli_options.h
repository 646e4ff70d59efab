#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orvessa {

// orvessa-cli unmix: the files of one unmixing.
struct UnmixOptions {
    bool Requested = false;
    std::string Dark, Medium, Sample;
    std::vector<std::string> Standards;
    bool Json = false;
};

// orvessa-cli manual: serve the user manual until interrupted.
struct ManualOptions {
    bool Requested = false;
    std::string Folder;  // --dir: this folder instead of the installed manual
};

// orvessa-cli check-update: look for a newer setup on the update server.
struct CheckUpdateOptions {
    bool Requested = false;
    std::string Server;  // --server: this base address instead of the settings file's
};

// orvessa-cli formats: print the table of the spectrum file formats.
struct FormatsOptions {
    bool Requested = false;
    bool Html = false;  // the rows of the user manual's table
};

// orvessa-cli calibrate: calibration curves from standards of known composition.
struct CalibrateOptions {
    bool Requested = false;
    std::vector<std::string> Standards;  // "FILE=Cu:63,Zn:35"
    std::string Out;                     // the model file to write
    std::string Internal;                // the internal standard element
    bool Quadratic = false;
    std::vector<std::string> Lines;  // "Cu=324.75": the line of an element
    std::string Elements;            // the elements to calibrate, "" all the standards state
    bool Json = false;
};

// orvessa-cli map: the analysis of an imaging run, point by point.
struct MapOptions {
    bool Requested = false;
    std::string Map;        // the HDF5 map, folder or index table
    std::string Lines;      // --lines: these lines instead of each element's strongest free ones
    bool Identify = false;  // --identify: the verified identification at every point
    std::string Standard;   // --standard: ratios to this element's lines
    std::string Out;        // --out: the result file; default <map name>-map.h5 in the working folder
    std::string Png;        // --png: a picture of every quantity in this folder
    std::string Table;      // --table: a CSV or JSON Lines table of the points
    std::string Raster;     // --raster: columns x rows of a SIF series whose file does not say them
};

// What the command line asks for.
struct CliOptions {
    std::vector<std::string> Files;
    // --elements: exactly these symbols are enabled; absent: the settings file's element states.
    std::optional<std::vector<std::string>> Elements;
    bool BlackMass = false;
    bool Literal = false;     // the literal verdicts, whatever the settings file says
    bool Quantify = false;    // the calibration-free quantification, whatever the settings file says
    std::string Calibration;  // --calibration: the curves to read every file's amounts off
    std::string Response;     // --response: the spectrometer's sensitivity the quantification divides by
    bool Json = false;
    std::string Report;        // --report: the PDF report of the one file given
    bool Aligned = false;      // pad the table columns with blanks instead of tabs
    int Jobs = 0;              // 0: one worker per core
    std::string SettingsPath;  // --settings
    std::string LineDb;        // --line-db
    bool ShowSettings = false;
    bool Version = false;
    UnmixOptions Unmix;
    ManualOptions Manual;
    CheckUpdateOptions CheckUpdate;
    FormatsOptions Formats;
    CalibrateOptions Calibrate;
    MapOptions Map;
    // --help anywhere: the help text of the command it was given to, to print instead of running.
    std::optional<std::string> Help;
};

// Parses the arguments after the program name. Raises std::invalid_argument with a message for
// the user on an unknown option, a missing or malformed value.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// The help text of the program.
std::string UsageText();

}  // namespace orvessa
