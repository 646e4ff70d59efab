#pragma once
#include "config/settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvessa {

class SessionViewModel;

// "Settings": edits the session's settings record. "Apply" hands the values to the session, which
// stores them and analyses again; "Default" shows the default values without taking them over;
// "Close" hides the dialog. Shown without blocking the main window; while shown, it follows the
// grid the session adopts from an opened spectrum.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(SessionViewModel& model, QWidget* parent = nullptr);

    // Fills the fields from the session's settings and shows the dialog.
    void Execute();
    // Converts every field first; a field that does not convert, or a grid without a step, is shown
    // with its label and the reason, and nothing changes. Returns whether the values were taken over.
    bool ApplyEdits();
    void ShowDefaults();
    void CloseDialog();

    void SetOptions(const Settings& o);
    // Reads the fields into o (whose other fields stay); on failure returns false with the reason
    // and leaves o untouched.
    bool GetOptions(Settings& o, QString* why) const;

    QLineEdit* MinWavelengthEdit;
    QLineEdit* MaxWavelengthEdit;
    QLineEdit* MergeShiftEdit;
    QLineEdit* TotalShiftEdit;
    QLineEdit* SpectrumDimEdit;
    QLineEdit* LineSigmaEdit;
    QLineEdit* MaxAccuracyEdit;
    QComboBox* SpectrumTypeBox;
    QCheckBox* VerifiedBox;
    QComboBox* AmbientGasBox;
    // [Main] CheckForUpdates, taken over by "Apply".
    QCheckBox* UpdateCheckBox;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;
    QPushButton* DefaultButton;

private:
    SessionViewModel& model_;
};

}  // namespace orvessa
