#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"

using namespace ovalyx;

namespace {

const std::string Separators = std::string(",") + "\t" + " ";

struct FindCase {
    std::string text;
    std::string set;
    std::int64_t start;
    std::int64_t expected;
};

}  // namespace

TEST(Text, FindCharFromSetFollowsTheOrderOfTheSet) {
    const std::vector<FindCase> cases = {
        {"a b,c", Separators, 0, 3},        // the comma wins over the earlier blank
        {"a b,c", Separators, 4, -1},
        {"a\tb c", Separators, 0, 1},       // a tab before a blank
        {"a b\tc", Separators, 0, 3},
        {"a b c", Separators, 2, 3},
        {"y+0.5", ".0123456789", 0, 3},     // the point before the '0' at 2
        {"x+10", ".0123456789", 0, 3},      // the '0', not the '1'
        {"-X", "+-xyz", 0, 0},
        {"X", "+-xyz", 0, 0},               // letter case is ignored
        {"x-y+z", "+-xyz", 0, 3},
        {"C12(3)", "(1234567890", 0, 3},
        {"C12", "(1234567890", 0, 1},
        {"note", "ac", 0, -1},
        {"COMMENT A", "ac", 0, 8},
        {"abc", "", 0, -1},                 // empty set
        {"", ",", 0, -1},                   // empty text
        {"abc", "c", 3, -1},                // start at the end
        {"abc", "c", 99, -1},               // start beyond the end
        {"abc", "a", -1, 0},                // a negative start reads from the beginning
        // Positions count characters: Å and ° are one character each.
        {"\u00C5\u00B0x,y", ",", 0, 3},
        {"\u00E5b", "\u00C5", 0, 0},        // Latin-1 letters ignore case too
        {"\u00B0a", "\u00B0", 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindCharFromSet(c.text, c.set, c.start), c.expected)
            << "text '" << c.text << "' set '" << c.set << "' start " << c.start;
    }
}

TEST(Text, ChainedFindRestartsAfterNotFound) {
    // Callers pass the previous result plus 1: after -1 the search starts over at 0.
    const std::string text = "a,b";
    const std::int64_t first = FindCharFromSet(text, ";", 0);
    ASSERT_EQ(first, -1);
    EXPECT_EQ(FindCharFromSet(text, ",", first + 1), 1);
}

TEST(Text, CollapseSpaces) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a   b  ", "a b"},
        {"   ", ""},
        {"", ""},
        {"a \t  b", "a \t b"},              // tabs inside stay, also next to blanks
        {"\t\r\n x  y \r\n", "x y"},        // the trim takes tabs and line ends
        {"\u00C5   \u00B0", "\u00C5 \u00B0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CollapseSpaces(in), out) << "'" << in << "'";
}

TEST(Text, RightJustify) {
    struct Case {
        std::string text;
        float width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"C1", 6, "    C1"},
        {"", 6, "      "},
        {"Carbon12", 6, "rbon12"},
        {"5", 8, "      5"},                // never more than six blanks
        {"C1", 6.9f, "    C1"},             // the width is cut toward zero
        {"12", 2, "12"},
        {"123", 2, "23"},
        {"\r\n", 2, "\r\n"},                // the line-terminator test of the editors
        {"ab", 0, ""},
        {"ab", -3, ""},
        {"\u00C5C1", 6, "   \u00C5C1"},      // Å is one column
        {"O\u00B0\u00B0\u00B0\u00B0\u00B0\u00B0", 6, "\u00B0\u00B0\u00B0\u00B0\u00B0\u00B0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RightJustify(c.text, c.width), c.expected) << "'" << c.text << "' " << c.width;
    }
}

// A name keeps its six columns where it fits and is shown whole where it
// is longer: a report must not show "Fe10_10" as another atom, "e10_10".
TEST(Text, NameColumnsKeepLongNamesWhole) {
    const struct {
        const char* name;
        float width;
        const char* expected;
    } cases[] = {
        {"C1", 6, "    C1"},           {"", 6, "      "},
        {"Carbon", 6, "Carbon"},       {"Fe10_10", 6, "Fe10_10"},
        {"H1c1-2_1", 6, "H1c1-2_1"},   {"\u00C5C1", 6, "   \u00C5C1"},
        {"O\u00B0\u00B0\u00B0\u00B0\u00B0\u00B0", 6, "O\u00B0\u00B0\u00B0\u00B0\u00B0\u00B0"},
        {"C1", 6.9f, "    C1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameColumns(c.name, c.width), c.expected) << c.name;
}

TEST(Text, SubstringsCountCharactersAndStayInside) {
    const std::string t = "\u00C5b\u00B0d";  // 4 characters, 6 bytes
    EXPECT_EQ(CharLength(t), 4);
    EXPECT_EQ(CharLength(""), 0);
    EXPECT_EQ(Mid(t, 1, 2), "b\u00B0");
    EXPECT_EQ(Mid(t, 2), "\u00B0d");
    EXPECT_EQ(Mid(t, 3, 10), "d");
    EXPECT_EQ(Mid(t, 4, 1), "");
    EXPECT_EQ(Mid(t, 100, 1), "");
    EXPECT_EQ(Mid(t, -2, 1), "\u00C5");
    EXPECT_EQ(Mid(t, 0, 0), "");
    EXPECT_EQ(Left(t, 1), "\u00C5");
    EXPECT_EQ(Left(t, 9), t);
    EXPECT_EQ(Left(t, -1), "");
    EXPECT_EQ(Right(t, 2), "\u00B0d");
    EXPECT_EQ(Right(t, 9), t);
    EXPECT_EQ(Right(t, 0), "");

    // Malformed UTF-8 counts one character per bad byte and is never read past.
    const std::string bad = std::string("a\xC3") + "\xFF" + "\xE2\x82";
    EXPECT_EQ(CharLength(bad), 5);
    EXPECT_EQ(Mid(bad, 1, 1), "\xC3");
    EXPECT_EQ(Right(bad, 1), "\x82");
}

TEST(Text, TrimAndCaseInsensitiveComparison) {
    EXPECT_EQ(Trim(" \t\r\nab c\r\n"), "ab c");
    EXPECT_EQ(Trim(" \t "), "");

    EXPECT_TRUE(EqualsNoCase("Graph", "graph"));
    EXPECT_TRUE(EqualsNoCase("Cell Parameters", "cell parameters"));
    EXPECT_TRUE(EqualsNoCase("\u00C5ngstr\u00F6m", "\u00E5NGSTR\u00D6M"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("Graph", "Graph "));
    EXPECT_FALSE(EqualsNoCase("Grap", "Graph"));
    EXPECT_FALSE(EqualsNoCase("\u00D7", "\u00F7"));  // × and ÷ are not letters
    EXPECT_FALSE(EqualsNoCase("[", "{"));
}

// Texts key a map by CaseFolded exactly where EqualsNoCase holds them equal.
TEST(Text, CaseFoldedAgreesWithEqualsNoCase) {
    EXPECT_EQ(CaseFolded("Graph"), "graph");
    EXPECT_EQ(CaseFolded("\u00C5NGSTR\u00D6M"), "\u00E5ngstr\u00F6m");
    EXPECT_EQ(CaseFolded("\u0178"), "\u00FF");
    EXPECT_EQ(CaseFolded("\u00D7 \u0100"), "\u00D7 \u0100");  // × is no letter; \u0100 not folded
    EXPECT_EQ(CaseFolded("A\xC3Z\xA9"), "a\xC3z\xA9");     // bytes that are no UTF-8 stay
    const std::vector<std::string> texts = {"", "C1", "c1", "C1 ", "\u00C91", "\u00E91", "\u00D7", "\u00F7",
                                            "\u0178", "\u00FF", "\xC3", "\xC3\x89", "\xE3", "[", "{", "\xC3Z",
                                            "\xC3z", "\xC3\xA9"};
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            EXPECT_EQ(CaseFolded(a) == CaseFolded(b), EqualsNoCase(a, b)) << a << " / " << b;
}

TEST(Text, FindNoCase) {
    struct Case {
        std::string text, needle;
        std::int64_t start, expected;
    };
    const std::vector<Case> cases = {
        {"Atom THERMAL", "thermal", 0, 5},
        {"xXx", "x", 1, 1},
        {"xXx", "x", 3, -1},
        {"abc", "cd", 0, -1},
        {"abc", "", 1, 1},
        {"abc", "", 3, 3},
        {"abc", "", 4, -1},
        {"\u00C5\u00C5 (100 pm)", "(100", 0, 3},
        {"\u00E5\u00C5", "\u00E5", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindNoCase(c.text, c.needle, c.start), c.expected)
            << "'" << c.text << "' '" << c.needle << "' " << c.start;
    }
}

TEST(Text, ReplaceAllIgnoresCase) {
    struct Case {
        std::string text, from, to, expected;
    };
    const std::vector<Case> cases = {
        {"1,5, 2,25", ",", ".", "1.5. 2.25"},
        {"Xx-x", "x", "y", "yy-y"},
        {"aaa", "aa", "b", "ba"},           // left to right, no overlaps
        {"abc", "", "z", "abc"},
        {"abc", "b", "", "ac"},
        {"\u00C5 and \u00E5", "\u00E5", "A", "A and A"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(Text, SplitLinesOnEveryLineEnd) {
    using Lines = std::vector<std::string>;
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},         // LF then CR is two line ends
        {"\r\n", {""}},
        {"", {}},
        {" ", {" "}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitLines(text), lines);
}

TEST(Text, Utf8IsTakenAsItIsAndAnythingElseAsLatin1) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"ASCII with a NUL and DEL", "C1\0\x7F"s, true},
        {"two-byte", "Struktur\xC3\xA9", true},
        {"three-byte", "\xE2\x82\xAC", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1 letters", "Struktur\xE9 \xC7" "1 \xC5" "1", false},
        {"stray continuation byte", "a\x80", false},
        {"lead byte at the end", "a\xC3", false},
        {"three-byte cut short", "\xE2\x82", false},
        {"four-byte cut short", "\xF0\x9F\x98 ", false},
        {"overlong two-byte", "\xC0\xAF", false},
        {"overlong two-byte, C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"surrogate D800", "\xED\xA0\x80", false},
        {"surrogate DFFF", "\xED\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"FF byte", "\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.what;
        EXPECT_EQ(FirstNonUtf8Byte(c.bytes) == std::string::npos, c.utf8) << c.what;
        // Whatever the bytes, the reading is valid UTF-8; valid text stays
        // as it is.
        const std::string read = Latin1WhereNotUtf8(c.bytes);
        EXPECT_TRUE(IsValidUtf8(read)) << c.what;
        if (c.utf8) {
            EXPECT_EQ(read, c.bytes) << c.what;
        }
    }
    // Latin-1 throughout: every byte one character, as before.
    EXPECT_EQ(Latin1WhereNotUtf8("Struktur\xE9 \xC7" "1 \xC5" "1"), "Struktur\u00E9 \u00C7" "1 \u00C5" "1");
    EXPECT_EQ(Latin1WhereNotUtf8("\x80\xA0\xFF"), "\u0080\u00A0\u00FF");
    EXPECT_EQ(Latin1WhereNotUtf8("C1\0\x7F"s), "C1\0\x7F"s);
    EXPECT_FALSE(HoldsMultiByteUtf8("Struktur\xE9 \xC7" "1 \xC5" "1"));
    EXPECT_FALSE(HoldsMultiByteUtf8("C1\0\x7F"s));

    // UTF-8 with stray bytes: the UTF-8 characters stay, each stray byte,
    // and each byte of a sequence that is no character, is one Latin-1
    // character.
    const struct {
        const char* what;
        std::string bytes, read;
        std::size_t firstStray;
    } mixed[] = {
        {"names and a stray byte", "\xC3\x87" "1 \xC3\x85" "1 \xE9", "\u00C7" "1 \u00C5" "1 \u00E9", 8},
        {"stray byte first", "\xB0 \xE2\x82\xAC", "\u00B0 \u20AC", 0},
        {"lead byte at the end", "\xC3\x85" "a\xC3", "\u00C5" "a\u00C3", 3},
        {"sequence cut short", "\xE2\x82" "1 \xC3\x85", "\u00E2\u0082" "1 \u00C5", 0},
        {"overlong form", "\xC0\xAF \xC3\x85", "\u00C0\u00AF \u00C5", 0},
        {"surrogate", "\xC3\x85\xED\xA0\x80", "\u00C5\u00ED\u00A0\u0080", 2},
        {"four-byte and a stray", "\xF0\x9F\x98\x80\xFF", "\U0001F600\u00FF", 4},
    };
    for (const auto& c : mixed) {
        EXPECT_EQ(Latin1WhereNotUtf8(c.bytes), c.read) << c.what;
        EXPECT_EQ(FirstNonUtf8Byte(c.bytes), c.firstStray) << c.what;
        EXPECT_TRUE(HoldsMultiByteUtf8(c.bytes)) << c.what;
    }
    // Latin-1 "\xC3" before a byte that completes a UTF-8 character cannot
    // be told from it: that pair reads as the UTF-8 character.
    EXPECT_EQ(Latin1WhereNotUtf8("\xC3\xA9 \xE9"), "\u00E9 \u00E9");
}
