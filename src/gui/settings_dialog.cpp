#include "gui/settings_dialog.h"

#include "base/errors.h"
#include "base/number_format.h"
#include "gui/guarded.h"
#include "gui/session_view_model.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    auto edit = [this, form](const char* label, const char* hint) {
        auto* e = new QLineEdit(this);
        e->setToolTip(QString::fromUtf8(hint));
        e->setProperty("label", QString::fromUtf8(label));
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(e);
        l->setToolTip(e->toolTip());
        form->addRow(l, e);
        return e;
    };
    EMinWL = edit("Minimal WL", "First WL of the First Spectrometer");
    EMaxWL = edit("Maximal WL", "Last WL of the second spectrometer");
    EMergeShift = edit("Merge Shift", "Inter spectrometers shift. Is applied to the second spectra ");
    ETotalShift = edit("Total Shift", "Shift of the combined spectra");
    ESpectrumDim = edit("Spectrum Size", "Number of points in combined spectrum");
    ESigma = edit("Line St Deviation", "Standart Deviation of WL for Pseudo Spectra");
    EAccuracy = edit("Max Error", "Maximal Deviation of Line Intensity");

    // Only the three columns of the line database can be chosen.
    SpectrType = new QComboBox(this);
    SpectrType->addItems({QStringLiteral("Intensity"), QStringLiteral("Probability"), QStringLiteral("Strength")});
    SpectrType->setCurrentIndex(0);
    form->addRow(new QLabel(QStringLiteral("NIST DB Column"), this), SpectrType);

    Apply = new QPushButton(QStringLiteral("Apply"), this);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    Default = new QPushButton(QStringLiteral("Default"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Apply);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(Default);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(Default, &QPushButton::clicked, this, [this] { DefaultClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(&model_, &SessionViewModel::GridChanged, this, [this] {
        if (isVisible())
            SetOptions(model_.Model().CurrentSettings());
    });
}

void SettingsDialog::Execute()
{
    SetOptions(model_.Model().CurrentSettings());
    show();
    raise();
    activateWindow();
}

void SettingsDialog::SetOptions(const Settings& o)
{
    EMinWL->setText(FloatText(o.MinWaveLength));
    EMaxWL->setText(FloatText(o.MaxWaveLength));
    EMergeShift->setText(FloatText(o.MergeShift));
    ETotalShift->setText(FloatText(o.Shift));
    ESpectrumDim->setText(QString::number(o.SpectrumDim));
    ESigma->setText(FloatText(o.LineSigma));
    EAccuracy->setText(FloatText(o.MaxAccuracy));
    SpectrType->setCurrentIndex(o.SpectrumType <= 2 ? o.SpectrumType : 0);
}

bool SettingsDialog::GetOptions(Settings& o, QString* why) const
{
    Settings r = o;
    try {
        r.MaxAccuracy = ReadFloat(EAccuracy);
        r.LineSigma = ReadFloat(ESigma);
        r.SpectrumDim = ReadInt(ESpectrumDim);
        r.MinWaveLength = ReadFloat(EMinWL);
        r.MaxWaveLength = ReadFloat(EMaxWL);
        r.MergeShift = ReadFloat(EMergeShift);
        r.Shift = ReadFloat(ETotalShift);
    } catch (const ConvertError& e) {
        if (why)
            *why = QString::fromStdString(e.what());
        return false;
    }
    r.SpectrumType = static_cast<uint8_t>(std::max(0, SpectrType->currentIndex()));
    // The grid needs a step: at least 2 points over a range that is not empty.
    QString bad;
    if (r.SpectrumDim < 2)
        bad = LabelOf(ESpectrumDim) + QStringLiteral(": the grid needs at least 2 points");
    else if (!Settings::ValidGrid(r.SpectrumDim, r.MinWaveLength, r.MaxWaveLength))
        bad = LabelOf(EMaxWL) + QStringLiteral(": must differ from ") + LabelOf(EMinWL);
    if (!bad.isEmpty()) {
        if (why)
            *why = bad;
        return false;
    }
    o = r;
    return true;
}

bool SettingsDialog::ApplyClick()
{
    Settings o = model_.Model().CurrentSettings();
    QString why;
    if (!GetOptions(o, &why)) {
        ShowError(this, why);
        return false;
    }
    return model_.ApplySettings(o, this);
}

void SettingsDialog::DefaultClick()
{
    SetOptions(model_.Model().DefaultSettings());
}

void SettingsDialog::CloseBtnClick()
{
    hide();
}

}  // namespace orvessa
