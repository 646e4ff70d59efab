#pragma once
#include <QDialog>
#include <QString>

class QCustomPlot;
class QCPTextElement;
class QLineEdit;
class QTableWidget;

namespace orvessa {

// The chart editor: which series are shown, their colours and titles, the chart title, the axis
// ranges, and saving the chart as a PNG, SVG or PDF file.
class ChartDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartDialog(QCustomPlot* plot, QWidget* parent = nullptr);

    // Takes the dialog's values over into the chart; a range that does not convert stops with an error.
    void Apply();
    // Asks for a file (starting in SaveFolder) and saves the chart there.
    void SaveAs();
    QString SaveFolder;

    // One row per series: visible check box, colour swatch (double-click to choose), title.
    QTableWidget* Series;
    QLineEdit* ChartTitle;
    QLineEdit* XMin;
    QLineEdit* XMax;
    QLineEdit* YMin;
    QLineEdit* YMax;

private:
    void Load();
    void PickColor(int row);

    QCustomPlot* plot_;
    QCPTextElement* title_ = nullptr;
};

}  // namespace orvessa
