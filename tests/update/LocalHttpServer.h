// A small HTTP server inside the test process, on 127.0.0.1 only: serves
// fixed answers by path and counts the requests. Plain HTTP by default, or
// HTTPS with a self-signed certificate for "localhost".
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

namespace ovalyx::test {

struct Route {
    enum class Mode {
        Answer,         // status line, headers and the whole body, then close
        NeverAnswer,    // takes the request and stays silent
        StallMidBody,   // announces the whole length, sends half the body, stays silent
        UntilClose,     // no length, no chunks: the body ends where the connection closes
    };
    int status = 200;
    QByteArray body;
    bool announceLength = true;  // else the body goes in chunks (UntilClose: up to the close)
    Mode mode = Mode::Answer;
};

inline const char SelfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgtjPtMcpyil2GEfkO
stXwBCLPjQfxddRcY9OcZjb6n1WhRANCAAQriUvqt9Lobaqc3XfJUhVlpQtvtgCu
fWtYQjnL3oLz/S07ZvJacs6AGpGu6fBCnqWzXYRsgmHWpoU1emJ866YT
-----END PRIVATE KEY-----
)";

inline const char SelfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBgDCCASWgAwIBAgIULQDH2tM2bE6N6+1YBGVD/557syEwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTIxMjE0NTEyOVoYDzIxMjYxMTE4
MTQ1MTI5WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQriUvqt9Lobaqc3XfJUhVlpQtvtgCufWtYQjnL3oLz/S07ZvJacs6A
GpGu6fBCnqWzXYRsgmHWpoU1emJ866YTo1MwUTAdBgNVHQ4EFgQUPi+T5SDzo6Wj
pkhoMER4UUZCTyIwHwYDVR0jBBgwFoAUPi+T5SDzo6WjpkhoMER4UUZCTyIwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAi4reGCHiyf02q3SClQLH
PZaoSuy7BxpVyeZzIOjsH3MCIQDGSjXjeI1PLPTOcAyQQA0W3yXEZRGq8CtUALoT
daq2qg==
-----END CERTIFICATE-----
)";

class LocalHttpServer {
public:
    explicit LocalHttpServer(bool secure = false) : secure_(secure) {
        if (secure) {
            auto* server = new QSslServer;
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(QByteArray(SelfSignedCertificate)));
            config.setPrivateKey(QSslKey(QByteArray(SelfSignedKey), QSsl::Ec));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(config);
            server_.reset(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
        });
    }

    // Stops listening: the port then refuses connections.
    void stop() { server_->close(); }

    bool listening() const { return server_->isListening(); }
    quint16 port() const { return server_->serverPort(); }
    // "http://127.0.0.1:port/" (or https), ending in "/" like the update address.
    std::string base() const {
        return (secure_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port()) + "/";
    }

    void route(const QString& path, Route answer) { routes_[path] = std::move(answer); }
    int requests(const QString& path) const { return counts_.value(path, 0); }
    int requests() const {
        int total = 0;
        for (int n : counts_) total += n;
        return total;
    }

private:
    void serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
            counts_[path] += 1;
            answer(socket, routes_.value(path, Route{404, "<html>not found</html>"}));
        });
    }

    static void answer(QTcpSocket* socket, const Route& route) {
        if (route.mode == Route::Mode::NeverAnswer) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (route.announceLength) head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        else if (route.mode != Route::Mode::UntilClose) head += "Transfer-Encoding: chunked\r\n";
        head += "\r\n";
        if (route.mode == Route::Mode::StallMidBody) {
            socket->write(head + route.body.left(route.body.size() / 2));
            return;
        }
        if (route.announceLength || route.mode == Route::Mode::UntilClose) {
            socket->write(head + route.body);
        } else {
            // A length not announced is the chunks' own: the body ends with
            // its last chunk, not with the connection. A body that only the
            // close ends reaches Qt's client together with that close on a
            // busy machine, and the client, taking the close for a broken
            // connection, asks again: the server would count two requests.
            socket->write(head);
            if (!route.body.isEmpty())
                socket->write(QByteArray::number(route.body.size(), 16) + "\r\n" + route.body + "\r\n");
            socket->write("0\r\n\r\n");
        }
        socket->disconnectFromHost();
    }

    bool secure_;
    std::unique_ptr<QTcpServer> server_;
    QMap<QString, Route> routes_;
    QMap<QString, int> counts_;
};

}  // namespace ovalyx::test
