#pragma once
#include "gui/series_list.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QCPGraph;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextDocument;
class QToolButton;

namespace orvessa {

class SpectrumChart;
class ResultsWindow;
class BarChartWindow;
struct ReportUnmix;
class Element;
class PeriodicTableWindow;
class SessionViewModel;
class SettingsDialog;
class WindowSettings;

// "Orvessa Version: 1.5": the current spectrum in a chart with the element overlays, the fitted sum
// line and the peak labels; the database lines near the chart cursor; the noise of the two
// spectrometers; the buttons that open the other windows. It shows the session of the view model.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SessionViewModel& model, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one.
    void AttachWindows(PeriodicTableWindow* mendeleev, SettingsDialog* settings, BarChartWindow* barChart,
                       ResultsWindow* results);

    OverlaySeries& ElementSpectra() { return elementSpectra_; }

    // Opens a spectrum file: lets the session open it and, when it opened, adds it to the recent
    // files. Returns whether it opened.
    bool OpenSpectrum(const QString& fileName);

    // Handlers of the buttons and boxes.
    void ChooseSpectrum();
    void ShowPeriodicTable();
    void ShowResults();
    void ShowSettings();
    void ShowManual();
    // Asks for a file (in the data folder) and saves the chart there as PNG, SVG or PDF.
    void ExportChart();
    // File > Export Report: the analysis on show as a PDF (WriteReport raises FileError).
    void ExportReport();
    void WriteReport(const QString& path);
    // The report as a document: its HTML with the chart's picture.
    std::unique_ptr<QTextDocument> ReportDocument() const;
    // File > Open Map... and Open Map Folder...: asks for a map and hands it to OnOpenMap.
    void ChooseMap(bool folder);
    // Opens the list of recent files under the "Open" button.
    void ShowRecentFiles();
    void CopyResults();

    void DrawSpectra();
    void DrawLabels();
    double LabelHeight(double x) const;
    // Lists the enabled lines within the tolerance of wl; a tolerance that does not convert raises.
    void ShowIons(double wl);
    void OnIonTableClicked(int row);
    void SelectElement(const Element* e);
    bool OverlaysAllowed() const;
    // The overlays follow the element data, which every run rebuilds on the current grid.
    void Redraw();

    // The progress of a long run (the frames of a multi-frame file), 0 to 100; 100 hides the bar.
    void ShowProgress(int percent);

    // Filled in by the windows that are built later (the unmixer, the help window).
    std::function<void()> OnHelp;
    // "Unmix": brings up the unmixer window.
    std::function<void()> OnUnmix;
    // The unmixer's last weights for the report; null before a run.
    std::function<const ReportUnmix*()> UnmixWeights;
    // View > Quantification.
    std::function<void()> OnQuantification;
    // A map chosen to be analysed (the Map window's).
    std::function<void(const QString&)> OnOpenMap;
    // The first showing is over (the results window docked): the update check starts here.
    std::function<void()> OnFirstShown;

    SpectrumChart* Chart;
    QCPGraph* BlueSeries;
    QCPGraph* RedSeries;
    QCPGraph* CurrentSeries;
    QCPGraph* FittedSeries;
    QTableWidget* IonTable;
    QToolButton* OpenButton;
    QLabel* BlueNoise;
    QLabel* RedNoise;
    QCheckBox* FilteredBox;
    QCheckBox* PeaksBox;
    QCheckBox* LabelsBox;
    QCheckBox* SumBox;
    QLineEdit* Tolerance;
    QPushButton* PeriodicTableButton;
    QPushButton* ElementsButton;
    QPushButton* SettingsButton;
    QPushButton* UnmixButton;
    QPushButton* HelpButton;
    QProgressBar* Progress;

    // The menu bar's actions.
    QAction* OpenAction;
    QAction* RecentAction;
    QAction* OpenMapAction;
    QAction* OpenMapFolderAction;
    QAction* ExportAction;
    QAction* ReportAction;
    QAction* QuitAction;
    QAction* UndoAction;
    QAction* RedoAction;
    QAction* CopyAction;
    QAction* SettingsAction;
    QAction* PeriodicTableAction;
    QAction* ResultsAction;
    QAction* UnmixAction;
    QAction* QuantificationAction;
    QAction* ResetViewAction;
    QAction* HelpAction;
    QMenu* RecentMenu() const { return recentMenu_; }
    QMenu* EditMenu() const { return editMenu_; }

    std::vector<double> IonWL;

Q_SIGNALS:
    // The progress bar's value changed (100: the run is over and the bar hidden).
    void ProgressShown(int percent);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildButtonPanel();
    // The controls in one row where the window is wide enough for them, else in two.
    void FitButtonPanel();
    int DockedResultsHeight() const;
    void BuildMenus();
    // The ion table at the cursor, after anything that changes what it lists; a tolerance that does
    // not convert leaves it as it is (the edit reports that itself).
    void RefreshIons();
    void ReadStoredState();
    void FillRecentMenu();
    void FirstShowing();
    void OpenChosen(const QString& fileName);

    SessionViewModel& model_;
    WindowSettings& stored_;
    QWidget* panel_ = nullptr;
    QBoxLayout* panelLayout_ = nullptr;
    QWidget* panelRows_[2] = {nullptr, nullptr};
    PeriodicTableWindow* mendeleev_ = nullptr;
    SettingsDialog* settings_ = nullptr;
    BarChartWindow* barChart_ = nullptr;
    QString framesTitle_;  // the bar chart's title while it shows a file's frame statistics
    ResultsWindow* results_ = nullptr;
    OverlaySeries elementSpectra_;
    QMenu* recentMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QString dialogDir_;
    bool shown_ = false;
};

}  // namespace orvessa
