#include "files/StructureFileReader.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/ADC.h"
#include "core/AtomLines.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/TypedNumbers.h"
#include "files/FileEncoding.h"
#include "files/StructureFileLayout.h"
#include "plot/BondList.h"
#include "plot/ScaleLimits.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

// Comma and tab are single bytes that never occur inside a multi-byte UTF-8
// character, so byte positions split fields exactly as character positions
// would.

// The next separator at or after `from`: the first comma, else the first tab.
std::size_t NextSeparator(std::string_view line, std::size_t from) {
    if (from > line.size()) return std::string_view::npos;
    std::size_t at = line.find(',', from);
    if (at == std::string_view::npos) at = line.find('\t', from);
    return at;
}

// A line with a fixed number of fields: separators found one after another;
// field k runs from separator k-1 to separator k, the last one used to the
// end of the line. Fields after a missing separator are empty.
template <std::size_t N>
struct FixedFields {
    std::array<std::string_view, N> field{};
    std::size_t separatorsFound = 0;
};

template <std::size_t N>
FixedFields<N> SplitFixed(std::string_view line) {
    FixedFields<N> out;
    std::size_t start = 0;
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t sep = k + 1 < N ? NextSeparator(line, start) : std::string_view::npos;
        if (sep == std::string_view::npos) {
            out.field[k] = line.substr(start);
            break;
        }
        out.field[k] = line.substr(start, sep - start);
        out.separatorsFound = k + 1;
        start = sep + 1;
    }
    return out;
}

// A list line: one separator appended, then fields taken from the front up
// to each separator. The appended separator is a comma, or a tab for a line
// that uses tabs and no commas, so that a tab-separated copy splits alike.
// Calls take(field) for each field; take returns false to stop.
template <typename Take>
void ForEachListField(std::string_view line, Take&& take) {
    const bool tabsOnly = line.find(',') == std::string_view::npos && line.find('\t') != std::string_view::npos;
    const char sep = tabsOnly ? '\t' : ',';
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t at = line.find(sep, start);
        if (at == std::string_view::npos) at = line.size();  // the appended separator
        if (!take(line.substr(start, at - start))) return;
        start = at + 1;
    }
}

std::string Utf8(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// How many values a list line gives: its fields up to the last one that is
// not blank, so that a comma at the end adds none ("12, 24," gives 2).
std::int64_t ListValueCount(std::string_view line) {
    std::int64_t fields = 0, values = 0;
    ForEachListField(line, [&](std::string_view field) {
        ++fields;
        if (!IsBlank(field)) values = fields;
        return true;
    });
    return values;
}

// "7", " 9", "-1": the thermal type as the writer puts it.
bool IsWholeNumber(std::string_view text) {
    const std::string t = Trim(text);
    const std::size_t start = t.starts_with('-') ? 1 : 0;
    return t.size() > start && t.find_first_not_of("0123456789", start) == std::string::npos;
}

// A field that holds text but no number the model can store: no number at
// all ("nan", "inf", "abc", a NUL byte) or one beyond the float range. The
// lenient reading would make it 0 or the largest float without a word.
// An empty field is a missing one, which reads as 0 by the layout's rule.
bool UnusableNumber(std::string_view field) {
    const std::string t = Trim(field);
    if (t.empty()) return false;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i < t.size() && t[i] == '.') ++i;
    if (i >= t.size() || t[i] < '0' || t[i] > '9') return true;
    return std::fabs(ReadNumber(t)) > FLT_MAX;
}

// A field that begins with a number but holds more than that one number:
// "0 .45300", "0.20120abc", a NUL byte after a digit. The lenient reading
// would take the leading number and drop the rest without a word. A value
// with its standard uncertainty ("0.2534(3)"), as every window takes it,
// is one number.
bool DamagedNumber(std::string_view field) {
    if (IsBlank(field) || UnusableNumber(field)) return false;
    return !ReadTypedNumber(field).has_value();
}

// Either kind of field the model cannot take as it stands.
bool NoUsableNumber(std::string_view field) { return UnusableNumber(field) || DamagedNumber(field); }

bool StartsWithNoCase(std::string_view line, std::string_view word) {
    return EqualsNoCase(Left(line, CharLength(word)), word);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A line that begins with a number: data, where a header belongs.
bool BeginsWithNumber(std::string_view line) {
    const std::string t = Trim(line);
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

// A count line, "2 atoms selected" or "1 bond types": the count, then
// words (a count of 0 may be written as nothing). Nothing for a line that
// begins otherwise (a list of numbers, a value with text joined to it).
struct CountLine {
    std::int64_t count = 0;
    std::string words;
};
std::optional<CountLine> ReadCountLine(std::string_view line) {
    const std::string t = Trim(line);
    const std::size_t blank = t.find_first_of(" \t");
    const std::string head = t.substr(0, blank);
    CountLine out;
    if (head.empty()) return out;
    if (const std::optional<double> v = ParseStrictNumber(head)) {
        out.count = TruncToInt64(*v);
        if (blank != std::string::npos) out.words = Trim(std::string_view(t).substr(blank));
    } else if (IsAsciiLetter(head[0])) {
        out.words = t;
    } else {
        return std::nullopt;
    }
    if (!out.words.empty() && !IsAsciiLetter(out.words[0])) return std::nullopt;
    return out;
}

// The sections a header line opens. Headers are told by their fixed text
// (letter case ignored), the count lines by their words.
enum class Header { None, Cell, SpaceGroup, Atoms, Thermal, View, Selection, Styles, Bonds, Scales };

std::string_view UpToBracket(std::string_view header) { return header.substr(0, header.find(" (")); }

Header HeaderOf(std::string_view line) {
    if (EqualsNoCase(line, CellHeader)) return Header::Cell;
    if (StartsWithNoCase(line, Trim(SpaceGroupLead))) return Header::SpaceGroup;
    if (StartsWithNoCase(line, UpToBracket(AtomHeader))) return Header::Atoms;
    if (StartsWithNoCase(line, UpToBracket(ThermalHeaderLead))) return Header::Thermal;
    if (StartsWithNoCase(line, ViewHeader)) return Header::View;
    if (StartsWithNoCase(line, StyleHeader)) return Header::Styles;
    if (StartsWithNoCase(line, UpToBracket(ScaleHeader))) return Header::Scales;
    if (const std::optional<CountLine> c = ReadCountLine(line)) {
        if (StartsWithNoCase(c->words, Trim(SelectionCountTail))) return Header::Selection;
        if (StartsWithNoCase(c->words, Trim(BondCountTail))) return Header::Bonds;
    }
    return Header::None;
}

bool HeaderIsNoneOr(std::string_view line, Header expected) {
    const Header h = HeaderOf(line);
    return h == Header::None || h == expected;
}

bool IsAtomLine(const std::string& line);
bool IsOperationLine(const std::string& line);

// A line where a header belongs that holds data, an atom, nothing, or the
// header of another section.
bool NotHeader(const std::string& line, Header expected) {
    return IsBlank(line) || BeginsWithNumber(line) || !HeaderIsNoneOr(line, expected) || IsAtomLine(line) ||
           IsOperationLine(line);
}

// An atom line in the comma style with each x, y, z that is no usable number
// put as 0: the atom-line reader would take a line whose x holds no digit
// for a CIF row and read its fields shifted. Calls
// replaced(name, k, value) for each coordinate k (1 to 3) put as 0.
template <typename Replaced>
std::string WithCoordinatesAsNumbers(const std::string& text, Replaced&& replaced) {
    const auto f = SplitFixed<5>(text);
    if (f.separatorsFound < 3 || text.find(',') == std::string::npos) return text;
    std::string mended(f.field[0]);
    bool changed = false;
    for (std::size_t k = 1; k < 5 && k <= f.separatorsFound; ++k) {
        std::string value(f.field[k]);
        if (k <= 3 && NoUsableNumber(value)) {
            replaced(f.field[0], k, value);
            value = "0";
            changed = true;
        }
        mended += "," + value;
    }
    return changed ? mended : text;
}

// The text the atom-line reader is given for a line of the atom section.
std::string AtomLineText(const std::string& line) {
    // A tab-separated copy: the atom-line reader takes commas after the
    // name, so the tabs become commas.
    if (line.find(',') == std::string::npos && line.find('\t') != std::string::npos) {
        std::string text = line;
        std::replace(text.begin(), text.end(), '\t', ',');
        return text;
    }
    // A line of blank-separated values is read as the Parameters window
    // reads it: leading blanks would make an empty name.
    if (line.find(',') == std::string::npos) return CollapseSpaces(line);
    return line;
}

// An atom line: a name, then x, y, z, each one number ("C4, 0.1, 0.2, 0.3",
// "C4 0.1 0.2 0.3"). No line of another section has that form: each begins
// with a number, a header's words or an operation's terms. So such a line
// outside the atom section was moved or lost from it, and the lines around
// it would be read as another section's.
bool IsAtomLine(const std::string& line) {
    if (BeginsWithNumber(line) || HeaderOf(line) != Header::None) return false;
    const std::optional<AtomLineFields> f = SplitAtomLine(AtomLineText(line));
    // "nan, 0.1, -10, 4.0" is a line of numbers with a damaged first one.
    return f && !f->name.empty() && !BeginsAsNumber(f->name) && ReadTypedNumber(f->x) && ReadTypedNumber(f->y) &&
           ReadTypedNumber(f->z);
}

// A thermal line as the writer puts it: six numbers and a whole-number type.
// Read as an atom line it would be an atom named by its first number.
bool IsThermalLine(const std::string& line) {
    if (!BeginsWithNumber(line)) return false;
    const auto f = SplitFixed<7>(line);
    if (f.separatorsFound != 6 || !IsWholeNumber(f.field[6])) return false;
    return std::all_of(f.field.begin(), f.field.begin() + 6,
                       [](std::string_view field) { return ReadTypedNumber(field).has_value(); });
}

// A symmetry operation as the file writes it (".0000 -1x  0y  0z ,...") or
// as a card is typed ("-x, 1/2+y, z"): no line of another section has
// letters for its terms.
bool IsOperationLine(const std::string& line) {
    return !IsBlank(line) && EquivalentPositionReadsAsSaved(Trim(line));
}

// How many fields a line of numbers alone has, each one word that begins
// as a number (the cell line, a bond line, codes, kinds); 0 for any other
// line. A word with a letter x, y or z ("0x", "1/2+y") is an operation's
// term. Fields are split at commas, else at tabs, else at blanks.
std::size_t NumberFields(std::string_view line) {
    std::size_t count = 0;
    bool numbers = true;
    auto take = [&](std::string_view field) {
        const std::string t = Trim(field);
        numbers = !t.empty() && t.find_first_of(" \txyzXYZ") == std::string::npos && BeginsAsNumber(t);
        count += numbers ? 1 : 0;
        return numbers;
    };
    if (line.find_first_of(",\t") != std::string_view::npos) {
        ForEachListField(line, take);
    } else {
        const std::string words = CollapseSpaces(Trim(line));
        if (words.empty()) return 0;
        for (std::size_t start = 0; start <= words.size() && numbers;) {
            const std::size_t end = std::min(words.find(' ', start), words.size());
            take(std::string_view(words).substr(start, end - start));
            start = end + 1;
        }
    }
    return numbers ? count : 0;
}

// Lines of the file one after another; a line read past the end is empty.
// Each line is cut from the text only when it is read, so a file of nothing
// but line ends costs no more memory than its longest line.
class LineSource {
public:
    explicit LineSource(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);  // byte-order mark
    }
    const std::string& read() {
        if (pos_ >= text_.size()) {
            if (!pastEnd_) ++number_;
            pastEnd_ = true;
            current_.clear();
            return current_;
        }
        ++number_;
        const std::size_t end = text_.find_first_of("\r\n", pos_);
        lineEnded_ = end != std::string_view::npos;
        if (end == std::string_view::npos) {
            current_.assign(text_.substr(pos_));
            pos_ = text_.size();
        } else {
            current_.assign(text_.substr(pos_, end - pos_));
            pos_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
        }
        return current_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    bool readPastEnd() const { return pastEnd_; }
    // Whether the line read last ended in a line end (a cut file's last
    // line does not).
    bool lineEnded() const { return lineEnded_; }
    // The number of the line read last, from 1.
    std::int64_t number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool pastEnd_ = false;
    bool lineEnded_ = false;
    std::int64_t number_ = 0;
    std::string current_;
};

// Where a line stands in the file. The layout is walked once by the section
// check and once by the reader: both see the same lines in the same places.
enum class Place {
    Title,
    CellHeader,
    Cell,
    SpaceGroup,
    Symmetry,
    AtomHeader,  // or the end of the file, which ends the symmetry lines too
    Atom,
    ThermalHeader,  // or the end of the file
    Thermal,
    ViewHeader,
    Origin,
    RotationRow,
    SelectionCount,
    Codes,
    StyleHeader,
    Kinds,
    BondCount,
    BondLine,
    ScaleHeader,
    Scales,
    AfterEnd,  // any line after the scale line, where nothing belongs
};

// A line and its place. `item` numbers it in its section: the atom of an
// atom or thermal line (0 for a blank line among the atoms, which is no
// atom), the row, the bond line; a view header that ends the thermal lines
// early has the first atom left without a line. `items` is how many lines
// the section takes: the atoms for the thermal lines and the view header,
// the bond lines; for the kind line, the values it takes (one for each
// atom). A count line comes with its count as read.
struct PlacedLine {
    Place place;
    const std::string& text;
    std::int64_t item = 0;
    std::int64_t items = 0;
    std::optional<CountLine> count = std::nullopt;
};

// The file's layout: which line is which, where each section ends and how
// many lines a count announces. `pass.take(line)` is called for every line
// in file order, lines past the end as empty ones; false stops the walk.
// The writer puts the lines in the same order (StructureFileWriter.cpp).
template <typename Pass>
void WalkLayout(LineSource& in, Pass& pass) {
    auto take = [&](Place place, const std::string& text, std::int64_t item = 0, std::int64_t items = 0) {
        return pass.take(PlacedLine{place, text, item, items});
    };
    if (!take(Place::Title, in.read()) || !take(Place::CellHeader, in.read()) || !take(Place::Cell, in.read()) ||
        !take(Place::SpaceGroup, in.read()))
        return;
    // One operation on each line, an empty one included, up to the atom header.
    while (true) {
        const std::string& line = in.read();
        if (in.readPastEnd() || StartsWithNoCase(line, AtomHeaderMark)) {
            if (!take(Place::AtomHeader, line)) return;
            break;
        }
        if (!take(Place::Symmetry, line)) return;
    }
    // Every line up to the thermal header but a blank one is an atom.
    std::int64_t atoms = 0;
    while (true) {
        const std::string& line = in.read();
        if (in.readPastEnd() || StartsWithNoCase(line, ThermalHeaderMark)) {
            if (!take(Place::ThermalHeader, line)) return;
            break;
        }
        if (!take(Place::Atom, line, IsBlank(line) ? 0 : ++atoms)) return;
    }
    // One thermal line for each atom. The view header may end them early:
    // the atoms left without a line are spheres, which the reader names.
    bool viewHeaderRead = false;
    for (std::int64_t n = 1; n <= atoms && !viewHeaderRead; ++n) {
        const std::string& line = in.read();
        viewHeaderRead = StartsWithNoCase(line, ViewHeaderMark);
        if (!take(viewHeaderRead ? Place::ViewHeader : Place::Thermal, line, n, atoms)) return;
    }
    if (!viewHeaderRead && !take(Place::ViewHeader, in.read(), 0, atoms)) return;
    if (!take(Place::Origin, in.read())) return;
    for (std::int64_t r = 1; r <= 3; ++r)
        if (!take(Place::RotationRow, in.read(), r)) return;
    {
        const std::string& line = in.read();
        const std::optional<CountLine> selected = ReadCountLine(line);
        if (!pass.take(PlacedLine{Place::SelectionCount, line, 0, 0, selected})) return;
        // The codes have a line of their own only when there are any.
        if (selected.value_or(CountLine{}).count >= 1 && !take(Place::Codes, in.read())) return;
    }
    if (!take(Place::StyleHeader, in.read()) || !take(Place::Kinds, in.read(), 0, atoms)) return;
    std::int64_t bonds = 0;
    {
        const std::string& line = in.read();
        const std::optional<CountLine> announced = ReadCountLine(line);
        if (!pass.take(PlacedLine{Place::BondCount, line, 0, 0, announced})) return;
        bonds = announced.value_or(CountLine{}).count;
    }
    for (std::int64_t k = 1; k <= bonds; ++k) {
        const std::string& line = in.read();
        // Past the end every line is empty: those beyond the table's rows
        // are not counted out one by one.
        if (in.readPastEnd() && k > MaxBondInstr) break;
        if (!take(Place::BondLine, line, k, bonds)) return;
    }
    if (!take(Place::ScaleHeader, in.read()) || !take(Place::Scales, in.read())) return;
    while (!in.atEnd())
        if (!take(Place::AfterEnd, in.read())) return;
}

// The first line that does not fit its place, found before anything of the
// structure held is changed. A line of one section where another's belongs
// means that a line was lost or added, and every section after it would be
// read shifted.
struct Misfit {
    std::int64_t line = 0;
    std::string text;
    std::string expected;  // what the section takes there
    // A line longer than MaxFileLineLength, its length in characters;
    // 0 for a line out of its section.
    std::int64_t characters = 0;
};

// "the thermal section takes one line for each of the 3 atoms before it"
std::string ThermalLinesFor(std::int64_t atoms) {
    return "the thermal section takes one line for " +
           (atoms == 1 ? std::string("the atom") : "each of the " + PlainIntegerText(atoms) + " atoms") + " before it";
}

// What the atom section takes, said of a line that does not fit it.
std::string AtomLinesText() {
    return "the atom section takes a name and x, y, z on each line, up to the header \"" +
           std::string(ThermalHeaderLead) + "\xE2\x80\xA6" + std::string(ThermalHeaderTail) + "\"";
}

// "one for each of the 3 atoms", as a line of atom kinds takes them.
std::string OneForEachAtom(std::int64_t atoms) {
    if (atoms == 0) return "none in a file without atoms";
    return atoms == 1 ? std::string("one for the atom") : "one for each of the " + PlainIntegerText(atoms) + " atoms";
}

// "1 value", "6 values".
std::string ValuesText(std::int64_t values) { return PlainIntegerText(values) + (values == 1 ? " value" : " values"); }

// The places of lines of one kind, as many as the layout says, that a
// header or count ends.
bool AmongLinesOfOneKind(Place place) {
    return place == Place::Cell || place == Place::Thermal || place == Place::Origin || place == Place::RotationRow ||
           place == Place::Codes || place == Place::Kinds || place == Place::BondLine;
}

// The header or count that ends lines of one kind.
std::string belongsAt(Place place) {
    switch (place) {
        case Place::SpaceGroup: return "the line \"" + std::string(SpaceGroupLead) + "\xE2\x80\xA6\"";
        case Place::ViewHeader: return "the header \"" + std::string(ViewHeader) + "\"";
        case Place::SelectionCount: return "the count of selected atoms";
        case Place::StyleHeader: return "the header \"" + std::string(StyleHeader) + "\"";
        case Place::BondCount: return "the count of bond types";
        case Place::ScaleHeader: return "the header \"" + std::string(UpToBracket(ScaleHeader)) + " (\xE2\x80\xA6)\"";
        default: return "the next section";
    }
}

// Whether the line where a count belongs holds none: a count line is a
// number from 0 up with words that are no other header's, or the count's
// own words alone (a count of 0). Other text there (the title) is no count.
bool NotCountLine(const PlacedLine& at, Header expected) {
    const std::string& line = at.text;
    if (!at.count || at.count->count < 0 || IsBlank(line) || IsAtomLine(line)) return true;
    return BeginsWithNumber(line) ? !HeaderIsNoneOr(line, expected) : HeaderOf(line) != expected;
}

class SectionCheck {
public:
    explicit SectionCheck(std::string_view text) : in_(text) {}
    // Nothing when the sections line up, or when the file ends before a
    // line that does not fit (the reader says that it ended early).
    std::optional<Misfit> run() {
        WalkLayout(in_, *this);
        return misfit_;
    }
    bool take(const PlacedLine& at);

private:
    // What comes at the line's place, when the line does not fit there.
    std::optional<std::string> misfitAt(const PlacedLine& at);
    // What the lines of one kind at the line's place take, said of the
    // blank line among them that is named (see take).
    std::string runAt(const PlacedLine& at) const;
    std::string counted(std::int64_t count, const char* one, const char* many, std::int64_t at) const {
        return PlainIntegerText(count) + " " + (count == 1 ? one : many) + " that line " + PlainIntegerText(at) +
               " announces";
    }

    LineSource in_;
    std::optional<Misfit> misfit_;
    std::int64_t selected_ = 0, selectedAt_ = 0;  // the count of selected atoms and its line
    std::int64_t bonds_ = 0, bondsAt_ = 0;        // the count of bond types and its line
    // The first blank line since the last header or count, and the lines it
    // stands among.
    std::optional<Misfit> blank_;
    // The line before, when it is a blank one or other text among the
    // operations or atoms: where the atom or thermal header belongs, if the
    // next section follows.
    std::optional<Misfit> blankBefore_;
    // A view header that ended the thermal lines before every atom had one.
    std::optional<Misfit> earlyView_;
    // The first blank line among the atoms: an atom line left empty, when
    // the thermal lines then outnumber the atoms.
    std::optional<Misfit> blankAtom_;
    std::int64_t scalesAt_ = 0;  // the line of the scale factors
};

bool SectionCheck::take(const PlacedLine& at) {
    // Refused whole, even where a cut left it last: reading, splitting and
    // showing it would hold the program for seconds.
    if (at.text.size() > MaxFileLineLength && CharLength(at.text) > static_cast<std::int64_t>(MaxFileLineLength)) {
        misfit_ = Misfit{in_.number(), {}, {}, CharLength(at.text)};
        return false;
    }
    // Nothing belongs after the scale line, with its line end or without:
    // a line there was added to the file or moved from its section.
    if (at.place == Place::AfterEnd) {
        if (IsBlank(at.text)) return true;
        misfit_ = Misfit{in_.number(), at.text,
                         "the file ends with the scale factors of line " + PlainIntegerText(scalesAt_)};
        return false;
    }
    // A line past the end, or a last line without its line end, which a cut
    // may have left half, is not judged.
    if (in_.readPastEnd() || !in_.lineEnded()) return false;
    std::optional<std::string> expected = misfitAt(at);
    // A header left blank, or holding other text (the title), reads as an
    // operation or an atom line; the first line of the next section after
    // it is then named, one line late, unless that line is.
    if (expected && blankBefore_) {
        const std::string& line = at.text;
        std::optional<std::string> header;
        if (at.place == Place::Symmetry && (IsAtomLine(line) || HeaderOf(line) == Header::Thermal))
            header = "the header \"" + std::string(AtomHeader) + "\" comes here";
        else if (at.place == Place::Atom && IsThermalLine(line))
            header = "the header \"" + std::string(ThermalHeaderLead) + "\xE2\x80\xA6" +
                     std::string(ThermalHeaderTail) + "\" comes here";
        if (header) {
            misfit_ = Misfit{blankBefore_->line, blankBefore_->text, std::move(*header)};
            return false;
        }
    }
    blankBefore_.reset();
    const bool text = !BeginsWithNumber(at.text) && HeaderOf(at.text) == Header::None && !IsAtomLine(at.text);
    if ((at.place == Place::Symmetry && (IsBlank(at.text) || (text && !IsOperationLine(at.text)))) ||
        (at.place == Place::Atom && (IsBlank(at.text) || text)))
        blankBefore_ = Misfit{in_.number(), at.text, {}};
    // A view header before the last thermal line, followed by a thermal
    // line or the view header again, stands where a thermal line belongs:
    // it is the line that does not fit, not the origin.
    if (at.place == Place::ViewHeader && at.item > 0)
        earlyView_ = Misfit{in_.number(), at.text, ThermalLinesFor(at.items)};
    if (at.place == Place::Origin && earlyView_ && (IsThermalLine(at.text) || HeaderOf(at.text) == Header::View)) {
        misfit_ = std::move(earlyView_);
        misfit_->expected += ": line " + PlainIntegerText(in_.number()) + " after this header holds " +
                             (IsThermalLine(at.text) ? "a thermal line" : "the header again");
        return false;
    }
    if (at.place == Place::Atom && at.item == 0 && !blankAtom_)
        blankAtom_ = Misfit{in_.number(), at.text, AtomLinesText()};
    const bool amongLines = AmongLinesOfOneKind(at.place);
    if (!expected) {
        // A header or count that fits ends the lines before it.
        if (!amongLines) blank_.reset();
        else if (!blank_ && IsBlank(at.text)) blank_ = Misfit{in_.number(), at.text, runAt(at)};
        return true;
    }
    // A line of data where a header or count belongs is one line too many
    // for the lines before it; a blank line among them, which reads as a
    // line of nothing, is the one that does not fit. So is an atom line left
    // empty, which leaves one thermal line more than there are atoms.
    const bool data = !IsBlank(at.text) && HeaderOf(at.text) == Header::None && !IsAtomLine(at.text);
    std::optional<Misfit>& blank = at.place == Place::ViewHeader && blankAtom_ ? blankAtom_ : blank_;
    if (blank && !amongLines && data) {
        misfit_ = std::move(blank);
        misfit_->expected += ": with this blank line, line " + PlainIntegerText(in_.number()) +
                             " holds one line too many where " + belongsAt(at.place) + " belongs";
        return false;
    }
    misfit_ = Misfit{in_.number(), at.text, std::move(*expected)};
    return false;
}

std::string SectionCheck::runAt(const PlacedLine& at) const {
    switch (at.place) {
        case Place::Cell: return "the cell (a, b, c, \xCE\xB1, \xCE\xB2, \xCE\xB3) takes one line";
        case Place::Thermal: return ThermalLinesFor(at.items);
        case Place::Origin:
        case Place::RotationRow:
            return "the view origin and the three rows of the rotation matrix take one line each";
        case Place::Codes:
            return "the codes of the " + counted(selected_, "selected atom", "selected atoms", selectedAt_) +
                   " take one line";
        case Place::Kinds: return "the atom kinds take one line";
        case Place::BondLine:
            return "the " + counted(at.items, "bond type", "bond types", bondsAt_) + " take one line each";
        default: return {};
    }
}

std::optional<std::string> SectionCheck::misfitAt(const PlacedLine& at) {
    const std::string& line = at.text;
    const bool header = HeaderOf(line) != Header::None;
    // Outside the atom section no place takes an atom line either, and
    // outside the symmetry section none takes an operation.
    const auto foreign = [&] { return header || IsAtomLine(line) || IsOperationLine(line); };
    const std::string symmetryLines =
        "the symmetry section takes one operation on each line, up to the header \"" + std::string(AtomHeader) + "\"";
    switch (at.place) {
        case Place::Title:
        case Place::CellHeader:  // checked before
        case Place::ThermalHeader:
            return std::nullopt;
        case Place::Cell:
            // Six values: a thermal or bond line has more.
            if (foreign() || NumberFields(line) > 6)
                return "the cell (a, b, c, \xCE\xB1, \xCE\xB2, \xCE\xB3) comes here";
            return std::nullopt;
        case Place::SpaceGroup:
            // The space group's name is read from this line: any other text
            // (the title, an operation typed as "x, y, z") would stand for it.
            if (HeaderOf(line) != Header::SpaceGroup)
                return "the line \"" + std::string(SpaceGroupLead) + "\xE2\x80\xA6\" comes here";
            return std::nullopt;
        case Place::Symmetry:
            // A line of numbers alone (the cell, a thermal or bond line) has
            // no letter for an operation's terms.
            if (header || IsAtomLine(line) || NumberFields(line) > 0) return symmetryLines;
            return std::nullopt;
        case Place::AtomHeader:
            // The style header begins as the atom header does.
            if (HeaderOf(line) == Header::Styles) return symmetryLines;
            return std::nullopt;
        case Place::Atom: {
            if (at.item == 0) return std::nullopt;
            // A line of another section would be an atom named by its first
            // field: a header, an operation, a thermal line, or a line of
            // numbers other than a name that is a number, x, y, z and perhaps
            // an isotropic value (the cell line, a bond line).
            const std::size_t numbers = NumberFields(line);
            const bool otherSection = header || IsOperationLine(line) || IsThermalLine(line) ||
                                      (numbers > 0 && (numbers < 4 || numbers > 5));
            const std::optional<AtomLineFields> f =
                otherSection ? std::nullopt
                             : SplitAtomLine(WithCoordinatesAsNumbers(AtomLineText(line), [](auto&&...) {}));
            if (!f || IsBlank(f->x) || IsBlank(f->y) || IsBlank(f->z)) return AtomLinesText();
            return std::nullopt;
        }
        case Place::Thermal:
            // Seven values at most: a line of more is a bond, code or kind line.
            if (foreign() || NumberFields(line) > 7) return ThermalLinesFor(at.items);
            return std::nullopt;
        case Place::ViewHeader:
            if (at.item == 0 && NotHeader(line, Header::View))
                return "the header \"" + std::string(ViewHeader) + "\" comes here, after one thermal line for " +
                       (at.items == 1 ? std::string("the atom")
                                      : "each of the " + PlainIntegerText(at.items) + " atoms");
            return std::nullopt;
        case Place::Origin:
            if (foreign()) return "the view origin (x, y, z) comes here";
            return std::nullopt;
        case Place::RotationRow:
            if (foreign())
                return "row " + PlainIntegerText(at.item) + " of the rotation matrix (three numbers) comes here";
            return std::nullopt;
        case Place::SelectionCount:
            if (NotCountLine(at, Header::Selection))
                return "the count of selected atoms comes here, \"n" + std::string(SelectionCountTail) +
                       "\" with n from 0 up";
            selected_ = at.count->count;
            selectedAt_ = in_.number();
            return std::nullopt;
        case Place::Codes: {
            const std::string codes =
                "the codes of the " + counted(selected_, "selected atom", "selected atoms", selectedAt_) + " come here";
            if (foreign()) return codes;
            // One code for each atom the count announces: a line of another
            // number of values belongs to another section or another count.
            // A line left empty is named by the reader.
            if (const std::int64_t given = ListValueCount(line); !IsBlank(line) && given != selected_)
                return codes + ": this line holds " + ValuesText(given);
            return std::nullopt;
        }
        case Place::StyleHeader:
            if (NotHeader(line, Header::Styles))
                return "the header \"" + std::string(StyleHeader) + "\" comes here" +
                       (selected_ >= 1
                            ? std::string()
                            : ", since line " + PlainIntegerText(selectedAt_) + " announces no selected atoms");
            return std::nullopt;
        case Place::Kinds:
            if (foreign()) return "the atom kinds come here";
            // More kinds than atoms: another section's line, or the kinds of
            // atoms that are gone, which would style atoms added later. A
            // line of fewer is named by the reader.
            if (const std::int64_t given = ListValueCount(line); given > at.items)
                return "the atom kinds come here, " + OneForEachAtom(at.items) + ": this line holds " +
                       ValuesText(given);
            return std::nullopt;
        case Place::BondCount:
            if (NotCountLine(at, Header::Bonds))
                return "the count of bond types comes here, \"n" + std::string(BondCountTail) + "\" with n from 0 up";
            bonds_ = at.count->count;
            bondsAt_ = in_.number();
            return std::nullopt;
        case Place::BondLine:
            if (foreign())
                return "bond line " + PlainIntegerText(at.item) + " of the " +
                       counted(at.items, "bond type", "bond types", bondsAt_) + " comes here";
            return std::nullopt;
        case Place::ScaleHeader:
            if (NotHeader(line, Header::Scales))
                return "the header \"" + std::string(UpToBracket(ScaleHeader)) +
                       " (\xE2\x80\xA6)\" comes here, after the " +
                       counted(bonds_, "bond line", "bond lines", bondsAt_);
            return std::nullopt;
        case Place::Scales:
            // Six values: a bond line has more.
            if (foreign() || NumberFields(line) > 6) return "the six scale factors come here";
            scalesAt_ = in_.number();
            return std::nullopt;
        case Place::AfterEnd:  // judged in take
            return std::nullopt;
    }
    return std::nullopt;
}

class Reader {
public:
    Reader(Model& m, LineSource& in) : m_(m), in_(in) {}

    void run() { WalkLayout(in_, *this); }
    bool take(const PlacedLine& at);
    bool surplus() const { return surplus_; }
    // Values replaced as they were read ("atom C1 x = nan"), and whether
    // numbers (read as 0), values a window does not take (read as 0) and
    // scale factors (start-up values) are among them.
    const std::vector<std::string>& replaced() const { return replaced_; }
    bool numbersReplaced() const { return numbersReplaced_; }
    bool damagedReplaced() const { return damagedReplaced_; }
    bool codesDropped() const { return codesDropped_; }
    // Atoms without a thermal line (the view header came before their
    // lines), and that line.
    const std::vector<std::string>& withoutThermalLine() const { return withoutThermalLine_; }
    std::int64_t thermalEndLine() const { return thermalEndLine_; }
    const std::string& thermalEndText() const { return thermalEndText_; }
    bool outOfRangeReplaced() const { return outOfRangeReplaced_; }
    bool scalesReplaced() const { return scalesReplaced_; }
    bool stylesReplaced() const { return stylesReplaced_; }
    bool symmetryReplaced() const { return symmetryReplaced_; }
    bool symmetryDamaged() const { return symmetryDamaged_; }
    // The file gives atoms and no symmetry operation: x, y, z alone was used.
    bool identityAlone() const { return identityAlone_; }
    // The scale line, the last one, was cut: it lacks its line end and
    // some of its six values.
    bool scaleLineCut() const { return scaleLineCut_; }
    // What lines left empty or short where values belong (named among
    // replaced()) were given, one sentence for each kind of line.
    const std::vector<std::string>& noneGiven() const { return noneGiven_; }

private:
    void readCell(const std::string& line);
    void readSymmetry(const std::string& line);
    // The operation just read, if the Parameters window would refuse the
    // text it shows for it, becomes the identity with its translations and
    // is named; true then.
    bool keepOnlyTakenOperation(std::string_view line);
    void readAtom(const std::string& line);
    void readAtomLine(std::string text);
    void identityWhenNoOperation();
    void readThermalOrder(std::string_view header);
    void noThermalHeader();
    void readThermal(std::int64_t n, const std::string& line);
    void thermalEndedAt(std::int64_t n, const std::string& line);
    void readOrigin(const std::string& line);
    void readRotationRow(std::int64_t r, const std::string& line);
    void readCodes(const std::string& line);
    void readKinds(const std::string& line);
    void readBondCount(const std::optional<CountLine>& count);
    void readBondLine(std::int64_t k, const std::string& line);
    void readScales(const std::string& line);
    // The field as a number; one that cannot be used reads as 0 and is named.
    float number(std::string_view field, const std::string& what);
    // The same for a value that the window showing it reads back: one that
    // window does not take reads as 0 too, and is named.
    float number(std::string_view field, const std::string& what, bool (*takes)(double));
    // Names a number the file gives that a window would refuse, unless its
    // line was cut by the file's early end.
    void nameOutOfRange(std::string_view field, const std::string& what);
    // Whether the line read last is whole: neither past the file's end nor
    // its last line left without a line end, which the early end names.
    bool lineWhole() const { return in_.lineEnded() && !in_.readPastEnd(); }
    // Names `what`, whose line gives none of its values ("(none given)") or
    // too few (`given`), and says once what such a line got.
    void nameMissing(const std::string& what, const std::string& given, const std::string& got);
    // Names `named` and says once what it got.
    void nameWithWhatItGot(const std::string& named, const std::string& got);

    Model& m_;
    LineSource& in_;
    bool surplus_ = false;
    bool scaleLineCut_ = false;
    std::vector<std::string> replaced_;
    bool numbersReplaced_ = false;
    bool damagedReplaced_ = false;  // a number with more after it
    bool codesDropped_ = false;
    std::vector<std::string> withoutThermalLine_;
    std::int64_t thermalEndLine_ = 0;
    std::string thermalEndText_;
    bool outOfRangeReplaced_ = false;
    bool scalesReplaced_ = false;
    bool stylesReplaced_ = false;  // atom kinds the Atom Styles window does not give
    bool symmetryReplaced_ = false;
    bool symmetryDamaged_ = false;  // a symmetry line with text its terms do not take
    bool identityAlone_ = false;
    std::vector<std::string> noneGiven_;
    float rows_[3][3] = {};         // the orientation rows read so far
    bool rowsComplete_ = true;
};

// What the bond editor takes in its From and to fields, judged on the text
// it shows for the stored value: an atom number (a full code counts as its
// atom number) from 0 to MaxAtoms. The editor stores whole numbers: one
// with a fraction ("9.5") would show as another and change on Close.
bool BondAtomInRange(double value) {
    if (value != std::trunc(value)) return false;
    const std::optional<double> shown = ParseStrictNumber(FormatPattern(value, BondAtomPattern));
    if (!shown) return false;
    const std::int64_t atom = ADCAtomNumber(TruncToInt64(*shown));
    return atom >= 0 && atom <= MaxAtoms;
}
bool BondLengthInRange(double value) { return value >= 0.0 && value <= MaxBondLength; }
bool BondRadiusInRange(double value) { return value >= 0.0 && value <= MaxBondRadius; }

float Reader::number(std::string_view field, const std::string& what) {
    const bool noNumber = UnusableNumber(field);
    if (!noNumber && !DamagedNumber(field)) return ReadFloat(field);
    // A line cut by the file's early end is reported once, as that.
    if (in_.lineEnded()) {
        replaced_.push_back(what + " = " + FileValueForMessage(field));
        (noNumber ? numbersReplaced_ : damagedReplaced_) = true;
    }
    return 0.0f;
}

float Reader::number(std::string_view field, const std::string& what, bool (*takes)(double)) {
    const float value = number(field, what);
    if (takes(value)) return value;
    nameOutOfRange(field, what);
    return 0.0f;
}

void Reader::nameOutOfRange(std::string_view field, const std::string& what) {
    if (!in_.lineEnded()) return;
    replaced_.push_back(what + " = " + FileValueForMessage(field));
    outOfRangeReplaced_ = true;
}

void Reader::nameMissing(const std::string& what, const std::string& given, const std::string& got) {
    const std::string shown = FileValueForMessage(given, 60);
    nameWithWhatItGot(what + (shown.empty() ? " (none given)" : " = " + shown), got);
}

void Reader::nameWithWhatItGot(const std::string& named, const std::string& got) {
    replaced_.push_back(named);
    if (std::find(noneGiven_.begin(), noneGiven_.end(), got) == noneGiven_.end()) noneGiven_.push_back(got);
}

bool Reader::take(const PlacedLine& at) {
    const std::string& line = at.text;
    switch (at.place) {
        case Place::Title: m_.StructureTitle = Trim(line); break;
        case Place::CellHeader: break;  // checked before
        case Place::Cell: readCell(line); break;
        case Place::SpaceGroup: m_.SpaceGroupName = Trim(Mid(line, 33)); break;
        case Place::Symmetry: readSymmetry(line); break;
        case Place::AtomHeader: break;
        case Place::Atom:
            if (at.item > 0) readAtom(line);
            break;
        case Place::ThermalHeader:
            identityWhenNoOperation();
            // A file that ends with its thermal header ended early, which is
            // said once at the end; its order, perhaps cut, is not announced
            // on top of that.
            if (in_.atEnd())
                noThermalHeader();
            else
                readThermalOrder(line);
            break;
        case Place::Thermal: readThermal(at.item, line); break;
        case Place::ViewHeader:
            if (at.item > 0) thermalEndedAt(at.item, line);
            break;
        case Place::Origin: readOrigin(line); break;
        case Place::RotationRow: readRotationRow(at.item, line); break;
        case Place::SelectionCount: break;  // the code line, when there is one, gives the list
        case Place::Codes: readCodes(line); break;
        case Place::StyleHeader: break;
        case Place::Kinds: readKinds(line); break;
        case Place::BondCount: readBondCount(at.count); break;
        case Place::BondLine: readBondLine(at.item, line); break;
        case Place::ScaleHeader: break;
        case Place::Scales: readScales(line); break;
        case Place::AfterEnd: return false;  // refused by the section check when not blank
    }
    return true;
}

void Reader::readCell(const std::string& line) {
    const auto f = SplitFixed<6>(line);
    static constexpr std::int64_t element[] = {1, 2, 3, 7, 8, 9};
    for (std::size_t k = 0; k < 6; ++k) m_.CellParams(element[k]) = ReadFloat(f.field[k]);
    std::array<float, 6> read{};
    for (std::size_t k = 0; k < 6; ++k) read[k] = m_.CellParams(element[k]);
    // A value the Parameters window would refuse is set to 0, which the
    // cell set-up replaces like any value that gives no cell (an edge of 0,
    // below 0, NaN or beyond the float range; an angle of 0 or NaN). So is
    // a value with more after its number ("10 .5", "90abc").
    std::array<bool, 6> damaged{};
    for (std::size_t k = 0; k < 6; ++k) {
        damaged[k] = DamagedNumber(f.field[k]);
        if (damaged[k] || !(k < 3 ? CellLengthInRange(read[k]) : CellAngleInRange(read[k])))
            m_.CellParams(element[k]) = 0.0f;
    }
    ComputeCellMetric(m_);

    // The user is told which values were replaced, as the file gave them.
    std::vector<std::string> replaced;
    for (std::size_t k = 0; k < 6; ++k) {
        if (m_.CellParams(element[k]) == read[k] && !damaged[k]) continue;  // NaN never equals its replacement
        const std::string given = FileValueForMessage(f.field[k]);
        replaced.push_back(std::string(CellValueNames[k]) + (given.empty() ? " (none given)" : " = " + given));
    }
    // A cut line is reported once, as the file's early end.
    if (!replaced.empty() && in_.lineEnded() && !in_.readPastEnd())
        m_.messages().showMessage("The file " + m_.CurrentFileName + " gives cell values that cannot be used: " +
                                      JoinAsList(replaced) + ".",
                                  "They were replaced: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
    CheckCellAngles(m_);
}

void Reader::readSymmetry(const std::string& line) {
    if (m_.SymCount >= MaxSymOps) {
        surplus_ = true;
    } else if (ParseEquivalentPosition(m_, line) && !keepOnlyTakenOperation(line) &&
               !EquivalentPositionReadsAsSaved(line) && in_.lineEnded()) {
        // Read as far as its terms go; what was passed over is named.
        replaced_.push_back("symmetry operation " + PlainIntegerText(m_.SymCount) + " = " +
                            FileValueForMessage(line, 60));
        symmetryDamaged_ = true;
    }
}

bool Reader::keepOnlyTakenOperation(std::string_view line) {
    const std::int64_t s = m_.SymCount;
    // An output coordinate without x, y or z (".5, y, z", an all-zero row,
    // "abc") would show as ".500,+y,+z", which the window refuses on Close.
    if (EquivalentPositionReadable(FormatEquivalentPosition(m_, s))) return false;
    // Its place is kept: saved atom codes name later operations by number.
    for (std::int64_t i = 1; i <= 3; ++i)
        for (std::int64_t j = 1; j <= 3; ++j) m_.SymRot(j, i, s) = i == j ? 1.0f : 0.0f;
    if (!EquivalentPositionReadable(FormatEquivalentPosition(m_, s)))
        for (std::int64_t i = 1; i <= 3; ++i) m_.SymTrans(i, s) = 0.0f;
    if (!in_.lineEnded()) return true;  // a cut line is reported as the file's early end
    const std::string given = FileValueForMessage(line, 60);
    replaced_.push_back("symmetry operation " + PlainIntegerText(s) +
                        (given.empty() ? " (none given)" : " = " + given));
    symmetryReplaced_ = true;
    return true;
}

void Reader::readAtom(const std::string& line) {
    if (m_.AtomCount < MaxAtoms) {
        readAtomLine(AtomLineText(line));
    } else if (line.find_first_of(",\t ") != std::string::npos) {
        surplus_ = true;  // its thermal line is passed over too
    }
}

// A coordinate that is no number, or more than one, reads as 0 and is named.
void Reader::readAtomLine(std::string text) {
    text = WithCoordinatesAsNumbers(text, [&](std::string_view name, std::size_t k, std::string_view value) {
        number(value, "atom " + ControlCharactersShown(Trim(name)) + " " + std::string(1, "xyz"[k - 1]));
    });
    if (!ParseAtomLine(m_, text).stored) return;
    const std::int64_t n = m_.AtomCount;
    const std::optional<AtomLineFields> fields = SplitAtomLine(text);
    for (std::int64_t j = 1; j <= 3; ++j) {
        const std::string given = fields ? (j == 1 ? fields->x : j == 2 ? fields->y : fields->z) : std::string();
        const std::string what =
            "atom " + ControlCharactersShown(Trim(m_.AtomName(n))) + " " + std::string(1, "xyz"[j - 1]);
        // A line set off with blanks ("C8 H10 N4 O2", a title among the atom
        // lines) keeps its words in place: one that is no number is named.
        if (NoUsableNumber(given)) {
            m_.AtomXYZ(j, n) = number(given, what);
            continue;
        }
        // A coordinate the Parameters window would refuse reads as 0 and is named.
        if (CoordinateInRange(m_.AtomXYZ(j, n))) continue;
        m_.AtomXYZ(j, n) = 0.0f;
        nameOutOfRange(given, what);
    }
}

// Without an operation no atom has a place: no code names one, the origin
// line cannot name the first and every command would find nothing. As the
// CIF import does for a file that lists none, x, y, z alone is used, before
// the codes and the origin are read.
void Reader::identityWhenNoOperation() {
    if (m_.AtomCount == 0 || m_.SymCount > 0) return;
    ParseEquivalentPosition(m_, "x, y, z");
    identityAlone_ = true;
}

// The file ended before its thermal header: the usual order, without the
// order message; the file's end is reported once, at the end of the load.
void Reader::noThermalHeader() { m_.AnisoOrder = AnisoOrder12; }

void Reader::readThermalOrder(std::string_view header) {
    const std::int64_t p = FindCharFromSet(header, "(", 0);
    const std::int64_t q = FindCharFromSet(header, ")", 0);
    std::string order = p >= 0 && q > p ? Mid(header, p + 1, q - p - 1) : std::string();
    if (order == "11, 22, 33, 12, 13, 23") order = AnisoOrder12;
    if (order == "11, 22, 33, 23, 13, 12") order = AnisoOrder23;
    if (order != AnisoOrder12 && order != AnisoOrder23) {
        m_.messages().showMessage("Anisotropic values assumed to be in 11 22 33 12 13 23 order.");
        order = AnisoOrder12;
    }
    m_.AnisoOrder = order;
}

void Reader::readThermal(std::int64_t n, const std::string& line) {
    if (n > m_.AtomCount) return;  // the line of an atom that was not taken
    // A sphere of radius 0.2 Å; its unused coefficients are cleared so that
    // nothing of an earlier structure stays with it.
    auto sphere = [&] {
        m_.AtomThermal(1, n) = 0.2f;
        for (std::int64_t k = 2; k <= 6; ++k) m_.AtomThermal(k, n) = 0.0f;
        m_.AtomThermal(7, n) = 7.0f;
    };
    const auto f = SplitFixed<7>(line);
    // A line of fewer than six values (an orientation row there) is no
    // record the Thermal Parameters window takes. Saved again, the sphere
    // would stand in the file as if it had said so: it is named.
    if (f.separatorsFound < 5) {
        if (lineWhole())
            nameMissing("atom " + ControlCharactersShown(m_.AtomName(n)) + " thermal values", line,
                        IsBlank(line) ? "An empty thermal line makes its atom a sphere of 0.2 \xC3\x85."
                                      : "A thermal line of fewer than six values makes its atom a sphere of 0.2 "
                                        "\xC3\x85.");
        sphere();
        return;
    }
    // A line in the writer's form is the atom's record as it was saved,
    // whatever its first value (an imported atom without U, the cell's
    // corner atom); only a line that gives less becomes the sphere.
    const std::string what = "atom " + ControlCharactersShown(m_.AtomName(n)) + " thermal ";
    // Values the Thermal Parameters window would refuse read as 0.
    const float first = number(f.field[0], what + "value 1", ThermalCoefficientInRange);
    // A type with more after its number is named, not taken for a line
    // that gives less.
    if (first > 0.0f || (f.separatorsFound == 6 && (IsWholeNumber(f.field[6]) || DamagedNumber(f.field[6])))) {
        m_.AtomThermal(1, n) = first;
        for (std::int64_t k = 2; k <= 7; ++k)
            m_.AtomThermal(k, n) =
                number(f.field[static_cast<std::size_t>(k - 1)],
                       what + (k == 7 ? std::string("type") : "value " + PlainIntegerText(k)),
                       k == 7 ? ThermalTypeInRange : ThermalCoefficientInRange);
    } else {
        sphere();
    }
}

// The atoms from n on, left without a line, keep the start-up record, drawn
// as a sphere, and are named.
void Reader::thermalEndedAt(std::int64_t n, const std::string& line) {
    if (in_.atEnd()) return;  // a file that ends here is reported as cut
    thermalEndLine_ = in_.number();
    thermalEndText_ = line;
    for (std::int64_t k = n; k <= m_.AtomCount; ++k) withoutThermalLine_.push_back(m_.AtomName(k));
}

void Reader::readOrigin(const std::string& line) {
    const auto f = SplitFixed<3>(line);
    if (f.separatorsFound < 2) {
        // The first atom, or the start-up origin when the file holds no
        // atom or operation to place it.
        Vec3 xyz{};
        const bool onAtom = ADCNamesAtom(m_, 155501);
        if (onAtom) ADCToFractional(m_, 155501, xyz);
        if (lineWhole())
            nameMissing("view origin", line,
                        std::string("A view origin that lacks any of x, y and z was put ") +
                            (onAtom ? "on atom 1." : "at 0, 0, 0."));
        for (std::int64_t j = 1; j <= 3; ++j) m_.ViewOrigin(j) = xyz[static_cast<std::size_t>(j)];
    } else {
        for (std::int64_t j = 1; j <= 3; ++j)
            m_.ViewOrigin(j) =
                number(f.field[static_cast<std::size_t>(j - 1)], "view origin " + std::string(1, "xyz"[j - 1]));
    }
}

void Reader::readRotationRow(std::int64_t r, const std::string& line) {
    const auto f = SplitFixed<3>(line);
    rowsComplete_ = rowsComplete_ && f.separatorsFound >= 2;
    if (f.separatorsFound < 2 && lineWhole())
        nameMissing("orientation row " + PlainIntegerText(r), line,
                    "With an orientation row that lacks values the view is the cell's default one.");
    for (int c = 0; c < 3; ++c)
        rows_[r - 1][c] = number(f.field[static_cast<std::size_t>(c)],
                                 "orientation row " + PlainIntegerText(r) + " value " + PlainIntegerText(c + 1));
    if (r < 3) return;
    // The saved orientation replaces the cell's default frame only when all
    // three rows are there and span space: a cut or damaged file would
    // otherwise leave a zero matrix, and every atom's axes with it.
    const auto& rows = rows_;
    const double det = double(rows[0][0]) * (double(rows[1][1]) * rows[2][2] - double(rows[1][2]) * rows[2][1]) -
                       double(rows[0][1]) * (double(rows[1][0]) * rows[2][2] - double(rows[1][2]) * rows[2][0]) +
                       double(rows[0][2]) * (double(rows[1][0]) * rows[2][1] - double(rows[1][1]) * rows[2][0]);
    bool allZero = true;
    for (const auto& row : rows)
        for (const float v : row) allZero = allZero && v == 0.0f;
    if (rowsComplete_ && det != 0.0 && std::isfinite(det))
        for (std::int64_t i = 1; i <= 3; ++i)
            for (std::int64_t c = 1; c <= 3; ++c) m_.Orientation(i, c) = rows[i - 1][c - 1];
    // A matrix of 0s is what the program holds, and saves, before it has
    // set up a cell; any other that does not span space (a row of 0s put
    // among the rows) is named.
    else if (rowsComplete_ && !allZero && lineWhole())
        nameWithWhatItGot("orientation rows (they do not span space)",
                          "Orientation rows that do not span space leave the view the cell's default one.");
    // The ellipsoids are drawn in the view just loaded.
    ComputeThermalEllipsoids(m_);
}

void Reader::readCodes(const std::string& line) {
    std::int64_t kept = 0;
    if (IsBlank(line)) {
        if (lineWhole()) nameMissing("selected codes", line, "An empty line of selected codes selects no atom.");
        m_.ListCount = 0;
        return;
    }
    std::int64_t i = 0;
    const std::int64_t values = ListValueCount(line);
    ForEachListField(line, [&](std::string_view field) {
        if (++i > values) return false;
        // A code that is no single whole number ("9.5", an orientation value,
        // nothing between two commas) is dropped with a word; its text may
        // have been any atom's.
        const std::optional<double> read = NoUsableNumber(field) ? std::nullopt : ReadTypedNumber(field);
        if (!read || *read != std::trunc(*read)) {
            if (in_.lineEnded()) {
                const std::string given = FileValueForMessage(field);
                replaced_.push_back("selected code " + PlainIntegerText(i) +
                                    (given.empty() ? " (none given)" : " = " + given));
                codesDropped_ = true;
            }
            return true;
        }
        const std::int64_t code = TruncToInt64(ReadNumber(field));
        const double atomByText = ReadNumber(Left(field, CharLength(field) - 5));
        // Codes of atoms or operations the file does not hold are
        // dropped: they would place an image by the tables of the
        // structure held before.
        if (atomByText > static_cast<double>(m_.AtomCount) || !ADCNamesAtom(m_, code)) return true;
        if (kept >= MaxListAtoms) {
            surplus_ = true;
            return false;
        }
        m_.ListADC(++kept) = code;
        return true;
    });
    m_.ListCount = kept;
    for (std::int64_t k = 1; k <= kept; ++k) {
        Vec3 xyz{};
        ADCToFractional(m_, m_.ListADC(k), xyz);
        for (std::int64_t j = 1; j <= 3; ++j) m_.ListXYZ(j, k) = xyz[static_cast<std::size_t>(j)];
    }
}

// Whether `kind` is a style the Atom Styles window gives: a colour 1 to 9,
// or 11 to 19 for a solid one, times ten, plus a style digit 1 to 4.
bool StyleTheWindowGives(float kind) {
    if (!(kind >= 11.0f && kind <= 194.0f) || kind != std::trunc(kind)) return false;
    const auto code = static_cast<std::int64_t>(kind);
    const std::int64_t colour = code / 10, style = code % 10;
    return colour != 10 && style >= 1 && style <= 4;
}

void Reader::readKinds(const std::string& line) {
    // A structure without atoms has its kind line empty. With atoms, an
    // empty one leaves each the style a new atom gets, which it has now.
    if (IsBlank(line) && m_.AtomCount > 0) {
        if (lineWhole())
            nameMissing("atom kinds", line, "An empty line of atom kinds leaves each atom the style a new atom gets.");
        return;
    }
    // The section check refused a line of more kinds than the file has atoms.
    const std::int64_t values = ListValueCount(line);
    if (!IsBlank(line) && values < m_.AtomCount && lineWhole())
        nameMissing("atom kinds", line,
                    "A line of fewer atom kinds than atoms leaves the atoms after its last the style a new atom "
                    "gets.");
    std::int64_t j = 0;
    ForEachListField(line, [&](std::string_view field) {
        // Kinds for slots beyond the atoms would style atoms added later.
        if (j >= values || j >= m_.AtomCount) {
            surplus_ = surplus_ || (j < values && j >= MaxAtoms);
            return false;
        }
        ++j;
        const std::string what = "style of atom " + PlainIntegerText(j);
        const float kind = number(field, what);
        // 0 becomes the hollow style below; any other kind that the Atom
        // Styles window does not give is named and gets a new atom's style.
        if (kind == 0.0f || StyleTheWindowGives(kind)) {
            m_.AtomKind(j) = kind;
        } else {
            m_.AtomKind(j) = 12.0f;
            if (in_.lineEnded()) {
                replaced_.push_back(what + " = " + FileValueForMessage(field));
                stylesReplaced_ = true;
            }
        }
        return true;
    });
    for (std::int64_t n = 1; n <= m_.AtomCount; ++n)
        if (m_.AtomKind(n) == 0.0f) m_.AtomKind(n) = 14.0f;
}

void Reader::readBondCount(const std::optional<CountLine>& count) {
    const std::int64_t announced = std::max<std::int64_t>(0, count.value_or(CountLine{}).count);
    if (announced > MaxBondInstr) surplus_ = true;
    m_.BondInstrCount = std::min(announced, MaxBondInstr);
}

void Reader::readBondLine(std::int64_t k, const std::string& line) {
    if (k > MaxBondInstr) return;  // read past, so that the scale lines are found
    // The bond editor takes all nine values: the ones a line lacks, or
    // leaves empty between two commas, read as 0.
    std::int64_t values = 0, fields = 0;
    ForEachListField(line, [&](std::string_view field) {
        values += IsBlank(field) ? 0 : 1;
        return ++fields < 9;
    });
    if (values < 9 && lineWhole())
        nameMissing("bond line " + PlainIntegerText(k), line,
                    IsBlank(line) ? "An empty bond line is a bond type of 0s, which draws no bond."
                                  : "A bond line of fewer than nine values reads as 0 for those it lacks.");
    // Columns the line lacks read as 0, not as an earlier structure's.
    for (std::int64_t c = 1; c <= 9; ++c) m_.BondInstr(k, c) = 0.0f;
    std::int64_t c = 0;
    ForEachListField(line, [&](std::string_view field) {
        if (c >= 9) {
            if (!IsBlank(field)) {
                surplus_ = true;
                return false;
            }
            return true;
        }
        ++c;
        // Values the bond editor would refuse read as 0; the number of
        // lines and the colour code take any number.
        const std::string what = "bond line " + PlainIntegerText(k) + " value " + PlainIntegerText(c);
        if (c <= 4)
            m_.BondInstr(k, c) = number(field, what, BondAtomInRange);
        else if (c <= 6)
            m_.BondInstr(k, c) = number(field, what, BondLengthInRange);
        else if (c == 7)
            m_.BondInstr(k, c) = number(field, what, BondRadiusInRange);
        else
            m_.BondInstr(k, c) = number(field, what);
        return true;
    });
}

void Reader::readScales(const std::string& line) {
    std::array<float, 6> v{};
    std::array<std::string, 6> given;
    std::size_t i = 0;
    bool lastBlank = true;
    ForEachListField(line, [&](std::string_view field) {
        given[i] = Trim(field);
        v[i++] = NoUsableNumber(field) ? 0.0f : ReadFloat(field);
        lastBlank = IsBlank(field);
        return i < v.size();
    });
    scaleLineCut_ = !in_.readPastEnd() && !in_.lineEnded() && (i < v.size() || lastBlank);
    if (IsBlank(line) && lineWhole())
        nameMissing("scale factors", line, "An empty line of scale factors gives their start-up values.");
    // A scale the Adjust window would refuse takes its start-up value, so
    // that the window can show and store what it holds; 0 where a missing
    // field reads 0, and the stereo 0 that Adjust itself stores as 1, are
    // replaced without a word.
    auto scale = [&](std::size_t k, const char* name, float startUp, bool usable, bool quiet) {
        if (usable) return v[k];
        if (!quiet && !given[k].empty() && !scaleLineCut_) {
            replaced_.push_back(std::string(name) + " = " + FileValueForMessage(given[k]));
            scalesReplaced_ = true;
        }
        return startUp;
    };
    auto within = [](float x, double low, double high) { return x >= low && x <= high; };
    m_.ProbabilityScale = scale(0, "ellipsoid scale factor", 1.5382f,
                                within(v[0], MinEllipsoidScale, MaxEllipsoidScale), false);
    m_.ScaleFill = scale(1, "overall scale factor", 0.85f, within(v[1], MinOverallScale, MaxOverallScale), false);
    m_.HydrogenScale = scale(2, "hydrogen scale factor", 1.0f, within(v[2], 0.0, MaxHydrogenScale) && v[2] != 0.0f,
                             v[2] == 0.0f && !NoUsableNumber(given[2]));
    m_.PrintScale = scale(3, "saving size", 4.0f, v[3] > 0.0f, false);
    m_.LineWidth = scale(4, "line thickness", 1.0f, v[4] > 0.0f, false);
    m_.StereoAngle = scale(5, "stereo rotation", 1.0f, within(v[5], -MaxStereoAngle, MaxStereoAngle) && v[5] != 0.0f,
                           v[5] == 0.0f && !NoUsableNumber(given[5]));
}

}  // namespace

bool LoadStructureText(Model& m, std::string_view text, std::string_view fileName, StructureFileHost* host) {
    // Decided once for the whole file, so that from here on the structure
    // holds UTF-8 and no window turns a byte into a replacement character.
    if (!IsValidUtf8(text)) {
        std::string_view bytes = text;
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // byte-order mark
        const EightBitText read = ReadEightBitText(bytes, fileName);
        if (!LoadStructureText(m, read.text, fileName, host)) return false;
        m.messages().showMessage(read.message, read.explanation);
        return true;
    }
    // Checked before anything changes: a refused file leaves the structure
    // held as it was.
    std::optional<Misfit> misfit;
    {
        LineSource head(text);
        head.read();
        const std::string second = head.read();
        if (!EqualsNoCase(second, CellHeader)) {
            // A structure file whose header was left blank or holds other
            // text, or that lost or doubled a line about it, has the
            // space-group line third to fifth: the line is named where the
            // header belongs. Any other file (a CIF) is no structure file.
            bool spaceGroupFollows = false;
            for (int k = 3; k <= 5 && !spaceGroupFollows; ++k) {
                const std::string& line = head.read();
                spaceGroupFollows = !head.readPastEnd() && HeaderOf(line) == Header::SpaceGroup;
            }
            if (!spaceGroupFollows) {
                m.messages().showMessage("The file does not appear to be a suitable format." + m.LineTerminator +
                                         "Try using the Parameters command instead.");
                return false;
            }
            misfit = Misfit{2, second, "the header \"" + std::string(CellHeader) + "\" comes here"};
        }
    }
    // A file whose sections are out of step would be read shifted: values
    // of one section stored as another's. It is refused, naming the line.
    if (!misfit) misfit = SectionCheck(text).run();
    if (misfit) {
        const std::string at = PlainIntegerText(misfit->line);
        if (misfit->characters > 0) {
            m.messages().showMessage("The file " + std::string(fileName) + " was not loaded: its line " + at + " is " +
                                         PlainIntegerText(misfit->characters) + " characters long.",
                                     "Load takes lines of at most " +
                                         PlainIntegerText(static_cast<std::int64_t>(MaxFileLineLength)) +
                                         " characters, far more than a structure needs. Nothing was changed.");
            return false;
        }
        m.messages().showMessage("The file " + std::string(fileName) + " was not loaded: its line " + at +
                                     " does not fit its section.",
                                 "Line " + at + " reads " + QuotedForMessage(misfit->text) + "; " + misfit->expected +
                                     ". Nothing was changed.");
        return false;
    }

    m.CurrentFileName = std::string(fileName);
    // Every atom slot, not only those of the structure held, starts as at
    // start-up: an atom typed after the load must not take over the thermal
    // values or style of one that is gone. The file gives its own atoms'.
    m.resetAtomThermalSlots();
    for (std::int64_t n = 1; n <= MaxAtoms; ++n) m.AtomKind(n) = 0.0f;
    m.AtomCount = 0;
    m.SymCount = 0;
    m.ListCount = 0;
    m.BondInstrCount = 0;
    m.CifAnisoText.clear();

    LineSource in(text);
    Reader reader(m, in);
    reader.run();

    // Every line up to the scale line is needed; a line read past the end
    // means the file was cut. What it held stays loaded.
    if (in.readPastEnd() || reader.scaleLineCut())
        m.messages().showMessage("The file ended early.", "What it held was loaded; the structure may be incomplete.");
    if (reader.identityAlone())
        m.messages().showMessage("The file " + m.CurrentFileName + " lists no symmetry operations.",
                                 "x, y, z alone is used.");
    if (const std::vector<std::string>& replaced = reader.replaced(); !replaced.empty()) {
        std::vector<std::string> named(replaced.begin(), replaced.begin() + std::min<std::size_t>(replaced.size(), 8));
        if (replaced.size() > named.size())
            named.push_back(PlainIntegerText(static_cast<std::int64_t>(replaced.size() - named.size())) + " more");
        std::string explanation;
        auto say = [&explanation](bool when, const std::string& sentence) {
            if (when) explanation += (explanation.empty() ? "" : " ") + sentence;
        };
        auto plain = [](double v) { return PlainNumberText(static_cast<float>(v)); };
        say(reader.numbersReplaced(), "Text that is no number, or a number beyond the float range, read as 0.");
        say(reader.damagedReplaced(),
            "A value that holds more than one number, or text after its number, read as 0.");
        say(reader.codesDropped(), "Selected atom codes that are no single whole number were dropped.");
        say(reader.outOfRangeReplaced(),
            "Numbers the windows do not take read as 0: a coordinate takes " + plain(-FarthestCoordinate) + " to " +
                plain(FarthestCoordinate) + ", a thermal value " + plain(-LargestCoefficient) + " to " +
                plain(LargestCoefficient) + ", a thermal type 0 to " + PlainIntegerText(LargestThermalType) +
                ", a bond line's atoms whole numbers 0 to " + PlainIntegerText(MaxAtoms) + ", its distances 0 to " +
                plain(MaxBondLength) + " \xC3\x85 and its radius 0 to " + plain(MaxBondRadius) + " \xC3\x85.");
        say(reader.symmetryReplaced(),
            "A symmetry operation with an output coordinate that has no x, y or z became x, y, z with its "
            "translations.");
        say(reader.symmetryDamaged(),
            "A symmetry operation with text that is no part of its terms (\".50ab\", \"1 1x\") was read as far as "
            "its terms go: check it in the Parameters window.");
        say(reader.scalesReplaced(), "Scale factors the Adjust window does not take got their start-up values.");
        say(reader.stylesReplaced(),
            "Atom styles the Atom Styles window does not give (a colour 1 to 9, or 11 to 19 for a solid one, times "
            "10, plus a style 1 to 4) got the style a new atom gets.");
        for (const std::string& sentence : reader.noneGiven()) say(true, sentence);
        m.messages().showMessage("The file " + m.CurrentFileName + " gives values that cannot be used: " +
                                     JoinAsList(named) + ".",
                                 explanation);
    }
    if (const std::vector<std::string>& atoms = reader.withoutThermalLine(); !atoms.empty()) {
        std::vector<std::string> named(atoms.begin(), atoms.begin() + std::min<std::size_t>(atoms.size(), 8));
        if (atoms.size() > named.size())
            named.push_back(PlainIntegerText(static_cast<std::int64_t>(atoms.size() - named.size())) + " more");
        const auto without = static_cast<std::int64_t>(atoms.size());
        const bool none = without == m.AtomCount;
        m.messages().showMessage(
            none ? "The file " + m.CurrentFileName + " gives no thermal lines for its atoms."
                 : "The file " + m.CurrentFileName + " gives thermal lines for only " +
                       PlainIntegerText(m.AtomCount - without) + " of its " + PlainIntegerText(m.AtomCount) +
                       " atoms.",
            "Line " + PlainIntegerText(reader.thermalEndLine()) + ", " + QuotedForMessage(reader.thermalEndText()) +
                (none ? ", comes right after the thermal header: "
                      : ", ends the thermal section, whose lines are taken for the first atoms in order: ") +
                JoinAsList(named) +
                (atoms.size() == 1 ? " has no thermal values and is drawn as a sphere"
                                   : " have no thermal values and are drawn as spheres") +
                " of 0.2 \xC3\x85.");
    }
    if (reader.surplus())
        m.messages().showMessage("The file held more than the program can take.",
                                 "Only the first 100 symmetry operations, 400 atoms and atom kinds, "
                                 "1000 selected atoms and 25 bond types of nine values each were read.");
    if (host) {
        host->showStructureButtons();
        host->pressInventory();
    }
    m.repaint().repaintOpenDrawings();
    return true;
}

bool LoadStructureFile(Model& m, const std::optional<std::filesystem::path>& file, StructureFileHost* host) {
    if (!file) return false;

    std::string text;
    std::string failure;
    {
        // A named pipe or a device would be read until it ends, if ever: only
        // a regular file is opened, and only after its size is known.
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(*file, ec);
        const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(*file, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            failure = "It is not a file of data but a folder, a device or a pipe.";
        } else if (!ec && size > MaxStructureFileBytes) {
            failure = "It is far larger than any structure file.";
        } else {
            std::ifstream in(*file, std::ios::binary);
            if (!in) {
                failure = "It could not be opened.";
            } else {
                // Read through at most one byte beyond the limit, so that a
                // file that grows while it is read is refused too.
                std::vector<char> buffer(64 * 1024);
                while (in) {
                    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
                    if (text.size() > MaxStructureFileBytes) {
                        failure = "It is far larger than any structure file.";
                        break;
                    }
                }
                if (failure.empty() && in.bad()) failure = "It could not be read to its end.";
            }
        }
    }
    if (!failure.empty()) {
        m.messages().showMessage("The file could not be loaded.",
                                 Utf8(*file) + m.LineTerminator + failure);
        return false;
    }
    return LoadStructureText(m, text, Utf8(file->filename()), host);
}

}  // namespace ovalyx
