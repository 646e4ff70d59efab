#pragma once
// The table of the spectrum file formats Orvessa reads: one record per format with its names, how a
// file's name calls for it, what it reads and its reader. The table chooses the reader of a file,
// gives the open dialogs their file types and the user manual its table of formats
// (orvessa-cli formats). A new format is a reader class and one row here.
#include "readers/spectrum_reader.h"

#include <string>
#include <vector>

namespace orvessa {

enum class FileFormat {
    SpectrometerText,  // one spectrometer of a pair: "wavelength,intensity[,...]" lines
    AndorAscii,        // an Andor ASCII export (".asc")
    CsvTable,          // a table with one or more intensity columns
    AndorSif,          // an Andor SIF camera file (".sif")
    TwoColumnText,     // wavelength and intensity separated by blanks or tabs, under any name
    Hdf5Map,           // an imaging run's map (".h5", ".hdf5"), opened as its mean spectrum
};

struct SpectrumFormat {
    FileFormat Format;
    const char* Name;      // in messages: "... cannot be read as a CSV table"
    const char* Title;     // in the file dialogs and the manual: "CSV table"
    const char* Patterns;  // the file dialogs' name patterns, blank-separated: "*.csv"
    const char* NamedBy;   // how a file's name calls for the format, for people
    const char* Reads;     // what the reader takes from the file, for people
    // Whether a file of this name is read in this format (letter case ignored); null: never by its
    // name alone (plain two-column text is what a text file falls back to).
    bool (*Claims)(const std::string& fileName);
    // A text format: read from decoded lines, so that a SIF or binary file under its name is
    // refused, and a file in which it finds no spectrum is tried as two-column text.
    bool Text;
    const SpectrumReader& Reader;
};

// The formats in the order the manual lists them.
const std::vector<SpectrumFormat>& SpectrumFormats();
const SpectrumFormat& FormatOf(FileFormat format);
// The format a file's name calls for: ".sif" an Andor SIF file, ".asc" an Andor ASCII export,
// ".csv" without a spectrometer key a CSV table; anything else a spectrometer text file (one of a
// pair, or a single one).
FileFormat FormatByName(const std::string& fileName);
// "CSV table", "Andor SIF file", ... for messages.
const char* FormatName(FileFormat format);

// The file types of an open dialog: every spectrum pattern together first, then each format, then
// all files ("Spectra (*.txt *.asc ...);;CSV table (*.csv);;...;;All files (*)").
std::string OpenDialogFilter();

}  // namespace orvessa
