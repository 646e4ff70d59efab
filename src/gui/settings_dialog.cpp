/*
 * Builds a settings window from the setting table and moves values between its widgets and a
 * Settings record. The constructor makes one widget per table entry: a line edit for a non-choice
 * setting, a check box for a choice that has a CheckLabel, and a combo box for any other choice.
 * It lays the rows out by DialogRow and keeps fields_ in table order. Execute and SetOptions write
 * a record into the widgets. ApplyEdits reads them back through GetOptions and ReadField, stores
 * the update-check flag and then hands the record to the session model.
 */
#include "gui/settings_dialog.h"

#include "base/errors.h"
#include "base/number_format.h"
#include "config/setting_table.h"
#include "gui/guarded.h"
#include "gui/session_view_model.h"
#include "gui/window_settings.h"
#include "update/update_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace orvessa {

namespace {

// Converts the table's UTF-8 C strings for Qt.
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The label and the field of one row, the field's unit on its right.
QHBoxLayout* WithUnit(QWidget* field, const char* unit, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto* u = new QLabel(Text(unit), parent);
    // Every unit label is at least as wide as the word "points", so the fields end at the same
    // place whatever unit follows them.
    u->setMinimumWidth(QFontMetrics(u->font()).horizontalAdvance(QStringLiteral("points")));
    row->addWidget(u);
    return row;
}

}  // namespace

SettingsDialog::SettingsDialog(SessionViewModel& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(QStringLiteral("Settings"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keyed by DialogRow, so the form's rows follow the dialog order, not the table order. If two
    // definitions share a DialogRow, only the later one stays in the map.
    std::map<int, Field> byRow;
    for (const SettingDefinition& d : SettingTable()) {
        Field field{&d};
        QWidget* widget = nullptr;
        if (d.Type != SettingType::Choice) {
            widget = field.Edit = new QLineEdit(this);
        } else if (d.CheckLabel != nullptr) {
            widget = field.Check = new QCheckBox(Text(d.CheckLabel), this);
        } else {
            // Only the values of the choice can be chosen.
            field.Choice = new QComboBox(this);
            for (const SettingChoice& c : d.Choices)
                field.Choice->addItem(Text(c.Label), c.Value);
            widget = field.Choice;
        }
        widget->setToolTip(Text(d.Help));
        byRow[d.DialogRow] = field;
    }
    for (auto& [row, field] : byRow) {
        const SettingDefinition& d = *field.Definition;
        // A check box carries its own text, so its row gets an empty label.
        auto* label = new QLabel(field.Check ? QString() : Text(d.Label), this);
        label->setToolTip(Text(d.Help));
        if (field.Edit) {
            label->setBuddy(field.Edit);
            form->addRow(label, WithUnit(field.Edit, d.Unit, this));
        } else {
            form->addRow(label, field.Choice ? static_cast<QWidget*>(field.Choice) : field.Check);
        }
    }
    // Rebuilds table order from byRow. A definition that another one displaced from byRow gets no
    // entry in fields_.
    for (const SettingDefinition& d : SettingTable())
        for (const auto& [row, field] : byRow)
            if (field.Definition == &d)
                fields_.push_back(field);

    UpdateCheckBox = new QCheckBox(QStringLiteral("Check for updates at start-up"), this);
    UpdateCheckBox->setToolTip(QStringLiteral("Look for a newer version on the update server when the program starts"));
    UpdateCheckBox->setChecked(UpdateCheckOn(model_.Stored().File()));
    form->addRow(new QLabel(this), UpdateCheckBox);

    ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
    ApplyButton->setToolTip(QStringLiteral("Take the values over, store them and analyse again"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setToolTip(QStringLiteral("Close without taking the values over"));
    DefaultButton = new QPushButton(QStringLiteral("Default"), this);
    DefaultButton->setToolTip(QStringLiteral("Show the default values (Apply takes them over)"));
    // Escape does the same as Close and only hides the window.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { CloseDialog(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(DefaultButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyEdits(); });
    connect(DefaultButton, &QPushButton::clicked, this, [this] { ShowDefaults(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseDialog(); });
    // Refreshes only while shown, since Execute refills the fields before each showing. Any
    // unapplied edits are overwritten when the grid changes.
    connect(&model_, &SessionViewModel::GridChanged, this, [this] {
        if (isVisible())
            SetOptions(model_.Model().CurrentSettings());
    });
}

const SettingsDialog::Field* SettingsDialog::FieldOf(std::string_view key) const
{
    const auto it = std::find_if(fields_.begin(), fields_.end(),
                                 [key](const Field& f) { return std::string_view(f.Definition->Key) == key; });
    return it != fields_.end() ? &*it : nullptr;
}

QLineEdit* SettingsDialog::EditOf(std::string_view key) const
{
    const Field* f = FieldOf(key);
    return f ? f->Edit : nullptr;
}

QComboBox* SettingsDialog::ChoiceOf(std::string_view key) const
{
    const Field* f = FieldOf(key);
    return f ? f->Choice : nullptr;
}

QCheckBox* SettingsDialog::CheckOf(std::string_view key) const
{
    const Field* f = FieldOf(key);
    return f ? f->Check : nullptr;
}

// The update box is read from the stored file again, so a change left unapplied on an earlier
// showing is dropped.
void SettingsDialog::Execute()
{
    SetOptions(model_.Model().CurrentSettings());
    UpdateCheckBox->setChecked(UpdateCheckOn(model_.Stored().File()));
    show();
    raise();
    activateWindow();
}

void SettingsDialog::SetOptions(const Settings& o)
{
    for (const Field& f : fields_) {
        const SettingDefinition& d = *f.Definition;
        const double value = d.Get(o);
        if (f.Edit)
            f.Edit->setText(QString::fromStdString(SettingText(d, o)));
        else if (f.Check)
            f.Check->setChecked(static_cast<int>(value) == d.Choices.front().Value);
        else
            f.Choice->setCurrentIndex(std::max(0, f.Choice->findData(static_cast<int>(value))));
    }
}

bool SettingsDialog::ReadField(const Field& field, double& value, QString& why) const
{
    const SettingDefinition& d = *field.Definition;
    if (field.Check) {
        value = d.Choices[field.Check->isChecked() ? 0 : 1].Value;
        return true;
    }
    if (field.Choice) {
        value = field.Choice->currentData().toInt();
        return true;
    }
    const std::string text = field.Edit->text().toStdString();
    try {
        // Integer settings parse as integers, all others as floats; a parse failure comes back as
        // a ConvertError whose message becomes the reason.
        value = d.Type == SettingType::Integer ? StrToInt(text) : StrToFloat(text);
    } catch (const ConvertError& e) {
        why = Text(d.Label) + QStringLiteral(": ") + QString::fromStdString(e.what());
        return false;
    }
    // Reading stops at the first failure, with the reason prefixed by the setting's label.
    if (const std::string refusal = SettingRefusal(d, value, text); !refusal.empty()) {
        why = Text(d.Label) + QStringLiteral(": ") + QString::fromStdString(refusal);
        return false;
    }
    return true;
}

bool SettingsDialog::GetOptions(Settings& o, QString* why) const
{
    // Works on a copy, so o changes only when every field reads and the wavelength check passes.
    Settings r = o;
    QString bad;
    for (const Field& f : fields_) {
        double value = 0;
        // Stops at the first bad field, so why names only that field.
        if (!ReadField(f, value, bad))
            break;
        f.Definition->Set(r, value);
    }
    // The grid runs from short to long wavelengths.
    if (bad.isEmpty() && !(r.MaxWaveLength > r.MinWaveLength))
        bad = Text(FindSetting("MaxWaveLength")->Label) + QStringLiteral(": must be above ") +
              Text(FindSetting("MinWaveLength")->Label);
    if (!bad.isEmpty()) {
        if (why)
            *why = bad;
        return false;
    }
    o = r;
    return true;
}

bool SettingsDialog::ApplyEdits()
{
    Settings o = model_.Model().CurrentSettings();
    QString why;
    // Checks the fields before anything is stored. If storing the update flag fails, the settings
    // are not applied.
    if (!GetOptions(o, &why)) {
        ShowError(this, why);
        return false;
    }
    if (!RunGuarded(this, [&] { SetUpdateCheckOn(model_.Stored().File(), UpdateCheckBox->isChecked()); }))
        return false;
    return model_.ApplySettings(o, this);
}

void SettingsDialog::ShowDefaults()
{
    SetOptions(model_.Model().DefaultSettings());
    // The update check defaults to on. Like the other defaults, it is stored only by Apply.
    UpdateCheckBox->setChecked(true);
}

void SettingsDialog::CloseDialog()
{
    hide();
}

}  // namespace orvessa
