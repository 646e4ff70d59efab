#include "gui/settings_dialog.h"

#include "base/errors.h"
#include "base/number_format.h"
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

namespace orvessa {

namespace {

QString FloatText(double v)
{
    return QString::fromStdString(FloatToStr(v));
}

// The label shown beside an edit, for naming the field of a failed conversion.
QString LabelOf(const QLineEdit* edit)
{
    return edit->property("label").toString();
}

double ReadFloat(const QLineEdit* edit)
{
    try {
        return StrToFloat(edit->text().toStdString());
    } catch (const ConvertError& e) {
        throw ConvertError(LabelOf(edit).toStdString() + ": " + e.what());
    }
}

int ReadInt(const QLineEdit* edit)
{
    try {
        return StrToInt(edit->text().toStdString());
    } catch (const ConvertError& e) {
        throw ConvertError(LabelOf(edit).toStdString() + ": " + e.what());
    }
}

}  // namespace

SettingsDialog::SettingsDialog(SessionViewModel& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(QStringLiteral("Settings"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each edit with its unit on its right.
    auto edit = [this, form](const char* label, const char* hint, const char* unit) {
        auto* e = new QLineEdit(this);
        e->setToolTip(QString::fromUtf8(hint));
        e->setProperty("label", QString::fromUtf8(label));
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(e);
        l->setToolTip(e->toolTip());
        auto* row = new QHBoxLayout;
        row->addWidget(e, 1);
        auto* u = new QLabel(QString::fromUtf8(unit), this);
        u->setMinimumWidth(QFontMetrics(u->font()).horizontalAdvance(QStringLiteral("points")));
        row->addWidget(u);
        form->addRow(l, row);
        return e;
    };
    MinWavelengthEdit = edit("Minimal WL", "First WL of the First Spectrometer", "nm");
    MaxWavelengthEdit = edit("Maximal WL", "Last WL of the second spectrometer", "nm");
    MergeShiftEdit = edit("Merge Shift", "Inter spectrometers shift. Is applied to the second spectra ", "nm");
    TotalShiftEdit = edit("Total Shift", "Shift of the combined spectra", "nm");
    SpectrumDimEdit = edit("Spectrum Size", "Number of points in combined spectrum", "points");
    LineSigmaEdit = edit("Line St Deviation", "Standart Deviation of WL for Pseudo Spectra", "nm");
    MaxAccuracyEdit = edit("Max Error", "Maximal Deviation of Line Intensity", "grade");

    // Only the three columns of the line database can be chosen.
    SpectrumTypeBox = new QComboBox(this);
    SpectrumTypeBox->addItems({QStringLiteral("Intensity"), QStringLiteral("Probability"), QStringLiteral("Strength")});
    SpectrumTypeBox->setCurrentIndex(0);
    form->addRow(new QLabel(QStringLiteral("NIST DB Column"), this), SpectrumTypeBox);

    VerifiedBox = new QCheckBox(QStringLiteral("Verified verdicts"), this);
    VerifiedBox->setToolTip(QStringLiteral(
        "Weigh lines shared with other elements, the number of elements tested, missing strong lines and "
        "the ambient gas; off: every element tested on its own"));
    form->addRow(new QLabel(this), VerifiedBox);
    AmbientGasBox = new QComboBox(this);
    for (AmbientGas gas : {AmbientGas::Air, AmbientGas::Argon, AmbientGas::Helium, AmbientGas::None})
        AmbientGasBox->addItem(QString::fromUtf8(AmbientGasName(gas)), static_cast<int>(gas));
    AmbientGasBox->setToolTip(QStringLiteral("The gas around the plasma: its lines show in every spectrum"));
    form->addRow(new QLabel(QStringLiteral("Ambient gas"), this), AmbientGasBox);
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
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { CloseDialog(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(DefaultButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyEdits(); });
    connect(DefaultButton, &QPushButton::clicked, this, [this] { ShowDefaults(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseDialog(); });
    connect(&model_, &SessionViewModel::GridChanged, this, [this] {
        if (isVisible())
            SetOptions(model_.Model().CurrentSettings());
    });
}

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
    MinWavelengthEdit->setText(FloatText(o.MinWaveLength));
    MaxWavelengthEdit->setText(FloatText(o.MaxWaveLength));
    MergeShiftEdit->setText(FloatText(o.MergeShift));
    TotalShiftEdit->setText(FloatText(o.Shift));
    SpectrumDimEdit->setText(QString::number(o.SpectrumDim));
    LineSigmaEdit->setText(FloatText(o.LineSigma));
    MaxAccuracyEdit->setText(FloatText(o.MaxAccuracy));
    SpectrumTypeBox->setCurrentIndex(o.SpectrumType <= 2 ? o.SpectrumType : 0);
    VerifiedBox->setChecked(o.Verdicts == VerdictMode::Verified);
    AmbientGasBox->setCurrentIndex(AmbientGasBox->findData(static_cast<int>(o.Gas)));
}

bool SettingsDialog::GetOptions(Settings& o, QString* why) const
{
    Settings r = o;
    try {
        r.MaxAccuracy = ReadFloat(MaxAccuracyEdit);
        r.LineSigma = ReadFloat(LineSigmaEdit);
        r.SpectrumDim = ReadInt(SpectrumDimEdit);
        r.MinWaveLength = ReadFloat(MinWavelengthEdit);
        r.MaxWaveLength = ReadFloat(MaxWavelengthEdit);
        r.MergeShift = ReadFloat(MergeShiftEdit);
        r.Shift = ReadFloat(TotalShiftEdit);
    } catch (const ConvertError& e) {
        if (why)
            *why = QString::fromStdString(e.what());
        return false;
    }
    r.SpectrumType = static_cast<uint8_t>(std::max(0, SpectrumTypeBox->currentIndex()));
    r.Verdicts = VerifiedBox->isChecked() ? VerdictMode::Verified : VerdictMode::Literal;
    r.Gas = static_cast<AmbientGas>(AmbientGasBox->currentData().toInt());
    // The grid needs a step: at least 2 points over a range from short to long wavelengths; the
    // lines need a width, and a largest error below 0 would leave every line out.
    QString bad;
    if (r.SpectrumDim < 2)
        bad = LabelOf(SpectrumDimEdit) + QStringLiteral(": the grid needs at least 2 points");
    else if (!(r.MaxWaveLength > r.MinWaveLength))
        bad = LabelOf(MaxWavelengthEdit) + QStringLiteral(": must be above ") + LabelOf(MinWavelengthEdit);
    else if (!(r.LineSigma > 0))
        bad = LabelOf(LineSigmaEdit) + QStringLiteral(": the line width must be above 0 nm");
    else if (!(r.MaxAccuracy >= 0))
        bad = LabelOf(MaxAccuracyEdit) + QStringLiteral(": must not be below 0");
    else if (const std::string refusal = FirstRangeRefusal(r); !refusal.empty())
        bad = QString::fromStdString(refusal);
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
    UpdateCheckBox->setChecked(true);
}

void SettingsDialog::CloseDialog()
{
    hide();
}

}  // namespace orvessa
