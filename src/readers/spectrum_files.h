#pragma once
// The one way into a spectrum file: the reader is chosen by the file's name (the format table), the
// file's content must agree with it, and a text file in which the named format finds no spectrum is
// read as plain two-column text when that finds one.
#include "readers/spectrum_formats.h"

#include <string>

namespace orvessa {

// Reads the file into `into` (a new acquisition) with the reader of FormatByName and returns the
// format that was read (TwoColumnText when the named text format found fewer than 2 points and
// plain two-column text finds more). Raises FileError when the file cannot be read or its content
// is of another kind than its name says (a SIF file named ".csv", a binary file named ".txt"), is
// no regular file, is too large, or gives more than kMaxSpectrumPoints points or values no spectrum
// has (nothing of it is then kept); and the readers' conversion errors. SIF library failures are
// shown through the context, as is the note when the points had to be put in ascending order (a
// descending file reversed; the points of any other text file sorted).
FileFormat ReadSpectrumFile(const std::string& fileName, Acquisition& into, const ReadContext& context);

}  // namespace orvessa
