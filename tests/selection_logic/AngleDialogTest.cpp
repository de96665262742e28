// The angles of the angle dialog against an independent computation: atom
// images placed by hand from their codes, turned into Cartesian vectors in
// double through the cell's own matrix, measured with plain dot and cross
// products, and printed to one decimal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/Cell.h"
#include "core/Model.h"
#include "core/Vector.h"
#include "selection/logic/AngleDialog.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double angleBetween(D3 a, D3 b) {
    return std::acos(dot(a, b) / std::sqrt(dot(a, a) * dot(b, b))) * 180.0 / std::numbers::pi;
}

struct CellShape {
    const char* name;
    double a, b, c, alpha, beta, gamma;
};

// Atoms of the fixture in fractional coordinates, and two operations:
// x, y, z and -x, 1/2 + y, 1/2 - z.
constexpr double Atoms[][3] = {{0.12, 0.23, 0.31}, {0.27, 0.18, 0.45}, {0.05, 0.41, 0.37},
                               {0.33, 0.36, 0.22}, {0.19, 0.07, 0.14}, {0.41, 0.29, 0.52}};
constexpr int AtomTotal = 6;

class AngleFixture {
public:
    Model m;
    CellShape shape;

    explicit AngleFixture(const CellShape& s) : shape(s) {
        m.resetToStartup();
        test::SetUpCell(m, float(s.a), float(s.b), float(s.c), float(s.alpha), float(s.beta), float(s.gamma));
        m.SymCount = 2;
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
        m.SymRot(1, 1, 2) = -1.0f;
        m.SymRot(2, 2, 2) = 1.0f;
        m.SymRot(3, 3, 2) = -1.0f;
        m.SymTrans(2, 2) = 0.5f;
        m.SymTrans(3, 2) = 0.5f;
        m.AtomCount = AtomTotal;
        for (int n = 1; n <= AtomTotal; ++n)
            for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = float(Atoms[n - 1][j - 1]);
    }

    // The Cartesian position of a code, decoded here digit by digit.
    D3 cartesian(std::int64_t code) const {
        std::int64_t n = code, s = 1, ta = 5, tb = 5, tc = 5;
        if (code >= 100001) {
            n = code / 100000;
            ta = code / 10000 % 10;
            tb = code / 1000 % 10;
            tc = code / 100 % 10;
            s = code % 100;
        }
        const double* p = Atoms[n - 1];
        double f[3] = {p[0], p[1], p[2]};
        if (s == 2) f[0] = -p[0], f[1] = 0.5 + p[1], f[2] = 0.5 - p[2];
        f[0] += double(ta - 5);
        f[1] += double(tb - 5);
        f[2] += double(tc - 5);
        // Rows of the cell matrix: a along x, b in the xy plane.
        const double rad = std::numbers::pi / 180.0;
        const double ca = std::cos(shape.alpha * rad), cb = std::cos(shape.beta * rad);
        const double cg = std::cos(shape.gamma * rad), sg = std::sin(shape.gamma * rad);
        const double cy = (ca - cb * cg) / sg;
        const D3 av{shape.a, 0, 0}, bv{shape.b * cg, shape.b * sg, 0};
        const D3 cv{shape.c * cb, shape.c * cy, shape.c * std::sqrt(1 - cb * cb - cy * cy)};
        return {f[0] * av.x + f[1] * bv.x + f[2] * cv.x, f[0] * av.y + f[1] * bv.y + f[2] * cv.y,
                f[0] * av.z + f[1] * bv.z + f[2] * cv.z};
    }

    double expected(AngleMode mode, const AngleCodes& k) const {
        auto r = [&](int field) { return cartesian(k[static_cast<std::size_t>(field)]); };
        switch (mode) {
            case AngleMode::Dihedral:
                return angleBetween(cross(r(3) - r(2), r(4) - r(2)), cross(r(7) - r(6), r(8) - r(6)));
            case AngleMode::Torsion:
                return angleBetween(cross(r(6) - r(5), r(7) - r(6)), cross(r(7) - r(6), r(8) - r(7)));
            case AngleMode::TwoVectors:
                return angleBetween(r(3) - r(2), r(7) - r(6));
        }
        return 0;
    }
};

// One decimal, without a leading zero before the point.
std::string printed(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", degrees);
    std::string s = text;
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s;
}

// The printed digit must not hang on the last bits of either computation.
void ExpectClearOfRounding(double degrees) {
    const double tenths = degrees * 10.0;
    ASSERT_GT(std::fabs(tenths - std::floor(tenths) - 0.5), 0.005) << degrees << " lies on a rounding edge";
}

AngleCodes Codes(std::int64_t c2, std::int64_t c3, std::int64_t c4, std::int64_t c5, std::int64_t c6,
                 std::int64_t c7, std::int64_t c8) {
    return AngleCodes{0, 0, c2, c3, c4, c5, c6, c7, c8};
}

const CellShape Shapes[] = {{"triclinic", 7.1, 8.3, 9.7, 78.5, 96.2, 104.8},
                            {"hexagonal", 5.2, 5.2, 13.4, 90, 90, 120}};

}  // namespace

TEST(AngleDialog, AgreesWithCartesianGeometryInTriclinicAndHexagonalCells) {
    struct Case {
        AngleMode mode;
        AngleCodes codes;
    };
    // Unused fields hold codes that would change the angle if they were read.
    const Case cases[] = {
        {AngleMode::Dihedral, Codes(1, 2, 3, 6, 4, 5, 6)},
        {AngleMode::Dihedral, Codes(155501, 265501, 356402, 0, 455501, 545601, 655502)},
        {AngleMode::Torsion, Codes(6, 6, 6, 1, 2, 3, 4)},
        {AngleMode::Torsion, Codes(0, 0, 0, 155501, 254502, 365501, 456601)},
        {AngleMode::TwoVectors, Codes(1, 4, 5, 5, 2, 6, 3)},
        {AngleMode::TwoVectors, Codes(155501, 365402, 0, 0, 455501, 556502, 2)},
    };
    for (const CellShape& shape : Shapes) {
        AngleFixture f(shape);
        for (const Case& c : cases) {
            const double want = f.expected(c.mode, c.codes);
            ExpectClearOfRounding(want);
            EXPECT_EQ(ComputeAngleText(f.m, c.mode, c.codes), printed(want))
                << shape.name << " mode " << int(c.mode) << " field 2 " << c.codes[2];
        }
    }
}

TEST(AngleDialog, ReversedDirectionsGiveTheSupplementAndAReversedChainTheSameAngle) {
    for (const CellShape& shape : Shapes) {
        AngleFixture f(shape);
        const AngleCodes planes = Codes(1, 2, 3, 0, 4, 5, 6);
        const double x = f.expected(AngleMode::Dihedral, planes);
        ExpectClearOfRounding(x);
        EXPECT_EQ(ComputeAngleText(f.m, AngleMode::Dihedral, Codes(1, 3, 2, 0, 4, 5, 6)), printed(180.0 - x))
            << shape.name;
        EXPECT_EQ(ComputeAngleText(f.m, AngleMode::Dihedral, Codes(1, 2, 3, 0, 4, 6, 5)), printed(180.0 - x))
            << shape.name;

        const AngleCodes vectors = Codes(1, 4, 0, 0, 2, 6, 0);
        const double v = f.expected(AngleMode::TwoVectors, vectors);
        ExpectClearOfRounding(v);
        EXPECT_EQ(ComputeAngleText(f.m, AngleMode::TwoVectors, Codes(4, 1, 0, 0, 2, 6, 0)), printed(180.0 - v))
            << shape.name;

        const std::optional<std::string> chain = ComputeAngleText(f.m, AngleMode::Torsion, Codes(0, 0, 0, 1, 2, 3, 4));
        EXPECT_EQ(ComputeAngleText(f.m, AngleMode::Torsion, Codes(0, 0, 0, 4, 3, 2, 1)), chain) << shape.name;
    }
}

TEST(AngleDialog, BareNumbersAndFullCodesNameTheSameImage) {
    AngleFixture f(Shapes[0]);
    EXPECT_EQ(ComputeAngleText(f.m, AngleMode::Dihedral, Codes(1, 2, 3, 0, 4, 5, 6)),
              ComputeAngleText(f.m, AngleMode::Dihedral, Codes(155501, 255501, 355501, 0, 455501, 555501, 655501)));
}

// 32-bit rounding puts the cosine of vectors in line just past +-1; the
// arc cosine of that would not be a number.
TEST(AngleDialog, VectorsInLineReadZeroAndOneEightyEvenWhenTheCosineOvershoots) {
    AngleFixture f(Shapes[0]);
    const Vec3 a{0, 0.013f, 0.3689f, 0.0507f};
    for (int j = 1; j <= 3; ++j) {
        f.m.AtomXYZ(j, 1) = 0.0f;
        f.m.AtomXYZ(j, 2) = a[static_cast<std::size_t>(j)];
        f.m.AtomXYZ(j, 3) = a[static_cast<std::size_t>(j)] * 1.7f;
    }
    const AngleCodes parallel = Codes(1, 2, 0, 0, 1, 3, 0);
    const AngleCodes antiparallel = Codes(1, 2, 0, 0, 3, 1, 0);
    ASSERT_GT(AngleCosine(f.m, AngleMode::TwoVectors, parallel), 1.0f);
    ASSERT_LT(AngleCosine(f.m, AngleMode::TwoVectors, antiparallel), -1.0f);
    EXPECT_EQ(ComputeAngleText(f.m, AngleMode::TwoVectors, parallel), ".0");
    EXPECT_EQ(ComputeAngleText(f.m, AngleMode::TwoVectors, antiparallel), "180.0");
}

// Atoms that define no plane, no torsion or no vector give no angle and
// say why, rather than a silent .0.
TEST(AngleDialog, UndefinedAnglesGiveNoResultAndSayWhy) {
    AngleFixture f(Shapes[1]);
    const std::string noPlane1 =
        "Atoms in plane 1 lie on one line or at one place: they define no plane, so the dihedral angle is not defined.";
    const std::string noPlane2 =
        "Atoms in plane 2 lie on one line or at one place: they define no plane, so the dihedral angle is not defined.";
    const std::string chainPlace =
        "Atoms in chain: two neighbours in the chain are at one place, so the torsion angle is not defined.";
    const std::string chainLine =
        "Atoms in chain: three neighbours in the chain lie on one line, so the torsion angle is not defined.";
    const struct {
        AngleMode mode;
        AngleCodes codes;
        std::string refusal;
    } cases[] = {
        // An atom twice in a plane, twice in a row of a chain, or at both ends of a vector.
        {AngleMode::Dihedral, Codes(1, 1, 2, 0, 4, 5, 6), noPlane1},
        {AngleMode::Dihedral, Codes(1, 2, 3, 0, 4, 5, 455501), noPlane2},  // 4 and 455501 are one place
        // Three images of one atom a cell apart lie on one line.
        {AngleMode::Dihedral, Codes(155501, 165501, 175501, 0, 4, 5, 6), noPlane1},
        {AngleMode::Dihedral, Codes(1, 2, 3, 0, 255501, 245501, 265501), noPlane2},
        {AngleMode::Torsion, Codes(0, 0, 0, 4, 5, 5, 6), chainPlace},
        {AngleMode::Torsion, Codes(0, 0, 0, 155501, 165501, 175501, 2), chainLine},
        {AngleMode::Torsion, Codes(0, 0, 0, 2, 155501, 156501, 157501), chainLine},
        {AngleMode::TwoVectors, Codes(3, 3, 0, 0, 1, 2, 0),
         "Vector 1 has length 0: its two atoms are at one place, so the angle is not defined."},
        {AngleMode::TwoVectors, Codes(1, 2, 0, 0, 5, 555501, 0),
         "Vector 2 has length 0: its two atoms are at one place, so the angle is not defined."},
        // Nearly but not quite degenerate shapes still measure.
        {AngleMode::Dihedral, Codes(155501, 165501, 2, 0, 4, 5, 6), ""},
        {AngleMode::Torsion, Codes(0, 0, 0, 155501, 165501, 2, 3), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AngleRefusal(f.m, c.mode, c.codes), c.refusal) << c.codes[2] << " " << c.codes[5];
        EXPECT_EQ(ComputeAngleText(f.m, c.mode, c.codes).has_value(), c.refusal.empty()) << c.codes[2];
    }
}

// The Angle button: used fields read strictly, every refusal one message.
TEST(AngleDialog, AngleButtonReadsTheUsedFieldsStrictly) {
    const std::string noCode = "The code 999 names no atom: there are 6 atoms and 2 symmetry operations.";
    const struct {
        AngleMode mode;
        std::array<std::string, 9> fields;
        std::string message;  // empty: an angle
    } cases[] = {
        {AngleMode::TwoVectors, {"", "", "1", "2", "abc", "", "3", "4", ""}, ""},  // unused fields unread
        {AngleMode::TwoVectors, {"", "", " 1 ", "2.9", "", "", "3", "4", ""}, ""},  // 2.9 is the code 2
        {AngleMode::TwoVectors, {"", "", "1", "", "", "", "3", "4", ""},
         "Vector 1 takes atom designator codes, such as 155501 or 3."},
        {AngleMode::TwoVectors, {"", "", "1", "2", "", "", "3", "4 5", ""},
         "Vector 2 takes atom designator codes, such as 155501 or 3."},
        {AngleMode::Dihedral, {"", "", "1", "2", "3", "", "4", "5", "six"},
         "Atoms in plane 2 takes atom designator codes, such as 155501 or 3."},
        {AngleMode::Torsion, {"", "", "", "", "", "1,2", "3", "4", "5"},
         "Atoms in chain takes atom designator codes, such as 155501 or 3."},
        {AngleMode::Torsion, {"", "", "", "", "", "1", "2", "999", "5"}, noCode},
    };
    for (const auto& c : cases) {
        AngleFixture f(Shapes[0]);
        test::RecordingMessages messages;
        f.m.Messages = &messages;
        const std::optional<std::string> text = RunAngleCommand(f.m, c.mode, c.fields);
        EXPECT_EQ(text.has_value(), c.message.empty()) << c.fields[3] << c.fields[7];
        if (c.message.empty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.message;
            EXPECT_EQ(messages.shown[0].message, c.message);
            // "1,2" reads as one number with a point for its comma.
            EXPECT_EQ(messages.shown[0].explanation,
                      c.fields[5] == "1,2" ? "Use a point as the decimal separator, not a comma." : "");
        }
    }

    // A cell that cannot form has no angles at all.
    AngleFixture f(Shapes[0]);
    test::RecordingMessages messages;
    f.m.Messages = &messages;
    test::StoreCell(f.m, 10, 10, 10, 120, 120, 120);
    EXPECT_FALSE(RunAngleCommand(f.m, AngleMode::TwoVectors, {"", "", "1", "2", "", "", "3", "4", ""}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
}

// A code that names no atom of the structure has no position: the dialog
// shows no result rather than an angle measured from an empty table row or
// from the bare cell translation.
TEST(AngleDialog, CodesThatNameNoAtomGiveNoResult) {
    AngleFixture f(Shapes[0]);
    // Rows above AtomCount hold coordinates that must not be used.
    for (int j = 1; j <= 3; ++j) f.m.AtomXYZ(j, 7) = f.m.AtomXYZ(j, 3);
    struct Case {
        AngleMode mode;
        AngleCodes codes;
        bool result;
    };
    const Case cases[] = {
        {AngleMode::TwoVectors, Codes(1, 6, 0, 0, 2, 3, 0), true},
        {AngleMode::TwoVectors, Codes(1, 7, 0, 0, 2, 3, 0), false},    // atom 7 of 6
        {AngleMode::TwoVectors, Codes(1, 400, 0, 0, 2, 3, 0), false},  // atom 400 of 6
        {AngleMode::TwoVectors, Codes(1, 401, 0, 0, 2, 3, 0), false},
        {AngleMode::TwoVectors, Codes(1, 2, 0, 0, 2, 40155501, 0), false},
        {AngleMode::TwoVectors, Codes(1, 2, 0, 0, -1, 3, 0), false},
        {AngleMode::TwoVectors, Codes(1, 2, 0, 0, 0, 3, 0), false},        // an empty field reads 0
        {AngleMode::TwoVectors, Codes(155502, 2, 0, 0, 2, 3, 0), true},    // operation 2 of 2
        {AngleMode::TwoVectors, Codes(155503, 2, 0, 0, 2, 3, 0), false},   // operation 3 of 2
        {AngleMode::TwoVectors, Codes(155599, 2, 0, 0, 2, 3, 0), false},   // operation 99 of 2
        {AngleMode::TwoVectors, Codes(155500, 2, 0, 0, 2, 3, 0), false},   // operation 0
        {AngleMode::TwoVectors, Codes(1, 2, 401, -7, 2, 3, 9999), true},    // unused fields
        {AngleMode::Dihedral, Codes(1, 2, 3, 0, 4, 5, 9223372036854775807), false},
        {AngleMode::Torsion, Codes(0, 0, 0, 1, 2, 3, -5), false},
        {AngleMode::Torsion, Codes(-5, 500, 0, 1, 2, 3, 4), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeAngleText(f.m, c.mode, c.codes).has_value(), c.result)
            << int(c.mode) << " " << c.codes[2] << " " << c.codes[3] << " " << c.codes[6] << " " << c.codes[7];
    // Every field empty.
    for (AngleMode mode : {AngleMode::Dihedral, AngleMode::Torsion, AngleMode::TwoVectors})
        EXPECT_FALSE(ComputeAngleText(f.m, mode, AngleCodes{}).has_value()) << int(mode);
}

TEST(AngleDialog, TextHasOneDecimalAndNoLeadingZero) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {{0.0, ".0"}, {0.04, ".0"}, {0.5, ".5"}, {90.0, "90.0"}, {179.96, "180.0"}, {180.0, "180.0"}};
    for (const auto& c : cases) EXPECT_EQ(AngleText(c.degrees), c.text) << c.degrees;
    EXPECT_DOUBLE_EQ(CosineToDegrees(0.0f).value(), 90.0);
    EXPECT_FALSE(CosineToDegrees(std::nanf("")).has_value());
}
