/*
 * Carries a printer's page settings from one print to the next as text, and runs the dialogs that
 * change them. PreparePrinter leads a print through these steps on a PageSetup, which owns the
 * printer. Saving and restoring also serve to move the settings to a new printer when the
 * resolution limit is lifted, so a page setting added to one of the two functions must be added to
 * the other.
 */
#include "app/PageSetup.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QString>

namespace ovalyx {

std::string SavePageSettings(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QPageSize page = layout.pageSize();
    // The paper size is taken in the unit it was defined in, which may differ from the margins'
    // unit, so each unit is stored beside its numbers. A4 gives 210 by 297 in millimetres even
    // when the margins are in points.
    const QSizeF defined = page.definitionSize();
    const QMarginsF margins = layout.margins();
    QJsonObject o;
    o.insert(QStringLiteral("printer"), printer.printerName());
    o.insert(QStringLiteral("page"), static_cast<int>(page.id()));
    o.insert(QStringLiteral("size"), QJsonArray{defined.width(), defined.height()});
    o.insert(QStringLiteral("sizeUnit"), static_cast<int>(page.definitionUnits()));
    o.insert(QStringLiteral("orientation"), static_cast<int>(layout.orientation()));
    o.insert(QStringLiteral("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
    o.insert(QStringLiteral("marginUnit"), static_cast<int>(layout.units()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

void RestorePageSettings(QPrinter& printer, const std::string& settings) {
    if (settings.empty()) return;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(settings));
    if (!doc.isObject()) return;
    const QJsonObject o = doc.object();

    // The printer first: choosing one may bring its own paper defaults.
    // A printer that is not installed (any more) is passed over.
    const QString name = o.value(QStringLiteral("printer")).toString();
    if (!name.isEmpty() && name != printer.printerName()) printer.setPrinterName(name);

    // Read after the printer is chosen, so that a setting not restored below keeps that printer's
    // own value. The changes gather in this copy and reach the printer together at the end.
    QPageLayout layout = printer.pageLayout();
    // A value that is missing or not a whole number becomes -1, which the range checks below turn
    // down.
    const int id = o.value(QStringLiteral("page")).toInt(-1);
    const QJsonArray size = o.value(QStringLiteral("size")).toArray();
    const int sizeUnit = o.value(QStringLiteral("sizeUnit")).toInt(-1);
    // Only a custom page needs the stored width and height; a standard id brings its own size.
    if (id == QPageSize::Custom) {
        if (size.size() == 2 && sizeUnit >= QPageSize::Millimeter && sizeUnit <= QPageSize::Cicero) {
            const QSizeF s(size[0].toDouble(), size[1].toDouble());
            if (s.width() > 0 && s.height() > 0)
                layout.setPageSize(QPageSize(s, static_cast<QPageSize::Unit>(sizeUnit)));
        }
    } else if (id >= 0 && id <= QPageSize::LastPageSize) {
        layout.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
    }
    const int orientation = o.value(QStringLiteral("orientation")).toInt(-1);
    if (orientation == QPageLayout::Portrait || orientation == QPageLayout::Landscape)
        layout.setOrientation(static_cast<QPageLayout::Orientation>(orientation));
    const QJsonArray margins = o.value(QStringLiteral("margins")).toArray();
    const int marginUnit = o.value(QStringLiteral("marginUnit")).toInt(-1);
    if (margins.size() == 4 && marginUnit >= QPageLayout::Millimeter && marginUnit <= QPageLayout::Cicero) {
        // The unit must be set before the margins, whose numbers are read in the layout's current
        // unit: a margin of 10 saved in millimetres would otherwise become 10 points, about 3.5
        // mm, in a layout measured in points.
        layout.setUnits(static_cast<QPageLayout::Unit>(marginUnit));
        // Margins outside the page are refused and the earlier ones stay.
        layout.setMargins(
            QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(), margins[3].toDouble()));
    }
    printer.setPageLayout(layout);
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
    // The resolution mode is fixed when a QPrinter is constructed, so a second one is needed.
    // References obtained earlier from printer() are dangling once it takes over.
    auto full = std::make_unique<QPrinter>(QPrinter::HighResolution);
    RestorePageSettings(*full, SavePageSettings(*printer_));
    printer_ = std::move(full);
}

bool PreparePrinter(PageSetup& setup, const PrintDialogs& dialogs, std::string& remembered, bool fullResolution) {
    if (!remembered.empty()) setup.setSettingsText(remembered);
    // A dialog function that is not set counts as cancelled. Leaving here keeps the remembered
    // text as it was.
    if (!dialogs.pageSetup || !dialogs.pageSetup(setup.printer())) return false;
    remembered = setup.settingsText();
    // Done before the printer dialog, so that the choices made there go to the printer that will
    // be drawn on and are not lost in the exchange.
    if (fullResolution) setup.liftResolutionLimit();
    return dialogs.printer && dialogs.printer(setup.printer());
}

}  // namespace ovalyx
