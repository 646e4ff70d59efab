/*
 * Shows an update offer and, on "Yes", downloads the package to a ".part" file under a "setup"
 * folder in HOME or TMPDIR. It then fetches the published ".sha256" next to the package's address,
 * compares the two, renames the file to its final name and opens it. Each wait runs a nested event
 * loop, so the dialog stays responsive and Cancel can abort the reply held in running_. OpenFile
 * and Terminate are replaceable: by default they open the file through the shell and quit the
 * application once control returns to the event loop.
 */
#include "gui/update_dialog.h"

#include "gui/guarded.h"
#include "gui/manual.h"
#include "update/http_fetch.h"
#include "update/sha256.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace orvessa {

namespace {

// The time a transfer may go without receiving data.
constexpr int kDownloadTimeoutMs = 15000;

QNetworkRequest RequestOf(const QString& address)
{
    QNetworkRequest request{QUrl(address)};
    // A redirection could leave HTTPS; the update server links its files directly.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kDownloadTimeoutMs);
    return request;
}

// Waits for a reply while the dialog stays responsive.
void Wait(QNetworkReply* reply)
{
    // A reply that has already finished never emits finished again, so waiting on it would never
    // end.
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

QString Failure(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A network error wins over the status. A non-2xx status with no error gives, for example,
    // "the server answered 304"; an empty result means success.
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (status < 200 || status > 299)
        return QStringLiteral("the server answered %1").arg(status);
    return {};
}

}  // namespace

UpdateDialog::UpdateDialog(UpdateOffer offer, QWidget* parent)
    : QDialog(parent), offer_(std::move(offer)), network_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Form"));
    resize(676, 338);
    move(0, 0);

    Question = new QLabel(this);
    Question->setFont(QFont(QStringLiteral("Tahoma"), 12));
    Question->move(8, 8);
    YesButton = new QPushButton(QStringLiteral("Yes"), this);
    YesButton->setGeometry(8, 65, 75, 25);
    NoButton = new QPushButton(QStringLiteral("No"), this);
    NoButton->setGeometry(89, 65, 75, 25);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(170, 65, 75, 25);
    CancelButton->setEnabled(false);
    Progress = new QProgressBar(this);
    Progress->setGeometry(8, 96, 660, 17);
    Progress->setValue(0);
    NotesLabel = new QLabel(QStringLiteral("Release Notes"), this);
    NotesLabel->move(8, 120);
    Notes = new QPlainTextEdit(this);
    Notes->setReadOnly(true);
    Notes->setGeometry(8, 144, 660, 186);
    // "No" has the focus when the dialog opens.
    setTabOrder(NoButton, CancelButton);
    setTabOrder(CancelButton, Progress);
    setTabOrder(Progress, YesButton);
    setTabOrder(YesButton, Notes);
    NoButton->setDefault(true);
    NoButton->setFocus();

    OpenFile = [](const QString& file) { OpenInShell(QUrl::fromLocalFile(file).toString()); };
    // The zero-delay timer lets the caller finish before the application quits.
    Terminate = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };

    connect(YesButton, &QPushButton::clicked, this, [this] { YesClicked(); });
    connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

void UpdateDialog::SetQuestion(const QString& text)
{
    Question->setText(text);
    Question->adjustSize();
    // The dialog widens to the label's width plus 32 pixels; a 700-pixel question makes it 732
    // wide.
    if (width() < Question->width() + 32)
        resize(Question->width() + 32, height());
}

void UpdateDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The progress bar follows the right edge, the release notes all four.
    Progress->resize(width() - 16, Progress->height());
    // A 16-pixel width margin leaves 8 pixels on each side. The 152-pixel height margin is the
    // notes' top at 144 plus 8 below.
    Notes->resize(width() - 16, height() - 152);
}

bool UpdateDialog::Execute()
{
    // The flags are reset for each showing. The method returns true whatever happened in the
    // dialog.
    CancelButton->setEnabled(false);
    cancelDownload_ = false;
    updating_ = false;
    exec();
    return true;
}

void UpdateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Notes are shown only for an offer that had a notes address.
    if (!offer_.NotesURL.empty())
        Notes->setPlainText(QString::fromStdString(offer_.ReleaseNotes));
}

void UpdateDialog::CancelClicked()
{
    // The flag is set before the abort, so the waiting download reports "cancelled" rather than
    // the abort's network error.
    cancelDownload_ = true;
    if (running_)
        running_->abort();
}

QString UpdateDialog::SetupFile() const
{
    QString dir = qEnvironmentVariable("HOME");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("TMPDIR");
    if (dir.isEmpty())
        return {};
    // Returns an empty path when neither HOME nor TMPDIR is set.
    return dir + QStringLiteral("/setup/") + QString::fromStdString(offer_.NewFile);
}

bool UpdateDialog::Download(const QString& address, const QString& file, QString& why)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why = out.errorString();
        return false;
    }
    QNetworkReply* reply = network_->get(RequestOf(address));
    running_ = reply;
    // Data is written to disk as it arrives instead of being held whole. `out` lives on this stack
    // frame until Download returns.
    connect(reply, &QNetworkReply::readyRead, this, [reply, &out] { out.write(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // A total of -1 (unknown) leaves the maximum as it is. Both values are clamped to the
        // bar's int range.
        if (total > 0)
            Progress->setMaximum(static_cast<int>(std::min<qint64>(total, INT32_MAX)));
        Progress->setValue(static_cast<int>(std::min<qint64>(received, Progress->maximum())));
    });
    Wait(reply);
    running_ = nullptr;
    // Writes whatever was still buffered when the reply finished.
    out.write(reply->readAll());
    out.close();
    why = cancelDownload_ ? QStringLiteral("cancelled") : Failure(reply);
    reply->deleteLater();
    // A failed write to the file also fails the download.
    return why.isEmpty() && out.error() == QFileDevice::NoError;
}

bool UpdateDialog::FetchText(const QString& address, QByteArray& text, QString& why)
{
    // The checksum text is small, so the whole body is read at once.
    QNetworkReply* reply = network_->get(RequestOf(address));
    running_ = reply;
    Wait(reply);
    running_ = nullptr;
    text = reply->readAll();
    why = cancelDownload_ ? QStringLiteral("cancelled") : Failure(reply);
    reply->deleteLater();
    return why.isEmpty();
}

void UpdateDialog::YesClicked()
{
    // The nested event loop of a running download would let Yes be clicked again.
    if (updating_)
        return;
    updating_ = true;
    const QString file = SetupFile();
    if (file.isEmpty()) {
        ShowError(this, QStringLiteral("Cannot find TEMP directory"));
        updating_ = false;
        return;
    }
    const QString address = QString::fromStdString(offer_.DownloadURL);
    const QString partial = file + QStringLiteral(".part");
    bool ok = false;
    bool mismatch = false;
    QString why;
    // A disallowed download address skips the download, and ok stays false.
    if (UpdateAddressAllowed(offer_.DownloadURL)) {
        // Any earlier package of the same name goes first.
        QFile::remove(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        CancelButton->setEnabled(true);
        QByteArray published;
        // The checksum is fetched only after the package has arrived; either failure leaves its
        // reason in why.
        if (Download(address, partial, why) && FetchText(address + QStringLiteral(".sha256"), published, why)) {
            try {
                mismatch = !MatchesPublishedSha256(partial.toStdString(), published.toStdString());
            } catch (const std::exception& e) {
                why = QString::fromStdString(e.what());
            }
            // The file gets its final name only when the checksum matched and nothing failed.
            ok = why.isEmpty() && !mismatch && QFile::rename(partial, file);
        }
        CancelButton->setEnabled(false);
    }
    // The partial file is removed on every path; after a successful rename it no longer exists.
    QFile::remove(partial);
    if (ok) {
        OpenFile(file);
    } else {
        ShowInformation(this, mismatch ? QStringLiteral("The downloaded file does not match its published SHA-256 "
                                                        "checksum and was deleted.")
                                       : QStringLiteral("The Update is Already Running maybe..."));
        // Cancelling any unfinished transfer and rejecting closes the dialog.
        cancelDownload_ = true;
        reject();
    }
    updating_ = false;
    // Every path that got past the setup-file check ends the application, whether it succeeded or
    // failed.
    Terminate();
}

}  // namespace orvessa
