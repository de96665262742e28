#include <gtest/gtest.h>

#include "core/EquivalentPositions.h"

#include <bit>
#include <cstdint>
#include <limits>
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

void expectOperation(const Model& m, std::int64_t s, const Op& want) {
    const Op got = operationAt(m, s);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(got.r[i][j], want.r[i][j]) << "row " << i + 1 << " column " << j + 1;
}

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
        {"y+1/3, x+2/3, -z", {{{0, 1, 0, 0.3333f}, {1, 0, 0, 0.6667f}, {0, 0, -1, 0}}}},
        {"x+x, y, z", Identity},                                   // only the first x counts
        // Blanks between a sign or a translation and its letter.
        {"- x, y, z", {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-x, -y, 1/2+ z", {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}}}},
        {"-x, 1/2 + y, -z", TwoFoldScrew},
        {"x - 1/4, - y + x, 1/2 - z", {{{1, 0, 0, -0.25f}, {1, -1, 0, 0}, {0, 0, -1, 0.5f}}}},
        // Translations as written, whole cells too.
        {"x+1.5, y-12, z+10", {{{1, 0, 0, 1.5f}, {0, 1, 0, -12}, {0, 0, 1, 10}}}},
        {"21-x, y, z", {{{-1, 0, 0, 21}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"x+1/6, y, z", {{{1, 0, 0, 0.1667f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}},
        {"-y+2/3,-x+1/3,z+5/6", {{{0, -1, 0, 0.6667f}, {-1, 0, 0, 0.3333f}, {0, 0, 1, 0.8333f}}}},
        {"x+3/8, y-1/8, z+7/6", {{{1, 0, 0, 0.375f}, {0, 1, 0, -0.125f}, {0, 0, 1, 1.1667f}}}},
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
        {"y+1/3, x-y+2/3, z+1.5", ".3333+y,.6667+x-y,1.500+z", ".333+y,.667+x-y,1.500+z"},
        {"x-12, y+10.25, z-123456.7", "-12.000+x,10.250+y,-123456.703+z", "-12.000+x,10.250+y,-123456.703+z"},
        {"x+0.33333334, y-0.6666667, z+0.123456", ".33333334+x,-.6666667+y,.123456+z", ".333+x,-.667+y,.123+z"},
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
    EXPECT_EQ(FormatEquivalentPosition(m, 1), "+x,+y,.33333334+z");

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

// A card reads the same whatever blanks stand around its signs and between
// its terms, as long as none splits a number: each card below, with a blank
// put in every such place in turn and in all of them at once, gives the
// operation of the card without blanks and is taken as it is.
TEST(EquivalentPositions, BlanksBetweenTermsChangeNothing) {
    const char* cards[] = {"-x,-y,1/2+z",      "-x,1/2+y,-z",        "-x,y,z",          "x-1/4,-y+x,1/2-z",
                           "-1/2+x,-y+1/2,-z", "-y+2/3,-x+1/3,z+5/6", "x+1.5,y-12,-z+.25", "X-Y,-X,-Z+3/4"};
    auto inNumber = [](const std::string& c, std::size_t at) {
        auto part = [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == '/'; };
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
// inside a number.
TEST(EquivalentPositions, OnlyCardsThatGiveAnOperationAreTaken) {
    for (const char* card : {"-x, 1/2 + y, -z", "- x, y, z", "x y z", "x,y z", "x, y, z + 1/2", "+x,.500+y,-z",
                             "x-y, x, z+5/6", "X,Y,Z", "x\ty\tz", "x+12, y-1.5, z"})
        EXPECT_TRUE(EquivalentPositionReadable(card)) << card;
    for (const char* card : {"-x, -y, 1/2", "- , y, z", "x, y, w", "x, y, - w", "x, y, 1/2 z", "x, y, z 1/2",
                             "x, y, 0. 5+z", "x, y, 1 /2+z", "x, - - y, z", "x, y", "x, y, z, 0", "2x, y, z",
                             "x+x, y, z", "x+0.5+0.25, y, z", "x, y+1/0, z", "x, y, z+", "xyz", ""})
        EXPECT_FALSE(EquivalentPositionReadable(card)) << card;
    EXPECT_TRUE(EquivalentPositionFieldReadable("1/2 + y"));
    EXPECT_FALSE(EquivalentPositionFieldReadable("1/2 +"));
}

// A number joined to its letter is the structure file's coefficient, not a
// typed card's: read leniently, "0x" would put every image on x = 0. The
// file's own lines still read as saved.
TEST(EquivalentPositions, JoinedCoefficientsOnlyInTheSavedForm) {
    for (const char* card : {"0x, y, z", "1x, y, z", "-1x, y, z", "x, 0y, z", "x, y, 1z"}) {
        EXPECT_FALSE(EquivalentPositionReadable(card)) << card;
        EXPECT_TRUE(EquivalentPositionReadsAsSaved(card)) << card;
    }
    for (const char* field : {"0x", "1x", "-1x", ".5000 1y"}) EXPECT_FALSE(EquivalentPositionFieldReadable(field)) << field;
    for (const char* line : {".0000 -1x  0y  0z ,.5000  0x  1y  0z ,.0000  0x  0y -1z ",
                             ".0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z "})
        EXPECT_TRUE(EquivalentPositionReadsAsSaved(line)) << line;
}

}  // namespace
}  // namespace ovalyx
