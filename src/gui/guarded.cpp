/*
 * Shows the program's error, warning and information texts in message boxes and runs user actions
 * so that a thrown std::exception becomes an error box. Each kind of box has a replaceable display
 * held in a function-local static, whose default is the matching box. ShowError, ShowWarning and
 * ShowInformation call whatever display is current, and RunGuarded goes through ShowError, so a
 * replaced error display also collects RunGuarded's failures.
 */
#include "gui/guarded.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <exception>
#include <utility>

namespace orvessa {

namespace {

void ErrorBox(QWidget* parent, const QString& text)
{
    // Without a parent, the box is placed over the active window, which can itself be null.
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

void InformationBox(QWidget* parent, const QString& text)
{
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void WarningBox(QWidget* parent, const QString& text)
{
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

ErrorDisplay& CurrentErrorDisplay()
{
    // A function-local static starts as the box on first use, so a Set... call made before any
    // text is shown still finds a display to replace.
    static ErrorDisplay display = ErrorBox;
    return display;
}

ErrorDisplay& CurrentInformationDisplay()
{
    static ErrorDisplay display = InformationBox;
    return display;
}

ErrorDisplay& CurrentWarningDisplay()
{
    static ErrorDisplay display = WarningBox;
    return display;
}

}  // namespace

ErrorDisplay SetErrorDisplay(ErrorDisplay display)
{
    // Returns the display that was in place. Passing an empty function installs the box again, so
    // a test can restore the box with the value it got back or with nullptr.
    return std::exchange(CurrentErrorDisplay(), display ? std::move(display) : ErrorDisplay(ErrorBox));
}

ErrorDisplay SetInformationDisplay(ErrorDisplay display)
{
    return std::exchange(CurrentInformationDisplay(), display ? std::move(display) : ErrorDisplay(InformationBox));
}

ErrorDisplay SetWarningDisplay(ErrorDisplay display)
{
    return std::exchange(CurrentWarningDisplay(), display ? std::move(display) : ErrorDisplay(WarningBox));
}

void ShowWarning(QWidget* parent, const QString& text)
{
    CurrentWarningDisplay()(parent, text);
}

void ShowError(QWidget* parent, const QString& text)
{
    CurrentErrorDisplay()(parent, text);
}

void ShowInformation(QWidget* parent, const QString& text)
{
    CurrentInformationDisplay()(parent, text);
}

// Only std::exception and its subclasses are caught and shown; any other exception leaves this
// function.
bool RunGuarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ShowError(parent, QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace orvessa
