#pragma once
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class PeriodicGrid;
class QCheckBox;
class QCustomPlot;
class QCPGraph;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class Element;
class ElementTable;
class PeriodicTable;

// "Periodic Table of the Elements": owns the element table, lets the user enable, colour and select
// elements and check their ions, and shows the lines of the chosen ion.
class PeriodicTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeriodicTableWindow(QWidget* parent = nullptr);
    ~PeriodicTableWindow() override;

    // Raised when an element's selection or ion choice may have changed.
    std::function<void(Element*)> OnSelectElement;
    // Raised (without sender) when the set of enabled elements or checked ions changed.
    std::function<void(QObject*)> OnEnableElement;

    ElementTable& elements() { return *elements_; }
    PeriodicTable& MendeleevTable() { return *table_; }

    // The line index and the unmasked pseudo-spectra on the current grid.
    void ApplyOptions(QObject* sender = nullptr);
    // The enabled elements in table order (not owned).
    std::vector<Element*> GetEnabledElements() const;
    void ShowElementDetails(const Element& e);

    // The popup menu's actions on the element it was opened for.
    void SetMenuElement(Element* e) { menuElement_ = e; }
    void EnabledClick(bool checked);
    void EnableAllClick();
    void EnableNoneClick();
    void ColorClick();
    // Lists the ions of e as a left click on its cell does.
    void ListIons(Element* e);

    PeriodicGrid* Grid;
    QFrame* pElementDetails;
    QLabel* lSymbol;
    QLabel* lName;
    QLabel* lAtomicNumber;
    QLabel* lAtomicWeight;
    QCheckBox* CheckAll;
    QListWidget* IonBox;
    QCustomPlot* Chart;
    QCPGraph* Strength;
    QMenu* ElementMenu;
    QAction* EnabledItem;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool GridSelectCell(int col, int row);
    void GridMouseUp(Qt::MouseButton button, int col, int row, QPoint globalPos);
    void IonBoxClick();
    void IonBoxClickCheck(QListWidgetItem* item);
    void CheckAllClick();
    Element* ListedElement() const;

    std::unique_ptr<ElementTable> elements_;
    std::unique_ptr<PeriodicTable> table_;
    Element* menuElement_ = nullptr;
    bool filling_ = false;
};
