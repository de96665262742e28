/*
 * Checks integer codes that pack an atom number, a cell translation and a symmetry operation as
 * atom x 100000 + A x 10000 + B x 1000 + C x 100 + operation, where the digit 5 means no shift.
 * The decoder cases take codes apart, the fixture turns them into fractional coordinates through a
 * small model, and the run cases expand a first and a last code into the codes between them. Some
 * positions are compared exactly because the order of rounding is part of what is tested, so a
 * rewrite that is equal only on paper can fail here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ADC.h"

namespace ovalyx {
namespace {

struct DecodeCase {
    std::int64_t code;
    std::int64_t n, a, b, c, s;
};

TEST(ADC, DecodersTakeFullCodesApartAndReadOthersAsBareAtomNumbers) {
    // 1256504 splits as 12, 5, 6, 5, 04. A value up to 100000, negative ones included, is the atom
    // number itself and gets 5, 5, 5 and operation 1.
    const DecodeCase cases[] = {
        {100000, 100000, 5, 5, 5, 1},  // below the first full code: bare
        {100001, 1, 0, 0, 0, 1},       // atom 1, five cells back, operation 1
        {1256504, 12, 5, 6, 5, 4},
        {155501, 1, 5, 5, 5, 1},
        {40099999, 400, 9, 9, 9, 99},
        {-7, -7, 5, 5, 5, 1},
        {0, 0, 5, 5, 5, 1},
        {3, 3, 5, 5, 5, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.code);
        EXPECT_EQ(ADCAtomNumber(t.code), t.n);
        EXPECT_EQ(ADCTranslationA(t.code), t.a);
        EXPECT_EQ(ADCTranslationB(t.code), t.b);
        EXPECT_EQ(ADCTranslationC(t.code), t.c);
        EXPECT_EQ(ADCSymmetryNumber(t.code), t.s);
    }
}

class ADCPositions : public ::testing::Test {
protected:
    Model m;
    void SetUp() override {
        m.resetToStartup();
        // Operation 1: x, y, z. Operation 4: -x, 1/2+y, -z.
        m.SymCount = 4;
        // SymRot is indexed by the coordinate read, then the coordinate produced, then the
        // operation. Diagonal matrices look the same either way round; the hexagonal case below
        // depends on the order.
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
        m.SymRot(1, 1, 4) = -1.0f;
        m.SymRot(2, 2, 4) = 1.0f;
        m.SymRot(3, 3, 4) = -1.0f;
        m.SymTrans(2, 4) = 0.5f;
        m.AtomCount = 12;
        m.AtomXYZ(1, 3) = 0.25f;
        m.AtomXYZ(2, 3) = 0.5f;
        m.AtomXYZ(3, 3) = 0.75f;
        m.AtomXYZ(1, 12) = 0.125f;
        m.AtomXYZ(2, 12) = 0.25f;
        m.AtomXYZ(3, 12) = 0.375f;
    }
    Vec3 at(std::int64_t code) {
        Vec3 xyz{};
        ADCToFractional(m, code, xyz);
        return xyz;
    }
};

TEST_F(ADCPositions, ApplyOperationThenTranslation) {
    struct Case {
        std::int64_t code;
        float x, y, z;
    };
    // 1245501 is atom 12 with A = 4, so x = 0.125 + (4 - 5) = -0.875. The zeros in 300001 move
    // each coordinate back five cells.
    const Case cases[] = {
        {1256504, -0.125f, 1.75f, -0.375f},  // -x, 1/2+y+1, -z
        {355501, 0.25f, 0.5f, 0.75f},
        {3, 0.25f, 0.5f, 0.75f},              // bare number: operation 1, home cell
        {1265400, 1.0f, 0.0f, -1.0f},         // operation 00: only the translation
        {365400, 1.0f, 0.0f, -1.0f},          // ... whatever the atom
        {1245501, -0.875f, 0.25f, 0.375f},
        {300001, -4.75f, -4.5f, -4.25f},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.code);
        const Vec3 p = at(t.code);
        EXPECT_FLOAT_EQ(p[1], t.x);
        EXPECT_FLOAT_EQ(p[2], t.y);
        EXPECT_FLOAT_EQ(p[3], t.z);
    }
}

TEST_F(ADCPositions, TranslationIsAddedInDoubleAndRoundedOnce) {
    m.AtomXYZ(1, 1) = 0.1f;
    // In float the sum would round twice: 0.1f + 6 gives 6.0999999, and taking off 5 leaves
    // 1.0999999, one unit of the last place below the 1.1f expected here.
    const Vec3 p = at(165501);
    EXPECT_EQ(p[1], static_cast<float>(static_cast<double>(0.1f) + 6.0 + (-5.0)));
}

TEST_F(ADCPositions, OperationIsAppliedInFloatTermByTerm) {
    // Hexagonal x-y+1/3: the translation first, then +x, then -y, each step
    // rounded to float. Forming x-y first, or the sum in double, ends one
    // unit of the last place higher (0x1.777778p-1).
    m.SymRot(1, 1, 5) = 1.0f;
    m.SymRot(2, 1, 5) = -1.0f;
    m.SymTrans(1, 5) = 1.0f / 3.0f;
    m.AtomXYZ(1, 2) = 0.7f;
    m.AtomXYZ(2, 2) = 0.3f;
    // Operation 5 is applied although SymCount is still 4, so the count does not limit which
    // operation a code may name.
    EXPECT_EQ(at(255505)[1], 0x1.777776p-1f);
}

TEST_F(ADCPositions, AtomNumbersOutsideTheTablesReadTheEmptySlot) {
    m.SymTrans(1, 1) = 0.5f;  // operation 1 now x+1/2
    // The last two codes name atoms 401 and 999. All four still go through operation 1, so its
    // shift of 1/2 is the only thing left in the result.
    for (std::int64_t code : {-7LL, 0LL, 40155501LL, 99955501LL}) {
        SCOPED_TRACE(code);
        const Vec3 p = at(code);
        EXPECT_FLOAT_EQ(p[1], 0.5f);
        EXPECT_FLOAT_EQ(p[2], 0.0f);
        EXPECT_FLOAT_EQ(p[3], 0.0f);
    }
}

std::vector<std::int64_t> expand(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> codes;
    // This visitor returns nothing, which lets the run go on to its end; the returned count must
    // match the calls made.
    const std::int64_t visited = ExpandADCRun(first, last, [&](std::int64_t c) { codes.push_back(c); });
    EXPECT_EQ(visited, static_cast<std::int64_t>(codes.size()));
    return codes;
}

TEST(ADCRun, ExpandsFieldByFieldWithTheAtomInnermost) {
    // Five fields with two values each give 2 x 2 x 2 x 2 x 2 = 32 codes. The atom changes
    // fastest, then the operation, A, B and finally C.
    const auto big = expand(155501, 266602);
    ASSERT_EQ(big.size(), 32u);
    const std::vector<std::int64_t> head = {155501, 255501, 155502, 255502, 165501,
                                            265501, 165502, 265502, 156501, 256501};
    EXPECT_EQ(std::vector<std::int64_t>(big.begin(), big.begin() + 10), head);
    EXPECT_EQ(big.back(), 266602);

    const std::vector<std::int64_t> mid = {155501, 255501, 155502, 255502, 155503, 255503,
                                           156501, 256501, 156502, 256502, 156503, 256503};
    EXPECT_EQ(expand(155501, 256503), mid);

    // Bare numbers serve as run ends too, but the visitor receives full codes.
    EXPECT_EQ(expand(1, 3), (std::vector<std::int64_t>{155501, 255501, 355501}));
    EXPECT_EQ(expand(155501, 155503), (std::vector<std::int64_t>{155501, 155502, 155503}));
}

TEST(ADCRun, IsEmptyWhenAnyFieldOfTheLastCodeIsSmaller) {
    // Fields are compared one by one, not the codes as numbers: 155502 is less than 255501, yet
    // operation 2 is greater than 1 and the run is empty.
    for (auto [first, last] : {std::pair<std::int64_t, std::int64_t>{256503, 155501},
                               {155502, 255501},   // operation
                               {165501, 255501},   // A
                               {156501, 255501},   // B
                               {155601, 255501},   // C
                               {3, 1}}) {
        SCOPED_TRACE(first);
        EXPECT_TRUE(expand(first, last).empty());
    }
}

TEST(ADCRun, AtomBoundsNarrowTheInnermostField) {
    std::vector<std::int64_t> codes;
    // The last code names atom 9000000000. The bounds 1 and 2 cut the atom loop itself, leaving
    // two atoms times two operations.
    ExpandADCRun(-5, 900000000055502, [&](std::int64_t c) { codes.push_back(c); }, 1, 2);
    EXPECT_EQ(codes, (std::vector<std::int64_t>{155501, 255501, 155502, 255502}));
    codes.clear();
    ExpandADCRun(155501, 355501, [&](std::int64_t c) { codes.push_back(c); }, 5, 9);
    EXPECT_TRUE(codes.empty());
}

TEST(ADCRun, VisitorReturningFalseStopsTheExpansion) {
    std::vector<std::int64_t> codes;
    const std::int64_t visited = ExpandADCRun(1, 9, [&](std::int64_t c) {
        codes.push_back(c);
        return codes.size() < 4;
    });
    // The code on which the visitor returns false is counted as visited.
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(codes.back(), 455501);
}

}  // namespace
}  // namespace ovalyx
