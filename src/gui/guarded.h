#pragma once
#include <QString>

#include <functional>

class QWidget;

// Runs one user action. An error that ends the action (a number that does not convert, a file that
// cannot be read) is shown in an error box over `parent`, the way every action reports its failure;
// the program goes on. Returns whether the action ran to its end.
bool RunGuarded(QWidget* parent, const std::function<void()>& action);

// Shows an error text the way RunGuarded does.
void ShowError(QWidget* parent, const QString& text);

// Replaces the error box (tests collect the texts instead); returns the previous display.
using ErrorDisplay = std::function<void(QWidget*, const QString&)>;
ErrorDisplay SetErrorDisplay(ErrorDisplay display);

// Routes the core's ShowMessage texts to message boxes (the desktop's message channel).
void InstallMessageBoxSink();
