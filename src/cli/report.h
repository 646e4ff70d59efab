#pragma once
#include "pipeline/file_report.h"

#include <string>

namespace orvessa {

// The report of one file: header, summary lines and results table as the results window's copy
// text (columns separated by tabs, or padded with blanks when aligned), then the frame statistics.
std::string TextReport(const FileView& view, bool aligned);

}  // namespace orvessa
