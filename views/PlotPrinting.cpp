#include "views/PlotPrinting.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>

#include <climits>
#include <cmath>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/PageSetup.h"
#include "app/QtSeams.h"
#include "core/NumberText.h"
#include "files/FileReplace.h"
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

namespace {
void ShowNotPrinted(Model& m) {
    m.messages().showMessage("The picture was not printed.", "The printer could not be started.");
}

void ShowNotSaved(Model& m, const std::string& explanation) {
    m.messages().showMessage("The picture was not saved.", explanation);
}

// A printed or exported plot tells what its drawing has to tell itself; the
// plot window, which the command may have just opened, says it no second time.
void TellInsteadOfPlotWindow(App& app, std::int64_t kind) {
    if (kind != PlotDrawingKind) return;
    if (auto* graph = dynamic_cast<WindowGraph*>(app.registry().instance(ToolWindow::Graph)))
        graph->skipDrawingReport();
}

// The picture as PNG file contents; empty when it cannot be encoded.
QByteArray EncodePNG(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(picture)) return {};
    return bytes;
}
}  // namespace

void PrintPlot(App& app, std::int64_t kind) {
    Model& m = app.model();
    TellInsteadOfPlotWindow(app, kind);  // before the dialogs let the window paint
    PageSetup setup;
    // Full resolution: the page is drawn at the printer's own resolution.
    if (!PreparePrinter(setup, app.printDialogs, m.PrinterSettings, true)) return;

    QPainter painter;
    if (!painter.begin(&setup.printer())) {
        ShowNotPrinted(m);
        return;
    }
    StructurePlotOutcome outcome;
    {
        QPainterSurface g(painter);
        outcome = DrawPlotOutput(app, g, kind);
    }  // the surface draws what it held back
    const bool printed = painter.end();  // the page is printed
    ShowStructurePlotMessages(m, outcome);
    if (!printed) ShowNotPrinted(m);
}

void SavePlotPNG(App& app, std::int64_t kind) {
    Model& m = app.model();
    // The picture takes the plot window's size, opening it when closed.
    WindowGraph* graph = app.registry().reach<WindowGraph>(ToolWindow::Graph);
    if (!graph) return;
    TellInsteadOfPlotWindow(app, kind);
    const PictureSize size = ExportPictureSize(graph->width(), graph->height(), m.PrintScale);
    QImage picture;
    if (size.width >= 1 && size.height >= 1)
        picture = QImage(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB32);
    if (picture.isNull()) {  // no size, or more memory than there is
        const std::string scale = PlainNumberText(m.PrintScale);
        // Only a size that is too large is helped by a smaller one.
        std::string advice;
        if (!(m.PrintScale > 0.0f))
            advice = "The saving size under Adjust Scale is " + scale + "; it must be above 0.";
        else if (static_cast<double>(graph->width()) * m.PrintScale < 1.0 ||
                 static_cast<double>(graph->height()) * m.PrintScale < 1.0)
            advice = "Choose a larger saving size under Adjust Scale.";
        else
            advice = "Choose a smaller saving size under Adjust Scale.";
        ShowNotSaved(m, "A picture " + scale + " times the size of the plot window cannot be made." +
                            m.LineTerminator + advice);
        return;
    }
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

    // Encoded whole before the file is touched, then put in place in one
    // step: a failure leaves no partial picture and any earlier file as it was.
    const std::filesystem::path target = ToPath(file);
    const QByteArray png = EncodePNG(picture);
    const std::string failure =
        png.isEmpty()
            ? std::string("The picture could not be encoded as PNG.")
            : ReplaceFileWhole(target, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!failure.empty()) ShowNotSaved(m, NotSavedExplanation(failure, target, m.LineTerminator));
}

}  // namespace ovalyx
