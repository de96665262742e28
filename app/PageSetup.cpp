#include "app/PageSetup.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QString>
#include <QUrl>

namespace ovalyx {

namespace {

QString number(double value) { return QString::number(value, 'g', 10); }  // always a decimal point

bool readNumber(const QString& text, double& value) {
    bool ok = false;
    const double v = text.toDouble(&ok);  // C locale: a decimal point
    if (ok) value = v;
    return ok;
}

}  // namespace

std::string SavePageSettings(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QList<std::pair<const char*, QString>> fields = {
        {"printer", printer.printerName()},
        {"paper", QString::number(static_cast<int>(layout.pageSize().id()))},
        {"paperWidth", number(paper.width())},
        {"paperHeight", number(paper.height())},
        {"orientation", layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                       : QStringLiteral("portrait")},
        {"margins", number(margins.left()) + u',' + number(margins.top()) + u',' + number(margins.right()) + u',' +
                        number(margins.bottom())},
    };
    QByteArray text;
    for (const auto& [key, value] : fields) {
        if (!text.isEmpty()) text += ';';
        text += key;
        text += '=';
        text += QUrl::toPercentEncoding(value);
    }
    return text.toStdString();
}

void RestorePageSettings(QPrinter& printer, const std::string& settings) {
    QString printerName;
    int paperId = -1;
    double paperWidth = 0, paperHeight = 0;
    QString orientation;
    QList<double> margins;
    for (const QByteArray& field : QByteArray::fromStdString(settings).split(';')) {
        const qsizetype equals = field.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = field.left(equals);
        const QString value = QUrl::fromPercentEncoding(field.mid(equals + 1));
        if (key == "printer") {
            printerName = value;
        } else if (key == "paper") {
            bool ok = false;
            const int id = value.toInt(&ok);
            if (ok && id >= 0 && id <= static_cast<int>(QPageSize::LastPageSize)) paperId = id;
        } else if (key == "paperWidth") {
            readNumber(value, paperWidth);
        } else if (key == "paperHeight") {
            readNumber(value, paperHeight);
        } else if (key == "orientation") {
            orientation = value;
        } else if (key == "margins") {
            const QStringList parts = value.split(u',');
            margins.clear();
            for (const QString& part : parts) {
                double v = 0;
                if (readNumber(part, v) && v >= 0) margins << v;
            }
            if (margins.size() != 4) margins.clear();
        }
    }

    // The printer first: choosing one may bring its own paper defaults.
    // A printer that is not installed (any more) is passed over.
    if (!printerName.isEmpty() && printerName != printer.printerName()) printer.setPrinterName(printerName);
    if (paperId >= 0 && paperId != QPageSize::Custom) {
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(paperId)));
    } else if (paperId == QPageSize::Custom && paperWidth > 0 && paperHeight > 0) {
        printer.setPageSize(QPageSize(QSizeF(paperWidth, paperHeight), QPageSize::Point));
    }
    if (orientation == QLatin1String("landscape"))
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (orientation == QLatin1String("portrait"))
        printer.setPageOrientation(QPageLayout::Portrait);
    if (margins.size() == 4)
        printer.setPageMargins(QMarginsF(margins[0], margins[1], margins[2], margins[3]), QPageLayout::Point);
}

PrintDialogs SystemPrintDialogs() {
    PrintDialogs dialogs;
    dialogs.pageSetup = [](QPrinter& printer) {
        QPageSetupDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.printer = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    return dialogs;
}

PageSetup::PageSetup() : printer_(std::make_unique<QPrinter>()) {}

PageSetup::~PageSetup() = default;

void PageSetup::liftResolutionLimit() {
    if (fullResolution_) return;
    fullResolution_ = true;
    auto full = std::make_unique<QPrinter>(QPrinter::HighResolution);
    RestorePageSettings(*full, SavePageSettings(*printer_));
    printer_ = std::move(full);
}

bool PreparePrinter(PageSetup& setup, const PrintDialogs& dialogs, std::string& remembered, bool fullResolution) {
    if (!remembered.empty()) setup.setSettingsText(remembered);
    if (!dialogs.pageSetup || !dialogs.pageSetup(setup.printer())) return false;
    remembered = setup.settingsText();
    if (fullResolution) setup.liftResolutionLimit();
    return dialogs.printer && dialogs.printer(setup.printer());
}

}  // namespace ovalyx
