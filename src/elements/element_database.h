#pragma once
#include <functional>

class IniFile;
class ElementTable;
class PeriodicTable;

// Start-up of the element database, in its binding order: the table and layout exist already
// (steps 1 and 2); afterLayout runs as step 3 (the window shows element 1); then the line files of
// the layout's cells row by row ("NO DATABASE FOUND" once and stop on a missing file), the element
// states from `settings` (when given), the line index, the grid range of Options and DefaultOptions
// from the index, and the unmasked pseudo-spectra. Returns false when a line file was missing.
bool StartElementDatabase(ElementTable& elements, PeriodicTable& layout, const IniFile* settings,
                          const std::function<void()>& afterLayout = {});
