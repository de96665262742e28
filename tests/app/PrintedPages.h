// Printed PDFs read back through the poppler tools. They come with the
// set-up's packages; a machine without them fails the test rather than
// passing it unchecked.
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

namespace ovalyx::test {

// The text of a PDF in its layout, pages separated by form feeds.
inline QString PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF as a picture at 20 dots per inch.
inline QImage PdfPage(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) is not installed";
        return {};
    }
    const QString stem = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   pdf, stem});
    p.waitForFinished(30000);
    return QImage(stem + QStringLiteral(".png"));
}

}  // namespace ovalyx::test
