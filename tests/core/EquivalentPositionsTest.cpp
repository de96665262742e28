#include <gtest/gtest.h>

#include "core/EquivalentPositions.h"

#include "core/NumberText.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ovalyx {
namespace {

// Rows of an operation: coefficients of x, y, z and the translation, per
// output coordinate.
struct Op {
    float r[3][4];
};

Op operationAt(const Model& m, std::int64_t s) {
    Op op{};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) op.r[i - 1][j - 1] = m.SymRot(j, i, s);
        op.r[i - 1][3] = m.SymTrans(i, s);
    }
    return op;
}

// To the bit: a third must be the float of 1/3, not 0.3333.
void expectOperation(const Model& m, std::int64_t s, const Op& want) {
    const Op got = operationAt(m, s);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(got.r[i][j], want.r[i][j]) << "row " << i + 1 << " column " << j + 1;
}

// The float of k/24, as a space group's translation must be held.
constexpr float Of24(int k) { return static_cast<float>(k / 24.0); }

constexpr Op Identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
constexpr Op TwoFoldScrew{{{-1, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, -1, 0}}};

TEST(EquivalentPositions, CardFormsGiveTheirOperations) {
    struct Case {
        const char* card;
        Op op;
    };
    const Case cases[] = {
        {"x,y,z", Identity},
        {"x, y, z", Identity},
        {"x y z", Identity},
        {"X, Y, Z", Identity},
        {"x\ty\tz", Identity},
        {"-x, y+1/2, -z", TwoFoldScrew},
        {"-x,.500+y,-z", TwoFoldScrew},
        {".0000 -1x  0y  0z ,.5000  0x  1y  0z ,.0000  0x  0y -1z ", TwoFoldScrew},
        {"x-1/4, y, z", {{{1, 0, 0, -0.25f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"1/2-x, y, z", {{{-1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-1/2+x, y, z", {{{1, 0, 0, -0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-x+y, -x, z", {{{-1, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}}}},
        {"x, x-y, z+3/4", {{{1, 0, 0, 0}, {1, -1, 0, 0}, {0, 0, 1, 0.75f}}}},
        {"y+1/3, x+2/3, -z", {{{0, 1, 0, Of24(8)}, {1, 0, 0, Of24(16)}, {0, 0, -1, 0}}}},
        {"x+x, y, z", Identity},                                   // only the first x counts
        // Blanks between a sign or a translation and its letter.
        {"- x, y, z", {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-x, -y, 1/2+ z", {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}}}},
        {"-x, 1/2 + y, -z", TwoFoldScrew},
        {"x - 1/4, - y + x, 1/2 - z", {{{1, 0, 0, -0.25f}, {1, -1, 0, 0}, {0, 0, -1, 0.5f}}}},
        // Blanks around a fraction's slash, as a paper's table may print it:
        // one number, not a whole cell and a stray "/ 3".
        {"x + 1 / 3, y - 1 /2, 5/ 6 - z", {{{1, 0, 0, Of24(8)}, {0, 1, 0, -0.5f}, {0, 0, -1, Of24(20)}}}},
        {"x y z + 1 / 4", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.25f}}}},  // blanks separate the fields
        // Translations as written, whole cells too.
        {"x+1.5, y-12, z+10", {{{1, 0, 0, 1.5f}, {0, 1, 0, -12}, {0, 0, 1, 10}}}},
        {"21-x, y, z", {{{-1, 0, 0, 21}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"x+1/6, y, z", {{{1, 0, 0, Of24(4)}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-y+2/3,-x+1/3,z+5/6", {{{0, -1, 0, Of24(16)}, {-1, 0, 0, Of24(8)}, {0, 0, 1, Of24(20)}}}},
        {"x+3/8, y-1/8, z+7/6", {{{1, 0, 0, 0.375f}, {0, 1, 0, -0.125f}, {0, 0, 1, Of24(28)}}}},
        // Thirds and sixths as CIFs and the structure file write them.
        {"x+0.3333, y+.6667, z-0.16667", {{{1, 0, 0, Of24(8)}, {0, 1, 0, Of24(16)}, {0, 0, 1, -Of24(4)}}}},
        {".3333  1x  0y  0z ,.6667  0x  1y  0z ,1.8333  0x  0y  1z ",
         {{{1, 0, 0, Of24(8)}, {0, 1, 0, Of24(16)}, {0, 0, 1, Of24(44)}}}},
        {"x,y", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}}},     // missing third field is empty
        {"x,y z", Identity},                                       // one comma, then the blank
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.card);
        Model m;
        m.SymCount = 4;
        EXPECT_TRUE(ParseEquivalentPosition(m, t.card));
        EXPECT_EQ(m.SymCount, 5);
        expectOperation(m, 5, t.op);
    }
}

TEST(EquivalentPositions, EveryCardTakesOneSlotAndAnUnreadableOneIsZeroed) {
    Model m;
    // Slot 2 holds an operation of an earlier structure.
    ParseEquivalentPosition(m, "x,y,z");
    ParseEquivalentPosition(m, "-x,1/2+y,-z");
    m.SymCount = 0;
    for (const char* card : {"x,y,z", "xyz", ""}) EXPECT_TRUE(ParseEquivalentPosition(m, card)) << card;
    EXPECT_EQ(m.SymCount, 3);
    expectOperation(m, 1, Identity);
    expectOperation(m, 2, Op{});
    expectOperation(m, 3, Op{});
}

TEST(EquivalentPositions, FullTableRefusesTheNextCard) {
    Model m;
    for (int s = 1; s <= MaxSymOps; ++s) ASSERT_TRUE(ParseEquivalentPosition(m, "x,y,z"));
    EXPECT_EQ(m.SymCount, MaxSymOps);
    EXPECT_FALSE(ParseEquivalentPosition(m, "-x,-y,-z"));
    EXPECT_EQ(m.SymCount, MaxSymOps);
    expectOperation(m, MaxSymOps, Identity);
    EXPECT_EQ(FormatEquivalentPosition(m, MaxSymOps), "+x,+y,+z");
    EXPECT_EQ(FormatEquivalentPosition(m, MaxSymOps + 1), "");
}

// The form's text of an operation reads back as the very same floats; the
// key, which tells operations apart, keeps three decimals.
TEST(EquivalentPositions, FormattedTextsReadBackAsTheSameOperation) {
    struct Case {
        const char* card;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"x,y,z", "+x,+y,+z", "+x,+y,+z"},
        {"-x, y+1/2, -z", "-x,.500+y,-z", "-x,.500+y,-z"},
        {"x-1/4, y, z", "-.250+x,+y,+z", "-.250+x,+y,+z"},
        {"y+1/3, x-y+2/3, z+1.5", ".333+y,.667+x-y,1.500+z", ".333+y,.667+x-y,1.500+z"},
        {"x+5/6, y-1/6, z+1/24", ".833+x,-.167+y,.042+z", ".833+x,-.167+y,.042+z"},
        {"x-12, y+10.25, z-123456.7", "-12.000+x,10.250+y,-123456.703+z", "-12.000+x,10.250+y,-123456.703+z"},
        {"x+0.33333334, y-0.6666667, z+0.123456", ".333+x,-.667+y,.123456+z", ".333+x,-.667+y,.123+z"},
        // Near a third but none: the digits that keep it from reading as one.
        {"x+0.3333, y+0.3334, z+0.042", ".333+x,.3334+y,.042+z", ".333+x,.333+y,.042+z"},
        {"x+0.33330, y+0.0420, z", ".33330+x,.0420+y,+z", ".333+x,.042+y,+z"},
        {"-x+1, -y+1, -z-1", "1-x,1-y,-1-z", "1.000-x,1.000-y,-1.000-z"},
        {"x, , z", "+x,,+z", "+x,,+z"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.card);
        Model m;
        ParseEquivalentPosition(m, t.card);
        const std::string text = FormatEquivalentPosition(m, 1);
        EXPECT_EQ(text, t.text);
        EXPECT_EQ(EquivalentPositionKey(m, 1), t.key);
        ParseEquivalentPosition(m, text);
        const Op first = operationAt(m, 1), back = operationAt(m, 2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(back.r[i][j], first.r[i][j]) << "row " << i + 1 << " column " << j + 1;
    }
    Model m;
    ParseEquivalentPosition(m, "x,y,z");
    m.SymTrans(3, 1) = 1.0f / 3.0f;
    EXPECT_EQ(FormatEquivalentPosition(m, 1), "+x,+y,.333+z");

    // Any translation, however many cells, comes back bit for bit.
    for (const float t : {1.5f, -12.0f, 10.25f, -5.0f / 3.0f, 123456.7f, 16777217.0f, 1e-7f, -1e-45f, 3.4e38f,
                          -std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(t);
        Model a;
        ParseEquivalentPosition(a, "-x,y,z");
        a.SymTrans(1, 1) = t;
        Model b;
        ParseEquivalentPosition(b, FormatEquivalentPosition(a, 1));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.SymTrans(1, 1)), std::bit_cast<std::uint32_t>(t));
        EXPECT_EQ(b.SymRot(1, 1, 1), -1.0f);
    }
}

// The translations of space groups, multiples of 1/24, are the floats of
// those multiples whether written as fractions or as decimals rounded to
// three or more places; any other number is kept as written.
TEST(EquivalentPositions, TranslationsOfSpaceGroupsAreHeldExactly) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"1/3", Of24(8)},       {"2/3", Of24(16)},      {"-1/3", -Of24(8)},     {"1/6", Of24(4)},
        {"5/6", Of24(20)},      {"1/12", Of24(2)},      {"7/24", Of24(7)},      {"4/3", Of24(32)},
        {"1/7", static_cast<float>(1.0 / 7)},          {"0.3333", Of24(8)},    {".333", Of24(8)},
        {"0.33333", Of24(8)},   {"0.6667", Of24(16)},   {"0.1667", Of24(4)},    {"1.3333", Of24(32)},
        {"-.3333", -Of24(8)},   {"+.8333", Of24(20)},   {"0.0417", Of24(1)},    {"0.958333", Of24(23)},
        {"12.3333", Of24(296)}, {"0.125", 0.125f},      {".5000", 0.5f},        {" .6667 ", Of24(16)},
        // Kept as written: too few places, not a rounded multiple, an exponent.
        {"0.33", 0.33f},        {"0.67", 0.67f},        {"1.5", 1.5f},          {"0.1234", 0.1234f},
        {"0.3334", 0.3334f},    {".33330", 0.3333f},    {"0.0420", 0.042f},     {"0.3333e0", 0.3333f},
        {"3333e-4", 0.3333f},   {"12", 12.0f},          {"", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(std::bit_cast<std::uint32_t>(TranslationValue(c.text)), std::bit_cast<std::uint32_t>(c.value));
    }

    // Every such multiple within two cells: its text in the form and in the
    // structure file's layout, which reads back to the bit, and its count
    // of twenty-fourths.
    for (int k = -48; k <= 48; ++k) {
        SCOPED_TRACE(k);
        const float t = Of24(k);
        EXPECT_EQ(TranslationText(t, ".0000"), FormatPattern(t, ".0000"));  // ".3333", as the file has always held
        EXPECT_EQ(TranslationText(t, ".000"), FormatPattern(t, ".000"));
        EXPECT_EQ(TwentyFourths(t), std::optional<std::int64_t>(k));
        Model m;
        ParseEquivalentPosition(m, "x,y,z");
        m.SymTrans(2, 1) = t;
        Model back;
        ParseEquivalentPosition(back, FormatEquivalentPosition(m, 1));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.SymTrans(2, 1)), std::bit_cast<std::uint32_t>(t));
    }
    for (const float t : {0.3333f, 0.33333f, 0.042f, 0.1234f, 1.0f / 7.0f})
        EXPECT_EQ(TwentyFourths(t), std::nullopt) << t;
}

// A card reads the same whatever blanks stand around its signs and between
// its terms and around a fraction's slash, as long as none splits the digits
// of a number: each card below, with a blank
// put in every such place in turn and in all of them at once, gives the
// operation of the card without blanks and is taken as it is.
TEST(EquivalentPositions, BlanksBetweenTermsChangeNothing) {
    const char* cards[] = {"-x,-y,1/2+z",      "-x,1/2+y,-z",        "-x,y,z",          "x-1/4,-y+x,1/2-z",
                           "-1/2+x,-y+1/2,-z", "-y+2/3,-x+1/3,z+5/6", "x+1.5,y-12,-z+.25", "X-Y,-X,-Z+3/4"};
    auto inNumber = [](const std::string& c, std::size_t at) {
        auto part = [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; };
        return at > 0 && at < c.size() && part(c[at - 1]) && part(c[at]);
    };
    for (const char* card : cards) {
        const std::string compact = card;
        Model want;
        ParseEquivalentPosition(want, compact);
        ASSERT_TRUE(EquivalentPositionReadable(compact)) << compact;
        std::vector<std::string> spaced;
        std::string everywhere;
        for (std::size_t at = 0; at <= compact.size(); ++at) {
            if (inNumber(compact, at)) {
                everywhere += compact[at];
                continue;
            }
            spaced.push_back(compact.substr(0, at) + " " + compact.substr(at));
            everywhere += " ";
            if (at < compact.size()) everywhere += compact[at];
        }
        spaced.push_back(everywhere);
        spaced.push_back(std::string(everywhere.size() + 1, ' ').replace(0, everywhere.size(), everywhere));
        for (const std::string& text : spaced) {
            SCOPED_TRACE("\"" + text + "\"");
            Model m;
            ParseEquivalentPosition(m, text);
            const Op got = operationAt(m, 1), expected = operationAt(want, 1);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_EQ(got.r[i][j], expected.r[i][j]) << "row " << i + 1 << " column " << j + 1;
            EXPECT_TRUE(EquivalentPositionReadable(text));
        }
    }
}

// A card that gives no operation as written is not taken: a coordinate
// without a letter, an unknown letter, a term not joined by a sign, a blank
// inside a number other than around a fraction's slash.
TEST(EquivalentPositions, OnlyCardsThatGiveAnOperationAreTaken) {
    for (const char* card : {"-x, 1/2 + y, -z", "- x, y, z", "x y z", "x,y z", "x, y, z + 1/2", "+x,.500+y,-z",
                             "x-y, x, z+5/6", "X,Y,Z", "x\ty\tz", "x+12, y-1.5, z", "x + 1 / 3, y, z",
                             "x, y, 1 /2+z", "x, y, z - 2 / 3"})
        EXPECT_TRUE(EquivalentPositionReadable(card)) << card;
    for (const char* card : {"-x, -y, 1/2", "- , y, z", "x, y, w", "x, y, - w", "x, y, 1/2 z", "x, y, z 1/2",
                             "x, y, 0. 5+z", "x, - - y, z", "x, y, 1 / 0+z", "x, y, 1 / z",
                             "x, y, 1 / 2 / 3+z", "x, y, 1.5 / 3+z", "x, y", "x, y, z, 0", "2x, y, z",
                             "x+x, y, z", "x+0.5+0.25, y, z", "x, y+1/0, z", "x, y, z+", "x, y, 1/2 +", "xyz",
                             "x, y+1234567/2, z", "x, y+1/3/2, z", ""})
        EXPECT_FALSE(EquivalentPositionReadable(card)) << card;
}

// A number joined to its letter is the structure file's coefficient, not a
// typed card's: read leniently, "0x" would put every image on x = 0. The
// file's own lines still read as saved.
TEST(EquivalentPositions, JoinedCoefficientsOnlyInTheSavedForm) {
    for (const char* card : {"0x, y, z", "1x, y, z", "-1x, y, z", "x, 0y, z", "x, y, 1z"}) {
        EXPECT_FALSE(EquivalentPositionReadable(card)) << card;
        EXPECT_TRUE(EquivalentPositionReadsAsSaved(card)) << card;
    }
    EXPECT_FALSE(EquivalentPositionReadable("x, .5000 1y, z"));
    for (const char* line : {".0000 -1x  0y  0z ,.5000  0x  1y  0z ,.0000  0x  0y -1z ",
                             ".0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z "})
        EXPECT_TRUE(EquivalentPositionReadsAsSaved(line)) << line;
}

}  // namespace
}  // namespace ovalyx
