// orvessa-help-view.so: "User Manual", the help window with its embedded browser.
#include "gui/help_view_module.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <exception>

namespace orvessa {

namespace {

// Four navigation buttons above the embedded browser. Closing only hides it, so the next Help
// command finds it with its history.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(const HelpViewHost& host) : QWidget(nullptr, Qt::Window), host_(host)
    {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("User Manual"));
        // Closing the main window ends the program even while the manual is open.
        setAttribute(Qt::WA_QuitOnClose, false);
        auto* bar = new QWidget(this);
        bar->setFixedHeight(36);
        auto* buttons = new QHBoxLayout(bar);
        buttons->setContentsMargins(6, 5, 6, 5);
        auto button = [bar, buttons](const char* caption, const char* hint, int width) {
            auto* b = new QPushButton(QString::fromUtf8(caption), bar);
            b->setToolTip(QString::fromUtf8(hint));
            b->setFixedWidth(width);
            buttons->addWidget(b);
            return b;
        };
        backButton_ = button("<", "Back", 32);
        forwardButton_ = button(">", "Forward", 32);
        auto* home = button("Contents", "The front page of the manual", 90);
        auto* external = button("Open in Browser", "Open this page in the default web browser", 130);
        buttons->addStretch();
        browser_ = new QWebEngineView(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(bar);
        layout->addWidget(browser_, 1);

        connect(backButton_, &QPushButton::clicked, this, [this] { browser_->back(); });
        connect(forwardButton_, &QPushButton::clicked, this, [this] { browser_->forward(); });
        connect(home, &QPushButton::clicked, this, [this] {
            if (!home_.isEmpty())
                browser_->setUrl(QUrl(home_));
        });
        connect(external, &QPushButton::clicked, this, [this] {
            const QString shown = browser_->url().toString();
            host_.OpenInShell(shown.isEmpty() ? home_ : shown);
        });
        connect(browser_, &QWebEngineView::loadFinished, this, [this] {
            backButton_->setEnabled(browser_->history()->canGoBack());
            forwardButton_->setEnabled(browser_->history()->canGoForward());
        });
        connect(browser_->page(), &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                    if (status != QWebEnginePage::NormalTerminationStatus)
                        Fail();
                });

        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                              : QRect(0, 0, 1296, 890);
        resize(std::min(1280, screen.width() - 16), std::min(850, screen.height() - 40));
        move(screen.center() - rect().center());
    }

    void NavigateTo(const QString& url)
    {
        if (home_.isEmpty())
            home_ = url;
        pending_ = url;
        browser_->setUrl(QUrl(url));
    }

    void ForgetHome() { home_.clear(); }

private:
    // The browser cannot go on: hide, then (outside the browser's own signal) release the window and
    // show the page asked for in the default browser.
    void Fail();

    HelpViewHost host_;
    QPushButton* backButton_;
    QPushButton* forwardButton_;
    QWebEngineView* browser_;
    QString home_;     // the front page of the manual now shown
    QString pending_;  // the address most recently asked for
};

QPointer<HelpWindow> helpWindow;

void ReleaseHelpWindow()
{
    delete helpWindow.data();
    helpWindow = nullptr;
}

void HelpWindow::Fail()
{
    host_.Failed();
    const QString address = pending_;
    const HelpViewHost host = host_;
    hide();
    QTimer::singleShot(0, qApp, [address, host] {
        ReleaseHelpWindow();
        host.OpenInShell(address);
    });
}

}  // namespace

}  // namespace orvessa

extern "C" __attribute__((visibility("default"))) bool OrvessaShowHelpView(const orvessa::HelpViewHost& host,
                                                                           const QString& url, const QString& title)
{
    using namespace orvessa;
    try {
        if (!helpWindow) {
            helpWindow = new HelpWindow(host);
            // Released before the application object, which the browser's profile needs.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &ReleaseHelpWindow);
        }
        if (helpWindow->windowTitle() != title) {
            helpWindow->setWindowTitle(title);
            helpWindow->ForgetHome();
        }
        helpWindow->show();
        helpWindow->raise();
        helpWindow->activateWindow();
        helpWindow->NavigateTo(url);
        return true;
    } catch (const std::exception&) {
        ReleaseHelpWindow();
        return false;
    }
}
