// Truncated, garbled and oversized files: the reader must neither crash nor
// leave a count beyond its table (the sanitizer build checks every index).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "StructureFileTestSupport.h"
#include "core/Text.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "core/NeighborSearch.h"
#include "plot/KeyPlot.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// One Harness serves a whole test, so each text is loaded over whatever the last one left. A
// refused text leaves the earlier structure in place, and the count checks then run on that.
struct Harness {
    std::unique_ptr<Model> m = FreshModel();
    RecordingMessages messages;
    RecordingHost host;
    Harness() { m->Messages = &messages; }

    // The result of the load is not asserted, since a refusal is a valid answer to damaged text.
    // What must hold either way is that each count lies between 0 and its table's size.
    void load(const std::string& text) {
        // Without this the messages of earlier loads would add up and break the limit below.
        messages.shown.clear();
        const bool loaded = LoadStructureText(*m, text, "fuzz.zel", &host);
        EXPECT_GE(m->SymCount, 0);
        EXPECT_LE(m->SymCount, MaxSymOps);
        EXPECT_GE(m->AtomCount, 0);
        EXPECT_LE(m->AtomCount, MaxAtoms);
        EXPECT_GE(m->ListCount, 0);
        EXPECT_LE(m->ListCount, MaxListAtoms);
        EXPECT_GE(m->BondInstrCount, 0);
        EXPECT_LE(m->BondInstrCount, MaxBondInstr);
        // At most the messages of replaced cell values and of angles that
        // form no cell, the order message, the surplus message, the message
        // of a file that ended early and the eigen solver's own.
        EXPECT_LE(messages.shown.size(), 6u);
        if (loaded) ComposeStructureFile(*m);  // whatever was read can be written
    }
};

}  // namespace

// A cut anywhere before the last value of the scale line says once, and
// alone, that the file ended early; only the line ends may be missing.
TEST(StructureFileFuzz, EveryTruncationOfTheExample) {
    Harness h;
    const std::string text = ExampleText();
    // The text ends in "1\r\n", so size - 3 is the index of that "1". A prefix of that many bytes
    // just lacks it, while one byte more holds the whole value and is no cut.
    const std::size_t lastValue = text.size() - 3;  // the stereo angle's "1"
    // "Cell parameters" has 15 characters, so the shortest prefix accepted ends right after its
    // last letter.
    const std::size_t headerRead = text.find("Cell parameters") + 15;  // accepted from here on
    // The range takes in both ends: the empty text and the whole file.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        h.load(text.substr(0, n));
        const bool cut = n >= headerRead && n <= lastValue;
        const auto endedEarly =
            std::count_if(h.messages.shown.begin(), h.messages.shown.end(),
                          [](const RecordedMessage& r) { return r.message == "The file ended early."; });
        EXPECT_EQ(endedEarly, cut ? 1 : 0) << "cut at byte " << n;
        // Shorter prefixes are refused with a different message, so for them only the absence of
        // the early-end message is checked, not the total.
        if (n >= headerRead) {
            EXPECT_EQ(h.messages.shown.size(), cut ? 1u : 0u) << "cut at byte " << n;
        }
    }
}

// Each round makes 1 to 12 random byte edits to a fresh copy of the example: overwrite, insert,
// erase, or copy a stretch of the text to another place. Only the checks in Harness::load judge
// the outcome.
TEST(StructureFileFuzz, GarbledCopiesOfTheExample) {
    // Bytes are drawn singly, so either half of the two-byte letter at the end can land alone and
    // make broken UTF-8.
    static const char alphabet[] = ",\t\r\n ()-+.0123456789eEaAxyzOrigThermalAtom\xC3\x85";
    std::mt19937 rng(42);
    // The distribution includes both bounds, hence n - 1. n must be at least 1, because 0 would
    // wrap round to the largest size_t and give an index far outside the text.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Harness h;
    const std::string base = ExampleText();
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(pick(12));
        // An erase can empty the text, and pick(0) must not be reached.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = pick(text.size());
            // The - 1 leaves out the terminating NUL of the array.
            const char c = alphabet[pick(sizeof alphabet - 1)];
            switch (pick(4)) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                // Erases 1 to 20 bytes; std::string stops at the end of the text when fewer
                // remain.
                case 2: text.erase(at, 1 + pick(20)); break;
                default: {
                    // A statement of its own fixes the order of the two draws. As arguments of one
                    // call they could be evaluated either way round, and the same seed would give
                    // different texts.
                    const std::size_t length = pick(200);  // drawn first, as always
                    // substr makes a copy first, so inserting a piece of the text into itself is
                    // well defined.
                    text.insert(at, text.substr(pick(text.size()), length));
                    break;
                }
            }
        }
        h.load(text);
    }
}

TEST(StructureFileFuzz, OversizedAndExtremeValues) {
    // Replaces one line of the example, counted from 0: 2 is the cell, 9 a thermal line, 16 and 17
    // the selected count and codes, 19 the kinds, 20 and 21 the bond count and line, 23 the scale
    // factors.
    auto with = [](std::size_t index, const std::string& line) {
        auto lines = ExampleLines();
        lines[index] = line;
        return JoinLines(lines);
    };
    std::string manyCommas(200000, ',');
    std::string manyTabs(200000, '\t');
    // A blank-separated row of 300000 fields: the atom-line reader must not
    // copy the rest of the row for every field.
    std::string longRow = "C1 C";
    for (int i = 0; i < 300000; ++i) longRow += " x";
    // 20000 codes, where the example's count line announces 2.
    std::string manyCodes;
    for (int i = 0; i < 20000; ++i) manyCodes += "00155501, ";
    const std::string cases[] = {
        with(16, "999 atoms selected"),
        with(16, "-5 atoms selected"),
        with(17, manyCommas),
        with(17, manyTabs),
        with(17, manyCodes),
        with(17, "99999999999999999999999, -99999999999999999999999, 1e300, 40099999, 4e7"),
        with(19, manyCommas),
        with(19, manyTabs + "1"),
        with(20, "99 bond types"),
        with(20, "-9 bond types"),
        with(21, manyCommas),
        with(21, "1e39, -1e39, 1e300, 400, 401, 0, 0, 99, 99"),
        with(9, "1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30"),
        with(9, "-1e30"),
        with(2, "1e30, -1, 0, 1e-30, 180, 360"),
        with(2, manyCommas),
        with(12, manyCommas),
        with(13, "1e38, 1e38, 1e38"),
        with(23, manyCommas),
        with(8, "Thermal ((((((((((()))))))))))"),
        with(3, std::string(100000, 'x')),
        with(6, longRow),
        with(7, std::string(300000, ' ')),
        JoinLines({"t", "Cell parameters"}) + std::string(300000, '\n'),
        JoinLines({"t", "Cell parameters", "", "", "Atom"}) + std::string(1000, ' ') + "\r\n" +
            std::string(5000, 'a') + "\r\n",
    };
    Harness h;
    for (const auto& text : cases) h.load(text);

    // A structure at capacity followed by the same again: the second half is
    // surplus at every table.
    auto full = FreshModel();
    // Elements 1 to 3 are the cell lengths and 7 to 9 its angles. Values that the reader replaces
    // would bring a message of their own, and the test expects exactly one at the end.
    for (int e : {1, 2, 3}) full->CellParams(e) = 10.0f;
    for (int e : {7, 8, 9}) full->CellParams(e) = 90.0f;
    full->AtomCount = MaxAtoms;
    full->AnisoOrder = "11 22 33 12 13 23 ";
    full->SymCount = MaxSymOps;
    // Each operation needs a term in every output row: one without x, y or z would be replaced and
    // named in a further message.
    for (int s = 1; s <= MaxSymOps; ++s)
        for (int i = 1; i <= 3; ++i) full->SymRot(i, i, s) = 1.0f;
    full->ListCount = MaxListAtoms;
    full->BondInstrCount = MaxBondInstr;
    for (int n = 1; n <= MaxAtoms; ++n) full->AtomName(n) = "C" + std::to_string(n);
    // 155501 is atom 1, cell digits 555 for no shift, operation 01. Repeated codes are kept and
    // not merged, so one code can fill the table.
    for (int i = 1; i <= MaxListAtoms; ++i) full->ListADC(i) = 155501;
    const auto lines = SplitLines(ComposeStructureFile(*full));
    // Index of the first line that starts with the head; rfind from position 0 compares only the
    // start. If none does, the result is lines.size().
    auto index = [&](const std::string& head) {
        return static_cast<std::size_t>(
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }) -
            lines.begin());
    };
    const std::size_t atomHeader = index("Atom coordinates"), thermalHeader = index("Thermal parameters"),
                      viewHeader = index("Origin and rotation");
    std::vector<std::string> doubled;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        doubled.push_back(lines[i]);
        // Symmetry, atom and thermal lines are doubled, while headers stay single so that the
        // sections keep in step. Doubling the thermal lines along with the atoms keeps one thermal
        // line for each atom line. Codes and bond lines appear once and just fill their tables.
        const bool tableLine = (i > 3 && i < atomHeader) || (i > atomHeader && i < thermalHeader) ||
                               (i > thermalHeader && i < viewHeader);
        if (tableLine) doubled.push_back(lines[i]);
    }
    h.load(JoinLines(doubled));
    EXPECT_EQ(h.m->AtomCount, MaxAtoms);
    EXPECT_EQ(h.m->SymCount, MaxSymOps);
    EXPECT_EQ(h.m->ListCount, MaxListAtoms);
    EXPECT_EQ(h.m->BondInstrCount, MaxBondInstr);
    // Surplus in several tables is still reported once.
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].message, "The file held more than the program can take.");
}

// Whole lines dropped, doubled, swapped or moved in a file with comments,
// long names, several operations, codes and bond lines: every section can
// start on another section's line.
TEST(StructureFileFuzz, LinesDroppedDoubledSwappedAndMoved) {
    auto rich = ExampleModel();
    rich->SymCount = 3;
    for (int s = 2; s <= 3; ++s)
        for (int i = 1; i <= 3; ++i) {
            // Gives translations of 0.5 for operation 2 and 0.75 for operation 3 on each axis,
            // combined with the inversion set below.
            rich->SymTrans(i, s) = 0.25f * static_cast<float>(s);
            for (int j = 1; j <= 3; ++j) rich->SymRot(j, i, s) = i == j ? -1.0f : 0.0f;
        }
    rich->AtomCount = 5;
    // The tables count from 1, so entry 0 is a filler. The name "Thermal" and the comment "\tOrig"
    // begin like section headers, and "a, b" holds a separator.
    const char* names[] = {"", "Na1", "Cl1", "Carbon12", "Thermal", "O"};
    const char* comments[] = {"", "", " ring carbon", "a, b", "H", "\tOrig"};
    for (int n = 1; n <= 5; ++n) {
        rich->AtomName(n) = names[n];
        rich->AtomComment(n) = comments[n];
        for (int j = 1; j <= 3; ++j) rich->AtomXYZ(j, n) = 0.1f * static_cast<float>(n + j);
        for (int k = 1; k <= 6; ++k) rich->AtomThermal(k, n) = k <= 3 ? 0.01f * static_cast<float>(n) : 0.001f;
        rich->AtomThermal(7, n) = n == 5 ? 7.0f : 9.0f;
        // Kinds 12, 22, 32, 42 and 52: colour n with style 2, all of which the reader takes.
        rich->AtomKind(n) = static_cast<float>(10 * n + 2);
    }
    rich->ListCount = 4;
    // The codes use only atoms 1 to 5 and operations 1 to 3, so the unedited file names nothing it
    // lacks. 456602 is atom 4, cell digits 566, operation 02.
    const std::int64_t codes[] = {0, 155501, 456602, 545403, 355501};
    for (int i = 1; i <= 4; ++i) rich->ListADC(i) = codes[i];
    rich->BondInstrCount = 3;
    // Adds k to every column of the first bond line, so its radius of 0.04 becomes 2.04 and 3.04.
    // Both lie outside the 0 to 1 the reader takes, so even unedited lines hold values to replace.
    for (int k = 2; k <= 3; ++k)
        for (int c = 1; c <= 9; ++c) rich->BondInstr(k, c) = rich->BondInstr(1, c) + static_cast<float>(k);
    const auto base = SplitLines(ComposeStructureFile(*rich));

    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Harness h;
    for (int round = 0; round < 2000; ++round) {
        auto lines = base;
        const int edits = 1 + static_cast<int>(pick(4));
        // Cutting the list can leave just the two fixed lines; the test on size keeps pick's
        // argument at 1 or more.
        for (int e = 0; e < edits && lines.size() > 2; ++e) {
            // The first two lines stay, so that the file is read and not refused.
            const std::size_t at = 2 + pick(lines.size() - 2), other = 2 + pick(lines.size() - 2);
            switch (pick(5)) {
                case 0: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
                case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); break;
                case 2: std::swap(lines[at], lines[other]); break;
                case 3: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[other]); break;
                // Cuts the file before line at, which is never less than 2.
                default: lines.resize(at); break;
            }
        }
        h.load(JoinLines(lines));
    }
}

// Every numeric field of the example at the edges of what a float holds:
// the loaded structure draws (plot with every option, key, orientation
// preview) with finite positions only, and its distances can be listed.
TEST(StructureFileFuzz, ExtremeValuesInEveryFieldDrawAndSearchSafely) {
    auto finite = [](const RecordingSurface& g) {
        for (const auto& c : g.calls)
            for (double v : {c.a, c.b, c.c, c.d, c.pen, c.fontSize})
                if (!std::isfinite(v)) return false;
        return true;
    };
    // Splits at commas alone and keeps blanks and empty fields, so join gives the line back
    // unchanged except for the edited field: "a,,b" makes three fields.
    auto split = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == ',') out.emplace_back();
            else out.back() += c;
        }
        return out;
    };
    auto join = [](const std::vector<std::string>& fields) {
        std::string out;
        for (std::size_t k = 0; k < fields.size(); ++k) out += (k ? "," : "") + fields[k];
        return out;
    };
    const auto base = ExampleLines();
    Harness h;
    RecordingReportSink report;
    h.m->Report = &report;
    for (std::size_t line = 2; line < base.size(); ++line) {
        const auto fields = split(base[line]);
        // Passes over lines without a comma, such as the counts. A header that contains commas is
        // edited like a line of values.
        if (fields.size() < 2) continue;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            // 3e38 still fits a float, but its square overflows to infinity. 1e-38 lies below the
            // smallest normal float, about 1.18e-38, and its square is 0.
            for (const char* value : {"3e38", "-3e38", "1e-38", "0"}) {
                auto lines = base;
                auto edited = fields;
                edited[k] = value;
                lines[line] = join(edited);
                SCOPED_TRACE(lines[line]);
                // If the edited text is refused, the drawing and search below run on the structure
                // loaded before it.
                h.load(JoinLines(lines));
                RecordingSurface plot(800, 600), key(400, 300), preview(300, 300);
                plot.setPenSize(h.m->LineWidth);
                DrawStructurePlot(*h.m, plot, {true, true, true, true});
                DrawKeyPlot(*h.m, key);
                DrawOrientPreview(*h.m, preview, {.cellVectors = true, .labels = true});
                EXPECT_TRUE(finite(plot));
                EXPECT_TRUE(finite(key));
                EXPECT_TRUE(finite(preview));
                // Set after every load, because loading sets the search range and distance itself:
                // the example gives 255501 and 2.
                h.m->CommandMode = "Distances";
                h.m->SearchRange(1) = 155501;
                h.m->SearchRange(2) = 255501;
                h.m->SearchRange(3) = 1;
                h.m->SearchRange(4) = h.m->AtomCount;
                h.m->SearchMaxDistance = 3.0f;
                // No result is checked here; the search only has to finish on these values.
                RunNeighborSearch(*h.m);
            }
        }
    }
}
