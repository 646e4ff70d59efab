#pragma once

namespace orvessa {

class Element;
class ElementTable;

// The 18 x 9 periodic layout; refers to the elements of one table and must not outlive it.
class PeriodicTable {
public:
    explicit PeriodicTable(const ElementTable& elements);
    // Column 1..18, row 1..9; empty cells and positions outside give nullptr. The layout only
    // places the elements: a change goes through their table.
    const Element* At(int col, int row) const;

private:
    const Element* cells_[18][9] = {};  // [column - 1][row - 1]
};

}  // namespace orvessa
