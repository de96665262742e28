// One HTTP connection of the update window, over QNetworkAccessManager:
// a blocking request whose body comes back as bytes, and a background
// download into a file with progress and completion signals.
//
// A blocking request runs a nested event loop that takes no user input, so
// the program stays unresponsive (but painted) until the answer or the
// time-out. A download writes into a temporary file beside the destination
// and puts it in place only once a successful (2xx) answer has arrived in
// full, so a failed transfer never replaces or damages an existing file.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSaveFile;

namespace ovalyx {

class HTTPConnection : public QObject {
    Q_OBJECT
public:
    explicit HTTPConnection(QObject* parent = nullptr);
    ~HTTPConnection() override;

    // Certificate validation of https requests, on by default. Off, the
    // connection accepts any certificate (expired, self-signed, wrong name).
    void setValidateCertificate(bool validate) { validateCertificate_ = validate; }
    bool validateCertificate() const { return validateCertificate_; }

    // Answer of a blocking request: the HTTP status and the body as received.
    struct Answer {
        int status = 0;
        QByteArray body;
        bool truncated = false;  // the body was longer than the limit and is cut there
    };

    // Sends the request and waits for the whole answer, at most timeoutSeconds.
    // Empty when no HTTP answer came (refused, host unknown, secure
    // connection failed, time-out). A body longer than maxBytes ends the
    // request at that point; the answer is then marked truncated.
    std::optional<Answer> SendSync(const QByteArray& method, const QUrl& url, int timeoutSeconds,
                                   std::int64_t maxBytes);

    // Starts a download of url into the file, in the background, and returns
    // at once. Silence of timeoutSeconds ends it with Error. False (and
    // nothing started) while another download of this connection runs.
    bool Send(const QByteArray& method, const QUrl& url, const QString& file, int timeoutSeconds);
    bool downloading() const { return reply_ != nullptr; }
    // Stops a running download; the destination stays as it was.
    void abortDownload();

signals:
    // Bytes received so far, bytes expected (-1 when the server announced no
    // length), and the bytes that just arrived.
    void ReceivingProgressed(qint64 received, qint64 total, const QByteArray& newData);
    // The body is in the destination file.
    void FileReceived(const QUrl& url, int httpStatus, const QString& file);
    // The download failed; the destination is unchanged. httpStatus is 0
    // when no HTTP answer came.
    void Error(int httpStatus, const QString& message);

private:
    QNetworkReply* start(const QByteArray& method, const QUrl& url, int timeoutSeconds);
    void downloadReadyRead();
    void downloadFinished();
    void failDownload(int httpStatus, const QString& message);
    void releaseDownload();

    QNetworkAccessManager* manager_;
    bool validateCertificate_ = true;
    QPointer<QNetworkReply> reply_;  // the running download
    std::unique_ptr<QSaveFile> file_;
    QUrl downloadUrl_;
    qint64 received_ = 0;
};

}  // namespace ovalyx
