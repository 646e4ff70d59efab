#pragma once
// Maps made of one spectrum file per grid position, in any format the readers read.
#include "readers/map_source.h"

#include <memory>
#include <optional>
#include <string>

namespace orvessa {

// The column and row a file's name gives: "..._x012_y034.<ext>" (letter case ignored), or none.
std::optional<std::pair<int, int>> GridPositionOfName(const std::string& fileName);

// Every file of the folder whose name carries a grid position. The wavelengths are the first
// file's; a position without a file, or a file on other wavelengths, is a damaged spectrum with its
// reason, and the gaps are told as a warning. Raises FileError when no file has a position or the
// first one cannot be read.
std::unique_ptr<MapSource> OpenFolderMap(const std::string& folder);

// The files of an index table: a header row file,x,y (comma, semicolon or tab separated; more
// columns are ignored) and one row per spectrum, its file named relative to the table's folder.
// Raises FileError naming the table and the row that is wrong.
std::unique_ptr<MapSource> OpenIndexedMap(const std::string& indexFile);

}  // namespace orvessa
