/*
 * Measures how wide a table column must be for its visible cells and its header, caching each
 * text's width so that a refilled table measures only texts it has not seen before.
 */
#include "gui/column_fit.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace orvessa {

namespace {
// The texts of a few hundred rows with changing numbers; past this many the memory starts over.
constexpr qsizetype kMaxRemembered = 8192;
}  // namespace

int ColumnFit::ContentWidth(int column)
{
    const QAbstractItemModel* model = table_->model();
    if (!model)
        return 0;
    // Widths measured in another font would be wrong, so a font change empties the cache. Past
    // kMaxRemembered entries the cache also starts over, which bounds its memory.
    if (font_ != table_->font() || widths_.size() > kMaxRemembered) {
        font_ = table_->font();
        widths_.clear();
    }
    int content = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Hidden rows do not widen the column.
        if (table_->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The cache is keyed by text alone, so equal texts in different rows share one
        // measurement.
        auto known = widths_.constFind(text);
        if (known == widths_.cend())
            known = widths_.insert(text, table_->sizeHintForIndex(index).width());
        content = std::max(content, *known);
    }
    // One more pixel leaves room for the grid line.
    if (table_->showGrid())
        ++content;
    const QHeaderView* header = table_->horizontalHeader();
    // The header counts only while it is shown. With content 40 and a header hint of 55, the
    // result is 55; an empty model gives the header's hint, or 0 with the header hidden.
    return std::max(content, header->isHidden() ? 0 : header->sectionSizeHint(column));
}

}  // namespace orvessa
