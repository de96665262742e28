/*
 * The tests follow an atom's outline through three steps that share arrays in the model.
 * PrepareEllipsoid turns an atom's axes and lengths into a quadratic form, GenerateEllipsePoints
 * turns two semi-axes in EllipseAxes into points in EllipsePoints, and ProjectOutlineToCanvas maps
 * those points to pixels in OutlineCanvas. Each step is tested alone, with its input arrays filled
 * by hand. Output arrays are often filled with a sentinel first, so the tests can also prove which
 * columns were left untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PlotFixture.h"
#include "core/ADC.h"
#include "plot/EllipsoidOutline.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// Larger than any ellipse coordinate used here and different from every canvas x expected below,
// so a written column cannot pass for an untouched one.
constexpr float Sentinel = 99.0f;

// Columns 1 and 2 are the semi-axes A and B of the curve A cos t + B sin t. They need not be
// perpendicular. Column 3 is left as it was.
void SetAxes(Model& m, float ax, float ay, float az, float bx, float by, float bz) {
    m.EllipseAxes(1, 1) = ax;
    m.EllipseAxes(2, 1) = ay;
    m.EllipseAxes(3, 1) = az;
    m.EllipseAxes(1, 2) = bx;
    m.EllipseAxes(2, 2) = by;
    m.EllipseAxes(3, 2) = bz;
}

// Atom n with the given name, unit axes along the cell edges and rms
// lengths; operation 1 the identity, operation 2 the inversion.
void SetAtom(Model& m, std::int64_t n, const char* name, float l1, float l2, float l3) {
    m.AtomCount = std::max(m.AtomCount, n);
    m.AtomName(n) = name;
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) m.AtomAxes(i, k, n) = i == k ? 1.0f : 0.0f;
    m.AtomAxisLength(1, n) = l1;
    m.AtomAxisLength(2, n) = l2;
    m.AtomAxisLength(3, n) = l3;
    // Both operations are written on every call, so a test can choose the plain or the inverted
    // image through the atom code alone.
    m.SymCount = 2;
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
            m.SymRot(i, k, 1) = i == k ? 1.0f : 0.0f;
            m.SymRot(i, k, 2) = i == k ? -1.0f : 0.0f;
        }
}

}  // namespace

TEST(GenerateEllipsePoints, OneLevelBisectsTheQuarters) {
    auto m = MakePlotModel();
    m->EllipsePoints.fill(Sentinel);
    SetAxes(*m, 1, 0, 0, 0, 2, 0);
    GenerateEllipsePoints(*m, 1);
    // At 45 degrees the point is (A + B)/sqrt(2). With A = (1, 0) and B = (0, 2) that is (0.707,
    // 1.414), hence h and r2.
    const float h = static_cast<float>(1.0 / std::sqrt(2.0)), r2 = static_cast<float>(std::sqrt(2.0));
    const struct {
        int col;
        float x, y;
    } expected[] = {{1, 1, 0},   {17, h, r2},  {33, 0, 2},   {49, -h, r2},  {65, -1, 0},
                    {81, -h, -r2}, {97, 0, -2}, {113, h, -r2}, {129, 1, 0}};
    for (const auto& e : expected) {
        EXPECT_NEAR(m->EllipsePoints(1, e.col), e.x, 1e-6) << e.col;
        EXPECT_NEAR(m->EllipsePoints(2, e.col), e.y, 1e-6) << e.col;
        EXPECT_EQ(m->EllipsePoints(3, e.col), 0.0f) << e.col;
    }
    // Column 9 lies at 22.5 degrees, which only a second level of bisection would fill.
    EXPECT_EQ(m->EllipsePoints(1, 9), Sentinel);
}

TEST(GenerateEllipsePoints, EachLevelSetsExactlyItsPointsOnTheEllipse) {
    // A tilted ellipse in space: A and B conjugate, not perpendicular.
    const float ax = 0.3f, ay = -0.2f, az = 0.5f, bx = 0.1f, by = 0.4f, bz = -0.25f;
    // The values 9 and -2 check that levels outside 0 to 5 are clamped, not rejected.
    for (std::int64_t levels : {0, 1, 2, 3, 4, 5, 9, -2}) {
        auto m = MakePlotModel();
        m->EllipsePoints.fill(Sentinel);
        SetAxes(*m, ax, ay, az, bx, by, bz);
        GenerateEllipsePoints(*m, levels);
        const std::int64_t used = std::clamp<std::int64_t>(levels, 0, 5);
        // A full turn takes 128 steps, with column 129 closing it. Level 0 sets every 32nd column
        // (1, 33, 65, 97, 129); each further level halves the spacing, down to 1 at level 5.
        const std::int64_t spacing = std::int64_t{1} << (5 - used);
        for (std::int64_t n = 1; n <= 129; ++n) {
            if ((n - 1) % spacing != 0) {
                EXPECT_EQ(m->EllipsePoints(1, n), Sentinel) << levels << " " << n;
                continue;
            }
            // Column n stands for the same angle at every level: column 33 is always a quarter
            // turn, the end of B.
            const double t = static_cast<double>(n - 1) * 2.0 * std::numbers::pi / 128.0;
            EXPECT_NEAR(m->EllipsePoints(1, n), ax * std::cos(t) + bx * std::sin(t), 2e-6) << levels << " " << n;
            EXPECT_NEAR(m->EllipsePoints(2, n), ay * std::cos(t) + by * std::sin(t), 2e-6) << levels << " " << n;
            EXPECT_NEAR(m->EllipsePoints(3, n), az * std::cos(t) + bz * std::sin(t), 2e-6) << levels << " " << n;
        }
        // Compared exactly, so the outline closes without a rounding gap.
        EXPECT_EQ(m->EllipsePoints(1, 129), m->EllipsePoints(1, 1));
        EXPECT_EQ(m->EllipsePoints(1, 130), Sentinel) << "column 130 is never written";
    }
}

TEST(PrepareEllipsoid, HydrogenScaleAndForm) {
    struct Case {
        const char* name;
        float expectedLength;
    };
    // Only the first letter counts, in either case, so "Hg1" is scaled like hydrogen: 0.1 x 1.5 =
    // 0.15. An empty name is left unscaled.
    const Case cases[] = {{"h12", 0.15f}, {"H", 0.15f}, {"Hg1", 0.15f}, {"C1", 0.1f}, {"", 0.1f}};
    for (const auto& c : cases) {
        auto m = MakePlotModel();
        m->HydrogenScale = 1.5f;
        SetAtom(*m, 1, c.name, 0.1f, 0.1f, 0.1f);
        PrepareEllipsoid(*m, 155501, 2);
        for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(m->EllipsoidAxisLength(k), c.expectedLength) << c.name;
        // Any view-frame vector as long as the semi-axis lies on the surface.
        const float s = c.expectedLength / std::sqrt(3.0f);
        // Element 0 of a Vec3 is padding. The vector's length is sqrt(3) x s, which equals the
        // semi-axis; since all three semi-axes are equal, its direction does not matter and the
        // form must give 1.
        const Vec3 p{0, s, -s, s};
        EXPECT_NEAR(EllipsoidFormDot(*m, p, p), 1.0f, 1e-5) << c.name;
    }
}

TEST(PrepareEllipsoid, ModesChooseFrameAndWeights) {
    auto m = MakePlotModel();
    SetAtom(*m, 2, "O2", 0.1f, 0.2f, 0.4f);
    // PanelMatrix swaps view axes 1 and 2; DrawMatrix scales by 1 (identity).
    m->PanelMatrix = Matrix3{};
    // The swap makes the frame visible in the result: a mode that uses PanelMatrix exchanges the
    // first two diagonal elements.
    m->PanelMatrix(1, 2) = 1.0f;
    m->PanelMatrix(2, 1) = 1.0f;
    m->PanelMatrix(3, 3) = 1.0f;
    struct Case {
        std::int64_t mode;
        float q11, q22, q33;
    };
    // Squared lengths are 0.01, 0.04 and 0.16. Modes above zero weight by the inverse square, the
    // others by the square itself. Only 2 and -2 show the swapped frame; the remaining modes share
    // one frame in this model, so this table cannot tell them apart.
    const Case cases[] = {
        {2, 1 / 0.04f, 1 / 0.01f, 1 / 0.16f},  {-2, 0.04f, 0.01f, 0.16f},     {3, 1 / 0.01f, 1 / 0.04f, 1 / 0.16f},
        {0, 0.01f, 0.04f, 0.16f},             {-3, 0.01f, 0.04f, 0.16f},     {1, 1 / 0.01f, 1 / 0.04f, 1 / 0.16f},
        {-1, 0.01f, 0.04f, 0.16f},
    };
    for (const auto& c : cases) {
        // The model is reused across modes, so each call has to replace the whole form left by the
        // one before.
        PrepareEllipsoid(*m, 2, c.mode);
        EXPECT_FLOAT_EQ(m->EllipsoidForm(1, 1), c.q11) << c.mode;
        EXPECT_FLOAT_EQ(m->EllipsoidForm(2, 2), c.q22) << c.mode;
        EXPECT_FLOAT_EQ(m->EllipsoidForm(3, 3), c.q33) << c.mode;
        EXPECT_EQ(m->EllipsoidForm(1, 2), 0.0f) << c.mode;
    }
}

TEST(PrepareEllipsoid, InversionNegatesAxesAndKeepsTheForm) {
    auto m = MakePlotModel();
    SetAtom(*m, 1, "C1", 0.1f, 0.2f, 0.3f);
    // The tilt gives the form off-diagonal terms; without it the symmetry check below would
    // compare only zeros.
    m->AtomAxes(2, 1, 1) = 0.6f;  // axis 1 tilted: (1, 0.6, 0)
    PrepareEllipsoid(*m, MakeADC(1, 5, 5, 5, 1), 2);
    // Copies are needed because the next call overwrites both matrices.
    const Matrix3 form = m->EllipsoidForm;
    const Matrix3 view = m->EllipsoidView;
    PrepareEllipsoid(*m, MakeADC(1, 4, 6, 5, 2), 2);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
            EXPECT_EQ(m->EllipsoidSym(a, b), -view(a, b));
            // Each element of the form is a sum of products of two axis components, so negating
            // every axis cancels out. The different cell digits in the second code must not matter
            // either.
            EXPECT_EQ(m->EllipsoidForm(a, b), form(a, b));
            EXPECT_EQ(m->EllipsoidForm(a, b), m->EllipsoidForm(b, a));
        }
}

TEST(PrepareEllipsoid, ZeroSemiAxisGivesAFiniteForm) {
    auto m = MakePlotModel();
    // The square of 1e-30 underflows to zero in float, so the second axis risks the same division
    // by zero as the first.
    SetAtom(*m, 1, "C1", 0.0f, 1e-30f, 0.2f);
    PrepareEllipsoid(*m, 1, 2);
    // The stored length stays zero; only the form is kept finite.
    EXPECT_EQ(m->EllipsoidAxisLength(1), 0.0f);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) EXPECT_TRUE(std::isfinite(m->EllipsoidForm(a, b)));
    EXPECT_GT(m->EllipsoidForm(1, 1), 1e11f);
    EXPECT_FLOAT_EQ(m->EllipsoidForm(3, 3), 25.0f);
}

TEST(ProjectOutlineToCanvas, OffsetsAndSteps) {
    auto m = MakePlotModel();
    m->CanvasScale = 10.0f;
    for (std::int64_t n = 1; n <= 130; ++n) {
        m->EllipsePoints(1, n) = static_cast<float>(n);
        m->EllipsePoints(2, n) = -0.5f * static_cast<float>(n);
    }
    RecordingSurface g(800, 600);
    const Vec3 centre{0, 1.0f, 2.0f, 0.0f};

    m->OutlineCanvas.fill(Sentinel);
    // The first offset shifts the column read and the second the column written. Here column c
    // takes point c + 4: column 1 gets point 5, so x = 400 + (1 + 5) x 10 = 460 and y = 300 + (2 -
    // 2.5) x 10 = 295.
    ProjectOutlineToCanvas(*m, 4, 0, centre, 1, 65, 4, g);
    for (std::int64_t c = 1; c <= 130; ++c) {
        if ((c - 1) % 4 == 0 && c <= 65) {
            EXPECT_FLOAT_EQ(m->OutlineCanvas(1, c), 400.0f + (1.0f + float(c + 4)) * 10.0f) << c;
            EXPECT_FLOAT_EQ(m->OutlineCanvas(2, c), 300.0f + (2.0f - 0.5f * float(c + 4)) * 10.0f) << c;
        } else {
            EXPECT_EQ(m->OutlineCanvas(1, c), Sentinel) << c;
        }
    }

    // Downward: 129, 121, ... 1 into the same columns; stereo right panel.
    m->PanelCount = 2;
    // Two panels split the 800 pixels into halves, so the second is centred at 200 + 400.
    m->PanelIndex = 2;
    m->OutlineCanvas.fill(Sentinel);
    ProjectOutlineToCanvas(*m, 0, 0, centre, 129, 1, -8, g);
    for (std::int64_t c = 1; c <= 129; ++c) {
        if ((c - 1) % 8 == 0)
            EXPECT_FLOAT_EQ(m->OutlineCanvas(1, c), 200.0f + (1.0f + float(c)) * 10.0f + 400.0f) << c;
        else
            EXPECT_EQ(m->OutlineCanvas(1, c), Sentinel) << c;
    }

    // A zero step, and a run past the tables, stop.
    m->OutlineCanvas.fill(Sentinel);
    // A zero step would never reach its end, so nothing may be written.
    ProjectOutlineToCanvas(*m, 0, 0, centre, 1, 65, 0, g);
    // Point 129 goes to column 130, the last one these tests fill; the run must end there, long
    // before its stated end.
    ProjectOutlineToCanvas(*m, 0, 1, centre, 129, 1000000, 1, g);
    EXPECT_EQ(m->OutlineCanvas(1, 1), Sentinel);
    EXPECT_NE(m->OutlineCanvas(1, 130), Sentinel);
    // Projection only computes coordinates; it draws nothing on the surface.
    EXPECT_TRUE(g.calls.empty());
}

TEST(ProjectOutlineToCanvas, PerspectivePerPoint) {
    auto m = MakePlotModel();
    m->CanvasScale = 10.0f;
    m->PerspectiveDistance = 30.0f;
    const Vec3 centre{0, 1.0f, 0.0f, 10.0f};  // centre factor 30 / 20 = 1.5
    // The factor is 30 / (30 - z), with z the sum of centre and point depth. Using the centre's
    // 1.5 throughout would put the second, third and fourth points at the same x. The fifth has z
    // = 30, where the divisor is zero.
    const float pts[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {1, 0, -10}, {1, 0, 20}};
    for (int n = 0; n < 5; ++n)
        for (int r = 0; r < 3; ++r) m->EllipsePoints(r + 1, n + 1) = pts[n][r];
    RecordingSurface g(800, 600);
    ProjectOutlineToCanvas(*m, 0, 0, centre, 1, 5, 1, g);
    EXPECT_FLOAT_EQ(m->OutlineCanvas(1, 1), 400.0f + 1.0f * 1.5f * 10.0f);  // the centre itself
    EXPECT_FLOAT_EQ(m->OutlineCanvas(1, 2), 400.0f + 2.0f * 1.5f * 10.0f);
    EXPECT_FLOAT_EQ(m->OutlineCanvas(1, 3), 400.0f + 2.0f * 2.0f * 10.0f);  // nearer: 30 / 15
    EXPECT_FLOAT_EQ(m->OutlineCanvas(1, 4), 400.0f + 2.0f * 1.0f * 10.0f);  // farther: 30 / 30
    // At the eye: finite, far out to the right.
    EXPECT_TRUE(std::isfinite(m->OutlineCanvas(1, 5)));
    EXPECT_GT(m->OutlineCanvas(1, 5), 1.0e6f);
    // The y offset is zero, so even the huge factor at the eye must leave y at the canvas centre.
    EXPECT_EQ(m->OutlineCanvas(2, 5), 300.0f);
}
