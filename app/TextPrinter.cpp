#include "app/TextPrinter.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace ovalyx {

QSizeF PrintTextBlock(const QSizeF& paperPoints) {
    auto fit = [](double designed, double start, double paper) {
        return std::max(std::min(designed, paper - start - PrintTextLeastFreeEdge), 1.0);
    };
    return {fit(PrintTextWidth, PrintTextLeft, paperPoints.width()),
            fit(PrintTextBlockHeight, PrintTextTop, paperPoints.height())};
}

StyledTextPrinter::StyledTextPrinter(const QString& text, const QFont& font, QPaintDevice& device,
                                     double widthPoints)
    : document_(std::make_unique<QTextDocument>()) {
    unitsPerPointX_ = device.logicalDpiX() / 72.0;
    unitsPerPointY_ = device.logicalDpiY() / 72.0;

    QTextDocument& doc = *document_;
    doc.documentLayout()->setPaintDevice(&device);  // fonts measured as the page draws them
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line end after the last row ends that row; it starts no line of its own.
    if (plain.endsWith(QLatin1Char('\n'))) plain.chop(1);
    doc.setPlainText(plain);
    doc.setTextWidth(widthPoints * unitsPerPointX_);
    // The layout runs lazily, a part at a time; the lines are wanted all at once.
    doc.documentLayout()->documentSize();

    // An empty text has no line at all; a text of one empty row has one.
    if (text.isEmpty()) return;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();  // placed in document coordinates
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = layout->position().y() + line.y();
            lines_.push_back({layout, i, top, top + line.height()});
        }
    }
}

StyledTextPrinter::~StyledTextPrinter() = default;

int StyledTextPrinter::drawBlock(QPainter& painter, double xPoints, double yPoints, double heightPoints) {
    if (eof()) return 0;
    const double height = heightPoints * unitsPerPointY_;
    const std::size_t first = next_;
    std::size_t end = first + 1;
    while (end < lines_.size() && lines_[end].bottom - lines_[first].top <= height) ++end;
    const double top = lines_[first].top;

    // Line by line: only the lines of this block reach the page.
    painter.save();
    painter.setPen(Qt::black);
    const QPointF origin(xPoints * unitsPerPointX_, yPoints * unitsPerPointY_ - top);
    for (std::size_t i = first; i < end; ++i)
        lines_[i].layout->lineAt(lines_[i].index).draw(&painter, origin + lines_[i].layout->position());
    painter.restore();

    next_ = end;
    return static_cast<int>(end - first);
}

}  // namespace ovalyx
