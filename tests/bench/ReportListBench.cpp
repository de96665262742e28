// How long the main window's report list takes with a report of 2 million
// rows, as Angles writes with a large maximum distance: adding the rows one
// at a time through the report sink, showing them (the view hears of the
// added rows in one insertion as the event loop runs, so that is timed with
// the showing), reading them back (as Print Text does) and clearing the list.
// Showing and clearing are printed beside a plain QListView with uniform row
// sizes doing the same with the same rows in the same run: the list must show
// them in at most twice the time and clear them in milliseconds. The machine
// may be shared, so each figure is the best of a few rounds.
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Window1.h"

namespace {

constexpr int Rows = 2000000;

double ElapsedMs(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// Shows a hidden view and waits until its rows are laid out and painted.
double TimeToShow(QListView& view) {
    QElapsedTimer clock;
    clock.start();
    view.show();
    view.doItemsLayout();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    const double ms = ElapsedMs(clock);
    if (view.verticalScrollBar()->maximum() <= 0) std::printf("warning: %s shows no rows\n", qPrintable(view.objectName()));
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<std::string> rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        rows.push_back("    C" + std::to_string(i % 400 + 1) + "     O1     C" + std::to_string(i % 97 + 1) +
                       "   (  155501) (" + std::to_string(100000 + i % 900000) + ") (  165501)  109.47\xC2\xB0");
    QStringList texts;
    texts.reserve(Rows);
    for (const std::string& row : rows) texts << QString::fromStdString(row);

    ovalyx::App app;
    ovalyx::Window1& w = app.mainWindow();
    ovalyx::ReportSink& report = w.report();
    w.show();
    QCoreApplication::processEvents();

    // The first round also pays for fresh memory from the system; later
    // rounds reuse it. Each round is printed, the verdict taken on the median
    // ratio and the slowest clearing.
    constexpr int Rounds = 3;
    std::vector<double> ratios;
    double slowestClearing = 0;
    std::printf("report list of %d rows against a plain QListView of the same rows (ms)\n", Rows);
    for (int round = 1; round <= Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        report.clear();
        for (const std::string& row : rows) report.addRow(row);
        const double adding = ElapsedMs(clock);

        w.ListBox1->hide();
        const double showing = TimeToShow(*w.ListBox1);

        clock.restart();
        std::size_t characters = 0;
        for (std::size_t i = 0; i < report.rowCount(); ++i) characters += report.row(i).size();
        const double reading = ElapsedMs(clock);

        QStringListModel plainRows(texts);
        QListView plain;
        plain.setObjectName(QStringLiteral("plain list"));
        plain.setFont(w.ListBox1->font());
        plain.setUniformItemSizes(true);
        plain.setModel(&plainRows);
        plain.resize(w.ListBox1->size());
        const double plainShowing = TimeToShow(plain);

        clock.restart();
        report.clear();
        QCoreApplication::processEvents();
        const double clearing = ElapsedMs(clock);

        // The plain model's texts stay with the bench: of the two, only the
        // report list gives its rows' memory back as it clears.
        clock.restart();
        plainRows.setStringList({});
        QCoreApplication::processEvents();
        const double plainClearing = ElapsedMs(clock);

        ratios.push_back(showing / plainShowing);
        slowestClearing = std::max(slowestClearing, clearing);
        std::printf("round %d: adding %.0f, reading back %.0f (%zu bytes); showing %.1f against %.1f, ratio %.2f; "
                    "clearing %.1f against %.1f\n",
                    round, adding, reading, characters, showing, plainShowing, ratios.back(), clearing, plainClearing);
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("showing: median ratio %.2f (%s twice); clearing: at most %.1f ms (%s)\n", ratio,
                ratio <= 2.0 ? "within" : "OVER", slowestClearing, slowestClearing < 100.0 ? "milliseconds" : "OVER 100 ms");
    return 0;
}
