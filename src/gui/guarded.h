#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace orvessa {

// Runs one user action. An error that ends the action (a number that does not convert, a file that
// cannot be read) is shown in an error box over `parent`, the way every action reports its failure;
// the program goes on. Returns whether the action ran to its end.
bool RunGuarded(QWidget* parent, const std::function<void()>& action);

// Shows an error text the way RunGuarded does.
void ShowError(QWidget* parent, const QString& text);
// Shows one of the program's fixed texts for the user in a message box ("No spectrum found in ...").
void ShowInformation(QWidget* parent, const QString& text);

// Shows a failure the user must hear of that is not an error of the program (a file that could not
// be opened), in a box with a warning icon.
void ShowWarning(QWidget* parent, const QString& text);

// Replace the boxes (tests collect the texts instead); each returns the previous display. A null
// display restores the box.
using ErrorDisplay = std::function<void(QWidget*, const QString&)>;
ErrorDisplay SetErrorDisplay(ErrorDisplay display);
ErrorDisplay SetInformationDisplay(ErrorDisplay display);
ErrorDisplay SetWarningDisplay(ErrorDisplay display);

}  // namespace orvessa
