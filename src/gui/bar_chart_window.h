#pragma once
#include "base/vectors.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QCustomPlot;
class QCPBars;
class QCPErrorBars;
class QCPTextElement;

namespace orvessa {

// How bars are shown: a title above them, the value axis' title, and whether the values are shares
// in percent (then no error bar runs below 0 or above 100).
struct BarLook {
    QString Title;
    QString ValueAxis;
    bool Percent = false;
};

// "BarChart": one bar per label with its error bar, the labels on the bottom axis. Shows the frame
// statistics of a multi-frame file and the weights of the unmixer.
class BarChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit BarChartWindow(QWidget* parent = nullptr);

    // One bar per label at x = 0, 1, ...; values and errors hold at least as many entries as labels.
    // Brings the window up.
    void ShowBars(const std::vector<std::string>& labels, const Vector& values, const Vector& errors,
                  const BarLook& look = BarLook());

    QCustomPlot* Chart() const { return chart_; }
    QCPBars* Bars() const { return bars_; }
    QCPErrorBars* Errors() const { return errors_; }
    QString Title() const;

private:
    QCustomPlot* chart_;
    QCPTextElement* title_;
    QCPBars* bars_;
    QCPErrorBars* errors_;
};

}  // namespace orvessa
