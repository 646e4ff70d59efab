#pragma once
#include <QColor>
#include <QWidget>

#include <functional>

namespace orvessa {

class Element;
class PeriodicTable;

// The 18 x 9 draw grid of the periodic table: cells 32 x 40 pixels with 1-pixel grid lines. It asks
// before a cell becomes the selected cell (mouse press, arrow keys) and reports mouse releases.
class PeriodicGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 18;
    static constexpr int kRows = 9;
    static constexpr int kCellWidth = 32;
    static constexpr int kCellHeight = 40;
    static constexpr int kRuleWidth = 1;

    explicit PeriodicGrid(QWidget* parent = nullptr);

    void SetTable(const PeriodicTable* table)
    {
        table_ = table;
        update();
    }

    // Whether the cell (column, row counted from 0) may become the selected cell.
    std::function<bool(int col, int row)> OnSelectCell;
    // The colour an element's symbol is drawn in (unset: white), and whether it is marked as
    // selected (unset: none is).
    std::function<QColor(const Element&)> ColorOf;
    std::function<bool(const Element&)> SelectedOf;
    // A mouse button released over the grid; col and row are -1 when no cell is under the pointer.
    std::function<void(Qt::MouseButton button, int col, int row, QPoint globalPos)> OnMouseUp;

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the selection there when OnSelectCell allows it; returns whether it moved.
    bool SelectCell(int col, int row);

    QRect CellRect(int col, int row) const;
    // The cell under a point; false on the grid lines' margin outside every cell.
    bool CellAt(const QPoint& pos, int& col, int& row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const PeriodicTable* table_ = nullptr;
    int col_ = 0;
    int row_ = 0;
};

}  // namespace orvessa
