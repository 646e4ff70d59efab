#pragma once
#include <QDialog>

class QCustomPlot;
class QCPTextElement;
class QLineEdit;
class QTableWidget;

// The chart editor: which series are shown, their colours and titles, the chart title, the axis
// ranges, and saving the chart as a PNG, SVG or PDF file.
class ChartDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartDialog(QCustomPlot* plot, QWidget* parent = nullptr);

    // Takes the dialog's values over into the chart; a range that does not convert stops with an error.
    void Apply();
    // Asks for a file and saves the chart there.
    void SaveAs();

    QTableWidget* SeriesTable() const { return series_; }

private:
    void Load();
    void PickColor(int row);

    QCustomPlot* plot_;
    QCPTextElement* title_ = nullptr;
    QTableWidget* series_;
    QLineEdit* chartTitle_;
    QLineEdit* xMin_;
    QLineEdit* xMax_;
    QLineEdit* yMin_;
    QLineEdit* yMax_;
};
