#include "files/StructureFileWriter.h"

#include <algorithm>

#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "files/FileEncoding.h"
#include "files/FileReplace.h"
#include "files/StructureFileLayout.h"

namespace ovalyx {

namespace {

// A pattern-formatted number with a decimal point whatever the formatter gave.
// A negative value that rounds to zero is written as zero: "-0.00000" would
// load as -0 and be written " 0.00000" by the next save.
std::string Fmt(double value, std::string_view pattern) {
    std::string s = FormatPattern(value, pattern);
    if (value < 0.0 && s.find_first_of("123456789") == std::string::npos) s = FormatPattern(0.0, pattern);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// A stored real in its pattern, with the further decimals it needs to load
// back as the same float (a coordinate given to six decimals, a third).
std::string Real(float value, std::string_view pattern) { return ExactPatternText(value, pattern); }

// A text that belongs on one line of the file (title, space group, name,
// comment); a line break in it would split the line and shift every section
// after it, so it is written as a blank.
std::string OneLine(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

std::string Utf8(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Counts beyond a table cannot be written; a model never holds them.
std::int64_t Bounded(std::int64_t count, std::int64_t capacity) { return std::clamp<std::int64_t>(count, 0, capacity); }

class Lines {
public:
    void add(std::string_view text) {
        out_ += text;
        out_ += StructureFileLineEnd;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

std::string SymmetryLine(const Model& m, std::int64_t s) {
    static constexpr const char* letters[] = {"", "x ", "y ", "z "};
    std::string line;
    for (std::int64_t i = 1; i <= 3; ++i) {
        // ".3333" for a third, as ever: the reader takes it back as the third.
        line += TranslationText(m.SymTrans(i, s), TranslationPattern);
        line += ' ';
        for (std::int64_t j = 1; j <= 3; ++j) {
            line += Fmt(m.SymRot(j, i, s), RotationPattern);
            line += letters[j];
        }
        if (i < 3) line += ',';
    }
    return line;
}

// A name of up to six characters is right-justified in six columns; a longer
// one is kept whole behind one blank, so that no atom line starts with a
// header word such as "Thermal".
std::string AtomNameField(const std::string& name) {
    if (CharLength(name) > 6) return " " + OneLine(name);
    return RightJustify(OneLine(name), 6.0f);
}

std::string AtomLine(const Model& m, std::int64_t n) {
    std::string line = AtomNameField(m.AtomName(n));
    for (std::int64_t j = 1; j <= 3; ++j) {
        line += ", ";
        line += Real(m.AtomXYZ(j, n), CoordinatePattern);
    }
    // After an empty fifth field the atom-line reader takes the rest of the
    // line as the comment, exactly as it stands.
    if (!m.AtomComment(n).empty()) {
        line += ", ,";
        line += OneLine(m.AtomComment(n));
    }
    return line;
}

std::string ThermalLine(const Model& m, std::int64_t n) {
    std::string line;
    for (std::int64_t k = 1; k <= 6; ++k) {
        line += Real(m.AtomThermal(k, n), CoordinatePattern);
        line += ", ";
    }
    line += Real(m.AtomThermal(7, n), ThermalTypePattern);
    return line;
}

std::string BondLine(const Model& m, std::int64_t k) {
    std::string line;
    for (std::int64_t c = 1; c <= 9; ++c) {
        if (c > 1) line += ", ";
        std::string_view pattern = c <= 4 ? SelectionCountPattern : c <= 7 ? BondLengthPattern : BondSmallPattern;
        line += Real(m.BondInstr(k, c), pattern);
    }
    return line;
}

}  // namespace

std::string ProposedStructureFileName(std::string_view currentFileName) {
    std::string name = currentFileName.empty() ? std::string("MyZelta") : std::string(currentFileName);
    for (std::string_view from : {std::string_view(".cif"), std::string_view(".txt")}) {
        const std::int64_t at = FindNoCase(name, from);
        if (at >= 0) name = Left(name, at) + std::string(StructureFileExtension) + Mid(name, at + CharLength(from));
    }
    return name;
}

std::string ComposeStructureFile(const Model& m) {
    const std::int64_t symCount = Bounded(m.SymCount, MaxSymOps);
    const std::int64_t atomCount = Bounded(m.AtomCount, MaxAtoms);
    const std::int64_t listCount = Bounded(m.ListCount, MaxListAtoms);
    const std::int64_t bondCount = Bounded(m.BondInstrCount, MaxBondInstr);

    Lines out;
    out.add(OneLine(m.StructureTitle));
    out.add(CellHeader);
    {
        std::string cell;
        for (std::int64_t e : {1, 2, 3, 7, 8, 9}) {
            if (e != 1) cell += ", ";
            cell += ExactNumberText(m.CellParams(e));
        }
        out.add(cell);
    }
    out.add(std::string(SpaceGroupLead) + OneLine(m.SpaceGroupName));
    for (std::int64_t s = 1; s <= symCount; ++s) out.add(SymmetryLine(m, s));

    out.add(AtomHeader);
    for (std::int64_t n = 1; n <= atomCount; ++n) out.add(AtomLine(m, n));
    // Without a known order the program reads the values in the usual one;
    // writing that order lets the file load again without the order message.
    const std::string_view order =
        m.AnisoOrder == AnisoOrder12 || m.AnisoOrder == AnisoOrder23 ? std::string_view(m.AnisoOrder) : AnisoOrder12;
    out.add(std::string(ThermalHeaderLead) + std::string(order) + std::string(ThermalHeaderTail));
    for (std::int64_t n = 1; n <= atomCount; ++n) out.add(ThermalLine(m, n));

    out.add(ViewHeader);
    {
        std::string origin;
        for (std::int64_t j = 1; j <= 3; ++j) {
            if (j > 1) origin += ", ";
            origin += Real(m.ViewOrigin(j), CoordinatePattern);
        }
        out.add(origin);
    }
    for (std::int64_t r = 1; r <= 3; ++r) {
        std::string row;
        for (std::int64_t c = 1; c <= 3; ++c) {
            if (c > 1) row += ", ";
            row += Real(m.Orientation(r, c), OrientationPattern);
        }
        out.add(row);
    }

    out.add(Fmt(static_cast<double>(listCount), SelectionCountPattern) + std::string(SelectionCountTail));
    if (listCount >= 1) {
        std::string codes;
        codes.reserve(static_cast<std::size_t>(10 * listCount));
        for (std::int64_t i = 1; i <= listCount; ++i) {
            if (i > 1) codes += ", ";
            codes += Fmt(static_cast<double>(m.ListADC(i)), CodePattern);
        }
        out.add(codes);
    }

    out.add(StyleHeader);
    {
        std::string kinds;
        for (std::int64_t n = 1; n <= atomCount; ++n) {
            if (n > 1) kinds += ", ";
            kinds += ExactNumberText(m.AtomKind(n));
        }
        out.add(kinds);
    }

    out.add(Fmt(static_cast<double>(bondCount), BondCountPattern) + std::string(BondCountTail));
    for (std::int64_t k = 1; k <= bondCount; ++k) out.add(BondLine(m, k));

    out.add(ScaleHeader);
    out.add(Real(m.ProbabilityScale, ScalePattern) + ", " + Real(m.ScaleFill, ScalePattern) + ", " +
            Real(m.HydrogenScale, ScalePattern) + ", " + Real(m.PrintScale, PrintScalePattern) + ", " +
            Real(m.LineWidth, LineWidthPattern) + ", " + ExactNumberText(m.StereoAngle));
    return out.take();
}

namespace {

// The first line longer than Load takes (a title or a name pasted at a
// megabyte), as its number and length in characters; 0 when there is none.
std::pair<std::int64_t, std::int64_t> FirstLineTooLong(std::string_view text) {
    std::int64_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > MaxFileLineLength) {
            const std::int64_t length = CharLength(line);
            if (length > static_cast<std::int64_t>(MaxFileLineLength)) return {number, length};
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {0, 0};
}

}  // namespace

bool SaveStructureFile(Model& m, const std::filesystem::path& target) {
    const std::string text = ComposeStructureFile(m);
    // A file that Load would refuse is not written: the structure stays in
    // the program, where the line can be shortened.
    if (const auto [line, length] = FirstLineTooLong(text); line > 0) {
        m.messages().showMessage(
            "The structure was not saved.",
            "Its line " + PlainIntegerText(line) + " would be " + PlainIntegerText(length) +
                " characters long, more than the " + PlainIntegerText(static_cast<std::int64_t>(MaxFileLineLength)) +
                " a structure file line holds, and the file could not be loaded again. Shorten the title, the "
                "space group or the atom name or comment in the Parameters window.");
        return false;
    }
    const std::string failure = ReplaceFileWhole(target, text);
    if (!failure.empty()) {
        m.messages().showMessage("The structure was not saved.",
                                 NotSavedExplanation(failure, target, StructureFileLineEnd));
        return false;
    }
    m.CurrentFileName = Utf8(target.filename());
    return true;
}

}  // namespace ovalyx
