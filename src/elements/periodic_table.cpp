/*
 * Builds the 18 by 9 layout from the embedded table rows of atomic number, row and column, storing
 * each placed element's address from the given table; At reads it back. The first row numbered
 * past the table's count ends the reading. A row with fewer than three fields, or a cell outside
 * the layout, throws.
 */
#include "elements/periodic_table.h"
#include "base/errors.h"
#include "base/number_format.h"

#include "elements/element_table.h"
#include "elements/embedded_tables.h"

namespace orvessa {

PeriodicTable::PeriodicTable(const ElementTable& elements)
{
    for (const auto& fields : TableRows(MendeleevTableText())) {
        if (fields.size() < 3)
            throw ConvertError("Incomplete periodic table row");
        const int number = StrToInt(fields[0]);
        const int row = StrToInt(fields[1]);
        const int col = StrToInt(fields[2]);
        // The layout lists more elements than the table holds; the rest is never placed.
        if (number > elements.Count())
            break;
        if (col < 1 || col > 18 || row < 1 || row > 9)
            throw RangeError("Periodic table cell out of range (" + std::to_string(col) + ", " + std::to_string(row) +
                             ")");
        cells_[col - 1][row - 1] = &elements.ByNumber(number);
    }
}

const Element* PeriodicTable::At(int col, int row) const
{
    if (col < 1 || col > 18 || row < 1 || row > 9)
        return nullptr;
    return cells_[col - 1][row - 1];
}

}  // namespace orvessa
