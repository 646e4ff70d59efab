#pragma once
#include "update/update_check.h"

#include <QDialog>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvessa {

// "Update Form": offers a newer package with its release notes. "Yes" downloads it (with progress;
// "Cancel" stops the download) into the folder "setup" of the home folder (of the temporary folder
// without one), checks it against the SHA-256 file published beside it, hands it to the desktop to
// open (the system's package installer; it is never run from here) and ends the program. A download
// that fails, is cancelled or does not match its checksum is deleted and reported.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(UpdateOffer offer, QWidget* parent = nullptr);

    // Sets the question and widens the dialog to it.
    void SetQuestion(const QString& text);
    // Shows the dialog modally; true whatever the user did.
    bool Execute();

    // Handlers of the buttons. Yes returns once the download has ended.
    void YesClicked();
    void CancelClicked();

    // Where the package is saved: $HOME/setup/<file>, else $TMPDIR/setup/<file>; empty when neither
    // folder is known.
    QString SetupFile() const;

    // What happens to a verified package, and the end of the program (tests replace them).
    std::function<void(const QString& file)> OpenFile;
    std::function<void()> Terminate;

    QLabel* Question;
    QPushButton* YesButton;
    QPushButton* NoButton;
    QPushButton* CancelButton;
    QProgressBar* Progress;
    QLabel* NotesLabel;
    QPlainTextEdit* Notes;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Downloads address into file; false with the reason when it fails or is cancelled.
    bool Download(const QString& address, const QString& file, QString& why);
    // The published checksum file's text; false with the reason when it cannot be fetched.
    bool FetchText(const QString& address, QByteArray& text, QString& why);

    UpdateOffer offer_;
    QNetworkAccessManager* network_;
    QNetworkReply* running_ = nullptr;
    bool cancelDownload_ = false;
    bool updating_ = false;
};

}  // namespace orvessa
