/*
 * Checks printing from the page settings text up to the finished PDF. The settings are saved and
 * restored between printers, StyledTextPrinter is run on an image whose units are points, and the
 * whole Print command is run through PrintRig, which answers the dialogs and sends the output to a
 * file that PdfText reads back. Line and block counts are mostly computed from the metrics of the
 * font found on the running machine, since Courier may be replaced by another font there.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "PrintedPages.h"
#include "app/PageSetup.h"
#include "app/TextPrinter.h"

using namespace ovalyx;
using test::TestApp;

namespace {
using test::PdfText;

// A page at 72 dots per inch: one device unit is one point.
QImage PointPage() {
    // Letter paper measured in points. 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre,
    // rounded to 2835 below.
    QImage page(612, 792, QImage::Format_RGB32);
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    // A new QImage has undefined pixels, and the search for ink further down needs a white ground.
    page.fill(Qt::white);
    return page;
}

QFont Courier12() {
    QFont font(QStringLiteral("Courier"));
    // If Courier is missing, the hint makes Qt look for another typewriter font. The tests count
    // characters per line from the width of one 'x', which only works when all characters are
    // equally wide.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(12);
    return font;
}

QString Rows(const std::vector<std::string>& rows) {
    std::string text;
    // Each row gets a line end, the last one too: "a" and "b" become "a\r\nb\r\n". No rows give an
    // empty text.
    for (const std::string& row : rows) text += row + "\r\n";
    return QString::fromStdString(text);
}

// Lines drawn by each block of a whole print, at (36, 36) with height 684.
std::vector<int> Blocks(StyledTextPrinter& printer, QPainter& painter) {
    // The loop that follows ends only because drawBlock() takes at least one line per call while
    // text remains.
    std::vector<int> blocks;
    while (!printer.eof()) blocks.push_back(printer.drawBlock(painter, 36, 36, 684));
    return blocks;
}

}  // namespace

TEST(PageSettingsText, RestoresWhatWasSavedInEveryLocale) {
    test::qtApp();
    // Holds the default locale of the process, which is put back after the loop so that other
    // tests do not run with a decimal comma.
    const QLocale before;
    // With this locale 10.5 would be written as 10,5, and inside a list of margins that reads as
    // two numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // decimal comma
    struct Case {
        QPageSize size;
        QPageLayout::Orientation orientation;
        QMarginsF margins;  // points
        // A piece that the saved text must contain. It is the margins only in the first case; the
        // second looks for the landscape orientation and the third for the custom paper size.
        const char* marginsText;
    } cases[] = {
        {QPageSize(QPageSize::A4), QPageLayout::Portrait, {10.5, 20.25, 30, 40}, "[10.5,20.25,30,40]"},
        {QPageSize(QPageSize::Letter), QPageLayout::Landscape, {0, 0, 0, 0}, "\"orientation\":1"},
        {QPageSize(QSizeF(300.5, 400), QPageSize::Point), QPageLayout::Portrait, {12, 12, 12, 12}, "[300.5,400]"},
    };
    for (const Case& c : cases) {
        QPrinter original;
        original.setPageSize(c.size);
        original.setPageOrientation(c.orientation);
        original.setPageMargins(c.margins, QPageLayout::Point);
        const std::string text = SavePageSettings(original);
        EXPECT_NE(text.find(c.marginsText), std::string::npos) << text;  // decimal points, not commas

        QPrinter restored;
        RestorePageSettings(restored, text);
        const QPageLayout a = original.pageLayout(), b = restored.pageLayout();
        // Compares the dimensions and not the names, which suits the custom size of the third
        // case.
        EXPECT_TRUE(a.pageSize().isEquivalentTo(b.pageSize())) << text;
        EXPECT_EQ(a.orientation(), b.orientation()) << text;
        const QMarginsF ma = a.margins(QPageLayout::Point), mb = b.margins(QPageLayout::Point);
        EXPECT_NEAR(ma.left(), mb.left(), 0.01) << text;
        EXPECT_NEAR(ma.top(), mb.top(), 0.01) << text;
        EXPECT_NEAR(ma.right(), mb.right(), 0.01) << text;
        EXPECT_NEAR(ma.bottom(), mb.bottom(), 0.01) << text;
        // Saving the restored printer must give the same text again, so repeated saving and
        // restoring does not drift.
        EXPECT_EQ(SavePageSettings(restored), text);
    }
    QLocale::setDefault(before);

    // A text that is not ours, or is damaged, leaves the printer's defaults.
    const std::string custom = std::to_string(static_cast<int>(QPageSize::Custom));
    // In turn: no text, text that is not JSON, JSON that is not an object, an object with numbers
    // out of range, and a custom size with a negative width. The number of the custom size comes
    // from Qt itself, so the last case really reaches the handling of custom sizes.
    for (const std::string& foreign :
         {std::string(), std::string("garbage"), std::string("[1,2]"),
          std::string(R"({"page":9999,"orientation":7,"margins":[1,2],"marginUnit":0})"),
          R"({"page":)" + custom + R"(,"size":[-1,5],"sizeUnit":1,"margins":[1,2,3,4],"marginUnit":99})"}) {
        // The untouched printer supplies the defaults to compare with, as these may differ between
        // machines.
        QPrinter fresh, touched;
        RestorePageSettings(touched, foreign);
        EXPECT_EQ(SavePageSettings(touched), SavePageSettings(fresh)) << foreign;
    }
}

TEST(StyledTextPrinter, BlocksOfWholeLinesUntilNoTextRemains) {
    test::qtApp();
    QImage page = PointPage();
    QPainter painter(&page);
    // Measured for the image, so that the height is in its units and not in those of the screen.
    const double lineHeight = QFontMetricsF(Courier12(), &page).height();
    // Cut down because a block holds whole lines only: a line height of 14 gives 48.9 and so 48
    // lines.
    const int perBlock = static_cast<int>(684 / lineHeight);
    // The cases below end in blocks of 5 and 7 rows, which are partial blocks only if a full one
    // holds more.
    ASSERT_GT(perBlock, 10);

    struct Case {
        const char* what;
        int rows;
        // Left empty for a case that has rows, it means that the loop works out the expected
        // blocks.
        std::vector<int> blocks;
    } cases[] = {
        {"no rows: no block", 0, {}},
        {"one row", 1, {1}},
        {"exactly one block", perBlock, {perBlock}},
        {"one line more", perBlock + 1, {perBlock, 1}},
        {"three blocks", 2 * perBlock + 5, {perBlock, perBlock, 5}},
        {"a long report", 20 * perBlock + 7, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (int i = 0; i < c.rows; ++i) rows.push_back("row " + std::to_string(i + 1));
        StyledTextPrinter printer(Rows(rows), Courier12(), page, 540);
        EXPECT_EQ(printer.lineCount(), static_cast<std::size_t>(c.rows)) << c.what;
        std::vector<int> expected = c.blocks;
        // For 20 * perBlock + 7 rows this gives 20 full blocks and a last one of 7. The case
        // without rows keeps its empty list.
        if (expected.empty() && c.rows > 0) {
            expected.assign(static_cast<std::size_t>(c.rows / perBlock), perBlock);
            expected.push_back(c.rows % perBlock);
        }
        EXPECT_EQ(Blocks(printer, painter), expected) << c.what;
        EXPECT_EQ(printer.drawBlock(painter, 36, 36, 684), 0) << c.what;  // nothing left
    }

    // Empty rows are lines too; only the line end after the last row starts none.
    StyledTextPrinter empties(Rows({"", "", ""}), Courier12(), page, 540);
    EXPECT_EQ(empties.lineCount(), 3u);
    // A block lower than one line still takes one, so printing always ends.
    StyledTextPrinter tiny(Rows({"a", "b"}), Courier12(), page, 540);
    EXPECT_EQ(tiny.drawBlock(painter, 36, 36, 1), 1);
}

TEST(StyledTextPrinter, LongRowsWrapAtTheWidthAndBlanksStay) {
    test::qtApp();
    QImage page = PointPage();
    const double advance = QFontMetricsF(Courier12(), &page).horizontalAdvance(QLatin1Char('x'));
    // Whole characters that fit into 540 points: at a width of 7 each, 540 / 7 = 77.1 gives 77.
    const int perLine = static_cast<int>(540 / advance);
    // The rows lie around the limits: perLine characters fill one line, one more starts a second,
    // and 2 * perLine + 3 need a third. The last row has 20 characters before its run of 'y', and
    // so needs two lines wherever it is broken.
    struct Case {
        std::string row;
        std::size_t lines;
    } cases[] = {
        {std::string(static_cast<std::size_t>(perLine), 'x'), 1},
        {std::string(static_cast<std::size_t>(perLine) + 1, 'x'), 2},  // no blank: wrapped anywhere
        {std::string(static_cast<std::size_t>(2 * perLine) + 3, 'x'), 3},
        {"     C1     0.1234  " + std::string(static_cast<std::size_t>(perLine), 'y'), 2},
    };
    for (const Case& c : cases) {
        StyledTextPrinter printer(Rows({c.row}), Courier12(), page, 540);
        EXPECT_EQ(printer.lineCount(), c.lines) << c.row.size() << " characters";
    }

    // Leading blanks push the text right by whole character widths.
    auto inkLeft = [&](const std::string& row) {
        QImage p = PointPage();
        QPainter painter(&p);
        StyledTextPrinter printer(Rows({row}), Courier12(), p, 540);
        printer.drawBlock(painter, 36, 36, 684);
        // The painter must be finished before the pixels are read.
        painter.end();
        // Goes column by column from the left, so the first dark pixel is the leftmost ink. The
        // top 80 rows are enough for one line drawn at 36. A page without ink gives -1.
        for (int x = 0; x < p.width(); ++x)
            for (int y = 0; y < 80; ++y)
                if (qGray(p.pixel(x, y)) < 128) return x;
        return -1;
    };
    const int flush = inkLeft("H");
    // Text starts at 36, so this also rules out the -1 of an empty page.
    ASSERT_GE(flush, 36);
    // Subtracting the position of the plain "H" removes the margin and the blank edge of the
    // letter itself. The tolerance allows for ink falling on whole pixels.
    EXPECT_NEAR(inkLeft("    H") - flush, 4 * advance, 1.5);
}

namespace {
// Print Text with its dialogs replaced: the page set-up dialog records the
// settings it opens with and answers as told; the printer dialog prints to
// a PDF file or is cancelled.
struct PrintRig {
    TestApp t;
    QTemporaryDir dir;
    bool confirmPageSetup = true;
    bool confirmPrinter = true;
    QPageLayout::Orientation chooseOrientation = QPageLayout::Landscape;
    QPageSize choosePaper = QPageSize(QPageSize::Letter);
    // One entry for each opening of the page set-up, cancelled ones included.
    std::vector<QPageLayout::Orientation> openedWith;
    int printerDialogs = 0;
    // The file of the last confirmed print, empty until a printer dialog has been confirmed.
    QString pdf;

    // The two dialog functions capture this, so a rig must stay where it was built and must not be
    // copied or moved.
    PrintRig() {
        t.m().resetToStartup();
        t.app->printDialogs.pageSetup = [this](QPrinter& printer) {
            // Recorded before anything is changed, so it is the orientation that the command
            // itself brought to the dialog.
            openedWith.push_back(printer.pageLayout().orientation());
            if (!confirmPageSetup) return false;
            printer.setPageSize(choosePaper);
            printer.setPageOrientation(chooseOrientation);
            return true;
        };
        t.app->printDialogs.printer = [this](QPrinter& printer) {
            // Counted before the name is formed, so each confirmed print gets a file of its own
            // and a cancelled dialog uses up a number.
            ++printerDialogs;
            if (!confirmPrinter) return false;
            pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(printerDialogs));
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    }
    void setRows(const std::vector<std::string>& rows) {
        t.main().report().clear();
        for (const std::string& row : rows) t.main().report().addRow(row);
    }
    void press() { t.main().PushButtonPrint->click(); }
};
}  // namespace

TEST(PrintText, CancelledDialogsPrintNothingAndKeepWhatWasConfirmed) {
    PrintRig rig;
    // Without stored settings the first page set-up opens with the printer's own defaults.
    rig.t.m().PrinterSettings = "";

    // Page set-up cancelled: no printer dialog, nothing remembered.
    rig.confirmPageSetup = false;
    rig.press();
    EXPECT_EQ(rig.printerDialogs, 0);
    EXPECT_EQ(rig.t.m().PrinterSettings, "");

    // Confirmed, then the printer dialog cancelled: the settings stay.
    rig.confirmPageSetup = true;
    rig.confirmPrinter = false;
    rig.press();
    EXPECT_EQ(rig.printerDialogs, 1);
    const std::string landscape = rig.t.m().PrinterSettings;
    EXPECT_NE(landscape.find("\"orientation\":1"), std::string::npos) << landscape;
    EXPECT_TRUE(rig.pdf.isEmpty());

    // The next print opens the page set-up with them; cancelling keeps them.
    rig.confirmPageSetup = false;
    rig.press();
    // One opening for each of the three presses. The test stops here on another count, since the
    // entries are read by index next.
    ASSERT_EQ(rig.openedWith.size(), 3u);
    EXPECT_EQ(rig.openedWith[0], QPageLayout::Portrait);
    EXPECT_EQ(rig.openedWith[2], QPageLayout::Landscape);
    EXPECT_EQ(rig.t.m().PrinterSettings, landscape);

    // The report list is only read.
    EXPECT_EQ(rig.t.main().report().row(0), "To plot a crystal structure you need to enter parameter values for");
}

TEST(PrintText, PrintsEveryRowOnAsManyPagesAsNeeded) {
    PrintRig rig;
    // Without this tool the printed text cannot be read back, so the test fails with a clear
    // message.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is not installed";
    struct Case {
        const char* what;
        int rows;
        QPageLayout::Orientation orientation;
        bool manyPages;
    } cases[] = {
        {"one page", 3, QPageLayout::Portrait, false},
        {"several pages", 130, QPageLayout::Portrait, true},
        {"landscape: nothing falls off the paper", 130, QPageLayout::Landscape, true},
    };
    for (const Case& c : cases) {
        // Two fixed rows come first and the numbering goes on at 3, so the report has exactly
        // c.rows rows.
        std::vector<std::string> rows = {"Selected atoms:", "    C1  (  155501)  leading blanks kept"};
        for (int i = 3; i <= c.rows; ++i) rows.push_back("Row " + std::to_string(i) + " of the report");
        rig.chooseOrientation = c.orientation;
        rig.setRows(rows);
        rig.press();
        ASSERT_FALSE(rig.pdf.isEmpty()) << c.what;
        // Every row ends in a line end, so the newlines in the text field number the rows.
        EXPECT_EQ(rig.t.main().TextField1->toPlainText().count(u'\n'), c.rows) << c.what;

        // pdftotext ends each page with a form feed. The empty piece after the last one is
        // skipped, so the list has one entry per page.
        const QStringList pages = PdfText(rig.pdf).split(u'\f', Qt::SkipEmptyParts);
        if (c.manyPages) {
            EXPECT_GE(pages.size(), 2) << c.what;
        } else {
            EXPECT_EQ(pages.size(), 1) << c.what;
        }
        // The lines of all pages are joined into one list. Runs of blanks are reduced to one on
        // both sides, so the comparison finds lost, doubled or reordered rows but not changed
        // spacing.
        std::vector<std::string> printed;
        for (const QString& pageText : pages) {
            const QStringList lines = pageText.split(u'\n', Qt::SkipEmptyParts);
            EXPECT_FALSE(lines.isEmpty()) << c.what << ": no blank page";
            for (const QString& line : lines)
                if (!line.trimmed().isEmpty()) printed.push_back(line.simplified().toStdString());
        }
        std::vector<std::string> expected;
        for (const std::string& row : rows) expected.push_back(QString::fromStdString(row).simplified().toStdString());
        EXPECT_EQ(printed, expected) << c.what;
    }
    // Each press prints the rows of that moment.
    rig.setRows({"Bond instructions:"});
    rig.press();
    EXPECT_EQ(PdfText(rig.pdf).trimmed(), "Bond instructions:");
}

// A report written row by row while the window shows, printed at once by a
// click before the list has shown it: every row is printed, the last too.
TEST(PrintText, PrintsAReportAddedJustBefore) {
    PrintRig rig;
    Window1& w = rig.t.main();
    // A real mouse click needs a visible button, whereas click() in the other tests works without
    // one.
    w.ShowStructureButtons();
    w.show();
    // The window is settled before the rows are added. No events are processed on purpose between
    // the last row and the click, which is the situation under test.
    QCoreApplication::processEvents();
    rig.chooseOrientation = QPageLayout::Portrait;
    std::vector<std::string> rows = {"Distances:"};
    for (int i = 1; i <= 70; ++i) rows.push_back("    C" + std::to_string(i) + "     O1   (  155501)  1.234");
    w.report().clear();
    for (const std::string& row : rows) w.report().addRow(row);
    QTest::mouseClick(w.PushButtonPrint, Qt::LeftButton);

    ASSERT_FALSE(rig.pdf.isEmpty());
    std::vector<std::string> printed;
    // Splitting at form feeds as well as newlines ignores where the pages break.
    for (const QString& line : PdfText(rig.pdf).split(QRegularExpression(QStringLiteral("[\n\f]")), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) printed.push_back(line.simplified().toStdString());
    std::vector<std::string> expected;
    for (const std::string& row : rows) expected.push_back(QString::fromStdString(row).simplified().toStdString());
    EXPECT_EQ(printed, expected);
}

TEST(PrintText, AnEmptyReportDrawsNoText) {
    PrintRig rig;
    rig.setRows({});
    rig.press();
    // An empty report still produces a file, only without text in it.
    ASSERT_FALSE(rig.pdf.isEmpty());
    EXPECT_EQ(rig.t.main().TextField1->toPlainText(), "");
    EXPECT_EQ(PdfText(rig.pdf).trimmed(), "");
}

TEST(PrintText, TheBlockIs540PointsWideOnA4AndLetterAndStaysOnSmallerPaper) {
    test::qtApp();
    // The expected width is the paper width less 54, at most 540, and the height is the paper
    // height less 54, at most 684. Letter gives 558 and so 540; A5, about 420 by 595, gives 366 by
    // 541; the label would be negative and gets 1 by 1.
    const struct {
        const char* what;
        QSizeF paper;
        QSizeF block;
    } cases[] = {
        {"Letter", {612, 792}, {540, 684}},
        {"A4", QPageSize(QPageSize::A4).size(QPageSize::Point), {540, 684}},
        {"Letter landscape", {792, 612}, {540, 558}},
        {"A5", QPageSize(QPageSize::A5).size(QPageSize::Point), {366, 541}},
        {"a label", {20, 30}, {1, 1}},
    };
    for (const auto& c : cases) {
        const QSizeF block = PrintTextBlock(c.paper);
        EXPECT_NEAR(block.width(), c.block.width(), 1) << c.what;
        EXPECT_NEAR(block.height(), c.block.height(), 1) << c.what;
    }

    // On paper: a row longer than A4 less two margins holds on one line on
    // A4, and wraps on A5 without losing a character.
    PrintRig rig;
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    QImage page = PointPage();
    const double advance = QFontMetricsF(Courier12(), &page).horizontalAdvance(QLatin1Char('x'));
    const int perLine = static_cast<int>(540 / advance);
    // Makes sure that the row is too long for A4 with 36 points off each side. Only then does a
    // single line on A4 prove the wider block.
    ASSERT_GT(perLine * advance, QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 72);
    std::string row = "    C1";
    // Adds words of four characters while they fit; i % 10 keeps the number to one digit. With 77
    // characters per line, 6 + 17 * 4 = 74, and the resize below adds three 'y' to fill the line
    // exactly. The blanks between the words give the narrower A5 block places to wrap.
    for (int i = 2; row.size() + 4 <= static_cast<std::size_t>(perLine); ++i) row += " C" + std::to_string(i % 10) + "x";
    row.resize(static_cast<std::size_t>(perLine), 'y');
    const std::string expected = QString::fromStdString(row).simplified().toStdString();
    rig.chooseOrientation = QPageLayout::Portrait;
    for (const auto& [paper, lines] : {std::pair{QPageSize::A4, 1}, std::pair{QPageSize::Letter, 1},
                                       std::pair{QPageSize::A5, 2}}) {
        rig.choosePaper = QPageSize(paper);
        rig.setRows({row});
        rig.press();
        ASSERT_FALSE(rig.pdf.isEmpty());
        // The form feed at the end of the page may remain as a piece of its own. It counts as
        // white space, so the trimmed() test below drops it.
        const QStringList printed = PdfText(rig.pdf).split(u'\n', Qt::SkipEmptyParts);
        QStringList words;
        int nonEmpty = 0;
        for (const QString& line : printed)
            if (!line.trimmed().isEmpty()) {
                ++nonEmpty;
                words << line.simplified();
            }
        EXPECT_EQ(nonEmpty, lines) << rig.choosePaper.name().toStdString();
        // The lines are joined by one blank, which restores the row if it was wrapped between
        // words. A lost character or a break inside a word would make the texts differ.
        EXPECT_EQ(words.join(u' ').toStdString(), expected) << rig.choosePaper.name().toStdString();
    }
}
