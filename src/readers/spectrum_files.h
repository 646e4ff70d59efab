#pragma once
// The one way into a spectrum file: the reader is chosen by the file's name, the file's content
// must agree with it, and a text file in which the named format finds no spectrum is read as plain
// two-column text when that finds one.
#include "readers/spectrum_reader.h"

#include <string>

namespace orvessa {

// The format a file's name calls for: ".sif" an Andor SIF file, ".asc" an Andor ASCII export,
// ".csv" without a spectrometer key a CSV table; anything else a spectrometer text file (one of a
// pair, or a single one). Letter case is ignored.
FileFormat FormatByName(const std::string& fileName);

const SpectrumReader& ReaderOf(FileFormat format);

// Reads the file into `target` with the reader of FormatByName and returns the format that was
// read (TwoColumnText when the named text format found fewer than 2 points and plain two-column
// text finds more). Raises FileError when the file cannot be read or its content is of another
// kind than its name says (a SIF file named ".csv", a binary file named ".txt"), is no regular file,
// is too large, or gives more than kMaxSpectrumPoints points or values no spectrum has (the target
// is then emptied); and the readers' conversion errors. SIF library failures are shown through the
// context, as is the note when a descending file had to be reversed into ascending order.
FileFormat ReadSpectrumFile(const std::string& fileName, Spectrum& target, const ReadContext& context);

}  // namespace orvessa
