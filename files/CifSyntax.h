// The syntax of a CIF 1.1 file, read into data blocks of items and loops
// before anything of a structure is looked for.
//
// Tokens are parted by blanks, tabs and line ends (CR LF, LF or CR). A "#"
// where a token could begin starts a comment to the line's end ("C#1" is a
// value); a comment holding "#===END" stays visible as a mark at its line.
// A value is bare, quoted with ' or " (the quote closes only where a blank
// or the line's end follows it, so 'O'Brien' is one value), or a text
// field: from a line whose first character is ";" to the next line whose
// first character is ";". Reserved words, any case: data_name, loop_,
// save_name and save_, global_ and stop_. A tag is a bare token that begins
// with "_". Save frames are read for their syntax only; their content is no
// part of the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovalyx {

// One value: a view into the file's text, which must outlive the document.
struct CifValue {
    enum class Kind : std::uint8_t { Bare, Quoted, TextField, Missing };
    // Without its quotes; a text field's lines as they stand between its
    // opening ";" and the line end before its closing ";".
    std::string_view text;
    // A file of more than 4 GiB is never read, so 32 bits hold these: a
    // loop of millions of values stays small.
    std::uint32_t line = 0;   // from 1
    std::uint32_t begin = 0;  // byte span in the file's text, quotes included
    std::uint32_t end = 0;
    Kind kind = Kind::Bare;
    bool unclosed = false;  // quoted, and its line ends before the closing quote
    // A bare item value that the words after it on its line were joined to
    // (an unquoted "P 21/c"): text to a title, several values to a number.
    bool joined = false;
};

// A tag with its value. A tag followed at once by another tag, a reserved
// word or the end has a value of kind Missing.
struct CifItem {
    std::string_view tag;
    std::size_t line = 0;
    CifValue value;
};

// A "#===END" mark: its line, and within a loop the number of the loop's
// values before it.
struct CifMark {
    std::size_t line = 0;
    std::size_t before = 0;
};

struct CifLoop {
    std::size_t line = 0;  // of loop_
    std::vector<std::string_view> tags;
    std::vector<std::size_t> tagLines;
    // Empty when the reader was asked not to keep them; valueCount and
    // firstValueLine are set either way.
    std::vector<CifValue> values;
    std::size_t valueCount = 0;
    std::size_t firstValueLine = 0;  // 0 for a loop of tags alone
    std::size_t lastLine = 0;        // the line of its last tag or value
    // Marks among its values (with values after them); a mark after its
    // last value stands after the loop.
    std::vector<CifMark> marks;
};

// What makes the file no CIF: the first fault. Reading stops at a text field
// or save frame never closed and at a frame inside a frame; the other faults
// are noted in their block (CifBlock::blockFault) and the rest read.
struct CifSyntaxError {
    enum class Kind : std::uint8_t {
        UnclosedTextField,  // line: where it opens
        UnclosedSaveFrame,  // line: where it opens
        NestedSaveFrame,    // line: the inner save_name; outer: where the frame opens
        ValueWithoutTag,    // line: the value's; value: its text
        // An item's quoted value whose line ends before its closing quote,
        // with values of no tag after it: line: where the quote opens.
        UnclosedQuote,
        // A data_name amid a loop's values (within a row, or with values of
        // no tag after it): most likely a value written unquoted. line: the
        // data_name's; outer: the loop's; value: the word.
        BlockInLoop,
        GlobalBlock,     // line: of global_, which a CIF never holds
        ByteOrderMark,   // line: of a byte-order mark after the file's start
    } kind = Kind::UnclosedTextField;
    std::size_t line = 0;
    std::size_t outer = 0;
    std::string value;
};

struct CifBlock {
    std::string_view name;  // after "data_"; empty for what stands before the first block
    std::size_t line = 0;   // of data_name; 0 for what stands before the first block
    std::vector<CifItem> items;
    std::vector<CifLoop> loops;
    // Items, loops and marks in file order.
    struct Element {
        enum class Kind : std::uint8_t { Item, Loop, Mark } kind = Kind::Item;
        std::size_t index = 0;  // into items or loops
        std::size_t line = 0;   // of the item, loop or mark
    };
    std::vector<Element> elements;
    // The block's first fault that leaves the rest readable: a value that
    // belongs to no tag (after stop_, a save frame or on a line after an
    // item's value), a data_name amid a loop's values, global_, a
    // byte-order mark. It refuses the file only where the import reads the
    // block: a slip in a journal's publication block leaves the structure
    // beside it readable.
    std::optional<CifSyntaxError> blockFault;
};

// A line outside text fields longer than the bound the reader was given:
// its number and byte span.
struct CifLongLine {
    std::size_t line = 0, begin = 0, end = 0;
};

struct CifDocument {
    // Entry 0 holds what stands before the first data_ line.
    std::vector<CifBlock> blocks;
    std::optional<CifSyntaxError> error;
    std::vector<CifLongLine> longLines;
};

struct CifReadOptions {
    // Lines outside text fields longer than this many bytes are listed.
    std::size_t longLineBytes = SIZE_MAX;
    // Asked once a loop's tags are all known: whether to keep its values. A
    // loop not kept holds only their count and first line, so a reflection
    // list of a hundred megabytes costs no memory.
    std::function<bool(const std::vector<std::string_view>& tags)> keepLoopValues;
};

// The text must be shorter than 4 GiB.
CifDocument ReadCifSyntax(std::string_view text, const CifReadOptions& options = {});

// A tag as the import compares it: A to Z in lower case, and its first dot,
// wherever it stands, written as "_". In a DDLm name that is the dot after
// the category ("_cell.length_a" is "_cell_length_a"); CIF 1 names hold no
// dot, so a dot anywhere else stands in a name no dictionary defines.
std::string CifTagKey(std::string_view tag);

}  // namespace ovalyx
