/*
 * Draws orientation previews of small cubic models and checks both what reaches the canvas and
 * what is left in the model. A recording surface keeps the drawing calls in order, so colours, end
 * points and text positions can be compared with rows 4 and 5 of ListView, where the drawing
 * leaves each atom's canvas x and y. The preview borrows a bond instruction and list entries from
 * the model it is given. Several tests therefore note the counts and rows beforehand and compare
 * them afterwards, also when the surface throws halfway.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "DrawingModel.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr Rgb Blue{51, 51, 255}, Ink{1, 1, 1}, White{255, 255, 255};

// Columns count from 1, so element 0 stays zero in every copy and two rows compare equal exactly
// when their nine values do.
std::array<float, 10> Row(const Model& m, std::int64_t k) {
    std::array<float, 10> r{};
    for (int c = 1; c <= 9; ++c) r[static_cast<std::size_t>(c)] = m.BondInstr(k, c);
    return r;
}

}  // namespace

TEST(DrawOrientPreview, GivesBackTheBorrowedInstructionAndList) {
    struct Case {
        std::int64_t instructions;
        bool cellVectors;
    };
    // A count of 0 matters because row 1 then lies beyond the count but must still come back
    // unchanged.
    for (const Case c : {Case{0, false}, Case{0, true}, Case{2, true}, Case{2, false}}) {
        auto m = MakeCubicModel();
        AddSphere(*m, "C1", 0.50f, 0.5f, 0.5f, 0.2f, 12.0f);
        AddSphere(*m, "C2", 0.65f, 0.5f, 0.5f, 0.2f, 12.0f);
        for (std::int64_t k = 1; k <= 2; ++k) SetBondInstruction(*m, k, 3.0f + k, 0.5f, 0.05f * k, 5.0f, 3.0f);
        m->BondInstr(3, 1) = 7.0f;  // beyond the count, untouched too
        // Set after the rows are filled, so the case's count stands whatever filling them did to
        // it.
        m->BondInstrCount = c.instructions;
        const auto row1 = Row(*m, 1), row2 = Row(*m, 2), row3 = Row(*m, 3);

        RecordingSurface g(400, 300);
        DrawOrientPreview(*m, g, {.cellVectors = c.cellVectors, .labels = true});
        EXPECT_EQ(m->BondInstrCount, c.instructions);
        EXPECT_EQ(m->ListCount, 2);
        EXPECT_EQ(Row(*m, 1), row1);
        EXPECT_EQ(Row(*m, 2), row2);
        EXPECT_EQ(Row(*m, 3), row3);
    }
}

TEST(DrawOrientPreview, SticksBetweenAtomsFrom0Point9To1Point7Apart) {
    struct Case {
        float apart;  // Å
        std::size_t sticks;
    };
    // The cell edge is 10 Å, so 1.5 Å apart puts C2 at x = 0.65. The other two cases lie 0.05 Å
    // outside either limit.
    for (const Case c : {Case{1.5f, 1}, Case{0.85f, 0}, Case{1.75f, 0}}) {
        auto m = MakeCubicModel();
        AddSphere(*m, "C1", 0.5f, 0.5f, 0.5f, 0.2f, 12.0f);
        AddSphere(*m, "C2", 0.5f + c.apart / 10.0f, 0.5f, 0.5f, 0.2f, 12.0f);
        // Its range of 0 to 5 Å would join all three pairs, so using it would give the 0.85 and
        // 1.75 cases a stick.
        SetBondInstruction(*m, 1, 5.0f, 0.0f, 0.3f, 5.0f, 2.0f);  // the user's own instruction plays no part
        RecordingSurface g(400, 300);
        DrawOrientPreview(*m, g, {});
        const auto calls = g.drawingCalls();
        // One call is the background. The atoms themselves add none, and stopping here on a
        // mismatch protects the indexing below.
        ASSERT_EQ(calls.size(), 1u + c.sticks) << c.apart;
        EXPECT_EQ(calls[0].op, SurfaceOp::FillRect);
        EXPECT_EQ(calls[0].color, White);
        if (c.sticks == 1) {
            EXPECT_EQ(calls[1].op, SurfaceOp::DrawLine);
            EXPECT_EQ(calls[1].color, Blue);
            EXPECT_DOUBLE_EQ(calls[1].a, m->ListView(4, 1));
            EXPECT_DOUBLE_EQ(calls[1].c, m->ListView(4, 2));
        }
        EXPECT_EQ(g.count(SurfaceOp::SetFont), 0u);
        EXPECT_EQ(g.count(SurfaceOp::SetPenSize), 0u);
    }
}

TEST(DrawOrientPreview, CellAxesFromTheOriginAndCentredLabels) {
    for (const float edge : {10.0f, 20.0f}) {
        auto m = MakeCubicModel(edge);
        AddSphere(*m, "C1", 0.45f, 0.5f, 0.5f, 0.2f, 12.0f);
        AddSphere(*m, "N22", 0.55f, 0.5f, 0.5f, 0.2f, 12.0f);
        // A fixed 10 units per Å makes the axis lengths predictable, where automatic scaling would
        // fit them to the canvas.
        m->AutoScale = 0;
        m->CanvasScale = 10.0f;
        RecordingSurface g(400, 300);
        DrawOrientPreview(*m, g, {.cellVectors = true, .labels = true});

        // a, b, c: each text, then its line from the origin (the view
        // origin, at the centre) to the axis' end, 0.01 a² Å long.
        const double len = 0.01 * edge * edge * 10.0;
        // View coordinates run against the cell axes, so a points left and b up, while c lies
        // along the line of sight and shrinks to the origin. For edge 10 the length is 0.01 * 100
        // * 10 = 10 units, ending a at x = 190; for edge 20 it is 40, ending at 160.
        const double ends[3][2] = {{200.0 - len, 150.0}, {200.0, 150.0 - len}, {200.0, 150.0}};
        const auto calls = g.drawingCalls();
        // Background plus three text and line pairs make 7. More calls follow, and their number
        // varies: the atoms are 1 Å apart at edge 10, which earns a stick, but 2 Å at edge 20.
        ASSERT_GE(calls.size(), 7u);
        for (int k = 0; k < 3; ++k) {
            const auto& text = calls[1 + 2 * k];
            const auto& line = calls[2 + 2 * k];
            ASSERT_EQ(text.op, SurfaceOp::DrawText);
            EXPECT_EQ(text.text, std::string(1, static_cast<char>('a' + k)));
            EXPECT_NEAR(text.a, ends[k][0], 1e-3);
            EXPECT_NEAR(text.b, ends[k][1], 1e-3);
            ASSERT_EQ(line.op, SurfaceOp::DrawLine);
            EXPECT_EQ(line.color, Ink);
            EXPECT_NEAR(line.a, 200.0, 1e-3);
            EXPECT_NEAR(line.b, 150.0, 1e-3);
            EXPECT_NEAR(line.c, ends[k][0], 1e-3);
            EXPECT_NEAR(line.d, ends[k][1], 1e-3);
        }
        // Names centred across the atoms, a third of a line below.
        const auto texts = g.callsOf(SurfaceOp::DrawText);
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[3].text, "C1");
        // The recording surface counts 8 units a character and 12 a line, so "C1" starts 2 * 8 / 2
        // = 8 to the left and "N22" 12, both 4 lower.
        EXPECT_DOUBLE_EQ(texts[3].a, m->ListView(4, 1) - 8.0);
        EXPECT_DOUBLE_EQ(texts[3].b, m->ListView(5, 1) + 4.0);
        EXPECT_EQ(texts[4].text, "N22");
        EXPECT_DOUBLE_EQ(texts[4].a, m->ListView(4, 2) - 12.0);
        EXPECT_EQ(m->AutoScale, 0);
    }
}

TEST(DrawOrientPreview, NoRoomForTheCellAxesInAFullList) {
    auto m = MakeCubicModel();
    AddSphere(*m, "C1", 0.5f, 0.5f, 0.5f, 0.2f, 12.0f);
    // The entries are written straight into the list and repeat the code of atom 1, so one atom is
    // enough to fill it.
    for (std::int64_t i = 2; i <= MaxListAtoms - 3; ++i) {  // 997 entries
        m->ListADC(i) = 155501;
        for (int k = 1; k <= 3; ++k) m->ListXYZ(k, i) = 0.5f + 0.0001f * static_cast<float>(i);
    }
    m->ListCount = MaxListAtoms - 3;
    RecordingSurface g(400, 300);
    DrawOrientPreview(*m, g, {.cellVectors = true});
    EXPECT_EQ(g.count(SurfaceOp::DrawText), 0u);
    EXPECT_EQ(m->ListCount, MaxListAtoms - 3);

    // The axes need four entries, the origin and three ends: 996 + 4 just fits the 1000, while 997
    // + 4 does not.
    m->ListCount = MaxListAtoms - 4;  // exactly room
    RecordingSurface h(400, 300);
    DrawOrientPreview(*m, h, {.cellVectors = true});
    EXPECT_EQ(h.count(SurfaceOp::DrawText), 3u);
    EXPECT_EQ(m->ListCount, MaxListAtoms - 4);
}

TEST(DrawOrientPreview, FillsTheWholeCanvasAfterAStereoPlot) {
    auto m = MakeCubicModel();
    AddSphere(*m, "C1", 0.45f, 0.5f, 0.5f, 0.2f, 12.0f);
    AddSphere(*m, "C2", 0.55f, 0.5f, 0.5f, 0.2f, 12.0f);
    RecordingSurface plot(800, 600);
    // Leaves two panels, an advanced panel index and a perspective distance in the model, which
    // the preview must replace with its own.
    DrawStructurePlot(*m, plot, {.perspective = true, .stereoPair = true});
    RecordingSurface g(400, 300);
    DrawOrientPreview(*m, g, {});
    EXPECT_EQ(m->PanelCount, 1);
    EXPECT_EQ(m->PanelIndex, 1);
    EXPECT_EQ(m->PerspectiveDistance, 0.0f);
    // The atoms lie evenly about the cell centre, so their mean x is the middle of the canvas,
    // 200. Drawn into a left half panel they would sum to about 200 instead of 400.
    EXPECT_NEAR(m->ListView(4, 1) + m->ListView(4, 2), 400.0, 1e-3);  // centred
}

namespace {
// A surface that fails at its first line, as a device that gives out might.
class FailingSurface final : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    void drawLine(double, double, double, double) override { throw std::runtime_error("device gone"); }
};
}  // namespace

TEST(DrawOrientPreview, GivesBackWhatItBorrowedWhenTheDrawingFails) {
    auto m = MakeCubicModel();
    AddSphere(*m, "C1", 0.50f, 0.5f, 0.5f, 0.2f, 12.0f);
    AddSphere(*m, "C2", 0.65f, 0.5f, 0.5f, 0.2f, 12.0f);
    SetBondInstruction(*m, 1, 3.0f, 0.5f, 0.1f, 5.0f, 3.0f);
    SetBondInstruction(*m, 2, 2.0f, 0.1f, 0.05f, 1.0f, 2.0f);
    const auto row1 = Row(*m, 1);
    FailingSurface g(400, 300);
    // The background and the first axis letter come before any line, so the exception strikes with
    // the axes already in the list. The counts below hold only if the clean-up also runs while the
    // exception unwinds.
    EXPECT_THROW(DrawOrientPreview(*m, g, {.cellVectors = true}), std::runtime_error);
    EXPECT_EQ(m->BondInstrCount, 2);
    EXPECT_EQ(m->ListCount, 2);
    EXPECT_EQ(Row(*m, 1), row1);
}
