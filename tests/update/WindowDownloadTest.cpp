/*
 * Drives the update window from the menu command to the saved archive, against a local HTTP
 * server. UpdateFixture starts the program, points its update address at that server and replaces
 * the platform hooks, so the network test, the desktop folder and the opening of files are under
 * the test's control. Routes have to be set before check(), whose outcome can be read as soon as
 * it returns; the download needs the event loop and is awaited with WaitFor. The hooks are global,
 * so the fixture puts the former ones back when it is destroyed.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"
#include "update/HTTPConnection.h"
#include "update/UpdatePlatform.h"
#include "update/VersionCheck.h"
#include "update/WindowDownload.h"

using namespace ovalyx;
using test::LocalHttpServer;
using test::Route;

namespace {
const QString VersionPath = QStringLiteral("/Ovalyx_version.txt");
const QString ArchivePath = QStringLiteral("/Ovalyx.zip");

// A file that cannot be opened gives "(missing)" rather than an empty array, so a failed
// comparison tells a missing archive from an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll();
}

// The program started and its main window shown, the update address on a
// local server, the desktop in a temporary folder, and the network test and
// the opening of files recorded.
struct UpdateFixture {
    test::TestApp t;
    LocalHttpServer server;
    QTemporaryDir desktop;
    // Copied while the members are initialised, which is before the constructor body replaces the
    // hooks; the destructor needs this copy to restore them.
    UpdatePlatform saved = UpdatePlatformHooks();
    // The hook reads this at the moment of the call, so a test may change it after the fixture is
    // built, up to the check itself.
    bool network = true;
    int networkTests = 0;
    QStringList opened;
    // Optional; runs inside the opening hook, after the path is recorded, and so sees the window
    // as it is while the archive is being handed over.
    std::function<void(const QString&)> onOpen;

    // The intro window's button is clicked after the opening event, since that event has to have
    // run for introWindow() to be used here. The hooks capture this fixture by pointer, so they
    // must not outlive it.
    UpdateFixture() {
        t.app->Event_Opening();
        t.app->introWindow()->PushButton1->click();
        t.m().UpdateBaseURL = server.base();
        UpdatePlatform& hooks = UpdatePlatformHooks();
        hooks.hasNetworkConnection = [this] {
            ++networkTests;
            return network;
        };
        hooks.desktopFolder = [this] { return desktop.path(); };
        hooks.openWithDefaultApplication = [this](const QString& file) {
            opened << file;
            if (onOpen) onOpen(file);
        };
    }
    // The window is closed while the server and the hooks still exist, because members are
    // destroyed after this body. close() may leave a deferred deletion behind; sending those
    // events by hand carries it out now instead of in the next test. The hooks go back last, once
    // no window can call them.
    ~UpdateFixture() {
        if (WindowDownload* window = WindowDownload::instance()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UpdatePlatformHooks() = saved;
    }

    // File > Check for updates...
    WindowDownload* check() {
        // trigger() calls the connected slots directly, so the version has been fetched and the
        // texts set when it returns. The result is null if no window is open, which callers assert
        // against.
        QAction* item = t.app->MenuInstance().item(QStringLiteral("FileCheck"));
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        return WindowDownload::instance();
    }
    QString archiveOnDesktop() const { return desktop.filePath(QStringLiteral("Ovalyx.zip")); }
};

// Runs the event loop until the condition holds; false after `ms`. (The
// QTRY_ macros report a time-out to the QTest log only, which GoogleTest
// never sees: a test would pass silently.)
template <typename Condition>
bool WaitFor(Condition condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

// Built anew at each call because the last line depends on whether the program runs in dark mode
// on the machine at hand.
QString upToDateMessage() {
    QString text = QStringLiteral(
        "You are running version 3.42 August 9, 2022.\n\nThis 64 bit version of Ovalyx is up to date.");
    if (App::darkMode()) text += QStringLiteral("\nCurrently running in dark mode.");
    return text;
}
}  // namespace

TEST(WindowDownload, DesignedStateBeforeTheCheck) {
    UpdateFixture f;
    // Constructed directly instead of through the menu, so no check is started and the state is
    // the one the constructor leaves. Declared after the fixture, it is destroyed before it.
    WindowDownload window(*f.t.app);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Update"));
    EXPECT_EQ(window.size(), QSize(370, 200));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.StaticText1->text(), QStringLiteral("You are running version"));
    EXPECT_EQ(window.StaticText2->text(),
              QStringLiteral("Downloading to desktop...\nThis window will close when finished."));
    EXPECT_EQ(window.StaticText3->text(), QStringLiteral("Ovalyx"));
    EXPECT_TRUE(window.StaticText3->font().bold());
    EXPECT_EQ(window.PushButton1->text(), QStringLiteral("Close"));
    EXPECT_EQ(window.PushButton2->text(), QStringLiteral("Download"));
    EXPECT_TRUE(window.PushButton2->isDefault());
    EXPECT_FALSE(window.PushButton1->isDefault());
    // isHidden() is asked instead of isVisible(): this window is never shown, so isVisible() would
    // be false for its children whether or not they were hidden on purpose.
    EXPECT_TRUE(window.PushButton2->isHidden());
    EXPECT_TRUE(window.ProgressBar1->isHidden());
    EXPECT_TRUE(window.StaticText2->isHidden());
    EXPECT_EQ(window.ProgressBar1->maximum(), 100);
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_TRUE(window.EditField1->text().isEmpty());
    EXPECT_FALSE(window.EditField1->isReadOnly());
    // The archive is opened once it arrives: both connections validate the server.
    EXPECT_TRUE(window.Checker->validateCertificate());
    EXPECT_TRUE(window.FileDownloader->validateCertificate());
    for (const char* name : {"ProgressBar1", "StaticText2", "StaticText1", "PushButton1", "PushButton2", "StaticText3",
                             "EditField1", "Label1"})
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f.server.requests(), 0) << "creating the window asks nothing";
}

// Runs the whole check once for each kind of answer and compares text, buttons and requests.
// Download is offered for a newer version alone, and in that case the other button reads "Later"
// instead of "Close".
TEST(WindowDownload, TheCheckShowsTheOutcomeOfTheServersVersion) {
    struct Case {
        const char* what;
        bool network;
        bool serverUp;
        Route version;
        QString message;
        bool offered;
    };
    // The expected messages fix how a reply is ranked. Case is ignored, but a line end is not: it
    // makes the reply count as newer, and CR LF appears as a single line feed in the text. "10.0"
    // is expected to rank below "3.42", as it does character by character, where '1' comes before
    // '3'; an empty reply ranks below as well.
    const Case cases[] = {
        {"newer on the server", true, true, {200, "3.50 May 1, 2024"},
         QStringLiteral("The newest version is 3.50 May 1, 2024.\nYou are running version 3.42 August 9, "
                        "2022.\n\nDownload latest version to desktop?"),
         true},
        {"line end after the running version", true, true, {200, "3.42 August 9, 2022\r\n"},
         QStringLiteral("The newest version is 3.42 August 9, 2022\n.\nYou are running version 3.42 August 9, "
                        "2022.\n\nDownload latest version to desktop?"),
         true},
        {"same apart from case", true, true, {200, "3.42 AUGUST 9, 2022"}, upToDateMessage(), false},
        {"running version newer", true, true, {200, "10.0 May 5, 2030"},
         QStringLiteral("You are running version 3.42 August 9, 2022\nwhich is newer than online 10.0 May 5, 2030."),
         false},
        {"empty reply", true, true, {200, ""},
         QStringLiteral("You are running version 3.42 August 9, 2022\nwhich is newer than online ."), false},
        {"an HTML page", true, true, {200, "<!DOCTYPE html><p>moved</p>"},
         QStringLiteral("There is a problem with the update link.\nPlease use a browser to access link."), false},
        {"an error status without markup", true, true, {404, "Not Found"},
         QStringLiteral("There is a problem with the update link.\nPlease use a browser to access link."), false},
        {"no network", false, true, {200, "3.50 May 1, 2024"},
         QStringLiteral("Web connection was unsuccessful.\nPlease check network or use a browser to access link."),
         false},
        {"connection refused", true, false, {200, "3.50 May 1, 2024"},
         QStringLiteral("Web connection was unsuccessful.\nPlease check network or use a browser to access link."),
         false},
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts the request and network counters at zero and leaves
        // no window open from the case before.
        UpdateFixture f;
        f.network = c.network;
        f.server.route(VersionPath, c.version);
        const std::string base = f.server.base();
        // Stopped only after the fixture has stored the address, so the program still calls the
        // same port and finds nobody listening.
        if (!c.serverUp) f.server.stop();
        WindowDownload* window = f.check();
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(f.networkTests, 1) << c.what;
        // With no network the server is up yet must see no request, which shows that the network
        // test comes first and ends the check.
        EXPECT_EQ(f.server.requests(VersionPath), c.network && c.serverUp ? 1 : 0) << c.what;
        // The total equals the requests for the version, so no other path was asked for.
        EXPECT_EQ(f.server.requests(), f.server.requests(VersionPath)) << c.what;
        EXPECT_EQ(window->StaticText1->text().toStdString(), c.message.toStdString()) << c.what;
        EXPECT_EQ(window->EditField1->text().toStdString(), base) << c.what;
        EXPECT_EQ(window->x(), f.t.main().Left() + 20) << c.what;
        EXPECT_TRUE(window->isVisible()) << c.what;
        EXPECT_EQ(window->PushButton2->isVisible(), c.offered) << c.what;
        EXPECT_EQ(window->PushButton1->text(), c.offered ? QStringLiteral("Later") : QStringLiteral("Close")) << c.what;
        EXPECT_TRUE(window->ProgressBar1->isHidden()) << c.what;
        EXPECT_TRUE(window->StaticText2->isHidden()) << c.what;
        EXPECT_EQ(f.server.requests(ArchivePath), 0) << c.what;
    }
}

TEST(WindowDownload, ShowingAnOpenWindowOnlyBringsItToTheFront) {
    UpdateFixture f;
    f.server.route(VersionPath, {200, "3.50 May 1, 2024"});
    WindowDownload* first = f.check();
    ASSERT_NE(first, nullptr);
    const QString offer = first->StaticText1->text();

    // The server now reports the running version. Had the second check asked again, the text would
    // turn from the offer into the up-to-date message and the count would be 2.
    f.server.route(VersionPath, {200, "3.42 August 9, 2022"});
    EXPECT_EQ(f.check(), first);
    EXPECT_EQ(f.server.requests(VersionPath), 1);
    EXPECT_EQ(first->StaticText1->text(), offer);

    // The main window's commands close the tool windows, never this one.
    f.t.app->CloseSecondaryWindows();
    f.t.main().PushButtonParameters->click();
    EXPECT_EQ(WindowDownload::instance(), first);
    EXPECT_TRUE(first->isVisible());

    // Escape does nothing; "Later" closes, and the next check starts anew.
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(WindowDownload::instance(), first);
    first->PushButton1->click();
    // No events are processed between the click and this line, so closing must clear the instance
    // at once, not when the window object is finally deleted.
    EXPECT_EQ(WindowDownload::instance(), nullptr);
    WindowDownload* second = f.check();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(f.server.requests(VersionPath), 2);
    EXPECT_EQ(second->StaticText1->text(), upToDateMessage());
    EXPECT_EQ(second->PushButton1->text(), QStringLiteral("Close"));
}

TEST(WindowDownload, EnterPressesDownloadOnlyWhenItIsOffered) {
    for (bool offered : {false, true}) {
        UpdateFixture f;
        f.server.route(VersionPath, {200, offered ? "3.50 May 1, 2024" : "3.42 August 9, 2022"});
        // The server never answers, so the download neither finishes nor fails and the window
        // stays open for the checks below.
        f.server.route(ArchivePath, {200, "zip", true, Route::Mode::NeverAnswer});
        WindowDownload* window = f.check();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(WindowDownload::instance(), window) << offered;
        EXPECT_EQ(window->StaticText2->isVisible(), offered) << offered;
        // The request leaves after the key press has been handled, once the event loop runs, hence
        // the wait.
        EXPECT_TRUE(WaitFor([&] { return f.server.requests(ArchivePath) == (offered ? 1 : 0); }, 3000)) << offered;
    }
}

TEST(WindowDownload, DownloadSavesTheArchiveOnTheDesktopOpensItAndCloses) {
    // Large enough to arrive in pieces, and the pattern repeats after 253 bytes, which fits no
    // power-of-two block size: a lost or swapped block would change the content. The values
    // include zero bytes and bytes above 127, so any treatment as text would show.
    QByteArray archive(250000, '\0');
    for (int i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i % 253);
    for (const char* program : {"Ovalyx", "OvalyxPreview"}) {
        UpdateFixture f;
        // The program's name decides both the path requested and the file saved: "OvalyxPreview"
        // leads to /OvalyxPreview.zip and to OvalyxPreview.zip on the desktop.
        f.t.m().ProgramName = program;
        const QString archiveName = QString::fromLatin1(program) + QStringLiteral(".zip");
        f.server.route(VersionPath, {200, "3.50 May 1, 2024"});
        f.server.route(QLatin1Char('/') + archiveName, {200, archive});
        WindowDownload* window = f.check();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->PushButton2->isVisible());

        // Start values the hook cannot produce, so the checks fail if it did not run.
        int barValue = -1, barMaximum = -1;
        bool openWhileOpening = false;
        QByteArray savedWhenOpened;
        // The window is gone by the time WaitFor returns, so its bar and the file are recorded
        // here, during the call that opens the archive.
        f.onOpen = [&](const QString& file) {
            barValue = window->ProgressBar1->value();
            barMaximum = window->ProgressBar1->maximum();
            openWhileOpening = WindowDownload::instance() == window;
            savedWhenOpened = readFile(file);
        };
        window->PushButton2->click();
        // Checked before the event loop runs again: the click has started the download but nothing
        // has arrived yet. Both buttons stay usable meanwhile.
        EXPECT_TRUE(window->ProgressBar1->isVisible());
        EXPECT_TRUE(window->StaticText2->isVisible());
        EXPECT_TRUE(window->PushButton1->isVisible() && window->PushButton1->isEnabled());
        EXPECT_TRUE(window->PushButton2->isVisible() && window->PushButton2->isEnabled());
        EXPECT_EQ(window->PushButton1->text(), QStringLiteral("Later"));

        ASSERT_TRUE(WaitFor([&] { return f.opened.size() == 1; })) << program;
        const QString destination = f.desktop.filePath(archiveName);
        EXPECT_EQ(f.opened.first(), destination) << program;
        EXPECT_TRUE(openWhileOpening);
        // The bar counts bytes: its maximum has gone from the designed 100 to the archive's
        // 250000, and its value has reached the same number.
        EXPECT_EQ(barValue, archive.size()) << "the bar stands at n of n";
        EXPECT_EQ(barMaximum, archive.size());
        EXPECT_EQ(savedWhenOpened, archive);
        EXPECT_EQ(WindowDownload::instance(), nullptr) << "closed once the archive is handed over";
        EXPECT_EQ(readFile(destination), archive) << "the archive stays on the desktop";
        EXPECT_EQ(f.server.requests(QLatin1Char('/') + archiveName), 1);
        EXPECT_EQ(f.server.requests(VersionPath), 1);
    }
}

// A desktop folder that does not exist yet, as is usual on Linux, is made
// for the archive.
TEST(WindowDownload, MissingDesktopFolderIsMadeForTheArchive) {
    UpdateFixture f;
    // Neither "home" nor "Desktop" exists in the temporary folder, so both levels have to be made.
    const QString desktop = f.desktop.filePath(QStringLiteral("home/Desktop"));
    // Replaces the fixture's own hook; the destructor restores the complete saved set, so nothing
    // more is needed here.
    UpdatePlatformHooks().desktopFolder = [desktop] { return desktop; };
    f.server.route(VersionPath, {200, "3.50 May 1, 2024"});
    f.server.route(ArchivePath, {200, "the new archive"});
    WindowDownload* window = f.check();
    ASSERT_NE(window, nullptr);
    window->PushButton2->click();
    ASSERT_TRUE(WaitFor([&] { return f.opened.size() == 1; }));
    const QString archive = QDir(desktop).filePath(QStringLiteral("Ovalyx.zip"));
    EXPECT_EQ(f.opened.first(), archive);
    EXPECT_EQ(readFile(archive), "the new archive");
    EXPECT_EQ(WindowDownload::instance(), nullptr);
}

TEST(WindowDownload, FailedDownloadSaysSoKeepsTheOldArchiveAndCanTryAgain) {
    UpdateFixture f;
    f.server.route(VersionPath, {200, "3.50 May 1, 2024"});
    f.server.route(ArchivePath, {404, "Not Found"});
    {
        // The inner scope closes the file, which writes out its buffer before the download can
        // touch the same path.
        QFile old(f.archiveOnDesktop());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the archive downloaded last time");
    }
    WindowDownload* window = f.check();
    ASSERT_NE(window, nullptr);
    window->PushButton2->click();
    const QString failed = QStringLiteral("The download was unsuccessful.\nPlease use a browser to access link.");
    // The 404 reply has a body too, so this also shows that an error page is not saved as the
    // archive.
    ASSERT_TRUE(WaitFor([&] { return window->StaticText2->text() == failed; }));
    EXPECT_TRUE(window->StaticText2->isVisible());
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(WindowDownload::instance(), window);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_EQ(readFile(f.archiveOnDesktop()), "the archive downloaded last time");

    // The same window tries again with the new route, without another version check.
    f.server.route(ArchivePath, {200, "the new archive"});
    window->PushButton2->click();
    EXPECT_EQ(window->StaticText2->text(),
              QStringLiteral("Downloading to desktop...\nThis window will close when finished."));
    EXPECT_TRUE(window->ProgressBar1->isVisible());
    ASSERT_TRUE(WaitFor([&] { return f.opened.size() == 1; }));
    EXPECT_EQ(readFile(f.archiveOnDesktop()), "the new archive");
    // One request for the failed attempt and one for the successful one.
    EXPECT_EQ(f.server.requests(ArchivePath), 2);
}

TEST(WindowDownload, ClosingDuringTheDownloadStopsItAndSavesNothing) {
    UpdateFixture f;
    f.server.route(VersionPath, {200, "3.50 May 1, 2024"});
    // The server sends part of the body and then stalls, which holds the download at a point
    // between 0 and 20000 bytes.
    f.server.route(ArchivePath, {200, QByteArray(20000, 'z'), true, Route::Mode::StallMidBody});
    WindowDownload* window = f.check();
    ASSERT_NE(window, nullptr);
    window->PushButton2->click();
    ASSERT_TRUE(WaitFor([&] { return window->ProgressBar1->value() > 0; }));
    EXPECT_EQ(window->ProgressBar1->maximum(), 20000);
    EXPECT_LT(window->ProgressBar1->value(), 20000);
    window->PushButton2->click();  // a second press while the archive arrives starts nothing more
    // Gives a second request, had one been started, time to reach the server before the count is
    // read.
    QTest::qWait(100);
    EXPECT_EQ(f.server.requests(ArchivePath), 1);

    window->PushButton1->click();  // "Later"
    EXPECT_EQ(WindowDownload::instance(), nullptr);
    // Deletes the closed window now, so the wait that follows would reveal anything that still
    // arrives after its end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(f.archiveOnDesktop()));
    // Looks for files of any name, so a partial download left under a temporary name is found too.
    EXPECT_TRUE(QDir(f.desktop.path()).entryList(QDir::Files).isEmpty());
}
