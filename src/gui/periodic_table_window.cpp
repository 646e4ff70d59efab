/*
 * Holds the window where the user works with the session's elements. The grid's callbacks lead to
 * GridSelectCell, which shows an element's details and toggles its selection, and to GridMouseUp,
 * which lists the ions after a left click or opens the element menu after a right click.
 * menuElement_ remembers the element that the menu was last opened for, and each menu action works
 * on it. The ion list is only a view: each item stores its element number and ion index, and
 * FollowElementStates rebuilds the check marks whenever the model reports a change. filling_ is
 * set while the program itself changes the list, so that the list's own signals do not write back
 * to the model.
 */
#include "gui/periodic_table_window.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "elements/element_table.h"
#include "elements/line_database.h"
#include "elements/periodic_table.h"
#include "elements/roman.h"
#include "gui/colors.h"
#include "gui/guarded.h"
#include "gui/periodic_grid.h"
#include "gui/session_view_model.h"
#include "gui/spectrum_chart.h"
#include "gui/undo_actions.h"
#include "gui/window_settings.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvessa {

namespace {
// Data roles on each ion item; ListedElement and the ion handlers read the element and ion back
// from them.
constexpr int kElementRole = Qt::UserRole;
constexpr int kIonRole = Qt::UserRole + 1;
}  // namespace

PeriodicTableWindow::PeriodicTableWindow(SessionViewModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), model_(model)
{
    setObjectName(QStringLiteral("Mendeleev"));
    setWindowTitle(QStringLiteral("Periodic Table of the Elements"));

    Grid = new PeriodicGrid(this);
    // The grid moves its selection only when this returns true.
    Grid->OnSelectCell = [this](int c, int r) { return GridSelectCell(c, r); };
    Grid->OnMouseUp = [this](Qt::MouseButton b, int c, int r, QPoint gp) { GridMouseUp(b, c, r, gp); };

    // The details lie over the empty upper middle of the table.
    ElementDetails = new QFrame(Grid);
    ElementDetails->setFrameShape(QFrame::StyledPanel);
    ElementDetails->setAutoFillBackground(true);
    SymbolLabel = new QLabel(ElementDetails);
    QFont big = SymbolLabel->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    SymbolLabel->setFont(big);
    SymbolLabel->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("Mm")));
    SymbolLabel->setAlignment(Qt::AlignCenter);
    NameLabel = new QLabel(ElementDetails);
    AtomicNumberLabel = new QLabel(ElementDetails);
    AtomicWeightLabel = new QLabel(ElementDetails);
    const QFontMetrics fm(font());
    AtomicNumberLabel->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("000")));
    AtomicWeightLabel->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("000.00")));
    auto* details = new QGridLayout(ElementDetails);
    details->setContentsMargins(6, 2, 6, 2);
    details->setVerticalSpacing(0);
    details->addWidget(SymbolLabel, 0, 0, 2, 1, Qt::AlignCenter);
    details->addWidget(NameLabel, 0, 1, 1, 2);
    details->addWidget(new QLabel(QStringLiteral("Atomic Number"), ElementDetails), 1, 1);
    details->addWidget(AtomicNumberLabel, 1, 2, Qt::AlignRight);
    details->addWidget(new QLabel(QStringLiteral("Atomic Weight"), ElementDetails), 2, 1);
    details->addWidget(AtomicWeightLabel, 2, 2, Qt::AlignRight);
    // At least 185 x 60 from (144, 8), and as wide as the labels need within the empty cells.
    const QSize need = ElementDetails->sizeHint();
    // For example, a hint 150 wide gives 162, which is raised to 185; a hint 260 wide gives 272,
    // which is cut to 250.
    ElementDetails->setGeometry(144, 8, std::clamp(need.width() + 12, 185, 250), std::max(60, need.height()));

    auto* panel3 = new QWidget(this);
    panel3->setFixedWidth(240);  // wide enough for the ion's lines to be told apart
    CheckAll = new QCheckBox(panel3);
    CheckAll->setToolTip(QStringLiteral("Check or uncheck all ions"));
    IonBox = new QListWidget(panel3);
    Chart = new QCustomPlot(panel3);
    ApplyChartStyle(Chart);
    Chart->yAxis->setVisible(false);
    Chart->xAxis->setTickLabelFont(QFont(font().family(), 7));
    Chart->xAxis->ticker()->setTickCount(4);
    Chart->setFixedHeight(170);
    Strength = Chart->addGraph();
    // Impulses draw each line as a bar at its wavelength, as tall as its strength.
    Strength->setLineStyle(QCPGraph::lsImpulse);
    Strength->setPen(QPen(QColor(255, 64, 64), 2));
    auto* side = new QVBoxLayout(panel3);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(CheckAll);
    side->addWidget(IonBox, 1);
    side->addWidget(Chart);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid, 0, Qt::AlignTop);
    layout->addWidget(panel3);
    // The window keeps the layout's size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ElementMenu = new QMenu(this);
    EnabledItem = ElementMenu->addAction(QStringLiteral("Enabled"));
    EnabledItem->setCheckable(true);
    connect(EnabledItem, &QAction::triggered, this, [this](bool checked) { OnEnabledToggled(checked); });
    connect(ElementMenu->addAction(QStringLiteral("Enable All")), &QAction::triggered, this, [this] { EnableAll(); });
    connect(ElementMenu->addAction(QStringLiteral("Enable None")), &QAction::triggered, this, [this] { EnableNone(); });
    PresetMenu = ElementMenu->addMenu(QStringLiteral("Presets"));
    // The menu is rebuilt each time it opens, so presets saved or forgotten since the last opening
    // appear; it is also filled once here.
    connect(PresetMenu, &QMenu::aboutToShow, this, [this] { FillPresetMenu(); });
    FillPresetMenu();
    connect(ElementMenu->addAction(QStringLiteral("Leave Out Elements No Sample Holds")), &QAction::triggered, this,
            [this] { model_.LeaveOutAbsentElements(this); });
    connect(ElementMenu->addAction(QStringLiteral("Color")), &QAction::triggered, this,
            [this] { ChooseElementColor(); });

    connect(IonBox, &QListWidget::currentRowChanged, this, [this] { ShowIonLines(); });
    connect(IonBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnIonChecked(item); });
    connect(CheckAll, &QCheckBox::clicked, this, [this] { CheckAllIons(); });

    // Colours and selection marks are asked for at every paint, so a Grid->update() is all a
    // change of element state needs.
    Grid->ColorOf = [this](const Element& e) { return model_.DrawColor(e); };
    Grid->SelectedOf = [this](const Element& e) { return model_.ViewState(e).Selected; };
    Grid->SetTable(&MendeleevTable());
    connect(&model_, &SessionViewModel::ElementSelectionChanged, this, [this] { FollowElementStates(); });
    connect(&model_, &SessionViewModel::EnabledElementsChanged, this, [this] { FollowElementStates(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    // The changes made here are undone and redone here too, with the main window's keys.
    addAction(MakeUndoAction(model_.UndoStack(), this));
    addAction(MakeRedoAction(model_.UndoStack(), this));
    // The details start on element number 1, before any cell is clicked.
    ShowElementDetails(Elements().ByNumber(1));
}

PeriodicTableWindow::~PeriodicTableWindow() = default;

const ElementTable& PeriodicTableWindow::Elements() const
{
    return model_.Model().Elements();
}

const PeriodicTable& PeriodicTableWindow::MendeleevTable() const
{
    return model_.Model().Layout();
}

void PeriodicTableWindow::ShowElementDetails(const Element& e)
{
    SymbolLabel->setText(QString::fromStdString(e.Symbol()));
    NameLabel->setText(QString::fromStdString(e.ShownName()));
    AtomicNumberLabel->setText(QString::number(e.Number()));
    AtomicWeightLabel->setText(QString::fromStdString(FloatToStr(e.Weight())));
}

void PeriodicTableWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example un-minimising; only a show the
    // program asked for passes every element to RestateElement.
    if (event->spontaneous())
        return;
    for (const auto& e : Elements().Items)
        model_.RestateElement(*e);
}

bool PeriodicTableWindow::GridSelectCell(int col, int row)
{
    // Grid cells count from 0 and the table's places from 1; an empty place refuses the move.
    const Element* e = MendeleevTable().At(col + 1, row + 1);
    if (!e)
        return false;
    // The details change even when the selection is then refused, as it is for an element with no
    // ions or one that is not enabled.
    ShowElementDetails(*e);
    if (e->IonCount() == 0 || !e->Enabled())
        return false;
    // Each accepted press flips the element's selected state, and the model's answer decides
    // whether the grid's selection moves.
    return model_.SetElementSelected(*e, !model_.ViewState(*e).Selected);
}

void PeriodicTableWindow::GridMouseUp(Qt::MouseButton button, int col, int row, QPoint globalPos)
{
    // row is used only when col is at least 0; both are -1 on a release off the cells.
    const Element* e = col >= 0 ? MendeleevTable().At(col + 1, row + 1) : nullptr;
    if (button == Qt::LeftButton) {
        // clear can emit currentRowChanged, and filling_ makes ShowIonLines ignore it.
        filling_ = true;
        IonBox->clear();
        filling_ = false;
        // A left release anywhere empties the list; only an enabled element under the pointer is
        // listed again.
        CheckAll->setText(QString());
        if (e && e->Enabled())
            ListIons(e);
    } else if (button == Qt::RightButton && e) {
        // exec blocks until the menu closes; menuElement_ stays set afterwards, and the checked
        // state of Enabled is refreshed at each opening.
        menuElement_ = e;
        EnabledItem->setChecked(e->Enabled());
        ElementMenu->exec(globalPos);
    }
}

void PeriodicTableWindow::ListIons(const Element* e)
{
    // Adding items and setting their check state emit list signals; filling_ keeps them from
    // reaching OnIonChecked and ShowIonLines.
    filling_ = true;
    IonBox->clear();
    for (int i = 0; i < e->IonCount(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(IntToRoman(e->IonAt(i).Number)));
        item->setData(kElementRole, e->Number());
        item->setData(kIonRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e->IonAt(i).Checked ? Qt::Checked : Qt::Unchecked);
        IonBox->addItem(item);
    }
    filling_ = false;
    // CheckAll shows the listed element's name; an empty label goes with an empty list.
    CheckAll->setText(QString::fromStdString(e->ShownName()));
}

const Element* PeriodicTableWindow::ListedElement() const
{
    if (IonBox->count() == 0)
        return nullptr;
    // Every item of the list comes from one element, so the first item is enough; an empty list
    // gives null.
    return &Elements().ByNumber(IonBox->item(0)->data(kElementRole).toInt());
}

void PeriodicTableWindow::FollowElementStates()
{
    Grid->update();
    const Element* e = ListedElement();
    if (!e)
        return;
    filling_ = true;
    if (e->Enabled()) {
        for (int i = 0; i < IonBox->count(); ++i) {
            QListWidgetItem* item = IonBox->item(i);
            // The marks are read from the model, so an undone or redone ion check shows up here.
            item->setCheckState(e->IonAt(item->data(kIonRole).toInt()).Checked ? Qt::Checked : Qt::Unchecked);
        }
    } else {
        IonBox->clear();
        CheckAll->setText(QString());
    }
    filling_ = false;
}

void PeriodicTableWindow::ShowIonLines()
{
    QListWidgetItem* item = IonBox->currentItem();
    // No current item after a clear; a change made while filling is ignored.
    if (filling_ || !item)
        return;
    // A current item exists, so the list is not empty and ListedElement is not null.
    const Ion& ion = ListedElement()->IonAt(item->data(kIonRole).toInt());
    QVector<double> x, y;
    // The strengths follow the spectrum type now set; the loop stops at the shorter of the ion's
    // count and the value vector, so neither is read past its end.
    const FloatVector& value = ion.Value(model_.Model().CurrentSettings().SpectrumType);
    for (int k = 0; k < ion.Count() && k < static_cast<int>(value.size()); ++k) {
        x << ion.WL[static_cast<size_t>(k)];
        y << value[static_cast<size_t>(k)];
    }
    Strength->setData(x, y);
    Chart->rescaleAxes();
    Chart->replot();
}

void PeriodicTableWindow::OnIonChecked(QListWidgetItem* item)
{
    if (filling_)
        return;
    model_.SetIonChecked(*ListedElement(), item->data(kIonRole).toInt(), item->checkState() == Qt::Checked, this);
}

void PeriodicTableWindow::CheckAllIons()
{
    // The list items are ticked under filling_, so OnIonChecked sends nothing per ion; the model
    // then gets one SetAllIonsChecked call.
    const bool on = CheckAll->isChecked();
    filling_ = true;
    for (int i = 0; i < IonBox->count(); ++i)
        IonBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    if (const Element* e = ListedElement())
        model_.SetAllIonsChecked(*e, on, this);
}

void PeriodicTableWindow::OnEnabledToggled(bool checked)
{
    // Null before the first right click, in which case nothing happens.
    if (menuElement_)
        model_.SetElementEnabled(*menuElement_, checked, this);
}

void PeriodicTableWindow::EnableAll()
{
    model_.EnableAllElements(this);
}

void PeriodicTableWindow::EnableNone()
{
    model_.EnableNoElements(this);
}

void PeriodicTableWindow::FillPresetMenu()
{
    PresetMenu->clear();
    // Each action captures its preset by value, so the action still holds it after the vector it
    // came from is gone.
    for (const ElementPreset& p : BuiltInPresets())
        connect(PresetMenu->addAction(QString::fromStdString(p.Name)), &QAction::triggered, this,
                [this, p] { ApplyPreset(p); });
    IniFile* file = model_.Stored().File();
    // Without a settings file there are no user presets, and saving is disabled below.
    const std::vector<ElementPreset> own = file ? ReadUserPresets(*file) : std::vector<ElementPreset>{};
    if (!own.empty())
        PresetMenu->addSeparator();
    for (const ElementPreset& p : own)
        connect(PresetMenu->addAction(QString::fromStdString(p.Name)), &QAction::triggered, this,
                [this, p] { ApplyPreset(p); });
    PresetMenu->addSeparator();
    QAction* save = PresetMenu->addAction(QStringLiteral("Save Enabled as Preset..."));
    save->setEnabled(file != nullptr);
    connect(save, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Save Enabled as Preset"),
                                  QStringLiteral("Name of the set of elements:"), QLineEdit::Normal, QString(), &ok);
        // A cancelled dialog saves nothing; an empty name given with OK is still passed on.
        if (ok)
            SaveEnabledAsPreset(name);
    });
    QMenu* forget = PresetMenu->addMenu(QStringLiteral("Forget Preset"));
    forget->setEnabled(!own.empty());
    for (const ElementPreset& p : own) {
        const QString name = QString::fromStdString(p.Name);
        connect(forget->addAction(name), &QAction::triggered, this, [this, name] { ForgetPreset(name); });
    }
}

void PeriodicTableWindow::ApplyPreset(const ElementPreset& preset)
{
    model_.EnableOnly(QStringLiteral("Preset ") + QString::fromStdString(preset.Name), preset.Symbols, this);
}

void PeriodicTableWindow::SaveEnabledAsPreset(const QString& name)
{
    RunGuarded(this, [&] {
        if (IniFile* file = model_.Stored().File())
            SaveUserPreset(*file, {name.trimmed().toStdString(), model_.EnabledSymbols()});
    });
}

void PeriodicTableWindow::ForgetPreset(const QString& name)
{
    RunGuarded(this, [&] {
        if (IniFile* file = model_.Stored().File())
            ForgetUserPreset(*file, name.toStdString());
    });
}

void PeriodicTableWindow::ChooseElementColor()
{
    const Element* e = menuElement_;
    if (!e)
        return;
    // The dialog opens on the element's current colour.
    const QColor c = QColorDialog::getColor(ToQColor(model_.ViewState(*e).Color), this, QStringLiteral("Color"));
    // The dialog returns an invalid colour when it is cancelled, which leaves the element's colour
    // unchanged.
    if (c.isValid())
        model_.SetElementColor(*e, FromQColor(c));
}

}  // namespace orvessa
