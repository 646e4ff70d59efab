#pragma once
#include <QString>

class QCustomPlot;
class QWidget;

namespace orvessa {

// Saves the chart as it is shown, in the format the file name's extension names: .png, .svg or .pdf
// (any other extension is saved as PNG). Returns whether the file was written.
bool SaveChart(QCustomPlot* plot, const QString& fileName);

// Asks for a file, starting in `folder` (the data folder) with `name` proposed, and saves the chart
// there; a name without extension takes the chosen type's. A file that cannot be written is
// reported over `parent`.
void SaveChartAs(QCustomPlot* plot, QWidget* parent, const QString& folder, const QString& name);

}  // namespace orvessa
