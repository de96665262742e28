// Renders a structure file's plot, stereo plot, key and orientation preview
// as PNG pictures, for tests and reviewers:
//
//   ovalyx-render STRUCTURE_FILE OUTPUT_FOLDER [WIDTH HEIGHT]
//
// Every atom of the home cell is selected, one bond instruction joins atoms
// 0.9 to 1.7 Å apart with 0.04 Å cylinders of five lines, the view is the
// default frame of the cell centred on the selection. Writes plot.png,
// stereo.png, key.png and preview.png (800 x 600 unless a size is given).
// Messages and report rows go to standard error.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "files/StructureFileReader.h"
#include "plot/KeyPlot.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "plot/ViewRotation.h"
#include "render/QPainterSurface.h"

namespace {

class StderrMessages final : public ovalyx::UserMessages {
public:
    void showMessage(const std::string& message, const std::string& explanation) override {
        std::cerr << "message: " << message;
        if (!explanation.empty()) std::cerr << " / " << explanation;
        std::cerr << '\n';
    }
    int askThreeButtons(const std::string& message, const std::string& explanation, const std::string&,
                        const std::string&, const std::string&) override {
        showMessage(message, explanation);
        return 0;
    }
};

// Keeps its rows, so that a plot can tell its own bond warnings from
// another report, as it does in the main window's list.
class StderrReport final : public ovalyx::ReportSink {
public:
    void clear() override { rows_.clear(); }
    void addRow(const std::string& text) override {
        rows_.push_back(text);
        std::cerr << "report: " << text << '\n';
    }
    std::size_t rowCount() const override { return rows_.size(); }
    std::string row(std::size_t index) const override { return index < rows_.size() ? rows_[index] : std::string(); }

private:
    std::vector<std::string> rows_;
};

bool Render(ovalyx::Model& m, int w, int h, const std::filesystem::path& file,
            const std::function<void(ovalyx::QPainterSurface&)>& draw) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ovalyx::QPainterSurface surface(painter);
        surface.setPenSize(m.LineWidth);
        draw(surface);
    }
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        std::cerr << "cannot write " << file << '\n';
        return false;
    }
    std::cout << file.string() << '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: ovalyx-render STRUCTURE_FILE OUTPUT_FOLDER [WIDTH HEIGHT]\n";
        return 2;
    }
    int w = 800, h = 600;
    if (argc == 5) {
        w = static_cast<int>(ovalyx::ReadInteger(argv[3]));
        h = static_cast<int>(ovalyx::ReadInteger(argv[4]));
        if (w < 1 || h < 1 || w > 20000 || h > 20000) {
            std::cerr << "width and height must lie between 1 and 20000\n";
            return 2;
        }
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);

    auto model = std::make_unique<ovalyx::Model>();
    ovalyx::Model& m = *model;
    StderrMessages messages;
    StderrReport report;
    m.Messages = &messages;
    m.Report = &report;
    m.resetToStartup();

    if (!ovalyx::LoadStructureFile(m, std::filesystem::path(argv[1]))) return 1;

    // Every atom of the asymmetric unit in the home cell.
    m.ListCount = 0;
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
        const std::int64_t code = ovalyx::MakeADC(n, 5, 5, 5, 1);
        ovalyx::Vec3 xyz{};
        ovalyx::ADCToFractional(m, code, xyz);
        ovalyx::AddOrRemoveListAtom(m, code, xyz);
    }
    const float atoms = static_cast<float>(m.AtomCount);
    const float bond[10] = {0.0f, 1.0f, atoms, 1.0f, atoms, 1.7f, 0.9f, 0.04f, 5.0f, 1.0f};
    m.BondInstrCount = 1;
    for (int c = 1; c <= 9; ++c) m.BondInstr(1, c) = bond[c];

    ovalyx::SetDefaultOrientation(m);
    ovalyx::ComputeViewMatrices(m);
    ovalyx::SetViewOrigin(m, 0);
    m.AutoScale = 1;

    bool ok = true;
    for (bool stereo : {false, true}) {
        ovalyx::StructurePlotOutcome outcome;
        ok &= Render(m, w, h, out / (stereo ? "stereo.png" : "plot.png"), [&](ovalyx::QPainterSurface& g) {
            outcome = ovalyx::DrawStructurePlot(m, g, {.names = true, .stereoPair = stereo});
        });
        ovalyx::ShowStructurePlotMessages(m, outcome);
    }
    ok &= Render(m, w, h, out / "key.png", [&](ovalyx::QPainterSurface& g) { ovalyx::DrawKeyPlot(m, g); });
    ok &= Render(m, w, h, out / "preview.png", [&](ovalyx::QPainterSurface& g) {
        ovalyx::DrawOrientPreview(m, g, {.cellVectors = true, .labels = true});
    });
    return ok ? 0 : 1;
}
