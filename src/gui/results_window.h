#pragma once
#include "report/result_text.h"

#include <qcustomplot.h>

#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orvessa {

class ColumnFit;
struct Identification;
class ElementResult;
class SessionViewModel;

// "Elements" (or "Black Mass"): the session's identification results with a summary, a coloured
// table, the black-mass switch, a copy to the clipboard, and per-element drawing on the main chart.
// It docks into the main window's bottom dock area or floats.
class ResultsWindow : public QDockWidget {
    Q_OBJECT
public:
    explicit ResultsWindow(SessionViewModel& model, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    const Identification& Analysis() const;

    // Called when the window docks (true) or floats (false).
    std::function<void(bool docked)> OnDockChanged;

    // The chart the rows' elements are drawn on.
    void SetChart(QCustomPlot* chart) { chart_ = chart; }
    // Shows the session's last run: removes the drawn series, rebuilds columns, summary and rows,
    // and shows the window.
    void ShowAnalysis();

    // A click in table row `row` (from 0): draws the row's element on the chart, or removes it.
    void OnTableClicked(int row);
    void CopyResults();
    // "File: ...", "Date: ...", "Program: Orvessa ...", "Verdicts: ..." and a blank line.
    QString CopyHeader() const;
    // Docks into the main window when floating, floats beside it when docked (deferred).
    void ToggleDocking();
    // Floats the window on the screen it is on, fully inside the work area.
    void Undock();
    // Removes every drawn series and mark.
    void ClearSeries();
    // "Undock" while docked, "Dock" while floating.
    void UpdateDockButton();

    int DrawnCount() const { return static_cast<int>(drawnSeries_.size()); }
    const std::vector<Column>& Columns() const { return columns_; }
    const ElementResult* RowResult(int row) const;

    QPlainTextEdit* Summary;
    QTableWidget* Table;
    QLabel* HintLabel;
    QPushButton* DockButton;
    QCheckBox* BlackMassBox;
    QPushButton* CopyButton;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildColumns();
    void FillSummary();
    void FillTable();
    void ShowElementSeries(int row, bool show);

    SessionViewModel& model_;
    QPointer<QCustomPlot> chart_;
    struct Drawn {
        QCPAbstractPlottable* Series;
        const ElementResult* Result;
    };
    std::vector<Drawn> drawnSeries_;
    std::vector<Column> columns_;
    std::unique_ptr<ColumnFit> columnFit_;
    int colorIndex_ = 0;
    QSize floatingSize_;
};

}  // namespace orvessa
