#include "gui/guarded.h"

#include "base/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

void ErrorBox(QWidget* parent, const QString& text)
{
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

ErrorDisplay& CurrentErrorDisplay()
{
    static ErrorDisplay display = ErrorBox;
    return display;
}

}  // namespace

ErrorDisplay SetErrorDisplay(ErrorDisplay display)
{
    return std::exchange(CurrentErrorDisplay(), display ? std::move(display) : ErrorDisplay(ErrorBox));
}

void ShowError(QWidget* parent, const QString& text)
{
    CurrentErrorDisplay()(parent, text);
}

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

void InstallMessageBoxSink()
{
    SetMessageSink([](const std::string& text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                 QString::fromStdString(text));
    });
}
