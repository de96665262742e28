// How long the editors' text areas take to show 1 MB and 5 MB pasted through
// the clipboard with Ctrl+V: a run of digits without a blank, against text of
// the same length with a blank every 80 characters pasted into the same area
// in the same run. Each time runs from the key press until the area is
// painted; the processor time of this process is printed beside the wall
// time, as the machine may be shared. The Parameters window's title field
// shows what a line edit does with the same paste.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <ctime>

#include "app/App.h"
#include "app/WindowRegistry.h"
#include "editors/WindowParam.h"
#include "editors/WindowThermal.h"

namespace {

struct Times {
    double wallMs = 0;
    double processorMs = 0;
};

double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QString Text(qsizetype length, bool blanks) {
    QString text(length, QChar(u'7'));
    if (blanks)
        for (qsizetype i = 79; i < length; i += 80) text[i] = QChar(u' ');
    return text;
}

// Replaces the control's text by a paste of `text` and waits until it is shown.
template <class Control>
Times TimeToPaste(Control* control, const QString& text) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(text);
    QElapsedTimer clock;
    clock.start();
    const double processor = ProcessorMs();
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    control->repaint();
    QCoreApplication::processEvents();
    Times times{static_cast<double>(clock.nsecsElapsed()) / 1e6, ProcessorMs() - processor};
    QString shown;
    if constexpr (std::is_same_v<Control, QLineEdit>)
        shown = control->text();
    else
        shown = control->toPlainText();
    if (shown != text)
        std::printf("note: %s holds %lld of the %lld characters pasted\n", qPrintable(control->objectName()),
                    static_cast<long long>(shown.size()), static_cast<long long>(text.size()));
    return times;
}

template <class Control>
void Bench(const char* label, Control* control) {
    for (const qsizetype size : {qsizetype(1) << 20, qsizetype(5) << 20}) {
        const Times run = TimeToPaste(control, Text(size, false));
        const Times words = TimeToPaste(control, Text(size, true));
        std::printf("%-34s %d MB: unbroken %7.0f ms (processor %7.0f), with blanks %7.0f ms (processor %7.0f), "
                    "ratio %.2f (processor %.2f)\n",
                    label, static_cast<int>(size >> 20), run.wallMs, run.processorMs, words.wallMs,
                    words.processorMs, run.wallMs / words.wallMs, run.processorMs / words.processorMs);
        std::fflush(stdout);
    }
    TimeToPaste(control, QString());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    ovalyx::App app;
    auto* thermal = app.registry().reach<ovalyx::WindowThermal>(ovalyx::ToolWindow::Thermal);
    if (!thermal) return 1;
    thermal->activateWindow();
    QCoreApplication::processEvents();
    std::printf("pasting with Ctrl+V until shown, unbroken digits against a blank every 80 characters\n");
    Bench("Thermal Parameters (TextField1)", thermal->TextField1);

    auto* param = app.registry().reach<ovalyx::WindowParam>(ovalyx::ToolWindow::Param);
    if (!param) return 1;
    param->activateWindow();
    QCoreApplication::processEvents();
    Bench("Parameters atoms (TextField10)", param->TextField10);
    Bench("Parameters positions (TextField9)", param->TextField9);
    Bench("Parameters title (TextField1)", param->TextField1);
    return 0;
}
