#include "views/PlotPrinting.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <climits>
#include <cmath>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/PageSetup.h"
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

// ---- Save dialog ------------------------------------------------------------------

namespace {
PictureSaveDialog RealSaveDialog() {
    return [](const QString& defaultName) {
        QFileDialog dialog(nullptr, QString(), defaultName, FileTypeFilter(QStringLiteral("image")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("png"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
}
}  // namespace

PictureSaveDialog& PictureSaveDialogHook() {
    static PictureSaveDialog dialog = RealSaveDialog();
    return dialog;
}

void ResetPictureSaveDialog() { PictureSaveDialogHook() = RealSaveDialog(); }

// ---- Print and export --------------------------------------------------------------

void PrintPlot(App& app, std::int64_t kind) {
    Model& m = app.model();
    PageSetup setup;
    // Full resolution: the page is drawn at the printer's own resolution.
    if (!PreparePrinter(setup, app.printDialogs, m.PrinterSettings, true)) return;

    StructurePlotOutcome outcome;
    {
        QPainter painter;
        if (!painter.begin(&setup.printer())) return;  // the printing facility has said why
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

    const PictureSaveDialog& save = PictureSaveDialogHook();
    const QString defaultName = QString::fromLatin1(kind == PlotDrawingKind ? PlotPictureName : KeyPictureName);
    const QString file = save ? save(defaultName) : QString();
    if (file.isEmpty()) return;
    picture.save(file, "PNG");
}

}  // namespace ovalyx
