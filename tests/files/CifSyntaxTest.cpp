#include "files/CifSyntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovalyx {
namespace {

std::vector<std::string> Texts(const std::vector<CifValue>& values) {
    std::vector<std::string> out;
    for (const CifValue& v : values) out.emplace_back(v.text);
    return out;
}

std::vector<std::string> Tags(const CifLoop& loop) { return {loop.tags.begin(), loop.tags.end()}; }

// The same loop however its tags and values stand on the lines: tags on one
// line, loop_ and its first tag on one line, comments after tags and
// values, values running on over lines.
TEST(CifSyntax, ALoopReadsTheSameWhateverItsLines) {
    const std::vector<std::string> layouts = {
        "loop_\n_atom_site_label\n_atom_site_fract_x\nC1 0.1\nO1 0.4\n",
        "loop_\n_atom_site_label _atom_site_fract_x\nC1 0.1\nO1 0.4\n",
        "loop_ _atom_site_label\n_atom_site_fract_x\nC1 0.1 O1 0.4\n",
        "loop_ _atom_site_label _atom_site_fract_x C1 0.1 O1\n0.4",
        "loop_\n_atom_site_label # the name\n_atom_site_fract_x # x\n# a comment line\nC1 0.1 # first\n\nO1\t0.4\n",
        "LOOP_\r\n_atom_site_label\r_atom_site_fract_x\r\nC1 0.1\rO1 0.4",
    };
    for (const std::string& text : layouts) {
        SCOPED_TRACE(text);
        const CifDocument doc = ReadCifSyntax(text);
        ASSERT_FALSE(doc.error);
        ASSERT_EQ(doc.blocks.size(), 1u);
        ASSERT_EQ(doc.blocks[0].loops.size(), 1u);
        const CifLoop& loop = doc.blocks[0].loops[0];
        EXPECT_EQ(Tags(loop), (std::vector<std::string>{"_atom_site_label", "_atom_site_fract_x"}));
        EXPECT_EQ(Texts(loop.values), (std::vector<std::string>{"C1", "0.1", "O1", "0.4"}));
        EXPECT_EQ(loop.line, 1u);
        EXPECT_EQ(text.substr(loop.values[3].begin, loop.values[3].end - loop.values[3].begin), "0.4");
        EXPECT_TRUE(doc.blocks[0].items.empty());
    }
}

TEST(CifSyntax, ItemsBlocksAndValueKinds) {
    const std::string text =
        "# a file\n"
        "data_one\n"
        "_title 'O'Brien's C#1'  _formula \"C2 H6\" # two items\n"
        "_note\n"
        ";first line\n"
        "  ; still text\n"
        "last line\n"
        ";\n"
        "_bare C#1 _empty\n"
        "DATA_two _a.b ?\n";
    const CifDocument doc = ReadCifSyntax(text);
    ASSERT_FALSE(doc.error);
    ASSERT_EQ(doc.blocks.size(), 3u);
    EXPECT_TRUE(doc.blocks[0].elements.empty());
    EXPECT_EQ(doc.blocks[1].name, "one");
    EXPECT_EQ(doc.blocks[1].line, 2u);
    const std::vector<CifItem>& items = doc.blocks[1].items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].tag, "_title");
    EXPECT_EQ(items[0].value.text, "O'Brien's C#1");
    EXPECT_EQ(items[0].value.kind, CifValue::Kind::Quoted);
    EXPECT_EQ(text.substr(items[0].value.begin, items[0].value.end - items[0].value.begin), "'O'Brien's C#1'");
    EXPECT_EQ(items[1].value.text, "C2 H6");
    EXPECT_EQ(items[1].line, 3u);
    EXPECT_EQ(items[2].value.kind, CifValue::Kind::TextField);
    EXPECT_EQ(items[2].value.text, "first line\n  ; still text\nlast line");
    EXPECT_EQ(items[2].value.line, 5u);
    EXPECT_EQ(items[3].value.text, "C#1");
    EXPECT_EQ(items[3].line, 9u);
    EXPECT_EQ(items[4].tag, "_empty");
    EXPECT_EQ(items[4].value.kind, CifValue::Kind::Missing);
    EXPECT_EQ(doc.blocks[2].name, "two");
    EXPECT_EQ(doc.blocks[2].items[0].value.text, "?");
    EXPECT_EQ(doc.blocks[2].items[0].line, 10u);
    EXPECT_EQ(CifTagKey(doc.blocks[2].items[0].tag), "_a_b");
    EXPECT_EQ(CifTagKey("_Space_Group_Symop.Operation_XYZ"), "_space_group_symop_operation_xyz");

    // A quote closes only before a blank or the line's end; one never closed
    // runs to the line's end and is marked.
    const CifDocument quotes = ReadCifSyntax("_a 'x'y' _b \"open\n_c 'a b'\t_d ''\n");
    ASSERT_FALSE(quotes.error);
    const std::vector<CifItem>& q = quotes.blocks[0].items;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].value.text, "x'y");
    EXPECT_EQ(q[1].value.text, "open");
    EXPECT_TRUE(q[1].value.unclosed);
    EXPECT_FALSE(q[0].value.unclosed);
    EXPECT_EQ(q[2].value.text, "a b");
    // The "_d ''" on line 2 is an item too.
    ASSERT_EQ(quotes.blocks[0].elements.size(), 4u);

    // Only a ";" in the first column opens or closes a text field.
    const CifDocument semi = ReadCifSyntax("_a  ;x\n_b\n;\n  ;y\n;\n");
    ASSERT_FALSE(semi.error);
    ASSERT_EQ(semi.blocks[0].items.size(), 2u);
    EXPECT_EQ(semi.blocks[0].items[0].value.text, ";x");
    EXPECT_EQ(semi.blocks[0].items[0].value.kind, CifValue::Kind::Bare);
    EXPECT_EQ(semi.blocks[0].items[1].value.text, "\n  ;y");
}

// Reserved words end a loop; save frames and their content are no part of
// the document; "#===END" comments are marks, inside a loop where values
// follow them, after it where none do.
TEST(CifSyntax, FramesStopAndMarks) {
    const std::string text =
        "data_x\n"                               // 1
        "loop_ _a _b 1 2 #===END\n"              // 2
        "3 4\n"                                  // 3
        "#===END\n"                              // 4
        "save_frame _c 9 loop_ _d 1 2 save_\n"   // 5
        "_e 5 # not #===end a mark? yes\n"       // 6
        "loop_ _f 1 2 stop_ _g 7\n";             // 7
    const CifDocument doc = ReadCifSyntax(text);
    ASSERT_FALSE(doc.error);
    const CifBlock& b = doc.blocks[1];
    ASSERT_EQ(b.loops.size(), 2u);
    EXPECT_EQ(Texts(b.loops[0].values), (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_EQ(b.loops[0].marks.size(), 1u);
    EXPECT_EQ(b.loops[0].marks[0].line, 2u);
    EXPECT_EQ(b.loops[0].marks[0].before, 2u);
    ASSERT_EQ(b.items.size(), 2u);
    EXPECT_EQ(b.items[0].tag, "_e");
    EXPECT_EQ(b.items[1].tag, "_g");
    using K = CifBlock::Element::Kind;
    std::vector<std::pair<K, std::size_t>> elements;
    for (const auto& e : b.elements) elements.emplace_back(e.kind, e.line);
    EXPECT_EQ(elements, (std::vector<std::pair<K, std::size_t>>{
                            {K::Loop, 2}, {K::Mark, 4}, {K::Item, 6}, {K::Mark, 6}, {K::Loop, 7}, {K::Item, 7}}));

    // A loop's values need not be kept; their count and first line are.
    CifReadOptions options;
    options.keepLoopValues = [](const std::vector<std::string_view>& tags) { return tags.front() != "_f"; };
    const CifDocument lean = ReadCifSyntax(text, options);
    EXPECT_EQ(lean.blocks[1].loops[0].values.size(), 4u);
    EXPECT_TRUE(lean.blocks[1].loops[1].values.empty());
    EXPECT_EQ(lean.blocks[1].loops[1].valueCount, 2u);
    EXPECT_EQ(lean.blocks[1].loops[1].firstValueLine, 7u);
}

TEST(CifSyntax, FaultsNameTheirLine) {
    using K = CifSyntaxError::Kind;
    const struct {
        const char* what;
        std::string text;
        K kind;
        std::size_t line, outer;
    } cases[] = {
        {"a text field never closed", "_a 1\n_b\n;text\n  ; not the end\n", K::UnclosedTextField, 3, 0},
        {"a save frame never closed", "data_x\n_a 1\nsave_f\n_b 2\n", K::UnclosedSaveFrame, 3, 0},
        {"a frame inside a frame", "data_x\nsave_f\n_a 1\nsave_g\nsave_\nsave_\n", K::NestedSaveFrame, 4, 2},
        {"a value at the start", "free text\n_a 1\n", K::ValueWithoutTag, 1, 0},
        {"a value after stop_", "loop_ _a 1 2\nstop_\n3\n", K::ValueWithoutTag, 3, 0},
        {"a value after a save frame", "data_x\nsave_f _a 1 save_\n2\n", K::ValueWithoutTag, 3, 0},
        {"a value on the line after an item's", "_a 1\n_b 2\n3\n", K::ValueWithoutTag, 3, 0},
        {"a value after a quoted item value", "_a 'P 21' c\n", K::ValueWithoutTag, 1, 0},
        {"a value after a block's name", "data_x 1\n", K::ValueWithoutTag, 1, 0},
        {"a value after loop_ with no tag", "_a 1\nloop_\n1 2\n", K::ValueWithoutTag, 3, 0},
        {"values after an item's quote never closed", "_a 'abc\nY0.3 def\n", K::UnclosedQuote, 1, 0},
        {"a data_name within a row, a tag after it", "loop_ _a _b\n1 2\n3 data_x\n_c 4\n", K::BlockInLoop, 3, 1},
        {"a data_name at a row's end, values after it", "loop_ _a _b\n1 2\ndata_x 3 4\n", K::BlockInLoop, 3, 1},
        {"a data_name at a row's end, a text field after it", "loop_ _a _b\n1 2\ndata_x\n;\nt\n;\n", K::BlockInLoop,
         3, 1},
        {"global_", "_a 1\nglobal_\n_b 2\n", K::GlobalBlock, 2, 0},
        {"a byte-order mark amid the file", "_a 1\n\xEF\xBB\xBF" "data_x\n_b 2\n", K::ByteOrderMark, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CifDocument doc = ReadCifSyntax(c.text);
        // A value of no tag is noted in its block, the rest read.
        std::optional<CifSyntaxError> fault = doc.error;
        for (const CifBlock& block : doc.blocks)
            if (!fault && block.blockFault) fault = block.blockFault;
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, c.kind);
        EXPECT_EQ(fault->line, c.line);
        EXPECT_EQ(fault->outer, c.outer);
    }
    // Words after a bare item value on its line are that value's, as files
    // that leave a text of several words unquoted mean them.
    for (const std::string& text : {std::string("_sg P 21/c # monoclinic\n_b 2\n"), std::string("_sg\n  P 21/c\n_b 2\n")}) {
        const CifDocument doc = ReadCifSyntax(text);
        ASSERT_FALSE(doc.error) << text;
        ASSERT_EQ(doc.blocks[0].items.size(), 2u);
        EXPECT_EQ(doc.blocks[0].items[0].value.text, "P 21/c");
        EXPECT_EQ(doc.blocks[0].items[1].value.text, "2");
    }
    // The ordinary road: a block after a loop's last row, the file's own
    // mark at its start, a quoted value closed on its line.
    for (const std::string& text : {std::string("loop_ _a _b\n1 2\ndata_x\n_c 3\n"),
                                   std::string("loop_ _a _b\n1 2\ndata_x\nloop_ _c 3\n"),
                                   std::string("\xEF\xBB\xBF" "data_x\n_a 'abc'\n_b 2\n")}) {
        SCOPED_TRACE(text);
        const CifDocument doc = ReadCifSyntax(text);
        EXPECT_FALSE(doc.error);
        for (const CifBlock& block : doc.blocks) EXPECT_FALSE(block.blockFault);
    }
    const CifDocument two = ReadCifSyntax("loop_ _a _b\n1 2\ndata_x\n_c 3\n");
    ASSERT_EQ(two.blocks.size(), 2u);
    EXPECT_EQ(two.blocks[1].name, "x");
    // In a text field or a quoted value the same words are text.
    const CifDocument text = ReadCifSyntax("_a\n;\nsave_f\nfree text\n;\n_b 'save_g 1'\n");
    EXPECT_FALSE(text.error);
}

// Lines outside text fields longer than the bound are listed; a text field's
// lines may be as long as they like.
TEST(CifSyntax, LongLinesOutsideTextFieldsAreListed) {
    CifReadOptions options;
    options.longLineBytes = 10;
    const CifDocument doc =
        ReadCifSyntax("_a 1234567\n_b\n;123456789012345\n12345678901234567\n;\n# 123456789012\n_c 1", options);
    ASSERT_FALSE(doc.error);
    ASSERT_EQ(doc.longLines.size(), 2u);
    EXPECT_EQ(doc.longLines[0].line, 3u);
    EXPECT_EQ(doc.longLines[1].line, 6u);
    EXPECT_EQ(doc.longLines[1].end - doc.longLines[1].begin, 14u);
}

// The one quote rule parts a loop row into values: runs of blanks and tabs
// between them, a quote that closes only before a blank or the line's end,
// one never closed running to the line's end.
TEST(CifSyntax, LoopRowsPartAtTheQuoteRule) {
    const struct {
        std::string row;
        std::vector<std::string> values;
        bool unclosed = false;
    } cases[] = {
        {"C1 C 0.1(2)  -0.5", {"C1", "C", "0.1(2)", "-0.5"}},
        {"2 '-x, y+1/2, -z'", {"2", "-x, y+1/2, -z"}},
        {"'O'Brien' \"a b\"\tx", {"O'Brien", "a b", "x"}},
        {"'unclosed value", {"unclosed value"}, true},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string text = "loop_ _a\n" + c.row + "\n";
        const CifDocument doc = ReadCifSyntax(text);
        ASSERT_FALSE(doc.error);
        const CifLoop& loop = doc.blocks[0].loops[0];
        EXPECT_EQ(Texts(loop.values), c.values);
        EXPECT_EQ(!loop.values.empty() && loop.values.back().unclosed, c.unclosed);
    }
}

// Words after a bare item value on its line are joined to it, and the value
// says so: a text takes them, a number refuses them.
TEST(CifSyntax, WordsJoinedToABareItemValueAreMarked) {
    const struct {
        std::string text;
        std::string value;
        bool joined;
    } cases[] = {
        {"_a 7.5 9.0\n", "7.5 9.0", true},
        {"_a\n  P 21/c\n", "P 21/c", true},
        {"_a 7.5\n9.0\n", "7.5", false},
        {"_a 'P 21/c'\n", "P 21/c", false},
        {"_a 7.5 # 9.0\n", "7.5", false},
        {"loop_ _a 7.5 9.0\n", "7.5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CifDocument doc = ReadCifSyntax(c.text);
        ASSERT_FALSE(doc.error);
        const CifBlock& block = doc.blocks[0];
        const CifValue& v = block.items.empty() ? block.loops[0].values[0] : block.items[0].value;
        EXPECT_EQ(v.text, c.value);
        EXPECT_EQ(v.joined, c.joined);
    }
}

}  // namespace
}  // namespace ovalyx
