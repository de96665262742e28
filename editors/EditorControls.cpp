#include "editors/EditorControls.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include "app/App.h"
#include "app/QtSeams.h"

namespace ovalyx {

namespace {
void whiteWithBlackText(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}
}  // namespace

QFont CourierFont() {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const QRect& geometry,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(geometry);
    // Black on the platform's window colour; in dark mode that colour is
    // dark, so the platform's own text colour stays readable there.
    if (!App::darkMode()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
    }
    return label;
}

QLineEdit* MakeLineEdit(QWidget* parent, const char* name, const char* text, const QRect& geometry) {
    auto* field = new QLineEdit(QString::fromUtf8(text), parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    whiteWithBlackText(field);
    return field;
}

namespace {
// Longer runs without a blank are not words: wrapping them at word
// boundaries first costs Qt time that grows with the square of the run.
constexpr qsizetype LongestWrappedWord = 1000;

bool holdsLongRun(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestWrappedWord) return true;
    }
    return false;
}

// A paragraph of no more characters than the longest word holds no long run.
bool holdsLongRun(const QTextBlock& block) {
    return block.length() > LongestWrappedWord + 1 && holdsLongRun(block.text());
}

void setWrap(QPlainTextEdit* area, QTextOption::WrapMode wrap) {
    if (area->wordWrapMode() != wrap) area->setWordWrapMode(wrap);
}

// Wraps anywhere while the area holds a long run, at word boundaries once it
// holds none. Only the paragraphs of the change are read while none was
// there before; afterwards the long paragraphs until a long run is found.
void keepWrapCheap(QPlainTextEdit* area, int from, int added) {
    const QTextDocument* document = area->document();
    if (area->wordWrapMode() != QTextOption::WrapAnywhere) {
        const QTextBlock last = document->findBlock(from + added);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            if (holdsLongRun(block)) return setWrap(area, QTextOption::WrapAnywhere);
            if (block == last) break;
        }
        return;
    }
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (holdsLongRun(block)) return;
    setWrap(area, QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Qt breaks lines where Unicode allows it, inside a number too: after the
// "0." of "0.00023(16)" or a hyphen, which reads as two values. Lines are
// broken at blanks only; a run longer than the line breaks where Qt breaks
// it, and while the area wraps anywhere every break is Qt's.
bool isBlank(QChar c) {
    return c.isSpace() && c != QChar::Nbsp && c.unicode() != 0x2007 && c.unicode() != 0x202F;
}

class BlankBreakLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        const QRectF laidOut = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (!breaksInsideRun(block)) return laidOut;
        const_cast<BlankBreakLayout*>(this)->breakAtBlanks(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

private:
    bool breaksInsideRun(const QTextBlock& block) const {
        if (!block.isVisible() || document()->defaultTextOption().wrapMode() == QTextOption::WrapAnywhere)
            return false;
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int start = layout->lineAt(i).textStart();
            if (isBlank(text[start - 1])) continue;
            for (int k = layout->lineAt(i - 1).textStart(); k < start; ++k)
                if (isBlank(text[k])) return true;  // the line could have ended there
        }
        return false;
    }

    // Lays the block out again as Qt does, each line cut back to the start
    // of a run that Qt split, where the line holds a blank before it.
    void breakAtBlanks(const QTextBlock& block) {
        QTextLayout* layout = block.layout();
        const qreal width = layout->lineAt(0).width();
        const qreal margin = document()->documentMargin();
        const QString text = block.text();
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            const int start = line.textStart();
            const int end = start + line.textLength();
            if (end < text.size() && !isBlank(text[end - 1])) {
                int runStart = end - 1;
                while (runStart > start && !isBlank(text[runStart - 1])) --runStart;
                if (runStart > start) line.setNumColumns(runStart - start, width);
            }
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0) height += std::ceil(line.leading());
        }
        layout->endLayout();
        const int linesBefore = document()->lineCount();
        const_cast<QTextBlock&>(block).setLineCount(layout->lineCount());
        if (document()->lineCount() != linesBefore) emit documentSizeChanged(documentSize());
    }
};

// Switches to wrapping anywhere before pasted or dropped text with a long run
// goes in, so that text is laid out only the cheap way; the text goes in as
// Qt takes it.
class TextArea : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText() && holdsLongRun(source->text())) setWrap(this, QTextOption::WrapAnywhere);
        QPlainTextEdit::insertFromMimeData(source);
    }
};
}  // namespace

QPlainTextEdit* MakeTextArea(QWidget* parent, const char* name, const char* text, const QRect& geometry,
                             const QFont& font, bool spellChecking) {
    (void)spellChecking;  // Qt's plain text area has no spell checker to switch
    auto* area = new TextArea(parent);
    auto* document = new QTextDocument(area);
    document->setDocumentLayout(new BlankBreakLayout(document));
    area->setDocument(document);
    area->setObjectName(QString::fromLatin1(name));
    area->setGeometry(geometry);
    area->setFont(font);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setTabChangesFocus(true);
    whiteWithBlackText(area);
    area->setPlainText(QString::fromUtf8(text));
    // Typing, undoing and pasting a run next to another can make or end a
    // long run too; the layout follows the change, so the mode set here is
    // the one it uses.
    QObject::connect(area->document(), &QTextDocument::contentsChange, area,
                     [area](int from, int, int added) { keepWrapCheap(area, from, added); });
    return area;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QListWidget* MakeList(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                      Qt::ScrollBarPolicy verticalScrollBar) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(geometry);
    list->setFont(font);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(verticalScrollBar);
    // Rows are wider than the list: scroll sideways rather than cut them.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

namespace {
double FittedPointSize(const QWidget* control, int pointSize) {
    QString text;
    bool wrap = false;
    int room = control->width();
    if (auto* button = qobject_cast<const QPushButton*>(control)) {
        text = button->text();
        room -= 8;  // the button's frame and margins
    } else if (auto* label = qobject_cast<const QLabel*>(control)) {
        text = label->text();
        wrap = label->wordWrap();
    }
    QFont font = control->font();
    double size = pointSize;
    for (; size > 6.0; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        const bool fits = wrap ? metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height() <=
                                     control->height()
                               : metrics.horizontalAdvance(text) <= room;
        if (fits) break;
    }
    return size;
}

void SetPointSize(QWidget* control, double size) {
    QFont font = control->font();
    font.setPointSizeF(size);
    control->setFont(font);
}
}  // namespace

void SetFittedFont(QWidget* control, int pointSize) { SetPointSize(control, FittedPointSize(control, pointSize)); }

void SetCommonFittedFont(std::initializer_list<QWidget*> controls, int pointSize) {
    double size = pointSize;
    for (const QWidget* control : controls) size = std::min(size, FittedPointSize(control, pointSize));
    for (QWidget* control : controls) SetPointSize(control, size);
}

namespace {
// The area's text as it stands, its lines joined by LF. toPlainText() would
// turn a no-break space (a Latin-1 file's byte A0) into a blank, changing a
// name or comment that was only looked at.
QString AreaText(const QPlainTextEdit* area) {
    QString text = area->document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return text;
}
}  // namespace

std::string TextAreaText(const QPlainTextEdit* area, const std::string& lineTerminator) {
    QString text = AreaText(area);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar('\n'), ToQString(lineTerminator));
    return ToUtf8(text);
}

void SetTextAreaText(QPlainTextEdit* area, const std::string& text) {
    const QString shown = DisplayText(text);
    if (AreaText(area) == shown) return;
    // Changed on an empty area, before the new text: neither text is ever
    // laid out the costly way.
    const QTextOption::WrapMode wrap =
        holdsLongRun(shown) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (area->wordWrapMode() != wrap) {
        area->clear();
        area->setWordWrapMode(wrap);
    }
    area->setPlainText(shown);
}

void SetLineText(QLineEdit* field, const std::string& text) {
    const QString shown = ToQString(text);
    if (field->text() != shown) field->setText(shown);
}

std::vector<std::string> ListRows(const QListWidget* list) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) rows.push_back(ToUtf8(list->item(i)->text()));
    return rows;
}

void SetListRows(QListWidget* list, const std::vector<std::string>& rows) {
    if (ListRows(list) == rows) return;
    list->clear();
    for (const std::string& row : rows) list->addItem(ToQString(row));
}

}  // namespace ovalyx
