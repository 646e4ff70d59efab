/*
 * Holds the table of spectrum formats, built once on first use, and answers questions from it.
 * FormatByName returns the first entry whose claim accepts the name, and FormatOf and FormatName
 * look an entry up by its enum. OpenDialogFilter joins the titles and patterns into one filter
 * string. The claims exclude each other, and spectrometer text takes every name the others leave.
 */
#include "readers/spectrum_formats.h"

#include "base/file_names.h"
#include "readers/andor_ascii_reader.h"
#include "readers/andor_sif_reader.h"
#include "readers/csv_table_reader.h"
#include "readers/hdf5_map.h"
#include "readers/hdf5_map_reader.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrometer_text_reader.h"
#include "readers/two_column_text_reader.h"

#include <algorithm>
#include <sstream>

namespace orvessa {

namespace {

bool ClaimsSif(const std::string& name)
{
    return HasExtension(name, ".sif");
}

bool ClaimsAscii(const std::string& name)
{
    return HasExtension(name, ".asc");
}

bool ClaimsTable(const std::string& name)
{
    // A .csv name carrying a spectrometer key is left to the spectrometer text reader.
    return HasExtension(name, ".csv") && IsSingleFile(name);
}

bool ClaimsSpectrometerText(const std::string& name)
{
    // The catch-all claim: every name no other claim takes, including names without an extension.
    return !ClaimsSif(name) && !ClaimsAscii(name) && !ClaimsTable(name) && !IsHdf5MapName(name);
}

}  // namespace

const std::vector<SpectrumFormat>& SpectrumFormats()
{
    // The readers are function statics, so the references the table holds stay valid for the
    // program's life.
    static const SpectrometerTextReader kSpectrometerText;
    static const AndorAsciiReader kAndorAscii;
    static const CsvTableReader kCsvTable;
    static const AndorSifReader kAndorSif;
    static const TwoColumnTextReader kTwoColumnText;
    static const Hdf5MapReader kHdf5Map;
    // FormatByName tries the claims, and the dialog lists its types, in this order. The two-column
    // entry has no claim, so it is reached only through FormatOf, as the fallback reader for text.
    static const std::vector<SpectrumFormat> kFormats = {
        {FileFormat::SpectrometerText, "spectrometer text file", "Spectrometer pair", "*.txt",
         "a name containing spectrometer_1 or spectrometer_2 (any letter case); any other name not listed below is "
         "read the same way, as the first spectrometer alone",
         "lines wavelength,intensity[,...]; a line holding anything but digits, + - . , E e and blanks is skipped; "
         "the intensity is the mean of the columns",
         ClaimsSpectrometerText, true, kSpectrometerText},
        {FileFormat::AndorAscii, "Andor ASCII export", "Andor ASCII export", "*.asc", "extension .asc",
         "tab, blank or comma separated; header and footer blocks are skipped; smoothed with width 5", ClaimsAscii,
         true, kAndorAscii},
        {FileFormat::CsvTable, "CSV table", "CSV table", "*.csv", "extension .csv",
         "tab, comma or semicolon separated; the first row with values fixes the column count; every intensity "
         "column is one frame (a shot); a table of spectra as rows under a header row of wavelengths gives a frame "
         "per row",
         ClaimsTable, true, kCsvTable},
        {FileFormat::AndorSif, "Andor SIF file", "Andor SIF file", "*.sif", "extension .sif",
         "spectra, kinetic series, images, cropped and binned read-outs of Solis 4.12 to 4.32 and SDK 2.104; "
         "every frame",
         ClaimsSif, false, kAndorSif},
        {FileFormat::TwoColumnText, "two-column text file", "Two-column text", "*.dat *.spa *.txt",
         ".dat, .spa or any other name, when the format its name calls for finds no spectrum in the text",
         "wavelength and intensity separated by blanks or tabs; lines that are not two numbers are skipped", nullptr,
         true, kTwoColumnText},
        {FileFormat::Hdf5Map, "HDF5 map", "HDF5 map", "*.h5 *.hdf5", "extension .h5 or .hdf5",
         "an imaging run: datasets wavelength (N) and spectra (rows x columns x N, float32 or uint16), optional "
         "x_um and y_um; opened as the mean spectrum, analysed point by point by orvessa-cli map",
         IsHdf5MapName, false, kHdf5Map},
    };
    return kFormats;
}

const SpectrumFormat& FormatOf(FileFormat format)
{
    const auto& formats = SpectrumFormats();
    const auto it =
        std::find_if(formats.begin(), formats.end(), [format](const SpectrumFormat& f) { return f.Format == format; });
    // An enum value not in the table gives the first entry, spectrometer text.
    return it != formats.end() ? *it : formats.front();
}

FileFormat FormatByName(const std::string& fileName)
{
    for (const SpectrumFormat& f : SpectrumFormats())
        if (f.Claims && f.Claims(fileName))
            return f.Format;
    // The same default the first entry's catch-all claim gives.
    return FileFormat::SpectrometerText;
}

const char* FormatName(FileFormat format)
{
    return FormatOf(format).Name;
}

std::string OpenDialogFilter()
{
    std::vector<std::string> all;
    std::ostringstream types;
    for (const SpectrumFormat& f : SpectrumFormats()) {
        types << ";;" << f.Title << " (" << f.Patterns << ")";
        std::istringstream patterns(f.Patterns);
        // Patterns are split at blanks and kept once each in first-seen order, so the result
        // begins "Spectra (*.txt *.asc *.csv *.sif *.dat *.spa *.h5 *.hdf5)". One ";;Title
        // (patterns)" per format and ";;All files (*)" follow.
        for (std::string p; patterns >> p;)
            if (std::find(all.begin(), all.end(), p) == all.end())
                all.push_back(p);
    }
    std::string spectra = "Spectra (";
    for (size_t i = 0; i < all.size(); ++i)
        spectra += (i > 0 ? " " : "") + all[i];
    return spectra + ")" + types.str() + ";;All files (*)";
}

}  // namespace orvessa
