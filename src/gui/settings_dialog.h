#pragma once
#include "config/settings.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Settings": edits the settings record. "Apply" takes the values over, stores them and tells the
// owner through OnApply; "Default" shows the default values without taking them over; "Close" hides
// the dialog. Shown without blocking the main window.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // Set by the owner before the dialog is shown.
    std::function<void(QObject* sender)> OnApply;

    // Fills the fields from Options and shows the dialog.
    void Execute();
    // Converts every field first; a field that does not convert, or a grid without a step, is shown
    // with its label and the reason, and nothing changes. Returns whether the values were taken over.
    bool ApplyClick();
    void DefaultClick();
    void CloseBtnClick();

    void SetOptions(const Settings& o);
    // Reads the fields into o (whose other fields stay); on failure returns false with the reason
    // and leaves o untouched.
    bool GetOptions(Settings& o, QString* why) const;

    QLineEdit* EMinWL;
    QLineEdit* EMaxWL;
    QLineEdit* EMergeShift;
    QLineEdit* ETotalShift;
    QLineEdit* ESpectrumDim;
    QLineEdit* ESigma;
    QLineEdit* EAccuracy;
    QComboBox* SpectrType;
    QPushButton* Apply;
    QPushButton* CloseBtn;
    QPushButton* Default;
};
