#pragma once
#include "pipeline/report_document.h"
#include "unmix/unmixer.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <optional>

class QCPGraph;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

namespace orvessa {

class BarChartWindow;
class SpectrumChart;
class WindowSettings;

// A file name field that shows its spectrum when clicked.
class FileField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
Q_SIGNALS:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// "Unmixer II": a dark, a medium, a sample and standard spectra chosen from files, a run that fits
// the sample as a weighted sum of the medium and the standards (the weights with their spread go to
// the bar chart window and the window's own table of weights), and a chart of the spectra and the fitted composition.
// The files are kept in the settings file between sessions.
class UnmixerWindow : public QWidget {
    Q_OBJECT
public:
    // `mergeShift` gives the merge shift of a spectrometer pair when a file is loaded.
    UnmixerWindow(WindowSettings& stored, BarChartWindow* barChart, std::function<double()> mergeShift,
                  QWidget* parent = nullptr);
    ~UnmixerWindow() override;

    void LoadDark(const QString& path);
    void LoadMedium(const QString& path);
    void LoadSample(const QString& path);
    void AddStandards(const QStringList& paths);
    // "-": the checked standards, or the selected one when none is checked.
    void RemoveStandards();
    void Run();
    // What a click on a standard line, the dark field or the medium field shows.
    void ShowStandard(int row);
    void ShowDark();
    void ShowMedium();

    const Unmixer& Model() const { return *unmixer_; }
    // The weights of the last run, as a report gives them; null before a run.
    const ReportUnmix* LastWeights() const { return lastWeights_ ? &*lastWeights_ : nullptr; }

    FileField* DarkFile;
    QPushButton* SelectDarkButton;
    FileField* MediumFile;
    QPushButton* SelectMediumButton;
    FileField* SampleFile;
    QPushButton* SelectSampleButton;
    QListWidget* StandardList;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* RunButton;
    QTableWidget* Weights;  // of the last run: each spectrum's weight and spread
    SpectrumChart* Chart;
    QCPGraph* Standard;     // orange: a standard
    QCPGraph* Reference;    // blue: the dark or the medium
    QCPGraph* Combined;     // green: the sample after a run
    QCPGraph* Composition;  // yellow: the fitted composition

private:
    QWidget* MakeTop();
    // The file dialog; a confirmed choice makes its folder the data folder. Empty when cancelled.
    QStringList Choose(bool many);
    void RememberFolder(const QStringList& files);
    void ShowSeries(QCPGraph* series, const Vector& x, const Vector& y, const QString& title);
    QListWidgetItem* AddStandardItem(const QString& path);
    void ShowWeights(const UnmixResult& r);
    QString WeightsText() const;
    double MergeShift() const { return mergeShift_ ? mergeShift_() : 0.0; }

    WindowSettings& stored_;
    BarChartWindow* barChart_;
    std::function<double()> mergeShift_;
    std::unique_ptr<Unmixer> unmixer_;
    QString dialogDir_;
    std::optional<ReportUnmix> lastWeights_;
};

}  // namespace orvessa
