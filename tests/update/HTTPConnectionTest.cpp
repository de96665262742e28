#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "app/AppTestSupport.h"
#include "update/HTTPConnection.h"

using namespace ovalyx;
using test::LocalHttpServer;
using test::Route;

namespace {
QUrl at(const LocalHttpServer& server, const char* path) {
    return QUrl(QString::fromStdString(server.base()) + QString::fromLatin1(path));
}

// The time-out of a request that the local server answers: long enough that
// a busy machine never reaches it, since no time-out is tested there.
constexpr int AnsweredWithin = 60;

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Records the warnings Qt prints while it lives; a read from a reply that
// was aborted is one of them.
class WarningRecorder {
public:
    WarningRecorder() : previous_(qInstallMessageHandler(&WarningRecorder::record)) { warnings().clear(); }
    ~WarningRecorder() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& warnings() {
        static std::vector<std::string> w;
        return w;
    }
    // The warnings about reading from a device that is not open.
    static std::vector<std::string> readsWhenClosed() {
        std::vector<std::string> found;
        for (const std::string& w : warnings())
            if (w.find("QIODevice::read") != std::string::npos) found.push_back(w);
        return found;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) warnings().push_back(message.toStdString());
    }
    QtMessageHandler previous_;
};

// A body long enough to arrive in several pieces.
QByteArray archiveBytes(int size) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return data;
}
}  // namespace

TEST(HTTPConnection, BlockingRequestReturnsStatusAndBodyAsReceived) {
    test::qtApp();
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    struct Case {
        const char* path;
        Route route;
    };
    const Case cases[] = {
        {"/version", {200, "3.50 May 1, 2024", true}},
        {"/line-end", {200, "3.50\r\n", true}},
        {"/unannounced", {200, " 3.50 ", false}},
        {"/empty", {200, "", true}},
        {"/missing", {404, "Not Found", true}},
    };
    for (const Case& c : cases) server.route(QString::fromLatin1(c.path), c.route);
    HTTPConnection connection;
    for (const Case& c : cases) {
        const auto answer = connection.SendSync("GET", at(server, c.path), AnsweredWithin, 1024);
        ASSERT_TRUE(answer.has_value()) << c.path;
        EXPECT_EQ(answer->status, c.route.status) << c.path;
        EXPECT_EQ(answer->body, c.route.body) << c.path;
        EXPECT_FALSE(answer->truncated) << c.path;
        EXPECT_EQ(server.requests(QString::fromLatin1(c.path)), 1) << c.path;
    }

    // A body that only the connection's close ends is taken whole too. When
    // the close reaches Qt's client together with the body, as on a busy
    // machine, the client takes it for a broken connection and asks once
    // more on its own; the answer is the same.
    server.route(QStringLiteral("/until-close"), {200, " 3.50 ", false, Route::Mode::UntilClose});
    const auto answer = connection.SendSync("GET", at(server, "/until-close"), AnsweredWithin, 1024);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, " 3.50 ");
    EXPECT_GE(server.requests(QStringLiteral("/until-close")), 1);
}

TEST(HTTPConnection, BlockingRequestWithoutAnswerComesBackEmpty) {
    test::qtApp();
    HTTPConnection connection;
    {
        // Nothing listens on the port any more: refused at once.
        LocalHttpServer closed;
        const QUrl url = at(closed, "/version");
        closed.stop();
        EXPECT_FALSE(connection.SendSync("GET", url, 5, 1024).has_value());
    }
    LocalHttpServer server;
    server.route(QStringLiteral("/silent"), {200, "", true, Route::Mode::NeverAnswer});
    QElapsedTimer clock;
    clock.start();
    WarningRecorder recorder;
    EXPECT_FALSE(connection.SendSync("GET", at(server, "/silent"), 1, 1024).has_value());
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(server.requests(QStringLiteral("/silent")), 1);
    EXPECT_TRUE(WarningRecorder::readsWhenClosed().empty()) << "the timed-out reply is not read";
}

TEST(HTTPConnection, BlockingRequestStopsAtTheSizeLimit) {
    test::qtApp();
    LocalHttpServer server;
    server.route(QStringLiteral("/long"), {200, QByteArray(200000, '9'), true});
    server.route(QStringLiteral("/exact"), {200, QByteArray(100, '8'), true});
    HTTPConnection connection;
    const auto longAnswer = connection.SendSync("GET", at(server, "/long"), AnsweredWithin, 100);
    ASSERT_TRUE(longAnswer.has_value());
    EXPECT_TRUE(longAnswer->truncated);
    EXPECT_EQ(longAnswer->body, QByteArray(100, '9'));
    const auto exact = connection.SendSync("GET", at(server, "/exact"), AnsweredWithin, 100);
    ASSERT_TRUE(exact.has_value());
    EXPECT_FALSE(exact->truncated);
    EXPECT_EQ(exact->body, QByteArray(100, '8'));
}

TEST(HTTPConnection, CertificateValidationSwitch) {
    test::qtApp();
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    LocalHttpServer server(/*secure=*/true);
    ASSERT_TRUE(server.listening());
    server.route(QStringLiteral("/version"), {200, "3.50", true});
    HTTPConnection validating;
    EXPECT_TRUE(validating.validateCertificate());
    EXPECT_FALSE(validating.SendSync("GET", at(server, "/version"), 5, 1024).has_value())
        << "a self-signed certificate fails a validating connection";
    HTTPConnection trusting;
    trusting.setValidateCertificate(false);
    const auto answer = trusting.SendSync("GET", at(server, "/version"), AnsweredWithin, 1024);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, "3.50");
}

TEST(HTTPConnection, DownloadWritesTheFileAndReportsProgressToTheWhole) {
    test::qtApp();
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Ovalyx.zip"));
    const QByteArray archive = archiveBytes(300000);
    for (bool announce : {true, false}) {
        LocalHttpServer server;
        server.route(QStringLiteral("/Ovalyx.zip"), {200, archive, announce});
        writeFile(destination, "an older archive");  // replaced
        HTTPConnection connection;
        QSignalSpy progress(&connection, &HTTPConnection::ReceivingProgressed);
        QSignalSpy received(&connection, &HTTPConnection::FileReceived);
        QSignalSpy failed(&connection, &HTTPConnection::Error);
        const QUrl url = at(server, "/Ovalyx.zip");
        ASSERT_TRUE(connection.Send("GET", url, destination, 5));
        EXPECT_TRUE(connection.downloading());
        ASSERT_TRUE(received.wait(5000)) << "announce " << announce;
        EXPECT_EQ(failed.count(), 0);
        EXPECT_FALSE(connection.downloading());
        EXPECT_EQ(received.at(0).at(0).toUrl(), url);
        EXPECT_EQ(received.at(0).at(1).toInt(), 200);
        EXPECT_EQ(received.at(0).at(2).toString(), destination);
        EXPECT_EQ(readFile(destination), archive);

        ASSERT_GE(progress.count(), 1);
        QByteArray pieces;
        qint64 previous = 0;
        for (const QList<QVariant>& event : progress) {
            pieces += event.at(2).toByteArray();
            EXPECT_GT(event.at(0).toLongLong(), previous);
            previous = event.at(0).toLongLong();
            EXPECT_EQ(event.at(1).toLongLong(), announce ? archive.size() : -1);
        }
        EXPECT_EQ(progress.last().at(0).toLongLong(), archive.size()) << "announce " << announce;
        EXPECT_EQ(pieces, archive);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ovalyx.zip")});
    }
}

TEST(HTTPConnection, FailedDownloadLeavesTheDestinationAsItWas) {
    test::qtApp();
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Ovalyx.zip"));
    LocalHttpServer server;
    server.route(QStringLiteral("/gone.zip"), {404, "Not Found", true});
    server.route(QStringLiteral("/broken.zip"), {500, "<html>oops</html>", true});
    server.route(QStringLiteral("/silent.zip"), {200, archiveBytes(1000), true, Route::Mode::StallMidBody});
    LocalHttpServer refusing;
    const QUrl refused = at(refusing, "/Ovalyx.zip");
    refusing.stop();

    struct Case {
        const char* what;
        QUrl url;
        int status;
    };
    const Case cases[] = {
        {"not found", at(server, "/gone.zip"), 404},
        {"server error", at(server, "/broken.zip"), 500},
        {"silence mid-body", at(server, "/silent.zip"), 200},
        {"refused", refused, 0},
    };
    for (const Case& c : cases) {
        WarningRecorder recorder;
        writeFile(destination, "the archive downloaded last time");
        HTTPConnection connection;
        QSignalSpy received(&connection, &HTTPConnection::FileReceived);
        QSignalSpy failed(&connection, &HTTPConnection::Error);
        ASSERT_TRUE(connection.Send("GET", c.url, destination, 1));
        ASSERT_TRUE(failed.wait(8000)) << c.what;
        EXPECT_EQ(failed.at(0).at(0).toInt(), c.status) << c.what;
        EXPECT_EQ(received.count(), 0) << c.what;
        EXPECT_FALSE(connection.downloading()) << c.what;
        EXPECT_EQ(readFile(destination), "the archive downloaded last time") << c.what;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ovalyx.zip")}) << c.what;
        EXPECT_TRUE(WarningRecorder::readsWhenClosed().empty()) << c.what << ": an aborted reply is not read";
    }
}

TEST(HTTPConnection, OneDownloadAtATimeAndAbortDiscardsIt) {
    test::qtApp();
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Ovalyx.zip"));
    LocalHttpServer server;
    server.route(QStringLiteral("/slow.zip"), {200, archiveBytes(4000), true, Route::Mode::StallMidBody});
    HTTPConnection connection;
    QSignalSpy progress(&connection, &HTTPConnection::ReceivingProgressed);
    QSignalSpy received(&connection, &HTTPConnection::FileReceived);
    QSignalSpy failed(&connection, &HTTPConnection::Error);
    ASSERT_TRUE(connection.Send("GET", at(server, "/slow.zip"), destination, 30));
    EXPECT_FALSE(connection.Send("GET", at(server, "/slow.zip"), destination, 30));
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_EQ(progress.last().at(1).toLongLong(), 4000);
    connection.abortDownload();
    EXPECT_FALSE(connection.downloading());
    QTest::qWait(200);
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(server.requests(QStringLiteral("/slow.zip")), 1);
}

TEST(HTTPConnection, UnwritableDestinationFails) {
    test::qtApp();
    QTemporaryDir folder;
    LocalHttpServer server;
    server.route(QStringLiteral("/Ovalyx.zip"), {200, "zip", true});
    HTTPConnection connection;
    QSignalSpy failed(&connection, &HTTPConnection::Error);
    ASSERT_TRUE(connection.Send("GET", at(server, "/Ovalyx.zip"), folder.filePath(QStringLiteral("no/such/Ovalyx.zip")), 5));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(server.requests(), 0);
}
