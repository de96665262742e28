#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DrawingModel.h"
#include "plot/StructurePlot.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr Rgb Red{255, 51, 51}, Green{0, 200, 0}, Blue{51, 51, 255}, Yellow{255, 255, 0}, White{255, 255, 255};
constexpr Rgb Ink{1, 1, 1};

// Four hollow spheres with filled colours (one fill polygon each), listed
// as: A red at depth 0, B green farthest (view z -2), C blue nearest
// (z +2), D yellow at depth 0 like A, 1.5 Å from A.
std::unique_ptr<Model> DepthModel() {
    auto m = MakeCubicModel();
    AddSphere(*m, "A1", 0.50f, 0.50f, 0.50f, 0.2f, 124.0f);
    AddSphere(*m, "B2", 0.50f, 0.35f, 0.70f, 0.2f, 134.0f);
    AddSphere(*m, "C3", 0.35f, 0.50f, 0.30f, 0.2f, 144.0f);
    AddSphere(*m, "D4", 0.65f, 0.50f, 0.50f, 0.2f, 154.0f);
    SetBondInstruction(*m, 1, 1.7f, 0.9f, 0.04f, 1.0f, 4.0f);  // one line in Palette(4)
    return m;
}

std::vector<Rgb> FillOrder(const RecordingSurface& g) {
    std::vector<Rgb> out;
    for (const auto& c : g.callsOf(SurfaceOp::FillPolygon)) out.push_back(c.color);
    return out;
}

}  // namespace

TEST(DrawStructurePlot, BackgroundFontAndViewState) {
    auto m = DepthModel();
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {});
    const SurfaceCall first = g.drawingCalls().front();
    EXPECT_EQ(first.op, SurfaceOp::FillRect);
    EXPECT_EQ(first.color, White);
    EXPECT_EQ(first.c, 800.0);
    EXPECT_EQ(first.d, 600.0);
    const auto fonts = g.callsOf(SurfaceOp::SetFont);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].fontFamilies, "Helvetica,Arial");
    EXPECT_EQ(fonts[0].fontSize, 15.0);  // 600 / 40
    EXPECT_EQ(m->PanelCount, 1);
    EXPECT_EQ(m->PanelIndex, 2);
    EXPECT_EQ(m->AutoScale, 1);
    EXPECT_EQ(m->PerspectiveDistance, 0.0f);
    // The view list is in depth order.
    for (std::int64_t i = 1; i < m->ListCount; ++i) EXPECT_LE(m->ListView(3, i), m->ListView(3, i + 1));

    RecordingSurface p(800, 600);
    DrawStructurePlot(*m, p, {.perspective = true});
    EXPECT_EQ(m->PerspectiveDistance, 30.0f);
}

TEST(DrawStructurePlot, FarthestFirstWithBondsBeforeTheAtomsAtTheirDepth) {
    auto m = DepthModel();
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {});
    // B is farthest; A and D share a depth and keep their list order.
    EXPECT_EQ(FillOrder(g), (std::vector<Rgb>{Green, Red, Yellow, Blue}));
    // The A-D bond lies at their depth: drawn after B and before A.
    const auto calls = g.drawingCalls();
    std::vector<std::string> order;
    for (const auto& c : calls) {
        if (c.op == SurfaceOp::FillPolygon) order.push_back(c.color == Red ? "A" : c.color == Green ? "B" : c.color == Blue ? "C" : "D");
        if (c.op == SurfaceOp::DrawLine && c.color == Blue) order.push_back("bond");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B", "bond", "A", "D", "C"}));
}

TEST(DrawStructurePlot, NamesAndCodesCentredOnTheAtoms) {
    struct Case {
        bool names, codes;
        double nameShift, codeShift;  // in text heights
    };
    const Case cases[] = {{true, false, 0.0, 0.0}, {false, true, 0.0, 0.0}, {true, true, -0.5, 0.5}};
    for (const auto& c : cases) {
        auto m = DepthModel();
        RecordingSurface g(800, 600);  // 8 units a character, 12 a line
        DrawStructurePlot(*m, g, {.names = c.names, .codes = c.codes});
        const auto texts = g.callsOf(SurfaceOp::DrawText);
        ASSERT_EQ(texts.size(), (c.names ? 4u : 0u) + (c.codes ? 4u : 0u));
        // Labels come after every atom, in depth order, names before codes.
        const auto calls = g.drawingCalls();
        EXPECT_EQ(calls.back().op, SurfaceOp::DrawText);
        std::size_t t = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool codes = pass == 1;
            if (codes ? !c.codes : !c.names) continue;
            for (std::int64_t i = 1; i <= 4; ++i, ++t) {
                const std::int64_t atom = m->ListViewADC(i) / 100000;
                const std::string text = codes ? std::to_string(m->ListViewADC(i)) : m->AtomName(atom);
                EXPECT_EQ(texts[t].text, text);
                EXPECT_EQ(texts[t].color, Ink);
                EXPECT_DOUBLE_EQ(texts[t].a, m->ListView(4, i) - 8.0 * static_cast<double>(text.size()) * 0.5);
                EXPECT_DOUBLE_EQ(texts[t].b, m->ListView(5, i) + 12.0 / 3.0 + 12.0 * (codes ? c.codeShift : c.nameShift));
            }
        }
    }
    // Codes are the digits of the full code.
    auto m = DepthModel();
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {.codes = true});
    EXPECT_EQ(g.callsOf(SurfaceOp::DrawText)[0].text, "255501");
}

TEST(DrawStructurePlot, StereoPairDrawsTwoPanels) {
    auto m = DepthModel();
    m->StereoAngle = 0.0f;
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {.names = true, .stereoPair = true});
    EXPECT_EQ(m->PanelCount, 2);
    EXPECT_EQ(m->PanelIndex, 3);
    EXPECT_EQ(g.count(SurfaceOp::FillRect), 1u);
    EXPECT_EQ(g.count(SurfaceOp::FillPolygon), 8u);
    const auto texts = g.callsOf(SurfaceOp::DrawText);
    ASSERT_EQ(texts.size(), 8u);
    // With no turn the right panel is the left one moved by half the width.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].text, texts[i + 4].text);
        EXPECT_LT(texts[i].a, 400.0);
        EXPECT_NEAR(texts[i + 4].a, texts[i].a + 400.0, 1e-3);
        EXPECT_NEAR(texts[i + 4].b, texts[i].b, 1e-3);
    }

    // Turned panels (left by +angle, right by -angle) no longer match.
    m->StereoAngle = 5.0f;
    RecordingSurface turned(800, 600);
    DrawStructurePlot(*m, turned, {.names = true, .stereoPair = true});
    const auto t2 = turned.callsOf(SurfaceOp::DrawText);
    ASSERT_EQ(t2.size(), 8u);
    bool anyMoved = false;
    for (std::size_t i = 0; i < 4; ++i) anyMoved |= std::fabs((t2[i + 4].a - 400.0) - t2[i].a) > 0.5;
    EXPECT_TRUE(anyMoved);
}

TEST(DrawStructurePlot, FullBondListIsReportedAfterThePaint) {
    struct Case {
        bool stereo;
        int panels;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        auto m = MakeCubicModel();
        RecordingMessages messages;
        m->Messages = &messages;
        // 50 atoms within 0.25 Å: 1225 pairs qualify, the list takes 1200.
        for (int i = 0; i < 50; ++i)
            AddSphere(*m, "C" + std::to_string(i + 1), 0.5f + 0.0005f * static_cast<float>(i), 0.5f, 0.5f, 0.1f, 14.0f);
        SetBondInstruction(*m, 1, 1.7f, 0.0f, 0.04f, 1.0f, 1.0f);
        RecordingSurface g(800, 600);
        const StructurePlotOutcome outcome = DrawStructurePlot(*m, g, {.stereoPair = c.stereo});
        EXPECT_EQ(m->BondCount, MaxBonds);
        EXPECT_EQ(outcome.bondListFullPanels, c.panels);
        EXPECT_TRUE(messages.shown.empty()) << "nothing is shown from inside the drawing";
        ShowStructurePlotMessages(*m, outcome);
        ASSERT_EQ(messages.shown.size(), 1u) << "once, however many panels filled the list";
        EXPECT_EQ(messages.shown[0].message, "Maximum number of bonds exceeded.");
    }
    // Fewer bonds: nothing to tell.
    auto m = DepthModel();
    RecordingSurface g(800, 600);
    EXPECT_EQ(DrawStructurePlot(*m, g, {}).bondListFullPanels, 0);
}

TEST(DrawStructurePlot, BondWarningsNeverWipeALaterReport) {
    // Atoms of 0.05 Å cannot take a 0.3 Å cylinder: the bond is reported.
    auto m = MakeCubicModel();
    RecordingReportSink report;
    m->Report = &report;
    AddSphere(*m, "A1", 0.50f, 0.50f, 0.50f, 0.05f, 14.0f);
    AddSphere(*m, "B2", 0.65f, 0.50f, 0.50f, 0.05f, 14.0f);
    SetBondInstruction(*m, 1, 1.7f, 0.9f, 0.3f, 5.0f, 1.0f);
    const std::vector<std::string> warnings = {
        "Bond diameter is larger than atom diameter so bond can not be drawn for",
        "    A1 (  155501) to     B2 (  255501)"};
    auto draw = [&] {
        RecordingSurface g(800, 600);
        DrawStructurePlot(*m, g, {});
    };

    report.addRow("Inventory");
    draw();
    EXPECT_EQ(report.rows, warnings) << "the first warnings replace the list";
    EXPECT_EQ(m->BondWarningShown, 1);

    draw();
    EXPECT_EQ(report.rows, warnings) << "a repaint replaces its own warnings";

    report.clear();
    report.addRow("Distances:");
    report.addRow("  C1 - C2 1.390");
    const auto distances = report.rows;
    draw();
    draw();
    EXPECT_EQ(report.rows, distances) << "a report asked for since stays";

    // The bad bond is mended: the plot has nothing more to say, and the
    // report still stays.
    m->BondInstr(1, 7) = 0.01f;
    draw();
    EXPECT_EQ(report.rows, distances);
    EXPECT_EQ(m->BondWarningShown, 0);

    // A new bad bond reports again, as at first.
    m->BondInstr(1, 7) = 0.3f;
    draw();
    EXPECT_EQ(report.rows, warnings);

    // Mended while the list still shows the warnings: they go.
    m->BondInstr(1, 7) = 0.01f;
    draw();
    EXPECT_TRUE(report.rows.empty());
    EXPECT_EQ(m->BondWarningShown, 0);
}

TEST(DrawStructurePlot, EmptySelectionDrawsOnlyTheBackground) {
    auto m = MakeCubicModel();
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {.names = true, .stereoPair = true, .codes = true});
    const auto calls = g.drawingCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, SurfaceOp::FillRect);
}

TEST(DrawStructurePlot, StereoPanelsTurnOppositeWaysAndScaleEachOnItsOwn) {
    // Unturned view coordinates of the DepthModel atoms (x, y, z in Å).
    struct Atom {
        const char* name;
        double x, y, z;
    };
    const Atom atoms[] = {{"A1", 0.0, 0.0, 0.0}, {"B2", 0.0, 1.5, -2.0}, {"C3", 1.5, 0.0, 2.0}, {"D4", -1.5, 0.0, 0.0}};
    auto m = DepthModel();
    m->StereoAngle = 20.0f;
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {.names = true, .stereoPair = true});
    const auto texts = g.callsOf(SurfaceOp::DrawText);
    ASSERT_EQ(texts.size(), 8u);

    for (int panel = 1; panel <= 2; ++panel) {
        SCOPED_TRACE(panel);
        // The left panel turns by +angle about view axis 2, the right by -angle.
        const double theta = (panel == 1 ? 20.0 : -20.0) * 0.017453293;
        const double c = std::cos(theta), s = std::sin(theta);
        double mx = 0.0, my = 0.0;
        for (const Atom& a : atoms) {
            mx = std::max(mx, std::fabs(c * a.x + s * a.z));
            my = std::max(my, std::fabs(a.y));
        }
        const double scale = 0.5 * std::min(400.0 / mx, 600.0 / my) * 0.85;
        for (const Atom& a : atoms) {
            SCOPED_TRACE(a.name);
            const auto t = std::find_if(texts.begin() + 4 * (panel - 1), texts.begin() + 4 * panel,
                                        [&](const SurfaceCall& call) { return call.text == a.name; });
            ASSERT_NE(t, texts.begin() + 4 * panel);
            const double x = 200.0 + (c * a.x + s * a.z) * scale + 400.0 * (panel - 1);
            EXPECT_NEAR(t->a, x - 8.0, 1e-2);
            EXPECT_NEAR(t->b, 300.0 + a.y * scale + 4.0, 1e-2);
        }
    }
    // Depth order of the last panel: turned by -20°, C3 (z' = 2.39) is still
    // nearest and B2 (z' = -1.88) farthest.
    EXPECT_EQ(m->AtomName(m->ListViewADC(1) / 100000), "B2");
    EXPECT_EQ(m->AtomName(m->ListViewADC(4) / 100000), "C3");
}

TEST(DrawStructurePlot, PerspectiveScalesByTheDepthOfEachPoint) {
    // Two equal spheres, one at view z = 0 and one at view z = 15 Å: with
    // perspective the nearer one is drawn twice as large.
    struct Case {
        bool perspective;
        double ratio;
    };
    for (const Case c : {Case{false, 1.0}, Case{true, 2.0}}) {
        auto m = MakeCubicModel();
        // A's height keeps the scale small enough for B to stay on the
        // surface when it is drawn twice as large.
        AddSphere(*m, "A1", 0.6f, 0.8f, 0.5f, 0.2f, 124.0f);   // view (-1, -3, 0)
        AddSphere(*m, "B2", 0.4f, 0.5f, -1.0f, 0.2f, 134.0f);  // view (1, 0, 15)
        RecordingSurface g(800, 600);
        DrawStructurePlot(*m, g, {.perspective = c.perspective});
        const auto fills = g.callsOf(SurfaceOp::FillPolygon);
        ASSERT_EQ(fills.size(), 2u);
        auto width = [](const SurfaceCall& f) {
            std::int64_t lo = f.points[0].x, hi = lo;
            for (const auto& p : f.points) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            return static_cast<double>(hi - lo);
        };
        // Farthest first: A at z = 0, then B.
        EXPECT_EQ(fills[0].color, Red);
        EXPECT_EQ(fills[1].color, Green);
        EXPECT_NEAR(width(fills[1]) / width(fills[0]), c.ratio, 0.05 * c.ratio) << c.perspective;
    }
}
