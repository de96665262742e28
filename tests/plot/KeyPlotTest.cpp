/*
 * Checks the key plot, which shows a labelled sample ellipsoid for each distinct non-zero atom
 * kind, by drawing it on a recording surface and reading back the calls. Tests build a cubic
 * model, add spheres whose last argument is the kind, and call DrawKeyPlot, which also writes
 * scale and view fields into the model. Expected positions therefore use CanvasScale as it stands
 * after the call. With n samples, sample k is expected at 12k/(n+1) - 6.5 Å from the middle
 * height, and its label 4 units lower.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingModel.h"
#include "plot/KeyPlot.h"
#include "plot/StructurePlot.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// Centre (canvas) of a sample: the mean of its outline polygon's vertices,
// less the half unit the vertices are shifted by.
std::pair<double, double> Centre(const SurfaceCall& fill) {
    // Averaging over the outline evens out the rounding of single vertices to whole units. The
    // call must hold at least one point, or the division gives NaN.
    double x = 0, y = 0;
    for (const auto& p : fill.points) {
        x += static_cast<double>(p.x);
        y += static_cast<double>(p.y);
    }
    const double n = static_cast<double>(fill.points.size());
    return {x / n - 0.5, y / n - 0.5};
}

}  // namespace

TEST(KeyLabel, LeadingPartOfTheName) {
    // The cut is not simply at the first digit: "A3B2C1" keeps "A3B", while names that begin with
    // a digit or bracket come back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"C21", "C"},   {"Cu1", "Cu"},  {"C1", "C"},     {"O(3)", "O"},      {"N12A", "N"}, {"C2(1)", "C"},
        {"Fe", "Fe"},   {"1A", "1A"},   {"(1)C", "(1)C"}, {"A3B2C1", "A3B"}, {"", ""},      {"Åg1", "Åg"}};
    for (const auto& [name, label] : cases) EXPECT_EQ(KeyLabel(name), label) << name;
}

TEST(DrawKeyPlot, OneSamplePerKindWithItsLabel) {
    auto m = MakeCubicModel();
    m->ScaleFill = 0.85f;
    AddSphere(*m, "C12", 0.1f, 0.1f, 0.1f, 0.2f, 12.0f);
    AddSphere(*m, "O1", 0.2f, 0.1f, 0.1f, 0.2f, 14.0f);
    AddSphere(*m, "C2", 0.3f, 0.1f, 0.1f, 0.2f, 12.0f);
    AddSphere(*m, "Fe1", 0.4f, 0.1f, 0.1f, 0.2f, 112.0f);
    AddSphere(*m, "X9", 0.5f, 0.1f, 0.1f, 0.2f, 0.0f);  // kind 0: no sample
    m->ListCount = 0;                                    // the selection plays no part

    RecordingSurface g(256, 515);
    DrawKeyPlot(*m, g);
    // The value equals 515 * 0.85 / 10, so it depends on the ScaleFill set above.
    EXPECT_FLOAT_EQ(m->CanvasScale, 43.775f);
    const auto fonts = g.callsOf(SurfaceOp::SetFont);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].fontFamilies, "Helvetica,Arial");
    EXPECT_EQ(fonts[0].fontSize, 28.0);

    const auto texts = g.callsOf(SurfaceOp::DrawText);
    const auto fills = g.callsOf(SurfaceOp::FillPolygon);
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(fills.size(), 3u);
    const char* labels[] = {"C", "O", "Fe"};
    // Three samples stand 12/4 = 3 Å apart, from 3 - 6.5 = -3.5 Å. The first centre is then 257.5
    // - 3.5 * 43.775 = 104.3.
    const double centreY[] = {104.3, 235.6, 366.9};
    const double sampleY[] = {-3.5, -0.5, 2.5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, labels[i]);
        EXPECT_NEAR(texts[i].a, 149.9, 0.05);
        EXPECT_NEAR(texts[i].b, 257.5 + sampleY[i] * 43.775 + 12.0 / 3.0, 1e-3);
        const auto [x, y] = Centre(fills[i]);
        EXPECT_NEAR(x, 106.1, 0.6);
        EXPECT_NEAR(y, centreY[i], 0.6);
    }
    // Each label is drawn before its sample.
    const auto calls = g.drawingCalls();
    // Lines are left out because their number varies with the style; the remaining calls show the
    // background first, then label and sample in turn.
    std::vector<SurfaceOp> order;
    for (const auto& c : calls)
        if (c.op != SurfaceOp::DrawLine) order.push_back(c.op);
    EXPECT_EQ(order, (std::vector<SurfaceOp>{SurfaceOp::FillRect, SurfaceOp::DrawText, SurfaceOp::FillPolygon,
                                              SurfaceOp::DrawText, SurfaceOp::FillPolygon, SurfaceOp::DrawText,
                                              SurfaceOp::FillPolygon}));
    // Sample sizes: twice the plot's factor times the atom's own length.
    const auto [x0, y0] = Centre(fills[0]);
    double maxR = 0;
    for (const auto& p : fills[0].points) maxR = std::max(maxR, std::hypot(p.x - 0.5 - x0, p.y - 0.5 - y0));
    EXPECT_NEAR(maxR, 2.0 * 1.5382 * 0.2 * 43.775, 1.0);

    // Only the height differs from the first surface, so the larger font comes from the height.
    RecordingSurface tall(256, 800);
    DrawKeyPlot(*m, tall);
    EXPECT_EQ(tall.callsOf(SurfaceOp::SetFont)[0].fontSize, 40.0);
}

TEST(DrawKeyPlot, SingleKindAndViewStateAfterAStereoPlot) {
    auto m = MakeCubicModel();
    AddSphere(*m, "N1", 0.5f, 0.5f, 0.5f, 0.2f, 32.0f);
    AddSphere(*m, "N2", 0.6f, 0.5f, 0.5f, 0.2f, 32.0f);
    RecordingSurface plot(800, 600);
    // Drawn first so that the key plot starts from a model last used for two panels in
    // perspective. The key plot must set its own single-panel, parallel view and turn AutoScale
    // back on.
    DrawStructurePlot(*m, plot, {.perspective = true, .stereoPair = true});
    m->AutoScale = 0;

    RecordingSurface g(300, 600);
    DrawKeyPlot(*m, g);
    EXPECT_EQ(m->PanelCount, 1);
    EXPECT_EQ(m->PanelIndex, 1);
    EXPECT_EQ(m->PerspectiveDistance, 0.0f);
    EXPECT_EQ(m->AutoScale, 1);
    const auto texts = g.callsOf(SurfaceOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].b, 300.0 - 0.5 * m->CanvasScale + 4.0, 1e-3);  // sample at y = -0.5 Å
}

TEST(DrawKeyPlot, MoreKindsThanSamplesNeverFails) {
    auto m = MakeCubicModel();
    for (int i = 0; i < 90; ++i) {
        // The last digit runs from 1 to 5 and the tens grow after every fifth atom, giving 11 to
        // 15, 21 to 25 and so on up to 185, without repeats.
        const float kind = static_cast<float>(10 * (1 + i / 5) + 1 + i % 5);  // 90 distinct kinds
        AddSphere(*m, "C" + std::to_string(i + 1), 0.01f * static_cast<float>(i), 0.5f, 0.5f, 0.2f, kind);
    }
    RecordingSurface g(400, 800);
    DrawKeyPlot(*m, g);
    const auto texts = g.callsOf(SurfaceOp::DrawText);
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(MaxKeySamples));
    EXPECT_EQ(g.count(SurfaceOp::FillPolygon), static_cast<std::size_t>(MaxKeySamples));
    // The first fifty atoms, in order, spaced for fifty samples.
    EXPECT_NEAR(texts.front().b, 400.0 + (12.0 / 51.0 - 6.5) * m->CanvasScale + 4.0, 1e-2);
    // The last sample lies at 600/51 - 6.5 = 5.26 Å; spacing for all 90 kinds would put it near
    // 0.09 Å instead.
    EXPECT_NEAR(texts.back().b, 400.0 + (12.0 * 50.0 / 51.0 - 6.5) * m->CanvasScale + 4.0, 1e-2);
}

// Scales read from a file may be as large as a float goes: every position
// handed to the surface stays finite, also for a sample at the middle height
// (23 samples put the 13th at 0 Å).
TEST(DrawKeyPlot, ScalesFarBeyondReasonKeepEveryPositionFinite) {
    struct Case {
        float scaleFill, probabilityScale;
        int kinds;
    };
    // These factors overflow a float once multiplied by the surface size or each other. At 0 Å the
    // danger is different: zero times infinity is NaN, which limiting large values alone may not
    // catch.
    for (const Case c : {Case{3e38f, 1.5382f, 1}, Case{3e38f, 1.5382f, 23}, Case{0.85f, 3e38f, 23},
                         Case{3.4028235e38f, 3.4028235e38f, 23}}) {
        SCOPED_TRACE(testing::Message() << c.scaleFill << " " << c.probabilityScale << " " << c.kinds);
        auto m = MakeCubicModel();
        for (int i = 0; i < c.kinds; ++i)
            AddSphere(*m, "C" + std::to_string(i + 1), 0.5f, 0.5f, 0.5f, 0.2f, static_cast<float>(11 + i));
        m->ScaleFill = c.scaleFill;
        m->ProbabilityScale = c.probabilityScale;
        RecordingSurface g(400, 300);
        DrawKeyPlot(*m, g);
        // Labels must still be drawn for every kind, so dropping samples with extreme positions
        // would not pass.
        EXPECT_EQ(g.count(SurfaceOp::DrawText), static_cast<std::size_t>(c.kinds));
        for (const auto& call : g.drawingCalls())
            for (double v : {call.a, call.b, call.c, call.d}) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(DrawKeyPlot, NoKindsGiveOnlyTheBackground) {
    auto m = MakeCubicModel();
    AddSphere(*m, "C1", 0.5f, 0.5f, 0.5f, 0.2f, 0.0f);
    RecordingSurface g(300, 600);
    DrawKeyPlot(*m, g);
    // A sample would add at least a label and a polygon to the single background call.
    ASSERT_EQ(g.drawingCalls().size(), 1u);
}
