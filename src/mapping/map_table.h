#pragma once
// A map's results as a table of points: CSV (one row per point, a column per quantity) or JSON
// Lines (one object per point), both with the column x, the row y, their positions in µm when the
// map has them, and why a damaged point has no values.
#include "mapping/map_result_file.h"

#include <ostream>
#include <string>

namespace orvessa {

void WriteMapCsv(const MapResults& results, std::ostream& out);
void WriteMapJsonLines(const MapResults& results, std::ostream& out);
// By the name's extension: ".jsonl" or ".json" JSON Lines, else CSV. Raises FileError when the
// file cannot be written.
void WriteMapTable(const MapResults& results, const std::string& path);

}  // namespace orvessa
