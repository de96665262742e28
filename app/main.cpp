// Start-up: the toolkit, the application object with its menu bar and the
// hidden main window, then the event loop. The opening handler runs as the
// first event; files named on the command line are loaded after it.
#include <QApplication>

#include "app/App.h"

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovalyx"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.2"));
    // The program decides when it ends: closing the main window, File > Quit,
    // the intro's Quit, or the intro's close box before the main window showed.
    QApplication::setQuitOnLastWindowClosed(false);

    ovalyx::App app;
    app.start(QApplication::arguments().mid(1));
    return QApplication::exec();
}
