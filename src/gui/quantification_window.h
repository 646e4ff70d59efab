#pragma once
#include <QWidget>

class QCustomPlot;
class QLabel;
class QPushButton;
class QPlainTextEdit;
class QTableWidget;

namespace orvessa {

struct Quantification;
class SessionViewModel;

// "Quantification": the plasma (temperature, electron density, McWhirter criterion), the
// composition with its uncertainties and the lines per element, the Saha-Boltzmann plot of the
// lines measured with the fitted temperature's line, and what was left out and why. It follows the
// session's analyses and comes up when one has been quantified.
class QuantificationWindow : public QWidget {
    Q_OBJECT
public:
    explicit QuantificationWindow(SessionViewModel& model, QWidget* parent = nullptr);

    // Fills the window from the session's last quantification; with none, says how to ask for one.
    // Shows the window (without raising it) when there is one.
    void ShowQuantification();

    // The spectrometer's response the quantification divides by: its file, and the buttons that
    // choose one and take it away.
    QLabel* Response;
    QPushButton* ChooseResponse;
    QPushButton* ClearResponse;
    QLabel* Plasma;
    QTableWidget* Table;
    QCustomPlot* Plot;
    QPlainTextEdit* Notes;

private:
    void ShowResponse(const QString& fileName);
    void Fill(const Quantification& q);
    void FillPlot(const Quantification& q);

    SessionViewModel& model_;
};

}  // namespace orvessa
