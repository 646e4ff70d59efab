#pragma once
#include "base/message_sink.h"
#include "config/settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvessa {

class IniFile;
class ElementTable;
class LineIndex;
class PeriodicTable;

// The folder of the line files of a program in exeFolder: "elements/" beside it (the build tree, an
// unpacked copy) or, when that folder does not exist, "../share/orvessa/elements/" (an installed
// package). The first when neither exists, so that messages name the usual place.
std::string LineFileFolderFor(const std::string& exeFolder);
// LineFileFolderFor the running program's folder.
std::string ProgramLineFileFolder();

// What the start-up says when the line database is incomplete; the reason follows after ": ".
inline constexpr const char* kNoDatabase = "NO DATABASE FOUND";

// Start-up of the element database, in its binding order: the table and layout exist already;
// afterLayout runs first (the window shows element 1); then the line files of the layout's cells
// row by row from `folder`, the element states from `states` (when given) and the line index of the
// measure `spectrumType`. A folder without line files, or a missing or damaged line file, stops the
// start-up with one message: "NO DATABASE FOUND: " and the reason, naming the file. Returns false
// then.
bool StartElementDatabase(ElementTable& elements, const PeriodicTable& layout, const std::string& folder,
                          const IniFile* states, LineMeasure spectrumType, const MessageSink& messages,
                          const std::function<void()>& afterLayout = {});

// StartElementDatabase from a table whose line files were loaded before: the lines and the states
// of its elements are copied, then the element states of `states` (when given) and the line index
// follow as there. Returns true.
bool CopyElementDatabase(ElementTable& elements, const ElementTable& loaded, const IniFile* states,
                         LineMeasure spectrumType);

// The range of the index's lines, rounded to 4 decimals: the grid until a spectrum gives one. None
// for fewer than 2 lines or lines that all round to one wavelength.
struct GridRange {
    double Min;
    double Max;
};
std::optional<GridRange> IndexRange(const LineIndex& index);

}  // namespace orvessa
