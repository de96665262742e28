// Start-up: the toolkit, the application object with its menu bar and the
// hidden main window, then the event loop. The opening handler runs as the
// first event; files named on the command line are loaded after it.
#include <QApplication>
#include <QStringList>

#include "app/App.h"

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovalyx"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.2"));
    // The program decides when it ends: closing the main window, File > Quit,
    // the intro's Quit, or the intro's close box before the main window showed.
    QApplication::setQuitOnLastWindowClosed(false);

    ovalyx::App app;
    const QStringList files = QApplication::arguments().mid(1);
    QMetaObject::invokeMethod(
        &app,
        [&app, files] {
            app.Event_Opening();
            for (const QString& file : files) app.Event_DocumentOpened(file);
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}
