/*
 * Runs the update dialogue from version query to opened archive. Show() creates the window and
 * lets Event_Opening() query the server before anything is visible; the outcome decides whether
 * the Download button appears. Pressing it starts a background transfer whose signals move the
 * progress bar, then either open the file and close the window or show a failure text that leaves
 * room for another try. Closing by button, title bar or finished download ends in closeEvent(),
 * which gives up the openWindow slot, stops the transfer and schedules deletion.
 */
#include "update/WindowDownload.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/UpdateWindowOpener.h"
#include "app/Window1.h"
#include "update/HTTPConnection.h"
#include "update/UpdatePlatform.h"
#include "update/VersionCheck.h"

namespace ovalyx {

namespace {
// The single open window. A QPointer turns null by itself if the main window, as parent, deletes
// the dialog.
QPointer<WindowDownload> openWindow;

// Both connections validate the update server's certificate: the archive is
// opened as soon as it arrives, so it must come from the server it claims to.
// A certificate that does not validate makes the query or the download fail.
constexpr bool ValidateUpdateCertificates = true;

// The constant exists so that its initialiser runs at program start and installs the opener.
// Callers can then open the window through the hook without knowing this class.
const bool openerInstalled = [] {
    InstalledUpdateWindowOpener() = [](App& app) { WindowDownload::Show(app); };
    return true;
}();

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    // The server's reply is shown in one of these labels as received. With Qt's automatic format,
    // text that looks like markup would be rendered instead of shown.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);  // Enter presses the default button only
    return button;
}

// Top left corner that centres a window of the given size over the window
// in front, or over the main screen when there is none.
QPoint centredPlace(const QWidget* self, int width, int height) {
    // For example, over a front window at (100, 100) of 1000 x 600, a 370 x 200 window goes to x =
    // 100 + 630 / 2 = 415 and y = 100 + 400 / 2 = 300.
    QRect over;
    const QWidget* front = QApplication::activeWindow();
    if (front && front != self && front->isVisible()) {
        over = front->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    return {over.x() + (over.width() - width) / 2, over.y() + (over.height() - height) / 2};
}
}  // namespace

// Builds the window in its plain state, with the download controls hidden, and sends nothing yet.
// The main window is the parent, so it owns the dialog. CustomizeWindowHint drops the default
// title bar buttons, leaving the title and the close button. Children sit at fixed coordinates,
// which is why the size is fixed too.
WindowDownload::WindowDownload(App& app)
    : QDialog(&app.mainWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
    setObjectName(QStringLiteral("WindowDownload"));
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(DesignWidth, DesignHeight);
    setModal(false);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 162, 330, 12);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);

    StaticText2 = makeLabel(this, "StaticText2", QRect(10, 124, 190, 36),
                            QStringLiteral("Downloading to desktop...\nThis window will close when finished."));
    QFont statusFont = StaticText2->font();
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.85);  // two lines beside the buttons
    StaticText2->setFont(statusFont);
    StaticText2->setVisible(false);

    StaticText1 = makeLabel(this, "StaticText1", QRect(20, 48, 330, 74), QStringLiteral("You are running version"));
    StaticText1->setWordWrap(true);

    PushButton1 = makeButton(this, "PushButton1", QRect(204, 128, 74, 26), QStringLiteral("Close"));
    connect(PushButton1, &QPushButton::clicked, this, &WindowDownload::PushButton1_Pressed);

    PushButton2 = makeButton(this, "PushButton2", QRect(284, 128, 74, 26), QStringLiteral("Download"));
    PushButton2->setDefault(true);
    PushButton2->setVisible(false);
    connect(PushButton2, &QPushButton::clicked, this, &WindowDownload::PushButton2_Pressed);

    StaticText3 = makeLabel(this, "StaticText3", QRect(20, 12, 150, 24), QStringLiteral("Ovalyx"));
    QFont heading = StaticText3->font();
    heading.setBold(true);
    StaticText3->setFont(heading);

    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(20, 178, 330, 20);
    EditField1->setFrame(false);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette field = EditField1->palette();
    field.setColor(QPalette::Base, Qt::white);
    field.setColor(QPalette::Text, Qt::black);
    EditField1->setPalette(field);

    Label1 = makeLabel(this, "Label1", QRect(170, 6, 190, 40),
                       QStringLiteral("The Ovalyx developers\nOvalyx project"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont credit = Label1->font();
    credit.setPointSize(12);
    Label1->setFont(credit);

    Checker = new HTTPConnection(this);
    Checker->setObjectName(QStringLiteral("Checker"));
    Checker->setValidateCertificate(ValidateUpdateCertificates);

    FileDownloader = new HTTPConnection(this);
    FileDownloader->setObjectName(QStringLiteral("FileDownloader"));
    FileDownloader->setValidateCertificate(ValidateUpdateCertificates);
    connect(FileDownloader, &HTTPConnection::ReceivingProgressed, this,
            &WindowDownload::FileDownloader_ReceivingProgressed);
    connect(FileDownloader, &HTTPConnection::FileReceived, this, &WindowDownload::FileDownloader_FileReceived);
    connect(FileDownloader, &HTTPConnection::Error, this, &WindowDownload::FileDownloader_Error);

    move(centredPlace(this, DesignWidth, DesignHeight));
}

WindowDownload::~WindowDownload() {
    // The connections go first, so that no late network event reaches a
    // window that is half destroyed.
    disconnect(FileDownloader, nullptr, this, nullptr);
    delete FileDownloader;
    delete Checker;
    FileDownloader = Checker = nullptr;
    // Deletion after a close is deferred, so a newer window may already be registered here. Only
    // this window's own entry may be cleared.
    if (openWindow == this) openWindow = nullptr;
}

WindowDownload* WindowDownload::instance() { return openWindow.data(); }

WindowDownload* WindowDownload::Show(App& app) {
    WindowDownload* window = openWindow.data();
    if (!window) {
        window = new WindowDownload(app);
        // Registered before the opening runs, because the version query spins an event loop: a
        // call of Show() from inside it must find this window and not build a second one.
        openWindow = window;
        window->Event_Opening();
        window->show();
    }
    window->raise();
    window->activateWindow();
    return window;
}

Model& WindowDownload::model() const { return app_.model(); }

void WindowDownload::Event_Opening() {
    const Model& m = model();
    EditField1->setText(ToQString(m.UpdateBaseURL));
    // Replaces only the horizontal place; the height chosen by the centring in the constructor is
    // kept.
    move(app_.mainWindow().Left() + 20, y());

    std::optional<VersionAnswer> answer;
    const UpdatePlatform& platform = UpdatePlatformHooks();
    // An unset hook counts as no network. The query is then skipped, answer stays empty and
    // QueryOutcome() reports NoNetwork without any waiting.
    const bool network = platform.hasNetworkConnection && platform.hasNetworkConnection();
    if (network) {
        // The file name is appended directly, so UpdateBaseURL has to bring its own trailing
        // slash. The archive address is built the same way.
        const QUrl url(ToQString(m.UpdateBaseURL + VersionFileName));
        if (auto reply = Checker->SendSync("GET", url, VersionQueryTimeoutSeconds, MaxVersionReplyBytes))
            answer = VersionAnswer{reply->status, reply->body.toStdString(), reply->truncated};
    }
    const UpdateOutcome outcome = QueryOutcome(answer, m.VersionText);
    if (outcome == UpdateOutcome::NewerOnServer) {
        PushButton1->setText(QStringLiteral("Later"));
        PushButton2->setVisible(true);
    }
    // Without an answer the text is empty, which does no harm: the NoNetwork message does not use
    // it.
    const std::string reply = answer ? answer->body : std::string();
    StaticText1->setText(DisplayText(OutcomeMessage(outcome, reply, m.VersionText, m.LineTerminator, App::darkMode())));
}

void WindowDownload::PushButton1_Pressed() { close(); }

void WindowDownload::PushButton2_Pressed() {
    ProgressBar1->setVisible(true);
    StaticText2->setVisible(true);
    // One transfer at a time: a second press while the archive arrives does nothing.
    if (FileDownloader->downloading()) return;
    // A failed attempt has put its error text into this label, so a new attempt has to restore the
    // progress wording.
    StaticText2->setText(QStringLiteral("Downloading to desktop...\nThis window will close when finished."));

    const Model& m = model();
    const UpdatePlatform& platform = UpdatePlatformHooks();
    const QString desktop = platform.desktopFolder ? platform.desktopFolder() : QString();
    if (desktop.isEmpty()) {
        // No transfer has started, so no signal will come. Calling the slot directly gives the
        // user the same display as a failed download.
        FileDownloader_Error(0, QStringLiteral("No desktop folder"));
        return;
    }
    // The desktop folder is often missing (usual on Linux): the archive needs
    // it. When it cannot be made, the download fails and says so.
    QDir().mkpath(desktop);
    const std::string archive = ArchiveFileName(m.ProgramName);
    const QString destination = QDir(desktop).filePath(ToQString(archive));
    const QUrl url(ToQString(m.UpdateBaseURL + archive));
    // The result can be ignored: Send() refuses only while a download runs, and that was ruled out
    // above. Later failures arrive through the Error signal.
    FileDownloader->Send("GET", url, destination, DownloadTimeoutSeconds);
}

void WindowDownload::FileDownloader_ReceivingProgressed(qint64 received, qint64 total, const QByteArray&) {
    const ProgressRange range = ProgressBarRange(received, total);
    // The range has to be set before the value, since QProgressBar ignores a value outside its
    // current range. An unknown length gives 0 to 0, which Qt draws as a busy bar.
    ProgressBar1->setRange(0, range.maximum);
    ProgressBar1->setValue(range.value);
}

void WindowDownload::FileDownloader_FileReceived(const QUrl&, int, const QString& file) {
    const UpdatePlatform& platform = UpdatePlatformHooks();
    if (platform.openWithDefaultApplication) platform.openWithDefaultApplication(file);
    close();
}

// Status and message are both ignored; every failure shows the same advice to use a browser.
void WindowDownload::FileDownloader_Error(int, const QString&) {
    // The archive was not saved (an existing one stays as it was): say so
    // in place of the status text; the Download button can try again.
    ProgressBar1->setVisible(false);
    StaticText2->setText(DisplayText(DownloadFailedMessage(model().LineTerminator)));
    StaticText2->setVisible(true);
}

// QDialog's own done() would only hide the window. Going through close() makes sure that
// closeEvent() does its clean-up; the result code is stored first.
void WindowDownload::done(int result) {
    setResult(result);
    close();
}

// QDialog::closeEvent() is deliberately not called: it relies on reject() to hide the dialog, and
// reject() is empty here, so the window would refuse to close. closing_ lets the clean-up run
// once, even if another close event arrives before the deletion.
void WindowDownload::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closing_) return;
    closing_ = true;
    if (openWindow == this) openWindow = nullptr;  // a fresh window next time, even before deletion
    FileDownloader->abortDownload();               // a partial archive is discarded
    // The close may come from a slot of FileDownloader, which this window owns. Deleting at once
    // would destroy the sender while its signal is still being delivered.
    deleteLater();
}

}  // namespace ovalyx
