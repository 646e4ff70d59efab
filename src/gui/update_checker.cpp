/*
 * Checks an update server in the background and shows any newer package. Start requests the folder
 * page. PageArrived checks the answer and parses the page on a worker thread through QtConcurrent,
 * and the parsed offer comes back to OfferRead on the object's thread. OfferRead fetches the
 * release notes first when the offer needs them, then Hand shows the offer or reports none.
 * Running is true while reply_ holds a request or parsing_ is set. Once a fetch has started, each
 * path ends in Hand or Fail, and both emit Finished.
 */
#include "gui/update_checker.h"

#include "config/logger.h"
#include "gui/guarded.h"
#include "gui/update_dialog.h"
#include "update/http_fetch.h"
#include "update/update_settings.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace orvessa {

namespace {

// The time a transfer may go without receiving data; four of these, 60 s, cap the whole answer.
constexpr int kPageTimeoutMs = 15000;

// What the worker thread makes of a folder page.
struct ReadPage {
    // An exception cannot leave the worker thread, so the worker returns either an offer or a
    // non-empty error message.
    UpdateOffer Offer;
    std::string Error;
};

}  // namespace

UpdateChecker::UpdateChecker(const IniFile* settings, Logger* logger, QWidget* parent)
    : QObject(parent), settings_(settings), logger_(logger), parent_(parent), network_(new QNetworkAccessManager(this))
{
    OnOffer = [this](const UpdateOffer& offer) {
        UpdateDialog dialog(offer, parent_);
        dialog.SetQuestion(QString::fromStdString(UpdateQuestion(offer)));
        dialog.Execute();
        // After the first offer is shown, later checks that find nothing say so.
        FirstCheck = false;
    };
}

void UpdateChecker::Start()
{
    // A skipped check emits no Finished.
    if (Running() || !UpdateCheckOn(settings_))
        return;
    Request.BaseURL = UpdateServerOf(settings_);
    const std::string folder = FolderAddress(Request);
    // The address is checked before any request is made.
    if (!UpdateAddressAllowed(folder)) {
        Fail(QStringLiteral("the update server must be an HTTPS address: ") + QString::fromStdString(Request.BaseURL));
        return;
    }
    // The previous check's offer is discarded.
    offer_ = UpdateOffer{};
    reply_ = Get(folder);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::PageArrived);
}

QNetworkReply* UpdateChecker::Get(const std::string& address)
{
    QNetworkRequest request{QUrl(QString::fromStdString(address))};
    // Redirects are not followed; a 3xx answer then fails the 2xx test in PageArrived.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kPageTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    // The whole answer within four time-outs and no larger than an update server's answers can be:
    // a server that trickles or never ends is cut off (the reply then finishes with an error).
    QTimer::singleShot(4 * kPageTimeoutMs, reply, [reply] { reply->abort(); });
    // The handler belongs to the reply, so it goes away with it; kMostUpdateBytes caps the size.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > static_cast<qint64>(kMostUpdateBytes))
            reply->abort();
    });
    return reply;
}

void UpdateChecker::PageArrived()
{
    QNetworkReply* reply = reply_;
    // reply_ is cleared first, so Running now depends on parsing_ alone. deleteLater keeps the
    // reply readable until this function returns.
    reply_ = nullptr;
    reply->deleteLater();
    // A reply with no HTTP status gives 0 here and fails the test.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        Fail(reply->errorString());
        return;
    }
    // The page is read on a worker thread: a large page of many tags never holds the windows up.
    parsing_ = true;
    auto* watcher = new QFutureWatcher<ReadPage>(this);
    // The watcher signals in this object's thread, so offer_ and parsing_ are touched only there.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        parsing_ = false;
        const ReadPage read = watcher->result();
        if (!read.Error.empty()) {
            Fail(QString::fromStdString(read.Error));
            return;
        }
        offer_ = read.Offer;
        OfferRead();
    });
    // The worker gets its own copies of the page and of Request, so it shares no state with the
    // caller.
    watcher->setFuture(QtConcurrent::run([page = reply->readAll().toStdString(), request = Request] {
        ReadPage read;
        try {
            read.Offer = OfferOfPage(page, request);
        } catch (const std::exception& e) {
            read.Error = e.what();
        }
        return read;
    }));
}

void UpdateChecker::OfferRead()
{
    // One message box appears for each version format error the parser counted.
    for (int i = 0; i < offer_.VersionFormatErrors; ++i)
        QMessageBox::information(parent_, QStringLiteral("FYI"), QStringLiteral("Version Format Error"));
    // The notes are fetched only for an available offer that still lacks them.
    if (offer_.Available() && offer_.NotesPending) {
        reply_ = Get(offer_.NotesURL);
        connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::NotesArrived);
        return;
    }
    Hand(offer_);
}

void UpdateChecker::NotesArrived()
{
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    // An error page is the notes' text; no answer at all means none.
    const QByteArray text = reply->readAll();
    // Any HTTP status, even 404, counts as an answer; only a reply with no status at all gives "No
    // Release Notes".
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    offer_.ReleaseNotes = answered ? ReleaseNotesText(text.toStdString()) : "No Release Notes";
    offer_.NotesPending = false;
    Hand(offer_);
}

void UpdateChecker::Hand(const UpdateOffer& offer)
{
    if (offer.Available()) {
        Log("Update check: " + offer.NewFile + " is available at " + offer.DownloadURL);
        RunGuarded(parent_, [&] { OnOffer(offer); });
    } else {
        // Only checks after the first say that nothing was found.
        if (!FirstCheck)
            ShowInformation(parent_, QStringLiteral("No new updates"));
        FirstCheck = false;
    }
    emit Finished();
}

void UpdateChecker::Fail(const QString& why)
{
    // A failure leaves FirstCheck unchanged.
    Log("Update check failed: " + why.toStdString());
    emit Finished();
}

void UpdateChecker::Log(const std::string& line) const
{
    // The logger is optional.
    if (logger_)
        logger_->Log(line);
}

}  // namespace orvessa
