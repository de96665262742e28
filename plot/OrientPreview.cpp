#include "plot/OrientPreview.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/ADC.h"
#include "core/Vector.h"
#include "plot/BondDrawing.h"
#include "plot/BondList.h"
#include "plot/SurfaceClipping.h"
#include "plot/ViewPositions.h"

namespace ovalyx {

namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Ink{1, 1, 1};

// The stick instruction: every atom to every atom, 0.9 to 1.7 Å, one line in
// Palette(4).
std::array<float, 10> PreviewInstruction(const Model& m) {
    const float atoms = static_cast<float>(m.AtomCount);
    return {0.0f, 1.0f, atoms, 1.0f, atoms, 1.7f, 0.9f, 0.01f, 1.0f, 4.0f};
}

// Holds the bond instructions and the list count while the preview borrows
// them, and gives them back when it goes out of scope.
class BorrowedState {
public:
    explicit BorrowedState(Model& m) : m_(m), instrCount_(m.BondInstrCount), listCount_(m.ListCount) {
        for (int c = 1; c <= 9; ++c) row1_[static_cast<std::size_t>(c)] = m.BondInstr(1, c);
    }
    ~BorrowedState() {
        m_.BondInstrCount = instrCount_;
        m_.ListCount = listCount_;
        for (int c = 1; c <= 9; ++c) m_.BondInstr(1, c) = row1_[static_cast<std::size_t>(c)];
    }
    BorrowedState(const BorrowedState&) = delete;
    BorrowedState& operator=(const BorrowedState&) = delete;

private:
    Model& m_;
    std::int64_t instrCount_;
    std::int64_t listCount_;
    std::array<float, 10> row1_{};
};

}  // namespace

void DrawOrientPreview(Model& m, DrawingSurface& surface, const OrientPreviewOptions& options) {
    ClippedSurface g(surface);
    const double w = g.width();
    const double h = g.height();

    // 1. Background.
    g.setColor(White);
    g.fillRect(0.0, 0.0, w, h);
    g.setColor(Ink);

    // 3-4. One panel, parallel projection, the unturned view.
    m.PanelIndex = 1;
    m.PanelCount = 1;
    m.PerspectiveDistance = 0.0f;
    m.MatrixA = m.MetricTensor;
    m.MatrixB = m.Orientation;
    m.PanelOrientation = m.Orientation;
    ComputeMatrixProduct(m);
    m.DrawMatrix = m.MatrixProduct;
    m.PanelMatrix = m.DrawMatrix;

    // 5. The stick instruction in place of the first real one.
    BorrowedState borrowed(m);
    m.BondInstrCount = 1;
    const auto stick = PreviewInstruction(m);
    for (int c = 1; c <= 9; ++c) m.BondInstr(1, c) = stick[static_cast<std::size_t>(c)];

    // 6. The cell axes' four points after the selected atoms, when they fit.
    const std::int64_t listCount = std::clamp<std::int64_t>(m.ListCount, 0, MaxListAtoms);
    const bool cellVectors = options.cellVectors && listCount <= MaxListForCellVectors;
    if (cellVectors) {
        for (int k = 1; k <= 3; ++k) {
            for (std::int64_t e = 1; e <= 4; ++e) m.ListXYZ(k, listCount + e) = m.ViewOrigin(k);
            m.ListXYZ(k, listCount + 1 + k) = static_cast<float>(
                static_cast<double>(m.ListXYZ(k, listCount + 1 + k)) + 0.01 * static_cast<double>(m.CellParams(k)));
        }
        m.ListCount = listCount + 4;
    }

    // 7. View and canvas positions, the axes' points included.
    TransformListToView(m, 0);
    ComputeCanvasPositions(m, g);

    // 8. The cell axes, each labelled at its far end.
    m.ListCount = listCount;
    if (cellVectors) {
        static constexpr const char* axisNames[] = {"a", "b", "c"};
        const std::int64_t origin = listCount + 1;
        for (std::int64_t e = 2; e <= 4; ++e) {
            const std::int64_t tip = listCount + e;
            g.drawText(axisNames[e - 2], m.ListView(4, tip), m.ListView(5, tip));
            g.drawLine(m.ListView(4, origin), m.ListView(5, origin), m.ListView(4, tip), m.ListView(5, tip));
        }
    }

    // 9. Names centred across the atoms.
    if (options.labels) {
        const double th = g.textHeight();
        for (std::int64_t i = 1; i <= listCount; ++i) {
            const std::int64_t n = ADCAtomNumber(m.ListViewADC(i));
            const std::string& name = m.AtomName(n >= 0 && n <= MaxAtoms ? n : 0);
            g.drawText(name, static_cast<double>(m.ListView(4, i)) - g.textWidth(name) / 2.0,
                       static_cast<double>(m.ListView(5, i)) + th / 3.0);
        }
    }

    // 10. The sticks, over the labels.
    BuildBondList(m);
    for (std::int64_t k = 1; k <= m.BondCount; ++k) DrawBond(m, k, g, nullptr);
    // 11. The borrowed instruction and count go back with `borrowed`.
}

}  // namespace ovalyx
