#pragma once
#include <string>
#include <vector>

namespace orvessa {

struct Identification;
class ElementResult;

// The columns of the results table, in their order.
enum class Column { Check, Element, Role, Status, Signal, Lines, Confidence, KeyLine, Height, Note };

// Caption in the fixed row and width in pixels of a column.
const char* ColumnCaption(Column column);
int ColumnWidth(Column column);

// The columns shown after a run: all of them, the Role column only in black-mass mode.
std::vector<Column> BuildColumns(bool blackMass);

// The text of one cell of a result row; the mark column is empty here (the window draws its "*").
std::string CellText(const Identification& analysis, const ElementResult& result, Column column);

// The summary lines above the table.
std::vector<std::string> SummaryLines(const Identification& analysis);

// The table as text rows: the caption row, then one row per result in the engine's order (one
// empty row when there is no result). Each row holds the cells of `columns`.
std::vector<std::vector<std::string>> TableRows(const Identification& analysis, const std::vector<Column>& columns);

// The clipboard text of the results window: the summary lines, an empty line, then the table rows
// from the caption row on with the columns after the mark column joined by tabs; every line,
// the last one too, ends with `lineEnd`.
std::string CopyText(const Identification& analysis, const std::string& lineEnd = "\r\n");

}  // namespace orvessa
