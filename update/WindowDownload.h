// The update window: asks the update server for the newest version text
// while it opens, tells the user how it compares with the running version
// and, when the server's is newer, downloads the program's archive to the
// desktop and opens it.
//
// Not one of the tool windows: it has no open flag and closing the
// secondary windows leaves it open. One instance at a time, created by
// Show() (which runs the whole check) and discarded when closed by any road.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ovalyx {

class App;
class HTTPConnection;
struct Model;

class WindowDownload : public QDialog {
    Q_OBJECT
public:
    explicit WindowDownload(App& app);
    ~WindowDownload() override;

    // The open window, or null (also while it is being closed).
    static WindowDownload* instance();
    // Shows the window: an open one only comes to the front; otherwise a new
    // one is created, runs its opening (the whole check) and is shown.
    static WindowDownload* Show(App& app);

    QProgressBar* ProgressBar1;  // the download's progress, hidden until it starts
    QLabel* StaticText2;         // download status, hidden until it starts
    QLabel* StaticText1;         // the message label
    QPushButton* PushButton1;    // "Close" ("Later" when a download is offered)
    QPushButton* PushButton2;    // "Download", hidden unless offered; the default button
    QLabel* StaticText3;         // "Ovalyx" heading
    QLineEdit* EditField1;       // the update address, for the user to open in a browser
    QLabel* Label1;              // credit
    HTTPConnection* Checker;         // the version query
    HTTPConnection* FileDownloader;  // the archive download

    // Opening: shows the update address, moves the window beside the main
    // window's left edge, then checks the server's version and shows the
    // outcome. Blocks for up to 30 seconds.
    void Event_Opening();

    void PushButton1_Pressed();
    void PushButton2_Pressed();
    void FileDownloader_ReceivingProgressed(qint64 received, qint64 total, const QByteArray& newData);
    void FileDownloader_FileReceived(const QUrl& url, int httpStatus, const QString& file);
    void FileDownloader_Error(int httpStatus, const QString& message);

    static constexpr int DesignWidth = 370;
    static constexpr int DesignHeight = 200;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Escape does nothing
    void done(int result) override;

private:
    Model& model() const;

    App& app_;
    bool closing_ = false;
};

}  // namespace ovalyx
