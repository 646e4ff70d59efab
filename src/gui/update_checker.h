#pragma once
#include "update/update_check.h"

#include <QObject>

#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace orvessa {

class IniFile;
class Logger;

// The update check of the desktop application: fetches the update server's folder page (and the
// release notes) without blocking the windows, then offers a newer package in the update dialog.
// The first check that finds nothing is silent, later ones say "No new updates". Failures are
// silent for the user and go to the log.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // The server's address and the switch come from section "Main" of the settings file.
    UpdateChecker(const IniFile* settings, Logger* logger, QWidget* parent);

    // Starts a check unless the settings switch it off or one is running; returns at once.
    void Start();
    bool Running() const { return reply_ != nullptr || parsing_; }

    // The product and sub-folder looked in, and the running version (tests change them).
    UpdateRequest Request;
    // Shows an offer; by default in the update dialog.
    std::function<void(const UpdateOffer&)> OnOffer;
    bool FirstCheck = true;

Q_SIGNALS:
    // A check has ended, whatever its outcome.
    void Finished();

private:
    void PageArrived();
    void OfferRead();
    void NotesArrived();
    void Hand(const UpdateOffer& offer);
    void Fail(const QString& why);
    void Log(const std::string& line) const;
    QNetworkReply* Get(const std::string& address);

    const IniFile* settings_;
    Logger* logger_;
    QWidget* parent_;
    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    bool parsing_ = false;  // the folder page is being read on a worker thread
    UpdateOffer offer_;
};

}  // namespace orvessa
