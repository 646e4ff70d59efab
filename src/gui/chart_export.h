#pragma once
#include <QString>

class QCustomPlot;

namespace orvessa {

// Saves the chart as it is shown, in the format the file name's extension names: .png, .svg or .pdf
// (any other extension is saved as PNG). Returns whether the file was written.
bool SaveChart(QCustomPlot* plot, const QString& fileName);

}  // namespace orvessa
