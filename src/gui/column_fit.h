#pragma once
#include <QFont>
#include <QHash>
#include <QString>

class QTableView;

namespace orvessa {

// The width a table's column needs for the texts of its rows and its header, as the table itself
// measures it (the delegate's size hint of each cell, one more pixel for the grid), with the width
// of every text remembered: a table refilled with mostly the same texts measures only the new ones.
class ColumnFit {
public:
    explicit ColumnFit(QTableView* table) : table_(table) {}

    int ContentWidth(int column);

private:
    QTableView* table_;
    QFont font_;  // the font the remembered widths were measured in
    QHash<QString, int> widths_;
};

}  // namespace orvessa
