#pragma once
#include "pipeline/pipeline.h"
#include "gui/series_list.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QCPGraph;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;
class SpectrumChart;
class ResultsWindow;
class BarChartWindow;
class Element;
class PeriodicTableWindow;
class SettingsDialog;

// "Orvessa Version: 1.5": the current spectrum in a chart with the element overlays, the fitted sum
// line and the peak labels; the database lines near the chart cursor; the noise of the two
// spectrometers; the buttons that open the other windows. It drives the open-spectrum pipeline and
// shows what the pipeline hands over.
class MainWindow : public QMainWindow, public PipelineListener {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one; the pipeline is built on their element table and engine.
    void AttachWindows(PeriodicTableWindow* mendeleev, SettingsDialog* settings, BarChartWindow* barChart, ResultsWindow* results);

    SpectrumPipeline* Pipeline() { return pipeline_.get(); }
    OverlaySeries& ElementSpectra() { return ElementSpectra_; }

    // Opens a spectrum file: remembers its folder and the file, then runs the pipeline.
    void OpenSpectrum(const QString& fname);

    // Handlers of the buttons and boxes.
    void OpenBtnClick();
    void MendeleevBtnClick();
    void ElementsBtnClick();
    void OptionsBtnClick();
    void Button1Click();
    void HelpBtnClick();

    void DrawSpectra();
    void DrawLabels();
    double LabelHeight(double x) const;
    // Lists the enabled lines within the tolerance of wl; a tolerance that does not convert raises.
    void ShowIons(double wl);
    void IonTableClick(int row);
    void SelectElement(Element* e);
    void OptionsApplied(QObject* sender);
    void Reanalyse();

    // Filled in by the windows that are built later (the unmixer, the help window).
    std::function<void()> OnUnmix;
    std::function<void()> OnHelp;

    SpectrumChart* Chart;
    QCPGraph* Spectr1;
    QCPGraph* Spectr2;
    QCPGraph* Combined;
    QCPGraph* Theor;
    QTableWidget* IonTable;
    QToolButton* OpenBtn;
    QLabel* BlueSigma;
    QLabel* RedSigma;
    QCheckBox* FilteredBox;
    QCheckBox* PeaksBox;
    QCheckBox* LabelsBox;
    QCheckBox* SumBox;
    QLineEdit* tolerance;
    QPushButton* MendeleevBtn;
    QPushButton* ElementsBtn;
    QPushButton* OptionsBtn;
    QPushButton* UnmixBtn;
    QPushButton* HelpBtn;
    QProgressBar* Progress;

    std::vector<double> IonWL;

    // What the pipeline hands over.
    void ChartTitle(const std::string& title) override;
    void BlueNoise(const std::string& text) override;
    void RedNoise(const std::string& text) override;
    void GridAdopted() override;
    void AnalysisDone(const ElementAnalysis& analysis) override;
    void FrameStatistics(const std::vector<std::string>& labels, const std::vector<double>& mean,
                         const std::vector<double>& spread) override;
    void Redraw() override;

    // The progress of a long run (the frames of a multi-frame file), 0 to 100; 100 hides the bar.
    void ShowProgress(int percent);

Q_SIGNALS:
    // The progress bar's value changed (100: the run is over and the bar hidden).
    void ProgressShown(int percent);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildButtonPanel();
    void ReadSettings();
    void FillRecentMenu();
    void FirstShowing();

    PeriodicTableWindow* mendeleev_ = nullptr;
    SettingsDialog* settings_ = nullptr;
    BarChartWindow* barChart_ = nullptr;
    ResultsWindow* results_ = nullptr;
    std::unique_ptr<SpectrumPipeline> pipeline_;
    OverlaySeries ElementSpectra_;
    QMenu* recentMenu_ = nullptr;
    QString dialogDir_;
    bool shown_ = false;
    bool fitOnDraw_ = true;
    bool framesRun_ = false;
};
