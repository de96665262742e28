/*
 * Sends HTTP requests in two ways: SendSync waits in a local event loop and returns the body in
 * memory, while Send starts a download to a file and reports later through signals. A non-null
 * reply_ marks a running download, and file_, downloadUrl_ and received_ belong to it.
 * downloadReadyRead appends the data as it comes and downloadFinished commits the file; failures
 * after the start go through failDownload. The download is released before FileReceived or Error
 * is emitted there, so a receiver may call Send again at once.
 */
#include "update/HTTPConnection.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace ovalyx {

namespace {
// Empty when no HTTP answer arrived, which a plain toInt would turn into 0.
std::optional<int> httpStatus(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

bool successful(int status) { return status >= 200 && status <= 299; }
}  // namespace

HTTPConnection::HTTPConnection(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HTTPConnection::~HTTPConnection() { abortDownload(); }

// The transfer time-out is in milliseconds and runs while no data moves, so it does not limit the
// whole request. SendSync passes 0 and limits the total with its own timer.
QNetworkReply* HTTPConnection::start(const QByteArray& method, const QUrl& url, int timeoutSeconds) {
    QNetworkRequest request(url);
    if (timeoutSeconds > 0) request.setTransferTimeout(timeoutSeconds * 1000);
    QNetworkReply* reply = manager_->sendCustomRequest(request, method);
#if QT_CONFIG(ssl)
    if (!validateCertificate_) {
        connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    }
#endif
    return reply;
}

std::optional<HTTPConnection::Answer> HTTPConnection::SendSync(const QByteArray& method, const QUrl& url,
                                                               int timeoutSeconds, std::int64_t maxBytes) {
    std::unique_ptr<QNetworkReply> reply(start(method, url, 0));
    Answer answer;
    bool timedOut = false;

    auto take = [&] {
        // Asks for one byte more than fits, to tell a full body from one that is too long: with a
        // limit of 100 and 90 bytes held it reads up to 11, and a total of 101 is cut to 100.
        const qint64 room = maxBytes - answer.body.size();
        answer.body += reply->read(room + 1);
        if (answer.body.size() > maxBytes) {
            answer.body.truncate(static_cast<qsizetype>(maxBytes));
            answer.truncated = true;
            if (!reply->isFinished()) reply->abort();
        }
    };

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        // The abort emits finished, which ends the loop.
        reply->abort();
    });
    connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (!answer.truncated) take();
    });
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal is past and the loop would have nothing to end
    // it.
    if (!reply->isFinished()) {
        if (timeoutSeconds > 0) timer.start(timeoutSeconds * 1000);
        // Only the network and painting go on meanwhile: no user input.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timer.stop();
    // A reply aborted at the time-out is closed: there is nothing left to read.
    if (!answer.truncated && !timedOut) take();

    const std::optional<int> status = httpStatus(reply.get());
    if (timedOut || !status) return std::nullopt;
    answer.status = *status;
    return answer;
}

bool HTTPConnection::Send(const QByteArray& method, const QUrl& url, const QString& file, int timeoutSeconds) {
    // False means that a download is already running; after true the outcome comes as a signal.
    if (reply_) return false;
    auto destination = std::make_unique<QSaveFile>(file);
    if (!destination->open(QIODevice::WriteOnly)) {
        const QString message = destination->errorString();
        // Reported through the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, [this, message] { emit Error(0, message); }, Qt::QueuedConnection);
        return true;
    }
    file_ = std::move(destination);
    downloadUrl_ = url;
    received_ = 0;
    reply_ = start(method, url, timeoutSeconds);
    connect(reply_, &QNetworkReply::readyRead, this, &HTTPConnection::downloadReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HTTPConnection::downloadFinished);
    return true;
}

void HTTPConnection::downloadReadyRead() {
    // An aborted reply (the transfer time-out aborts it too) is closed and
    // cannot be read; its failure is reported by downloadFinished.
    if (!reply_ || !reply_->isOpen()) return;
    const QByteArray data = reply_->readAll();
    if (data.isEmpty()) return;
    if (file_->write(data) != data.size()) {
        failDownload(httpStatus(reply_).value_or(0), file_->errorString());
        return;
    }
    received_ += data.size();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : -1;
    emit ReceivingProgressed(received_, total, data);
}

void HTTPConnection::downloadFinished() {
    if (!reply_) return;
    downloadReadyRead();
    if (!reply_) return;  // failed while writing the rest
    const int status = httpStatus(reply_).value_or(0);
    // A reply can end without a network error and still carry a status outside 200 to 299, so both
    // are tested before the commit replaces the destination.
    if (reply_->error() != QNetworkReply::NoError || !successful(status)) {
        const QString message = reply_->error() != QNetworkReply::NoError
                                    ? reply_->errorString()
                                    : QStringLiteral("HTTP status %1").arg(status);
        failDownload(status, message);
        return;
    }
    if (!file_->commit()) {
        failDownload(status, file_->errorString());
        return;
    }
    // Copied first, because releaseDownload destroys file_.
    const QString path = file_->fileName();
    const QUrl url = downloadUrl_;
    releaseDownload();
    emit FileReceived(url, status, path);
}

void HTTPConnection::failDownload(int httpStatus, const QString& message) {
    abortDownload();
    emit Error(httpStatus, message);
}

void HTTPConnection::abortDownload() {
    if (reply_) {
        // Must come before the abort, whose finished signal would otherwise run downloadFinished
        // in the middle of the clean-up.
        disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
    releaseDownload();
}

void HTTPConnection::releaseDownload() {
    if (reply_) {
        disconnect(reply_, nullptr, this, nullptr);
        // This can run inside a slot called by the reply itself, so the reply is deleted later
        // from the event loop.
        reply_->deleteLater();
        reply_ = nullptr;
    }
    file_.reset();  // an uncommitted file is discarded; the destination stays as it was
}

}  // namespace ovalyx
