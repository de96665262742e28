#include "views/PlotPrinting.h"

#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <climits>
#include <cmath>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/QtSeams.h"
#include "plot/KeyPlot.h"
#include "render/QPainterSurface.h"
#include "views/WindowGraph.h"

namespace ovalyx {

// ---- Graph sizes ---------------------------------------------------------------

const GraphSize* GraphSizeOfPreset(std::int64_t preset) {
    if (preset < 0 || preset >= static_cast<std::int64_t>(GraphSizePresets.size())) return nullptr;
    return &GraphSizePresets[static_cast<std::size_t>(preset)];
}

void ApplyGraphWindowSize(const Model& m, QWidget& graphWindow) {
    const GraphSize* size = GraphSizeOfPreset(m.GraphSizePreset);
    if (!size) return;
    graphWindow.resize(size->width, graphWindow.height());
    graphWindow.resize(size->width, size->height);
}

void ApplyGraphWindowSize(App& app) {
    if (WindowGraph* graph = app.registry().reach<WindowGraph>(ToolWindow::Graph))
        ApplyGraphWindowSize(app.model(), *graph);
}

// ---- Pen and picture size --------------------------------------------------------

float OutputPenSize(const Model& m) { return m.PrintScale * m.LineWidth; }

namespace {
// A window side times the print scale, truncated; 0 when the product is
// not a number or does not fit a picture side.
std::int64_t ScaledSide(int side, float printScale) {
    const double product = static_cast<double>(side) * static_cast<double>(printScale);
    if (!(std::fabs(product) < static_cast<double>(INT_MAX))) return 0;
    return static_cast<std::int64_t>(product);  // toward zero
}
}  // namespace

PictureSize ExportPictureSize(int windowWidth, int windowHeight, float printScale) {
    return {ScaledSide(windowWidth, printScale), ScaledSide(windowHeight, printScale)};
}

StructurePlotOutcome DrawPlotOutput(App& app, DrawingSurface& g, std::int64_t kind) {
    Model& m = app.model();
    g.setPenSize(OutputPenSize(m));
    if (kind != PlotDrawingKind) {
        DrawKeyPlot(m, g);
        return {};
    }
    StructurePlotOptions options;
    if (m.WindowGraphOpen)
        if (auto* graph = dynamic_cast<WindowGraph*>(app.registry().instance(ToolWindow::Graph)))
            options = graph->plotOptions();
    return DrawStructurePlot(m, g, options);
}

// ---- Printer settings ------------------------------------------------------------

std::string PrinterSettingsText(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QPageSize page = layout.pageSize();
    const QMarginsF margins = layout.margins();
    QJsonObject o;
    o.insert(QStringLiteral("printer"), printer.printerName());
    o.insert(QStringLiteral("page"), static_cast<int>(page.id()));
    const QSizeF defined = page.definitionSize();
    o.insert(QStringLiteral("size"), QJsonArray{defined.width(), defined.height()});
    o.insert(QStringLiteral("sizeUnit"), static_cast<int>(page.definitionUnits()));
    o.insert(QStringLiteral("orientation"), static_cast<int>(layout.orientation()));
    o.insert(QStringLiteral("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
    o.insert(QStringLiteral("marginUnit"), static_cast<int>(layout.units()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

void RestorePrinterSettings(QPrinter& printer, const std::string& text) {
    if (text.empty()) return;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!doc.isObject()) return;
    const QJsonObject o = doc.object();

    const QString name = o.value(QStringLiteral("printer")).toString();
    if (!name.isEmpty() && name != printer.printerName()) printer.setPrinterName(name);

    QPageLayout layout = printer.pageLayout();
    const int id = o.value(QStringLiteral("page")).toInt(-1);
    const QJsonArray size = o.value(QStringLiteral("size")).toArray();
    const int sizeUnit = o.value(QStringLiteral("sizeUnit")).toInt(-1);
    if (id == QPageSize::Custom && size.size() == 2 && sizeUnit >= QPageSize::Millimeter &&
        sizeUnit <= QPageSize::Cicero) {
        const QSizeF s(size[0].toDouble(), size[1].toDouble());
        if (s.width() > 0 && s.height() > 0) layout.setPageSize(QPageSize(s, static_cast<QPageSize::Unit>(sizeUnit)));
    } else if (id >= 0 && id < QPageSize::LastPageSize) {
        layout.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
    }
    const int orientation = o.value(QStringLiteral("orientation")).toInt(-1);
    if (orientation == QPageLayout::Portrait || orientation == QPageLayout::Landscape)
        layout.setOrientation(static_cast<QPageLayout::Orientation>(orientation));
    const QJsonArray margins = o.value(QStringLiteral("margins")).toArray();
    const int marginUnit = o.value(QStringLiteral("marginUnit")).toInt(-1);
    if (margins.size() == 4 && marginUnit >= QPageLayout::Millimeter && marginUnit <= QPageLayout::Cicero) {
        layout.setUnits(static_cast<QPageLayout::Unit>(marginUnit));
        layout.setMargins(QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                                    margins[3].toDouble()));  // refused when outside the page
    }
    printer.setPageLayout(layout);
}

// ---- Dialogs ---------------------------------------------------------------------

namespace {
PlotOutputDialogs RealDialogs() {
    PlotOutputDialogs d;
    d.pageSetup = [](QPrinter& printer) {
        QPageSetupDialog dialog(&printer, nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    d.printer = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    d.saveFile = [](const QString& defaultName) {
        QFileDialog dialog(nullptr, QString(), defaultName, FileTypeFilter(QStringLiteral("image")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("png"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    return d;
}
}  // namespace

PlotOutputDialogs& PlotOutputDialogHooks() {
    static PlotOutputDialogs dialogs = RealDialogs();
    return dialogs;
}

void ResetPlotOutputDialogs() { PlotOutputDialogHooks() = RealDialogs(); }

// ---- Print and export --------------------------------------------------------------

void PrintPlot(App& app, std::int64_t kind) {
    Model& m = app.model();
    PlotOutputDialogs& dialogs = PlotOutputDialogHooks();
    // High resolution: the page is drawn at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    if (!m.PrinterSettings.empty()) RestorePrinterSettings(printer, m.PrinterSettings);
    if (!dialogs.pageSetup || !dialogs.pageSetup(printer)) return;
    m.PrinterSettings = PrinterSettingsText(printer);
    if (!dialogs.printer || !dialogs.printer(printer)) return;

    StructurePlotOutcome outcome;
    {
        QPainter painter;
        if (!painter.begin(&printer)) return;
        QPainterSurface g(painter);
        outcome = DrawPlotOutput(app, g, kind);
    }  // the surface draws what it held back, then the page is printed
    ShowStructurePlotMessages(m, outcome);
}

void SavePlotPNG(App& app, std::int64_t kind) {
    Model& m = app.model();
    // The picture takes the plot window's size, opening it when closed.
    WindowGraph* graph = app.registry().reach<WindowGraph>(ToolWindow::Graph);
    if (!graph) return;
    const PictureSize size = ExportPictureSize(graph->width(), graph->height(), m.PrintScale);
    if (size.width < 1 || size.height < 1) return;
    QImage picture(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB32);
    if (picture.isNull()) return;  // more memory than there is
    picture.fill(Qt::white);

    StructurePlotOutcome outcome;
    {
        QPainter painter(&picture);
        QPainterSurface g(painter);
        outcome = DrawPlotOutput(app, g, kind);
    }
    ShowStructurePlotMessages(m, outcome);

    PlotOutputDialogs& dialogs = PlotOutputDialogHooks();
    const QString defaultName = QString::fromLatin1(kind == PlotDrawingKind ? PlotPictureName : KeyPictureName);
    const QString file = dialogs.saveFile ? dialogs.saveFile(defaultName) : QString();
    if (file.isEmpty()) return;
    picture.save(file, "PNG");
}

}  // namespace ovalyx
