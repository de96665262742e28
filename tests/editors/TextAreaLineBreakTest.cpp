// The editors' text areas break their lines at blanks only: a value with its
// standard uncertainty ("0.00023(16)") or a negative one split after its
// "0." or before a hyphen reads as two values. A run longer than the line
// still breaks inside, as it must.
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace ovalyx;
using test::EditorApp;

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

struct Breaks {
    int lines = 0;         // lines shown, over all paragraphs
    int insideRuns = 0;    // breaks inside a run where the line held a blank
    int longRuns = 0;      // breaks inside a run longer than the line
    QString firstInside;   // the first such break, "…0.|00023(16)…"
};

// The area's lines as it lays them out to paint them.
Breaks ShownBreaks(QPlainTextEdit* area) {
    Breaks found;
    QTextDocument* document = area->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        found.lines += layout->lineCount();
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int start = layout->lineAt(i).textStart();
            if (IsBlank(text[start - 1])) continue;
            const QTextLine before = layout->lineAt(i - 1);
            const QString previous = text.mid(before.textStart(), start - before.textStart());
            if (std::any_of(previous.begin(), previous.end(), IsBlank)) {
                if (!found.insideRuns++) found.firstInside = previous + u'|' + text.mid(start, 20);
            } else {
                ++found.longRuns;
            }
        }
    }
    return found;
}

// Rows whose ends fall, line after line, a character further on: somewhere
// the area's edge cuts each value.
QString Rows(const QString& row) {
    QString text;
    for (int k = 0; k < 30; ++k) text += QString(k, u'a') + row + u'\n';
    return text;
}

}  // namespace

TEST(TextAreaLineBreak, LinesBreakAtBlanksOnly) {
    EditorApp t;
    WindowParam* param = test::OpenActiveParam(t);
    ASSERT_NE(param, nullptr);
    WindowThermal* thermal = t.openThermal();
    ASSERT_NE(thermal, nullptr);

    struct Case {
        const char* area;
        QPlainTextEdit* field;
        QString row;
    };
    const Case cases[] = {
        // As the import shows a CIF's row, and as the CIF gave it.
        {"thermal lines", thermal->TextField1,
         "As1 0.02452(18) 0.02336(17) 0.02674(18) -0.00082(17) -0.00151(17) 0.00023(16)"},
        {"thermal lines with tabs", thermal->TextField1,
         "As1\t0.02452(18)\t0.02336(17)\t0.02674(18)\t-0.00082(17)\t-0.00151(17)\t0.00023(16)"},
        {"atom lines", param->TextField10, "O1 0.3468(2) -0.0614(3) 0.00023(16) 1.0 ring-carbon"},
        {"equivalent positions", param->TextField9, "-x+0.33333, y-0.16667, -z+0.66667"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const QString pasted = Rows(c.row) + QString(300, u'7') + u'\n';
        test::PasteInto(c.field, pasted);
        ASSERT_TRUE(c.field->toPlainText() == pasted);
        const Breaks breaks = ShownBreaks(c.field);
        EXPECT_EQ(breaks.insideRuns, 0) << breaks.firstInside.toStdString();
        // Many of the rows do wrap, at their blanks, and the run of 300
        // digits is cut.
        EXPECT_GT(breaks.lines, 30 + 10);
        EXPECT_GT(breaks.longRuns, 0);
    }

    // Narrowed, the Thermal Parameters window lays its lines out again by
    // the same rule.
    thermal->resize(thermal->width() - 150, thermal->height());
    const Breaks narrowed = ShownBreaks(thermal->TextField1);
    EXPECT_EQ(narrowed.insideRuns, 0) << narrowed.firstInside.toStdString();
}
