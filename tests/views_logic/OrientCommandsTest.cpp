/*
 * Checks how four atom codes become a view frame, and how the text of degree and atom code fields
 * becomes a number or a message. The frame tests build a VectorModel, call OrientByVectors and
 * then read the frame from the model and the messages from its recorder. A refusal has to return
 * false, show one message and leave Orientation as it was. The recorder keeps what it was shown,
 * so a test that reuses one model clears it between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/Vector.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"
#include "views/logic/OrientCommands.h"

using namespace ovalyx;

namespace {

// m holds a pointer to the messages member beside it, so the two must stay together at one
// address.
struct VectorModel {
    Model m;
    test::RecordingMessages messages;
    VectorModel(float a, float b, float c, float alpha, float beta, float gamma) {
        m.resetToStartup();
        m.Messages = &messages;
        test::SetUpCell(m, a, b, c, alpha, beta, gamma);
        m.SymCount = 1;
        // Operation 1 serves as the identity, so a code ending in 01 means the atom as listed.
        // Only the diagonal is written; the other elements keep what the calls above left in them.
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
        m.AtomCount = 3;
        // One row per atom, while AtomXYZ takes the coordinate first. Atom 2 less atom 1 is (0.3,
        // 0.05, 0) and atom 3 less atom 1 is (0, 0.5, 0.3), so the two vectors are not parallel
        // and span a plane.
        const float xyz[3][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.25f, 0.3f}, {0.1f, 0.7f, 0.6f}};
        for (int n = 1; n <= 3; ++n)
            for (int i = 1; i <= 3; ++i) m.AtomXYZ(i, n) = xyz[n - 1][i - 1];
    }
};

// The leading zero fills element 0, so that the components sit at 1 to 3 like the matrix indexes.
Vec3 Column(const Matrix3& a, int j) { return Vec3{0.0f, a(1, j), a(2, j), a(3, j)}; }

}  // namespace

// The codes are atom 1 at home (155501), one cell on along a (165501) and one cell on along b
// (156501), so U runs along a and V along b.
TEST(OrientByVectors, DesignFieldsGiveThePlanesOfTheTwoKindsInAnOrthogonalCell) {
    struct Case {
        std::int64_t kind;
        float expected[3][3];  // columns
    };
    const float a = 10, b = 12, c = 14;
    // Entries are fractional, so a column of unit length along a is 1/a: 0.1 for a = 10. Both
    // frames are right-handed: a cross -b points along -c, and a cross -c along b.
    const Case cases[] = {
        {FrameParallel, {{1 / a, 0, 0}, {0, -1 / b, 0}, {0, 0, -1 / c}}},
        {FramePerpendicular, {{1 / a, 0, 0}, {0, 0, -1 / c}, {0, 1 / b, 0}}},
    };
    for (const Case& k : cases) {
        VectorModel t(a, b, c, 90, 90, 90);
        ASSERT_TRUE(OrientByVectors(t.m, {155501, 165501, 155501, 156501}, k.kind));
        EXPECT_TRUE(t.messages.shown.empty());
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(t.m.Orientation(i, j), k.expected[j - 1][i - 1], 1e-7) << k.kind << " " << i << "," << j;
    }
}

// In a skewed cell the frame has no simple entries, so its properties are checked instead: unit
// columns at right angles under the cell's metric, and their relation to the two vectors.
TEST(OrientByVectors, ObliqueCellFrameFollowsTheVectorsInTheMetric) {
    VectorModel t(9, 11, 13, 80, 105, 95);
    ASSERT_TRUE(OrientByVectors(t.m, {1, 2, 1, 3}, FrameParallel));
    Vec3 p1{}, p2{}, p3{};
    ADCToFractional(t.m, 1, p1);
    ADCToFractional(t.m, 2, p2);
    ADCToFractional(t.m, 3, p3);
    Vec3 u{}, w{};
    Subtract3(p2, p1, u);
    Subtract3(p3, p1, w);  // as the labels name it; V runs the other way
    const Matrix3& o = t.m.Orientation;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(MetricDot(t.m, Column(o, i), Column(o, j)), i == j ? 1.0 : 0.0, 1e-5);
    EXPECT_NEAR(MetricCosine(t.m, Column(o, 1), u), 1.0, 1e-5);  // U across the screen
    EXPECT_NEAR(MetricDot(t.m, Column(o, 3), u), 0.0, 1e-5);     // both vectors in the screen plane
    EXPECT_NEAR(MetricDot(t.m, Column(o, 3), w), 0.0, 1e-5);
    EXPECT_LT(MetricDot(t.m, Column(o, 2), w), 0.0f);            // V's sense: W runs down the screen
}

TEST(OrientByVectors, RefusalsKeepTheOrientation) {
    struct Case {
        std::array<std::int64_t, 4> codes;
        const char* message;
    };
    // A bare atom number and its home cell code give one place, 1 with 155501 and 2 with 255501.
    // Positions must be compared, since comparing codes alone would let a vector of zero length
    // through.
    const Case cases[] = {
        {{155501, 155501, 155501, 156501}, VectorEndsEqualMessage},
        {{155501, 165501, 156501, 156501}, VectorEndsEqualMessage},
        {{155501, 155501, 155501, 155501}, VectorEndsEqualMessage},  // the vector test comes first
        {{155501, 165501, 155501, 165501}, VectorsEqualMessage},
        // Different codes, one position: no vector.
        {{1, 155501, 155501, 156501}, VectorEndsEqualMessage},
        {{155501, 165501, 2, 255501}, VectorEndsEqualMessage},
        // Origin and terminus swapped: V equals U; no plane.
        {{155501, 165501, 165501, 155501}, VectorsEqualMessage},
        {{1, 2, 2, 1}, VectorsEqualMessage},
    };
    for (const Case& c : cases) {
        VectorModel t(10, 12, 14, 90, 90, 90);
        const Matrix3 before = t.m.Orientation;
        EXPECT_FALSE(OrientByVectors(t.m, c.codes, FrameParallel)) << c.codes[0] << " " << c.codes[2];
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, c.message) << c.codes[0] << " " << c.codes[2];
        EXPECT_EQ(t.m.Orientation.data, before.data);
    }
}

TEST(OrientWindowText, SignArrowNegatesTheDegreeTextAndItReadsBack) {
    // Text that is no number counts as 0. EXPECT_EQ takes 0.0 and -0.0 as equal, so the last two
    // rows do not fix the sign of the zero.
    const std::pair<const char*, double> cases[] = {
        {"30", -30}, {"-30", 30}, {"  7.5", -7.5}, {"1e2", -100}, {"12.3456789", -12.3456789}, {"abc", -0.0}, {"", -0.0},
    };
    for (const auto& [text, value] : cases) {
        const std::string negated = NegatedNumberText(text);
        EXPECT_EQ(ReadNumber(negated), value) << text << " -> " << negated;
        EXPECT_EQ(negated.find(','), std::string::npos);
    }
    EXPECT_EQ(NegatedNumberText("30"), "-30");
    EXPECT_EQ(NegatedNumberText("-30"), "30");
}

TEST(OrientWindowText, TypedDegreesBecomeRadiansOrAreRefused) {
    VectorModel t(10, 10, 10, 90, 90, 90);
    EXPECT_EQ(ReadDegreesField(t.m, "90"), static_cast<float>(90.0 * 0.017453293));
    EXPECT_EQ(ReadDegreesField(t.m, " -7.5 "), static_cast<float>(-7.5 * 0.017453293));
    EXPECT_TRUE(t.messages.shown.empty());
    // -1.9e40 degrees is about -3.32e38 radians, just inside the range of a float, which ends near
    // 3.4e38.
    EXPECT_EQ(ReadDegreesField(t.m, "-1.9e40"), static_cast<float>(-1.9e40 * 0.017453293));
    EXPECT_TRUE(t.messages.shown.empty());
    // Read leniently, "ninety" turned by 0 and 1e300 filled the frame with NaN.
    const std::string tooLarge = "Degrees takes at most 1.9e40 either way: \"";
    const std::string hint = "Use a point as the decimal separator, not a comma.";
    // The hint appears only if the whole text would be a number with a point for the comma, so
    // "7,5 deg" goes without it. The too-large message quotes the text without its outer blanks.
    const struct {
        const char* text;
        std::string message, explanation;
    } cases[] = {
        {"ninety", DegreesFieldMessage, ""},
        {"", DegreesFieldMessage, ""},
        {"9O", DegreesFieldMessage, ""},
        {"7,5", DegreesFieldMessage, hint},
        {"-7,5e1", DegreesFieldMessage, hint},
        {"7,5 deg", DegreesFieldMessage, ""},
        {"1e300", tooLarge + "1e300\" is too large.", ""},
        {" -1e41 ", tooLarge + "-1e41\" is too large.", ""},
        {"1.91e40", tooLarge + "1.91e40\" is too large.", ""},
    };
    for (const auto& c : cases) {
        t.messages.shown.clear();
        EXPECT_FALSE(ReadDegreesField(t.m, c.text).has_value()) << c.text;
        ASSERT_EQ(t.messages.shown.size(), 1u) << c.text;
        EXPECT_EQ(t.messages.shown[0].message, c.message);
        EXPECT_EQ(t.messages.shown[0].explanation, c.explanation);
    }
}

// Codes are checked against the structure before any position is read: a
// code where no atom is would give a vector to an empty table row.
TEST(OrientByVectors, CodesThatNameNoAtomAndImpossibleCellsAreRefused) {
    // 999 is above the atom count of 3, 155502 asks for operation 2 where there is one, and 0
    // names no atom. The other codes in each row are good.
    const struct {
        std::array<std::int64_t, 4> codes;
        const char* message;
    } cases[] = {
        {{155501, 999, 155501, 156501}, "The code 999 names no atom: there are 3 atoms and 1 symmetry operations."},
        {{155501, 165501, 155502, 156501},
         "The code 155502 names no atom: there are 3 atoms and 1 symmetry operations."},
        {{0, 165501, 155501, 156501}, "The code 0 names no atom: there are 3 atoms and 1 symmetry operations."},
    };
    for (const auto& c : cases) {
        VectorModel t(10, 12, 14, 90, 90, 90);
        const Matrix3 before = t.m.Orientation;
        EXPECT_FALSE(OrientByVectors(t.m, c.codes, FrameParallel)) << c.message;
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, c.message);
        EXPECT_EQ(t.m.Orientation.data, before.data);
    }
    VectorModel t(10, 12, 14, 90, 90, 90);
    // Three angles of 120 add up to 360, so the axes lie flat in one plane and the volume is zero:
    // 1 - 3 x 0.25 - 2 x 0.125 = 0. The codes are valid, which leaves the cell as the cause of the
    // refusal.
    test::StoreCell(t.m, 10, 12, 14, 120, 120, 120);
    const Matrix3 before = t.m.Orientation;
    EXPECT_FALSE(OrientByVectors(t.m, {155501, 165501, 155501, 156501}, FrameParallel));
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
    EXPECT_EQ(t.m.Orientation.data, before.data);
}

// The code fields: a negative origin is the centre (0), and a code written
// with a decimal comma is refused with the hint to write a point.
TEST(OrientWindowText, CodeFieldsReadNegativeOriginsAndHintAtDecimalCommas) {
    VectorModel t(10, 10, 10, 90, 90, 90);
    EXPECT_EQ(ReadOriginAtomField(t.m, "-2"), std::optional<std::int64_t>(0));
    // -1e300 is far beyond a 64-bit integer, so the sign has to be settled before any conversion.
    EXPECT_EQ(ReadOriginAtomField(t.m, " -1e300 "), std::optional<std::int64_t>(0));
    EXPECT_EQ(ReadOriginAtomField(t.m, "2.5"), std::optional<std::int64_t>(2));
    EXPECT_TRUE(t.messages.shown.empty());
    const std::string hint = "Use a point as the decimal separator, not a comma.";
    const struct {
        const char* text;
        std::string explanation;
    } cases[] = {{"2,0", hint}, {"-2,5", hint}, {"2,0 x", ""}, {"abc", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t.messages.shown.clear();
        EXPECT_FALSE(ReadOriginAtomField(t.m, c.text).has_value());
        // The text goes in as the third of four fields, the origin of V, among good codes, so the
        // second message must name that field.
        EXPECT_FALSE(ReadVectorFields(t.m, {"1", "2", c.text, "3"}).has_value());
        ASSERT_EQ(t.messages.shown.size(), 2u);
        EXPECT_EQ(t.messages.shown[0].message, OriginAtomFieldMessage);
        EXPECT_EQ(t.messages.shown[1].message, "Vector V origin takes the code of an atom, such as 155501 or 3.");
        for (const auto& shown : t.messages.shown) EXPECT_EQ(shown.explanation, c.explanation);
    }
}
