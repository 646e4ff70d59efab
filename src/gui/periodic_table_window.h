#pragma once
#include "elements/element_presets.h"
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QCustomPlot;
class QCPGraph;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

namespace orvessa {

class PeriodicGrid;
class Element;
class ElementTable;
class PeriodicTable;
class SessionViewModel;

// "Periodic Table of the Elements": lets the user enable, colour and select the elements of the
// session's element table and check their ions, each through the view model, and shows the lines
// of the chosen ion. It follows every change of the element states, an undone one too.
class PeriodicTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeriodicTableWindow(SessionViewModel& model, QWidget* parent = nullptr);
    ~PeriodicTableWindow() override;

    const ElementTable& Elements() const;
    const PeriodicTable& MendeleevTable() const;

    void ShowElementDetails(const Element& e);

    // The popup menu's actions on the element it was opened for.
    void SetMenuElement(const Element* e) { menuElement_ = e; }
    void OnEnabledToggled(bool checked);
    void EnableAll();
    void EnableNone();
    // The sets of elements: the built-in ones and the user's, which "Save Enabled as Preset" adds
    // and "Forget Preset" removes (kept in the settings file).
    void ApplyPreset(const ElementPreset& preset);
    void SaveEnabledAsPreset(const QString& name);
    void ForgetPreset(const QString& name);
    void ChooseElementColor();
    // Lists the ions of e as a left click on its cell does.
    void ListIons(const Element* e);

    PeriodicGrid* Grid;
    QFrame* ElementDetails;
    QLabel* SymbolLabel;
    QLabel* NameLabel;
    QLabel* AtomicNumberLabel;
    QLabel* AtomicWeightLabel;
    QCheckBox* CheckAll;
    QListWidget* IonBox;
    QCustomPlot* Chart;
    QCPGraph* Strength;
    QMenu* ElementMenu;
    QMenu* PresetMenu;
    QAction* EnabledItem;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool GridSelectCell(int col, int row);
    void GridMouseUp(Qt::MouseButton button, int col, int row, QPoint globalPos);
    void ShowIonLines();
    void OnIonChecked(QListWidgetItem* item);
    void CheckAllIons();
    void FillPresetMenu();
    const Element* ListedElement() const;
    // The grid and the listed ions after a change of the element states: the check marks follow
    // the ions, and the list empties when its element is no longer enabled.
    void FollowElementStates();

    SessionViewModel& model_;
    const Element* menuElement_ = nullptr;
    bool filling_ = false;
};

}  // namespace orvessa
