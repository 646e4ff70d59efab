#pragma once
#include "config/settings.h"

#include <QWidget>

#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvessa {

class SessionViewModel;
struct SettingDefinition;

// "Settings": edits the session's settings record, one field per row of the table of settings
// (setting_table.h) in its dialog order. "Apply" hands the values to the session, which stores them
// and analyses again; "Default" shows the default values without taking them over; "Close" hides
// the dialog. Shown without blocking the main window; while shown, it follows the grid the session
// adopts from an opened spectrum.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(SessionViewModel& model, QWidget* parent = nullptr);

    // Fills the fields from the session's settings and shows the dialog.
    void Execute();
    // Converts every field first; a field that does not convert or holds a value the setting
    // refuses, or a grid without a step, is shown with its label and the reason, and nothing
    // changes. Returns whether the values were taken over.
    bool ApplyEdits();
    void ShowDefaults();
    void CloseDialog();

    void SetOptions(const Settings& o);
    // Reads the fields into o (whose other fields stay); on failure returns false with the reason
    // and leaves o untouched.
    bool GetOptions(Settings& o, QString* why) const;

    // The field of a setting, by its key: the edit of a number, the combo box of a choice, the
    // check box of a two-way choice shown as one; null for a setting with another kind of field.
    QLineEdit* EditOf(std::string_view key) const;
    QComboBox* ChoiceOf(std::string_view key) const;
    QCheckBox* CheckOf(std::string_view key) const;

    // [Main] CheckForUpdates, taken over by "Apply".
    QCheckBox* UpdateCheckBox;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;
    QPushButton* DefaultButton;

private:
    struct Field {
        const SettingDefinition* Definition;
        QLineEdit* Edit = nullptr;
        QComboBox* Choice = nullptr;
        QCheckBox* Check = nullptr;
    };
    const Field* FieldOf(std::string_view key) const;
    // The field's value, or false with why not.
    bool ReadField(const Field& field, double& value, QString& why) const;

    SessionViewModel& model_;
    std::vector<Field> fields_;  // in the table's order
};

}  // namespace orvessa
