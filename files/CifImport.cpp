#include "files/CifImport.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/TypedNumbers.h"
#include "files/FileEncoding.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool beginsNoCase(std::string_view text, std::string_view prefix) {
    return FindNoCase(text, prefix, 0) == 0;
}

bool containsNoCase(std::string_view text, std::string_view needle) { return FindNoCase(text, needle, 0) >= 0; }

bool holdsDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

bool isWholeNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withoutQuotes(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\'' && c != '"') out += c;
    return out;
}

// Where a data block, a text field and a save frame begin and end, for the
// survey and the reader alike (lines trimmed): a block at "data_name", a
// text field from a line that begins with ";" to the next such line, a save
// frame from "save_name" to "save_" alone. Frames do not nest.
bool opensBlock(std::string_view line) { return beginsNoCase(line, "data_"); }
bool opensTextField(std::string_view line) { return line.starts_with(';'); }
bool closesTextField(std::string_view line) { return line.starts_with(';'); }
bool opensSaveFrame(std::string_view line) {
    return beginsNoCase(line, "save_") && line.size() > 5 && !isBlank(line[5]) && line[5] != '#';
}
bool closesSaveFrame(std::string_view line) { return beginsNoCase(line, "save_") && !opensSaveFrame(line); }

// A line that ends the data rows of a loop: a blank line, a comment, the
// next tag, loop, block or text field.
bool endsLoop(std::string_view line) {
    if (line.empty()) return true;
    char c = line.front();
    if (c == '#' || c == '_' || opensTextField(line) || opensBlock(line)) return true;
    for (std::string_view word : {"loop_", "save_", "global_", "stop_"})
        if (beginsNoCase(line, word)) return true;
    return false;
}

// A row without the comment that ends it: "#" at the start of a value.
std::string withoutComment(const std::string& row) {
    for (const CifToken& t : SplitCifRow(row))
        if (!t.quoted && t.text.starts_with('#')) return Trim(std::string_view(row).substr(0, t.begin));
    return row;
}

// Whether the text is a symmetry operation as the Parameters window takes a
// typed card: runs of blanks collapsed, three fields at commas (else tabs,
// else blanks), each a sum of x, y or z terms (at least one) and numbers or
// fractions ("-x+1/2", "x-y", "0.25+z", "-x -y -z").
bool IsOperationText(std::string_view text) { return EquivalentPositionReadable(CollapseSpaces(text)); }

// The leading letters of a type symbol or label ("Fe3+" -> "Fe").
std::string leadingLetters(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
        out += c;
    }
    return out;
}

std::int64_t findTag(const std::vector<std::string>& header, std::initializer_list<std::string_view> names) {
    for (std::size_t k = 0; k < header.size(); ++k)
        for (std::string_view name : names)
            if (EqualsNoCase(header[k], name)) return static_cast<std::int64_t>(k);
    return -1;
}

// The type 6 value that draws the displacement U (Å²) of a U above 0.2,
// which type 6 reads as B: the B whose rms displacement through type 6's
// own arithmetic is the 32-bit root of U, where one is, and among those the
// one that gives U back most nearly.
float isotropicBOfU(float u) {
    const double exactB = static_cast<double>(u) / IsotropicBToU;
    const float first = static_cast<float>(exactB);
    if (!std::isfinite(first)) return first;
    const float rms = static_cast<float>(std::sqrt(static_cast<double>(u)));
    float best = first;
    std::array<double, 3> bestMiss{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    float b = first;
    for (int k = 0; k < 8; ++k) b = std::nextafter(b, 0.0f);
    for (int k = 0; k <= 16; ++k, b = std::nextafter(b, HUGE_VALF)) {
        const float meanSquare = IsotropicMeanSquare(b);
        const std::array<double, 3> miss = {
            std::fabs(static_cast<double>(static_cast<float>(std::sqrt(static_cast<double>(meanSquare)))) -
                      static_cast<double>(rms)),
            std::fabs(static_cast<double>(meanSquare) - static_cast<double>(u)),
            std::fabs(static_cast<double>(b) - exactB)};
        if (IsotropicValueIsB(b) && miss < bestMiss) {
            best = b;
            bestMiss = miss;
        }
    }
    return best;
}

// The U that type 6 draws for a B of at most 0.2, which it reads as U: the
// value type 6 itself makes of a B above 0.2.
float isotropicUOfB(float b) { return static_cast<float>(static_cast<double>(b) * IsotropicBToU); }

// The adp type of a row whose value changed kind: "Uiso" becomes "Biso",
// "Bani" "Uani", and so on; any other text stays.
std::string adpTypeOfOtherKind(std::string_view type, bool toB) {
    const std::string_view from = toB ? "U" : "B";
    for (std::string_view kind : {"iso", "ani", "ovl"})
        if (EqualsNoCase(type, std::string(from) + std::string(kind))) {
            std::string out(type);
            out[0] = toB ? (out[0] == 'u' ? 'b' : 'B') : (out[0] == 'b' ? 'u' : 'U');
            return out;
        }
    return std::string(type);
}

struct Step {
    bool stop = false;                   // "No" to the several-structures question
    std::optional<std::string> pending;  // the line that ended a loop, to be read again
};

// The file's lines as the survey and the reader walk them, passing over
// text fields and save frames. A text field or frame that would swallow the
// rest of the file, or a frame opened inside a frame, is kept to refuse the
// file with.
class CifLines {
public:
    explicit CifLines(const std::vector<std::string_view>& lines) : lines_(lines) {}

    // The line on which a text field opens that the file never closes: it
    // would swallow the rest of the file, so nothing is imported.
    std::optional<std::size_t> unclosedTextField() const { return unclosedTextField_; }
    // The line on which a save frame opens that the file never closes.
    std::optional<std::size_t> unclosedSaveFrame() const { return unclosedSaveFrame_; }
    // A "save_name" line inside a frame, and the line that opens that frame.
    struct NestedSaveFrame {
        std::size_t line = 0, outer = 0;
    };
    std::optional<NestedSaveFrame> nestedSaveFrame() const { return nestedSaveFrame_; }
    bool frameOrFieldBroken() const { return unclosedTextField_ || unclosedSaveFrame_ || nestedSaveFrame_; }

    bool linesLeft() const { return next_ < lines_.size(); }
    // The number, from 1, of the line read last.
    std::size_t lineNumber() const { return next_; }
    // A line of a text field or of what is passed over, which may be as long
    // as it likes.
    std::string readTextFieldLine() { return Trim(lines_[next_++]); }

    // Passes over a text field whose opening line has just been read.
    void skipTextField() {
        const std::size_t opens = lineNumber();
        while (linesLeft())
            if (closesTextField(readTextFieldLine())) return;
        unclosedTextField_ = opens;
    }

    // Passes over a save frame whose opening line has just been read, as a
    // text field is: nothing in it is read, text fields in it included.
    void skipSaveFrame() {
        const std::size_t opens = lineNumber();
        while (linesLeft()) {
            const std::string l = readTextFieldLine();
            if (opensTextField(l)) {
                skipTextField();
                if (unclosedTextField_) return;
            } else if (opensSaveFrame(l)) {
                nestedSaveFrame_ = NestedSaveFrame{lineNumber(), opens};
                return;
            } else if (closesSaveFrame(l)) {
                return;
            }
        }
        unclosedSaveFrame_ = opens;
    }

protected:
    const std::vector<std::string_view>& lines_;  // views into the file's text
    std::size_t next_ = 0;
    std::optional<std::size_t> unclosedTextField_;
    std::optional<std::size_t> unclosedSaveFrame_;
    std::optional<NestedSaveFrame> nestedSaveFrame_;
};

// What the import reads from a tag; cell is the cell value's index. Every
// such tag is a structure item.
enum class TagRole { None, Title, SpaceGroup, Symmetry, Cell, AtomSites, Aniso };
struct TagUse {
    TagRole role = TagRole::None;
    std::size_t cell = 0;
};
TagUse useOfTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 6> cellTags = {
        "_cell_length_a", "_cell_length_b", "_cell_length_c",
        "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    if (containsNoCase(tag, "_chemical_formula_sum")) return {TagRole::Title};
    if (containsNoCase(tag, "_space_group_name_H-M")) return {TagRole::SpaceGroup};
    if (containsNoCase(tag, "_xyz")) return {TagRole::Symmetry};
    for (std::size_t k = 0; k < cellTags.size(); ++k)
        if (containsNoCase(tag, cellTags[k])) return {TagRole::Cell, k};
    if (beginsNoCase(tag, "_atom_site_label")) return {TagRole::AtomSites};
    if (containsNoCase(tag, "_atom_site_aniso")) return {TagRole::Aniso};
    return {};
}

// The tag that begins a line: up to its first blank or tab.
std::string_view tagOf(std::string_view line) { return line.substr(0, std::min(line.find_first_of(" \t"), line.size())); }

// What the file's syntax alone tells of its structures, before anything is
// read or asked, whatever its rows hold: which data blocks hold atom sites,
// and where the last structure begins.
struct CifSurvey {
    // For each data block (entry 0 for the lines before the first data_
    // line), whether it holds an atom-site loop (_atom_site_ tags but the
    // anisotropic ones) with a value after its tags. A loop of tags alone (a
    // template, a cut file) is no structure.
    std::vector<bool> blocksWithAtomSites = {false};
    std::size_t lastAtomSites = 0;     // the line of the last such loop's first value; 0 for none
    std::size_t lastStructureTag = 0;  // the line of the last tag the import reads; 0 for none

    bool anyAtomSites() const { return lastAtomSites > 0; }
    // Whether a structure begins after the line: an atom-site loop, or in a
    // file without any, a tag the import reads.
    bool structureFollows(std::size_t line) const {
        return (anyAtomSites() ? lastAtomSites : lastStructureTag) > line;
    }
};

// Walks the file's syntax: blocks, text fields and save frames, loop tags
// and values. A loop's values run on past blank and comment lines up to the
// next tag, loop, block or frame; a tag with its value on its line is an
// item of its own, as the reader takes it. At a text field or frame that
// breaks the file the walk ends: the reader refuses the file there.
CifSurvey SurveyCif(const std::vector<std::string_view>& lines) {
    CifSurvey survey;
    CifLines text(lines);
    enum class Loop { None, Tags, Values } loop = Loop::None;
    bool atomSites = false;  // the current loop has an atom-site tag
    auto value = [&] {
        if (loop == Loop::Tags && atomSites) {
            survey.blocksWithAtomSites.back() = true;
            survey.lastAtomSites = text.lineNumber();
        }
        if (loop != Loop::None) loop = Loop::Values;
    };
    while (text.linesLeft()) {
        const std::string l = text.readTextFieldLine();
        if (l.empty() || l.starts_with('#')) continue;
        if (opensTextField(l)) {
            value();
            text.skipTextField();
        } else if (opensSaveFrame(l)) {
            loop = Loop::None;
            text.skipSaveFrame();
        } else if (opensBlock(l)) {
            loop = Loop::None;
            survey.blocksWithAtomSites.push_back(false);
        } else if (beginsNoCase(l, "loop_")) {
            loop = Loop::Tags;
            atomSites = false;
        } else if (l.starts_with('_')) {
            const std::string_view tag = tagOf(l);
            if (useOfTag(tag).role != TagRole::None) survey.lastStructureTag = text.lineNumber();
            if (loop == Loop::Tags && tag.size() == l.size())
                atomSites = atomSites || (beginsNoCase(tag, "_atom_site_") && !beginsNoCase(tag, "_atom_site_aniso_"));
            else
                loop = Loop::None;
        } else if (beginsNoCase(l, "global_") || beginsNoCase(l, "stop_") || closesSaveFrame(l)) {
            loop = Loop::None;
        } else {
            value();
        }
        if (text.frameOrFieldBroken()) break;
    }
    return survey;
}

class CifReader : public CifLines {
public:
    // Reads the blocks the survey found atom sites in and passes over the
    // others; in a file without any, every block.
    CifReader(Model& m, ParamForm& form, const std::vector<std::string_view>& lines, const std::string& fileName,
              const FormRepaint& repaint, const CifSurvey& survey)
        : CifLines(lines), m_(m), form_(form), fileName_(fileName), repaint_(repaint), survey_(survey) {}

    void run() {
        std::optional<std::string> current;
        if (!readsBlock(0)) current = passOverBlock();
        while (!failed() && (current || !atEnd())) {
            if (!current) current = readLine();
            Step step = process(*current);
            if (step.stop || failed()) return;
            current = std::move(step.pending);
        }
    }

    // A line outside text fields longer than MaxCifLineLength: its number
    // and length in characters. Nothing is imported.
    struct OverlongLine {
        std::size_t line = 0;
        std::int64_t characters = 0;
    };
    std::optional<OverlongLine> overlongLine() const { return overlongLine_; }
    // The line of a loop row whose opening quote the row never closes: the
    // values after it would fill the wrong columns, so nothing is imported.
    std::optional<std::size_t> unclosedQuote() const { return unclosedQuote_; }

    std::int64_t symmetryRowsDropped() const { return block_.symOverflowRows; }
    const std::vector<std::string>& symmetryRowsNotOperations() const { return block_.notOperations; }
    std::int64_t atomRows() const { return block_.atomRows; }
    // The atoms whose isotropic value the form holds as the value of the
    // other kind (B for a U, U for a B), and those left as they stand
    // because their B would be too large, of a U column or a B column.
    const std::vector<std::string>& isotropicOtherKind(bool ofB) const { return block_.isotropicOtherKind[ofB]; }
    const std::vector<std::string>& isotropicTooLarge(bool ofB) const { return block_.isotropicTooLarge[ofB]; }
    bool symmetryRead() const { return block_.symmetryRead; }
    // The cell values (a, b, c, alpha, beta, gamma) whose tag the file lacks
    // or gives as unknown ("?").
    std::vector<std::string> missingCellValues() const {
        std::vector<std::string> missing;
        for (std::size_t k = 0; k < CellValueNames.size(); ++k)
            if (!block_.cellRead[k]) missing.emplace_back(CellValueNames[k]);
        return missing;
    }
    // The cell values the file gives that give no cell ("a = nan"), as Load
    // names them; their fields are left empty.
    std::vector<std::string> unusableCellValues() const {
        std::vector<std::string> named;
        for (std::size_t k = 0; k < CellValueNames.size(); ++k)
            if (block_.unusableCell[k])
                named.push_back(std::string(CellValueNames[k]) + " = " +
                                FileValueForMessage(*block_.unusableCell[k]));
        return named;
    }
    // Loops whose last row lacks values: the loop's first tag, the row and
    // how many values it has of how many.
    struct IncompleteRow {
        std::string tag, row;
        std::size_t values = 0, columns = 0;
    };
    const std::vector<IncompleteRow>& incompleteRows() const { return block_.incompleteRows; }
    const std::string& anisoText() const { return block_.anisoText; }
    const std::string& anisoOrder() const { return block_.anisoOrder; }
    // Whether any tag of a structure was found; without one nothing changed.
    bool begun() const { return begun_; }

    // A tag or loop given again in one structure whose values cannot stand
    // together: the line of the repeat, what it does ("gives _cell_length_a
    // again") and why the file is refused. Nothing is imported.
    struct Repeat {
        std::size_t line = 0;
        std::string what, why;
    };
    std::optional<Repeat> repeated() const { return repeated_; }

private:
    // What one structure (a data block, or the part of one after "#===END")
    // has given so far of the items and loops read, to tell a repeat.
    struct Given {
        struct Item {
            std::string tag;
            std::size_t line = 0;
            std::string value, stored;
        };
        std::vector<Item> items;
        struct Symmetry {
            std::size_t line = 0;
            std::vector<std::string> operations;
            std::optional<std::vector<std::string>> keys;  // operationKeys, once a repeat asks
        };
        std::optional<Symmetry> symmetry;
        // A loop of atom sites or of anisotropic rows: where it begins, and
        // whether its rows can stand with another's (atom sites: a label and
        // x, y, z; anisotropic rows: a label and the six values of one kind).
        struct Loop {
            std::size_t line = 0;
            bool placeable = false;
        };
        std::optional<Loop> atomSites, aniso;
    };

private:
    // At the first tag of a structure the import takes over the form. The
    // model is left alone: the structure held stays until the form is
    // interpreted. A file without any such tag leaves the form alone too.
    void begin() {
        structureSinceMark_ = true;
        if (begun_) return;
        begun_ = true;
        clearStructureFields();
    }

    // The title, space group, cell, symmetry and centering fields of a
    // structure that gives none of them.
    void clearStructureFields() {
        // Nothing of the structure held before may mix with this file's:
        // what the file lacks reads as an empty field. A CIF's symmetry
        // loop lists the centring operations too, so no centering is added.
        // Rows of an earlier file are never applied to this structure, nor
        // its column order to a file that gives none (the block's aniso text
        // starts empty).
        form_.TextField1.clear();
        form_.TextField2.clear();
        for (std::string* field : cellFields()) field->clear();
        form_.TextField9.clear();
        form_.TextField11.clear();
    }

    std::array<std::string*, 6> cellFields() {
        return {&form_.TextField3, &form_.TextField4, &form_.TextField5,
                &form_.TextField6, &form_.TextField7, &form_.TextField8};
    }

    // What refuses the file ends the reading.
    bool failed() const { return frameOrFieldBroken() || overlongLine_ || unclosedQuote_ || repeated_; }
    bool atEnd() const { return !linesLeft() || overlongLine_; }
    std::string readLine() {
        const std::string_view line = lines_[next_++];
        if (line.size() > MaxCifLineLength && CharLength(line) > static_cast<std::int64_t>(MaxCifLineLength)) {
            overlongLine_ = OverlongLine{next_, CharLength(line)};
            return {};
        }
        return Trim(line);
    }
    std::string peekLine() const { return atEnd() ? std::string() : Trim(lines_[next_]); }

    bool readsBlock(std::size_t block) const {
        return !survey_.anyAtomSites() ||
               (block < survey_.blocksWithAtomSites.size() && survey_.blocksWithAtomSites[block]);
    }

    // Passes over a data block that holds no structure: nothing of it is
    // read, asked or counted. Hands back the next data_ line, if any. Its
    // lines are never shown, so any length will do.
    std::optional<std::string> passOverBlock() {
        while (!atEnd() && !frameOrFieldBroken()) {
            const std::string l = readTextFieldLine();
            if (opensTextField(l))
                skipTextField();
            else if (opensSaveFrame(l))
                skipSaveFrame();
            else if (opensBlock(l))
                return l;
        }
        return std::nullopt;
    }

    // A new data block that holds a structure, after a structure, ends that
    // structure as "#===END" does; read on, the next one starts from
    // nothing of the block before. A block without atom sites is passed
    // over, unless no block of the file has any.
    Step dataBlock() {
        inHeader_ = false;
        ++blockNumber_;
        given_ = Given{};
        if (!readsBlock(blockNumber_)) return {false, passOverBlock()};
        if (!structureSinceMark_) return {};
        if (askForAnotherStructure()) return {true, {}};
        clearStructureFields();
        form_.TextField10.clear();
        block_ = BlockState{};
        return {};
    }

    Step process(const std::string& line) {
        // Before any structure there is no other one to ask about: a file
        // without a structure is refused at once.
        if (begun_ && containsNoCase(line, "#===END")) {
            structureSinceMark_ = false;
            // A trailer that no structure follows ends the structure: what
            // comes after it is passed over as a block without one is.
            if (!survey_.structureFollows(lineNumber())) return {false, passOverBlock()};
            if (askForAnotherStructure()) return {true, {}};
            given_ = Given{};
        }
        if (opensBlock(line)) return dataBlock();
        if (opensTextField(line)) {
            skipTextField();
            inHeader_ = false;
            return {};
        }
        if (opensSaveFrame(line)) {
            skipSaveFrame();
            inHeader_ = false;
            return {};
        }
        if (beginsNoCase(line, "loop_")) {
            header_.clear();
            inHeader_ = true;
            return {};
        }
        if (!line.starts_with('_')) {
            inHeader_ = false;
            return {};
        }

        // A tag, alone in a loop header or followed by its value. The value
        // starts after the whole tag, so a longer tag never leaks into it.
        const std::string tag(tagOf(line));
        std::string rest = Trim(std::string_view(line).substr(tag.size()));
        const bool inLoop = inHeader_;
        if (!inHeader_) header_.clear();
        header_.push_back(tag);

        const std::size_t tagLine = lineNumber();
        const TagUse use = useOfTag(tag);
        if (use.role != TagRole::None) begin();
        switch (use.role) {
        case TagRole::Title: {
            const std::string value = itemValue(rest);
            form_.TextField1 = value;
            noteItem(tag, tagLine, value, value);
            return {};
        }
        case TagRole::SpaceGroup: {
            const std::string value = itemValue(rest);
            form_.TextField2 = value;
            noteItem(tag, tagLine, value, value);
            return {};
        }
        case TagRole::Symmetry:
            return inLoop ? symmetryLoop(tagLine) : symmetryItem(rest, tagLine);
        case TagRole::Cell: {
            const std::string value = itemValue(rest);
            readCellValue(use.cell, value);
            // Values that read alike are the same value ("5.40" and "5.4").
            noteItem(tag, tagLine, value,
                     *cellFields()[use.cell] + '\n' + (block_.cellRead[use.cell] ? "read" : "unknown") + '\n' +
                         block_.unusableCell[use.cell].value_or(""));
            return {};
        }
        case TagRole::AtomSites:
            return atomLoop(tagLine);
        case TagRole::Aniso:
            return anisoLoop(tagLine);
        case TagRole::None:
            break;
        }
        return {};
    }

    // A tag the import reads given again in one structure: the same value
    // stands once; another refuses the file, since which one is meant is not
    // known. `stored` is what the import makes of the value.
    void noteItem(const std::string& tag, std::size_t line, const std::string& value, const std::string& stored) {
        for (const Given::Item& item : given_.items) {
            if (!EqualsNoCase(item.tag, tag)) continue;
            if (item.stored != stored)
                repeated_ = Repeat{line, "gives " + ControlCharactersShown(tag) + " again",
                                   "Line " + PlainIntegerText(static_cast<std::int64_t>(item.line)) +
                                       " gives it as " + QuotedForMessage(item.value) + ", line " +
                                       PlainIntegerText(static_cast<std::int64_t>(line)) + " as " +
                                       QuotedForMessage(value) +
                                       "; a tag stands once in a data block, so which value is meant is not known."};
            return;
        }
        given_.items.push_back({tag, line, value, stored});
    }

    // A cell value as the cell set-up takes it. Unknown ("?", ".") is named
    // as a missing tag is; what gives no cell (no number, nan, inf, 0, below
    // 0 for a length, beyond the float range) is named as Load names it;
    // either way the field is left empty, which reads as 10 Å or
    // 90°. A number the form does not take (a length of 12000) goes
    // into the field, where the form's check names it.
    void readCellValue(std::size_t k, const std::string& value) {
        const std::vector<CifToken> tokens = SplitCifRow(value);
        const std::string text = tokens.empty() ? std::string() : tokens.front().text;
        std::string& field = *cellFields()[k];
        field.clear();
        block_.unusableCell[k].reset();
        block_.cellRead[k] = !(text.empty() || text == "?" || text == ".");
        if (!block_.cellRead[k]) return;
        const std::optional<double> v = ReadTypedNumber(text);
        const float f = v && std::fabs(*v) <= FLT_MAX ? static_cast<float>(*v) : 0.0f;
        if (!(k < 3 ? CellEdgeUsable(f) : CellAngleUsable(f))) {
            block_.unusableCell[k] = value;
            return;
        }
        // The form is interpreted next: its text must give back this float.
        field = ExactNumberText(f);
    }

    // The value of a tag: on its own line, or else on the next line or in
    // the text field that follows; surrounding quotes removed.
    std::string itemValue(const std::string& rest) {
        std::string value = rest;
        if (value.empty() && !atEnd()) {
            std::string next = peekLine();
            if (opensTextField(next)) {
                readLine();
                const std::size_t opens = lineNumber();
                value = Trim(std::string_view(next).substr(1));
                // Lines come trimmed, so joining them with one blank needs
                // no trimming; appending keeps a long text field linear.
                while (!atEnd()) {
                    std::string l = readTextFieldLine();
                    if (closesTextField(l)) return value;
                    if (l.empty()) continue;
                    if (!value.empty()) value += ' ';
                    value += l;
                }
                unclosedTextField_ = opens;
                return value;
            }
            if (!endsLoop(next)) value = readLine();
        }
        if (!value.empty() && (value.front() == '\'' || value.front() == '"')) {
            std::vector<CifToken> tokens = SplitCifRow(value);
            if (!tokens.empty()) return Trim(tokens.front().text);
        }
        return value;
    }

    // Reads the rest of the current loop's header and then its data rows,
    // up to the line that ends them, which is handed back to be read again.
    // With `joinRunOn`, a line that falls short of the columns takes the
    // next one while they still fit: a row may run on over several lines.
    // Symmetry rows are short and never run on; one that lacks its id must
    // not swallow the next operation.
    std::vector<std::string> readLoopRows(std::optional<std::string>& pending, bool joinRunOn = true) {
        while (!atEnd()) {
            const std::string next = peekLine();
            const bool between = next.empty() || (next.starts_with('#') && !containsNoCase(next, "#===END"));
            // A tag with its value on its line is an item of its own, after
            // a loop that has no rows.
            const std::size_t tagEnd = std::min(next.find_first_of(" \t"), next.size());
            if (!between && (!next.starts_with('_') || tagEnd < next.size())) break;
            readLine();
            if (!between) header_.push_back(next.substr(0, tagEnd));
        }
        inHeader_ = false;
        const std::size_t columns = header_.size();
        std::vector<std::string> rows;
        std::size_t valuesInLast = 0;
        bool filling = false;  // rows.back() still lacks values
        while (!atEnd()) {
            std::string l = readLine();
            // Blank lines and comments may stand between the rows of a loop;
            // its values run on to the next tag, loop or block. A mark
            // between structures ends it all the same.
            if (l.empty()) continue;
            if (l.starts_with('#')) {
                if (!containsNoCase(l, "#===END")) continue;
                pending = l;
                break;
            }
            if (opensTextField(l)) {
                // A text field is one value, whatever its lines hold.
                skipTextField();
                l = "?";
            }
            if (endsLoop(l)) {
                pending = l;
                break;
            }
            l = withoutComment(l);
            if (l.empty()) continue;
            // Tabs part values like blanks; the atom and thermal lines are
            // read at blanks.
            std::replace(l.begin(), l.end(), '\t', ' ');
            const std::vector<CifToken> tokens = SplitCifRow(l);
            if (std::any_of(tokens.begin(), tokens.end(), [](const CifToken& t) { return t.unclosed; })) {
                unclosedQuote_ = lineNumber();
                break;
            }
            if (!joinRunOn) {
                rows.push_back(l);
                continue;
            }
            // The values are dealt into rows of the loop's column count, in
            // order: a row may run on over several lines and a line may hold
            // several rows. A row is cut from its line as it stands, so one
            // row on one line is copied unchanged.
            for (std::size_t i = 0; i < tokens.size();) {
                if (!filling) {
                    rows.emplace_back();
                    valuesInLast = 0;
                    filling = true;
                }
                const std::size_t take = std::min(columns - valuesInLast, tokens.size() - i);
                const std::size_t from = tokens[i].begin;
                std::string& row = rows.back();
                if (!row.empty()) row += ' ';
                row += l.substr(from, tokens[i + take - 1].end - from);
                valuesInLast += take;
                i += take;
                if (valuesInLast == columns) filling = false;
            }
        }
        if (filling) block_.incompleteRows.push_back({header_.front(), rows.back(), valuesInLast, columns});
        return rows;
    }

    // An operation given as a plain item on the tag's own line (a structure
    // in P 1); without a value there the rows below are read as a loop's.
    Step symmetryItem(const std::string& rest, std::size_t tagLine) {
        if (rest.empty()) return symmetryLoop(tagLine);
        const std::string text = symmetryText(rest, 0, 1);
        if (!IsOperationText(text)) {
            block_.notOperations.push_back(text);
            return {};
        }
        takeOperations({text}, tagLine);
        return {};
    }

    // The operations of a symmetry item or loop. Given again in one
    // structure (a loop of each tag, as some programs write), the same
    // operations stand once; other ones refuse the file.
    void takeOperations(const std::vector<std::string>& operations, std::size_t line) {
        if (given_.symmetry) {
            if (!given_.symmetry->keys) given_.symmetry->keys = operationKeys(given_.symmetry->operations);
            if (operationKeys(operations) != *given_.symmetry->keys)
                repeated_ = Repeat{line, "lists other symmetry operations",
                                   "Line " + PlainIntegerText(static_cast<std::int64_t>(given_.symmetry->line)) +
                                       " lists them already; a data block lists its operations once, so which "
                                       "ones are meant is not known."};
            return;
        }
        given_.symmetry = Given::Symmetry{line, operations, std::nullopt};
        block_.symmetryRead = true;
        form_.TextField9.clear();
        block_.symOverflowRows = 0;  // only the rows that end in the form count
        std::int64_t taken = 0;
        for (const std::string& text : operations) {
            if (taken == MaxSymOps) {
                block_.symOverflowRows = static_cast<std::int64_t>(operations.size());
                break;
            }
            form_.TextField9 += text + m_.LineTerminator;
            ++taken;
        }
    }

    // The operations as a set, each as its rounded key: "x,y,z" and
    // "x, y, z", "-x+1/2" and "1/2-x" are the same operation.
    std::vector<std::string> operationKeys(const std::vector<std::string>& operations) {
        if (!scratch_) scratch_ = std::make_unique<Model>();
        std::vector<std::string> keys;
        for (const std::string& text : operations) {
            scratch_->SymCount = 0;
            ParseEquivalentPosition(*scratch_, CollapseSpaces(text));
            keys.push_back(EquivalentPositionKey(*scratch_, 1));
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return keys;
    }

    Step symmetryLoop(std::size_t tagLine) {
        Step step;
        std::size_t column = header_.size() - 1;  // the _xyz tag just read
        std::vector<std::string> rows = readLoopRows(step.pending, false);
        std::size_t columns = header_.size();
        // A loop without rows lists nothing: what an earlier structure of
        // the file gave stays, as for any other value it lacks.
        // A row that is not an operation is named and left out: read as
        // one, it would place atoms where the structure has none.
        std::vector<std::string> operations;
        for (const std::string& row : rows) {
            std::string text = symmetryText(row, column, columns);
            if (IsOperationText(text))
                operations.push_back(std::move(text));
            else
                block_.notOperations.push_back(std::move(text));
        }
        if (!operations.empty()) takeOperations(operations, tagLine);
        return step;
    }

    // The operation of a symmetry row: its own column (which may hold blanks
    // when unquoted), quotes removed, without a leading integer id.
    static std::string symmetryText(const std::string& row, std::size_t column, std::size_t columns) {
        std::vector<CifToken> tokens = SplitCifRow(row);
        std::string text = row;
        if (columns > 1 && tokens.size() >= columns) {
            std::size_t after = columns - 1 - column;
            std::size_t begin = tokens[column].begin;
            std::size_t end = tokens[tokens.size() - 1 - after].end;
            text = row.substr(begin, end - begin);
            tokens = SplitCifRow(text);
        }
        if (tokens.size() >= 2 && !tokens.front().quoted && isWholeNumber(tokens.front().text))
            text = text.substr(tokens[1].begin);
        return Trim(withoutQuotes(text));
    }

    Step atomLoop(std::size_t tagLine) {
        Step step;
        std::vector<std::string> rows = readLoopRows(step.pending);
        const auto& h = header_;
        const std::array<std::int64_t, 8> cols = {
            findTag(h, {"_atom_site_label"}),
            findTag(h, {"_atom_site_type_symbol"}),
            findTag(h, {"_atom_site_fract_x"}),
            findTag(h, {"_atom_site_fract_y"}),
            findTag(h, {"_atom_site_fract_z"}),
            findTag(h, {"_atom_site_U_iso_or_equiv", "_atom_site_B_iso_or_equiv"}),
            findTag(h, {"_atom_site_adp_type", "_atom_site_thermal_displace_type"}),
            findTag(h, {"_atom_site_occupancy"}),
        };
        bool usualOrder = true;
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (cols[k] != static_cast<std::int64_t>(k)) usualOrder = false;

        // A further atom-site loop in one structure (the atoms split in two)
        // adds its rows, each loop read in its own column order; one that
        // gives no places (labels and flags alone) refuses the file.
        const std::optional<Given::Loop> earlier = given_.atomSites;
        given_.atomSites = Given::Loop{tagLine, cols[0] >= 0 && cols[2] >= 0 && cols[3] >= 0 && cols[4] >= 0};
        if (earlier && !(earlier->placeable && given_.atomSites->placeable)) {
            refuseSecondLoop("atom sites", "labels and x, y and z", *earlier, *given_.atomSites);
            return step;
        }
        if (!earlier) {
            form_.TextField10.clear();
            block_.atomRows = 0;
            block_.isotropicOtherKind = {};
            block_.isotropicTooLarge = {};
        }
        block_.atomRows += static_cast<std::int64_t>(rows.size());
        block_.isotropicColumnIsB =
            cols[5] >= 0 && EqualsNoCase(h[static_cast<std::size_t>(cols[5])], "_atom_site_B_iso_or_equiv");
        for (const std::string& row : rows) {
            std::vector<CifToken> tokens = SplitCifRow(row);
            bool quoted = std::any_of(tokens.begin(), tokens.end(), [](const CifToken& t) { return t.quoted; });
            bool typeHasDigit = tokens.size() > 1 && holdsDigit(tokens[1].text);
            const bool otherKind = isotropicAsTypeSix(tokens, cols);
            if (usualOrder && !quoted && !typeHasDigit && !otherKind) {
                form_.TextField10 += row + m_.LineTerminator;
                continue;
            }
            form_.TextField10 += atomRow(tokens, cols) + m_.LineTerminator;
        }
        return step;
    }

    // Type 6 reads an isotropic value above 0.2 as B and any other as U, a
    // rule for values typed by hand. The file's column says which it is: a
    // U above 0.2, or a B of at most 0.2, is written into the row as the
    // value of the other kind that type 6 draws as the same displacement,
    // with the adp type to match; the atom is named. True when the row
    // changed. "?", "." and text that is no number stay as they are.
    bool isotropicAsTypeSix(std::vector<CifToken>& tokens, const std::array<std::int64_t, 8>& cols) {
        const std::int64_t col = cols[5];
        if (col < 0 || col >= static_cast<std::int64_t>(tokens.size())) return false;
        CifToken& value = tokens[static_cast<std::size_t>(col)];
        const std::optional<double> read = ReadTypedNumber(value.text);
        if (!read || !(std::fabs(*read) <= LargestAtomRowDisplacement)) return false;
        const float v = static_cast<float>(*read);
        const bool isB = block_.isotropicColumnIsB;
        if (!(v > 0.0f) || IsotropicValueIsB(v) == isB) return false;
        const float stored = isB ? isotropicUOfB(v) : isotropicBOfU(v);
        if (!(stored > 0.0f)) return false;
        auto text = [&](std::int64_t c) -> std::string* {
            return c >= 0 && c < static_cast<std::int64_t>(tokens.size()) ? &tokens[static_cast<std::size_t>(c)].text
                                                                          : nullptr;
        };
        const std::string label = text(cols[0]) ? *text(cols[0]) : std::string("?");
        if (!(static_cast<double>(stored) <= LargestAtomRowDisplacement)) {
            block_.isotropicTooLarge[isB].push_back(label);
            return false;
        }
        value.text = ExactNumberText(stored);
        if (std::string* adp = text(cols[6])) *adp = adpTypeOfOtherKind(*adp, !isB);
        block_.isotropicOtherKind[isB].push_back(label);
        return true;
    }

    // An atom row in the usual column order, with any further columns (the
    // calc flag among them) after the occupancy.
    static std::string atomRow(const std::vector<CifToken>& tokens, const std::array<std::int64_t, 8>& cols) {
        auto value = [&](std::int64_t col, const char* missing) -> std::string {
            if (col < 0 || col >= static_cast<std::int64_t>(tokens.size())) return missing;
            const std::string& t = tokens[static_cast<std::size_t>(col)].text;
            return t.empty() ? std::string(missing) : t;
        };
        std::string label = value(cols[0], "?");
        // The type symbol must hold no digit ("Fe3+" -> "Fe"): a digit there
        // would make the row read as a comma-style line.
        std::string type = value(cols[1], "");
        if (type.empty() || holdsDigit(type)) type = leadingLetters(type);
        if (type.empty()) type = leadingLetters(label);
        if (type.empty()) type = "?";
        std::string out = label + " " + type;
        for (std::size_t k = 2; k < 5; ++k) out += " " + value(cols[k], "0");
        out += " " + value(cols[5], "?");
        out += " " + value(cols[6], "?");
        out += " " + value(cols[7], "1");
        for (std::size_t t = 0; t < tokens.size(); ++t)
            if (std::find(cols.begin(), cols.end(), static_cast<std::int64_t>(t)) == cols.end())
                out += " " + tokens[t].text;
        return out;
    }

    Step anisoLoop(std::size_t tagLine) {
        Step step;
        std::vector<std::string> rows = readLoopRows(step.pending);
        const auto& h = header_;
        std::int64_t label = -1;
        for (std::size_t k = 0; k < h.size() && label < 0; ++k) {
            std::int64_t p = FindNoCase(h[k], "_aniso_label", 0);
            if (p >= 0 && p + 12 == CharLength(h[k])) label = static_cast<std::int64_t>(k);
        }
        static constexpr std::array<std::string_view, 6> usual = {"11", "22", "33", "12", "13", "23"};
        // The six coefficients as U, B or beta values. B and beta rows carry
        // their thermal type, since the window's default type is that of U.
        struct Family {
            std::string_view prefix;
            std::string_view type;
        };
        static constexpr std::array<Family, 3> families = {
            Family{"_atom_site_aniso_U_", ""}, Family{"_atom_site_aniso_B_", "4"},
            Family{"_atom_site_aniso_beta_", "0"}};
        std::array<std::int64_t, 6> u{};
        bool allSix = false;
        std::string_view type;
        for (const Family& family : families) {
            if (label < 0) break;
            allSix = true;
            for (std::size_t k = 0; k < usual.size(); ++k) {
                u[k] = findTag(h, {std::string(family.prefix) + std::string(usual[k])});
                if (u[k] < 0) allSix = false;
            }
            type = family.type;
            if (allSix) break;
        }

        // A further loop of anisotropic rows in one structure (the atoms
        // split in two) adds its rows in the order of the first, each loop's
        // columns read by their tags; loops whose columns cannot be put in
        // one order refuse the file.
        const std::optional<Given::Loop> earlier = given_.aniso;
        given_.aniso = Given::Loop{tagLine, allSix};
        if (!earlier) {
            block_.anisoText.clear();
            block_.anisoOrder.clear();
        }
        if (!allSix) {
            // Columns the program cannot place: keep the rows and name the
            // columns by their tags' tails.
            std::string order;
            for (std::size_t k = 1; k < h.size(); ++k) order += Mid(h[k], 19) + " ";
            if (earlier && (earlier->placeable || order != block_.anisoOrder)) {
                refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
                return step;
            }
            block_.anisoOrder = order;
            for (const std::string& row : rows) block_.anisoText += row + m_.LineTerminator;
            return step;
        }
        if (earlier && !earlier->placeable) {
            refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
            return step;
        }

        // The six columns in the file's order.
        std::array<std::size_t, 6> byColumn = {0, 1, 2, 3, 4, 5};
        std::sort(byColumn.begin(), byColumn.end(), [&](std::size_t a, std::size_t b) { return u[a] < u[b]; });
        std::string fileOrder;
        for (std::size_t k : byColumn) fileOrder += std::string(usual[k]) + " ";
        bool known = h.size() == 7 && label == 0 && type.empty() &&
                     (fileOrder == "11 22 33 12 13 23 " || fileOrder == "11 22 33 23 13 12 ");
        if (!earlier) block_.anisoOrder = known ? fileOrder : "11 22 33 12 13 23 ";
        // The coefficient each place of the order holds.
        std::array<std::size_t, 6> into{};
        for (std::size_t k = 0; k < 6; ++k)
            into[k] = static_cast<std::size_t>(
                std::find(usual.begin(), usual.end(), std::string_view(block_.anisoOrder).substr(3 * k, 2)) -
                usual.begin());
        known = known && fileOrder == block_.anisoOrder;

        for (const std::string& row : rows) {
            std::vector<CifToken> tokens = SplitCifRow(row);
            bool quoted = std::any_of(tokens.begin(), tokens.end(), [](const CifToken& t) { return t.quoted; });
            if (tokens.size() < h.size() || (known && !quoted)) {
                block_.anisoText += row + m_.LineTerminator;  // as it stands
                continue;
            }
            std::string out = tokens[static_cast<std::size_t>(label)].text;
            for (std::size_t k = 0; k < 6; ++k) out += " " + tokens[static_cast<std::size_t>(u[into[k]])].text;
            if (!type.empty()) out += " " + std::string(type);
            block_.anisoText += out + m_.LineTerminator;
        }
        return step;
    }

    static constexpr const char* AnisoLoopsNeed =
        "a label and the six U, B or beta values, or both the same columns";

    // A second loop of `what` whose rows cannot stand with the first's:
    // each must give `needs`.
    void refuseSecondLoop(const std::string& what, const std::string& needs, const Given::Loop& earlier,
                          const Given::Loop& second) {
        repeated_ = Repeat{second.line, "begins a second loop of " + what,
                           "Line " + PlainIntegerText(static_cast<std::int64_t>(earlier.line)) +
                               " begins one already, and the two cannot be read as one: each must give " + needs +
                               "."};
    }

    // The several-structures question; true when the reading is to end.
    bool askForAnotherStructure() {
        if (repaint_) repaint_();
        ++structure_;
        int answer = m_.messages().askThreeButtons("There may be another structure in this file.",
                                                   "Import structure " + PlainIntegerText(structure_) + " instead?",
                                                   "No", "", "Yes");
        return answer == 1;
    }

    Model& m_;
    ParamForm& form_;
    const std::string& fileName_;
    const FormRepaint& repaint_;
    const CifSurvey& survey_;
    std::size_t blockNumber_ = 0;  // data_ lines met so far
    std::vector<std::string> header_;  // tags of the current loop header (or the single item)
    bool inHeader_ = false;
    std::int64_t structure_ = 1;
    bool begun_ = false;
    bool structureSinceMark_ = false;  // a tag of a structure since the last "#===END" or block
    std::optional<OverlongLine> overlongLine_;
    std::optional<std::size_t> unclosedQuote_;
    std::optional<Repeat> repeated_;
    Given given_;
    std::unique_ptr<Model> scratch_;  // where repeated operations are read to be compared
    // Everything that one structure gives besides the form's fields. A data
    // block that starts a structure of its own starts it afresh.
    struct BlockState {
        std::int64_t symOverflowRows = 0;
        std::vector<std::string> notOperations;  // symmetry rows left out
        std::int64_t atomRows = 0;               // rows of the atom loop that ends in the form
        std::array<std::vector<std::string>, 2> isotropicOtherKind;  // of a U column, of a B column
        std::array<std::vector<std::string>, 2> isotropicTooLarge;
        bool isotropicColumnIsB = false;  // of the atom loop read last
        bool symmetryRead = false;
        std::array<bool, 6> cellRead{};
        std::array<std::optional<std::string>, 6> unusableCell{};  // the file's text of a value that gives no cell
        std::vector<IncompleteRow> incompleteRows;
        std::string anisoText;   // CifAnisoText once the form is interpreted
        std::string anisoOrder;  // AnisoOrder likewise
    };
    BlockState block_;
};

// Names the labels that several atoms of the structure bear: reports and
// atom codes show those atoms alike.
void reportRepeatedLabels(Model& m, const std::string& fileName) {
    std::vector<std::string> repeated;
    // Each label named once, at its first repeat, under its first atom.
    std::vector<bool> named(static_cast<std::size_t>(std::max<std::int64_t>(m.AtomCount, 0)) + 1, false);
    for (std::int64_t n = 2; n <= m.AtomCount; ++n) {
        const std::string& name = m.AtomName(n);
        std::int64_t first = 1;
        while (first < n && !EqualsNoCase(m.AtomName(first), name)) ++first;
        if (first == n || named[static_cast<std::size_t>(first)]) continue;
        named[static_cast<std::size_t>(first)] = true;
        repeated.push_back(ControlCharactersShown(m.AtomName(first)));
    }
    if (repeated.empty()) return;
    m.messages().showMessage(
        "The file " + fileName + " gives several atoms the same label: " + JoinAsList(repeated) + ".",
        "Reports and atom codes show the atoms of one label alike. The anisotropic rows of a label go to its "
        "atoms in order: its first row to its first atom, its second row to its second.");
}

// Names the atoms whose isotropic value the form holds as the value of the
// other kind, and those whose U was too large to be held as B, of a U
// column or of a B column.
void reportIsotropicValuesOfKind(Model& m, const CifReader& reader, const std::string& fileName, bool isB) {
    const std::string kind = isB ? "B" : "U";
    const std::string other = isB ? "U" : "B";
    const std::string squareAngstroms = " \xC3\x85\xC2\xB2";
    // "The U value of C1 in a.cif is" or "The U values of 3 atoms in a.cif are".
    auto subject = [&](const std::vector<std::string>& atoms) {
        if (atoms.size() == 1)
            return "The " + kind + " value of " + ControlCharactersShown(atoms.front()) + " in " + fileName + " is";
        return "The " + kind + " values of " + PlainIntegerText(static_cast<std::int64_t>(atoms.size())) +
               " atoms in " + fileName + " are";
    };
    auto named = [](const std::vector<std::string>& atoms) {
        if (atoms.size() == 1) return std::string(".");
        std::vector<std::string> shown;
        for (const std::string& atom : atoms) shown.push_back(ControlCharactersShown(atom));
        return ": " + JoinAsList(shown) + ".";
    };
    if (const std::vector<std::string>& atoms = reader.isotropicOtherKind(isB); !atoms.empty()) {
        const bool one = atoms.size() == 1;
        m.messages().showMessage(
            subject(atoms) + (isB ? " at most 0.2" : " above 0.2") + squareAngstroms +
                ", which the thermal type 6 reads as " + other + ".",
            std::string(one ? "It is" : "They are") + " stored as the " + other + " value" + (one ? "" : "s") +
                " of the same displacement (" + (isB ? "U = B / 8\xCF\x80\xC2\xB2" : "B = 8\xCF\x80\xC2\xB2U") +
                "), so that " + (one ? "it is" : "they are") + " drawn, saved and shown as the file gives " +
                (one ? "it" : "them") + named(atoms));
    }
    if (const std::vector<std::string>& atoms = reader.isotropicTooLarge(isB); !atoms.empty()) {
        const bool one = atoms.size() == 1;
        const float largestU = static_cast<float>(LargestAtomRowDisplacement * IsotropicBToU);
        m.messages().showMessage(
            subject(atoms) + " above " + PlainNumberText(largestU) + squareAngstroms + ": as B " +
                (one ? "it" : "they") + " would exceed " +
                PlainNumberText(static_cast<float>(LargestAtomRowDisplacement)) + squareAngstroms +
                ", the largest value an atom row takes.",
            std::string(one ? "It is" : "They are") + " kept as the file gives " + (one ? "it" : "them") +
                ", and the thermal type 6 reads " + (one ? "it" : "them") + " as B" + named(atoms));
    }
}

void reportIsotropicValues(Model& m, const CifReader& reader, const std::string& fileName) {
    for (const bool isB : {false, true}) reportIsotropicValuesOfKind(m, reader, fileName, isB);
}

constexpr const char* TooLargeForImport = "It is far larger than any structure the program can hold.";

// "The file a.cif could not be read[: where]." and why, then that nothing
// was imported.
void reportUnreadable(Model& m, const std::string& name, const std::string& why = {},
                      const std::string& where = {}) {
    m.messages().showMessage("The file " + name + " could not be read" + (where.empty() ? "" : ": " + where) + ".",
                             why.empty() ? std::string("Nothing was imported.") : why + " Nothing was imported.");
}

// The number, from 1, of the line that holds byte `at`: CR LF, LF and CR
// each end a line, as the import splits them.
std::size_t lineOfByte(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

// False, with a message and nothing changed, for a file that cannot be read
// as a CIF (a text field never closed, a line far too long) or holds no tag
// of a structure (an empty file, a text that is not a CIF).
bool importLines(Model& m, ParamForm& form, const std::vector<std::string_view>& lines, const std::string& fileName,
                 const FormRepaint& repaintForm) {
    // What the window showed, to be shown again when the file is refused
    // after a question has shown what was read so far.
    const ParamForm before = form;
    // Which blocks hold a structure, decided from the file's syntax before
    // anything is read or asked.
    const CifSurvey survey = SurveyCif(lines);
    CifReader reader(m, form, lines, fileName, repaintForm, survey);
    reader.run();
    if (const std::optional<std::size_t> opens = reader.unclosedTextField()) {
        form = before;
        reportUnreadable(m, fileName,
                         "A text field runs from a line that begins with \";\" to the next line that begins "
                         "with \";\"; this one runs to the end of the file.",
                         "the text field that opens on line " + PlainIntegerText(static_cast<std::int64_t>(*opens)) +
                             " is never closed");
        return false;
    }
    if (const std::optional<std::size_t> opens = reader.unclosedSaveFrame()) {
        form = before;
        reportUnreadable(m, fileName,
                         "A save frame runs from a line \"save_\" with a name to the next line \"save_\" alone; "
                         "this one runs to the end of the file.",
                         "the save frame that opens on line " + PlainIntegerText(static_cast<std::int64_t>(*opens)) +
                             " is never closed");
        return false;
    }
    if (const std::optional<CifLines::NestedSaveFrame> nested = reader.nestedSaveFrame()) {
        form = before;
        reportUnreadable(m, fileName,
                         "Save frames do not nest: a frame runs from a line \"save_\" with a name to the next line "
                         "\"save_\" alone.",
                         "line " + PlainIntegerText(static_cast<std::int64_t>(nested->line)) +
                             " opens a save frame inside the one that opens on line " +
                             PlainIntegerText(static_cast<std::int64_t>(nested->outer)));
        return false;
    }
    if (const std::optional<CifReader::Repeat> repeat = reader.repeated()) {
        form = before;
        reportUnreadable(m, fileName, repeat->why,
                         "line " + PlainIntegerText(static_cast<std::int64_t>(repeat->line)) + " " + repeat->what);
        return false;
    }
    if (const std::optional<std::size_t> line = reader.unclosedQuote()) {
        form = before;
        reportUnreadable(m, fileName,
                         "A value that begins with a quote ends at the same quote followed by a blank or the end "
                         "of the line; this one is never closed, so the values after it would fill the wrong "
                         "columns.",
                         "the quote that opens on line " + PlainIntegerText(static_cast<std::int64_t>(*line)) +
                             " is never closed");
        return false;
    }
    if (const std::optional<CifReader::OverlongLine> overlong = reader.overlongLine()) {
        form = before;
        reportUnreadable(m, fileName,
                         "The import takes lines of at most " +
                             PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength)) +
                             " characters; a CIF line holds at most 2048.",
                         "line " + PlainIntegerText(static_cast<std::int64_t>(overlong->line)) + " is " +
                             PlainIntegerText(overlong->characters) + " characters long");
        return false;
    }
    if (!reader.begun()) {
        m.messages().showMessage("The file " + fileName + " holds no structure.",
                                 "None of the CIF items for a title, space group, cell, symmetry or atoms was "
                                 "found. Nothing was imported.");
        return false;
    }
    // A file without atoms (a structure-factor file) must not leave the
    // earlier structure's atom lines under its cell.
    const bool noAtoms = reader.atomRows() == 0;
    if (noAtoms) form.TextField10.clear();
    if (const std::vector<std::string>& rows = reader.symmetryRowsNotOperations(); !rows.empty()) {
        std::vector<std::string> named;
        for (std::size_t k = 0; k < rows.size() && k < 5; ++k) named.push_back(QuotedForMessage(rows[k]));
        if (rows.size() > 5) named.push_back(PlainIntegerText(static_cast<std::int64_t>(rows.size() - 5)) + " more");
        m.messages().showMessage("The file " + fileName + " lists symmetry rows that are not operations: " +
                                     JoinAsList(named) + ".",
                                 "An operation gives the three coordinates of an image, such as -x, y+1/2, z. "
                                 "These rows were left out.");
    }
    if (std::int64_t rows = reader.symmetryRowsDropped(); rows > 0)
        m.messages().showMessage("Only the first " + PlainIntegerText(MaxSymOps) + " symmetry operations were taken.",
                                 "The file lists " + PlainIntegerText(rows) + "; a structure holds at most " +
                                     PlainIntegerText(MaxSymOps) + ".");

    if (const std::vector<std::string> missing = reader.missingCellValues(); !missing.empty())
        m.messages().showMessage("The file " + fileName + " gives no cell " + JoinAsList(missing) + ".",
                                 "They read as empty fields: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
    if (const std::vector<std::string> unusable = reader.unusableCellValues(); !unusable.empty())
        m.messages().showMessage("The file " + fileName + " gives cell values that cannot be used: " +
                                     JoinAsList(unusable) + ".",
                                 "They were replaced: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
    for (const auto& incomplete : reader.incompleteRows())
        m.messages().showMessage("The loop of " + incomplete.tag + " in " + fileName + " ends with an incomplete row " +
                                     QuotedForMessage(incomplete.row) + ".",
                                 "It gives " + PlainIntegerText(static_cast<std::int64_t>(incomplete.values)) +
                                     " of the loop's " + PlainIntegerText(static_cast<std::int64_t>(incomplete.columns)) +
                                     " values. A loop's values fill its rows in order, so a value too many or too "
                                     "few earlier shifts every row after it.");
    if (!reader.symmetryRead()) {
        form.TextField9 = "x, y, z" + m.LineTerminator;
        m.messages().showMessage("The file " + fileName + " lists no symmetry operations.",
                                 "x, y, z alone is used.");
    }
    // What replaces the structure held besides the form's values; applied
    // when the form is interpreted.
    form.PendingImport = PendingCifImport{fileName, reader.anisoText(), reader.anisoOrder()};
    m.ParamFillMode = 0;
    // A form that cannot be read waits in the window to be mended; the
    // structure held stays until it can be read.
    if (const std::optional<ParamFormProblem> problem = FindParamFormProblem(form)) {
        reportIsotropicValues(m, reader, fileName);
        std::string what = problem->message;
        if (!what.empty() && what.front() >= 'A' && what.front() <= 'Z') what.front() = static_cast<char>(what.front() - 'A' + 'a');
        m.messages().showMessage(
            "The file " + fileName + " cannot be imported as it stands: " + what,
            RefusalExplanation(problem->decimalComma,
                               "The file's text is in the Parameters window to be mended; Interpret imports it "
                               "once it can be read. Until then the structure shown before stays."));
        return true;
    }
    InterpretParamForm(m, form);
    // The form keeps every row; the structure only the first MaxAtoms, and
    // the anisotropic rows of those (ParseParamForm).
    if (m.AtomCount == MaxAtoms && reader.atomRows() > MaxAtoms) {
        const auto rowsLeftOut = static_cast<std::int64_t>(SplitLineViews(reader.anisoText()).size() -
                                                            SplitLineViews(m.CifAnisoText).size());
        const bool oneAtom = reader.atomRows() == MaxAtoms + 1;
        std::string explanation = "The file lists " + PlainIntegerText(reader.atomRows()) +
                                  "; a structure holds at most " + PlainIntegerText(MaxAtoms) + ".";
        if (rowsLeftOut > 0)
            explanation += std::string(oneAtom ? " The atom left out took its " : " The atoms left out took their ") +
                           PlainIntegerText(rowsLeftOut) + " anisotropic (Uij) row" + (rowsLeftOut == 1 ? "" : "s") +
                           " with " + (oneAtom ? "it." : "them.");
        m.messages().showMessage("Only the first " + PlainIntegerText(MaxAtoms) + " atoms were taken.", explanation);
    }
    reportRepeatedLabels(m, fileName);
    reportIsotropicValues(m, reader, fileName);
    if (noAtoms)
        m.messages().showMessage("The file " + fileName + " lists no atoms.",
                                 "What it holds was imported; the atom list is left empty.");
    return true;
}

}  // namespace

std::vector<CifToken> SplitCifRow(std::string_view row) {
    std::vector<CifToken> tokens;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && isBlank(row[i])) ++i;
        if (i >= row.size()) break;
        CifToken t;
        t.begin = i;
        char q = row[i];
        if (q == '\'' || q == '"') {
            t.quoted = true;
            std::size_t j = i + 1;
            while (j < row.size() && !(row[j] == q && (j + 1 == row.size() || isBlank(row[j + 1])))) ++j;
            t.text = std::string(row.substr(i + 1, j - i - 1));
            t.unclosed = j == row.size();
            i = std::min(j + 1, row.size());
        } else {
            std::size_t j = i;
            while (j < row.size() && !isBlank(row[j])) ++j;
            t.text = std::string(row.substr(i, j - i));
            i = j;
        }
        t.end = i;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

bool ImportCif(Model& m, ParamForm& form, std::istream& in, const std::string& fileName,
               const FormRepaint& repaintForm) {
    std::string text;
    char buffer[1 << 15];
    while (in.good()) {
        in.read(buffer, sizeof buffer);
        const std::size_t read = static_cast<std::size_t>(in.gcount());
        // No text file holds a NUL byte: a binary file is refused from its
        // first bytes, not after it has been read whole.
        if (const void* nul = std::memchr(buffer, '\0', read)) {
            text.append(buffer, static_cast<std::size_t>(static_cast<const char*>(nul) - buffer));
            reportUnreadable(m, fileName,
                             "Line " + PlainIntegerText(static_cast<std::int64_t>(lineOfByte(text, text.size()))) +
                                 " holds a NUL character, which no text holds.",
                             "it is not a text file");
            return false;
        }
        text.append(buffer, read);
        if (text.size() > MaxCifFileBytes) {
            reportUnreadable(m, fileName, TooLargeForImport);
            return false;
        }
    }
    // The end of the data sets failbit with eofbit; anything else is an error.
    if (in.bad() || !in.eof()) {
        reportUnreadable(m, fileName);
        return false;
    }
    std::string_view all(text);
    if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
    // Decided once for the whole file, so that the form and the structure
    // hold UTF-8 and no window turns a byte into a replacement character.
    const bool latin1 = !IsValidUtf8(all);
    EightBitText read;
    if (latin1) all = (read = ReadEightBitText(all, fileName)).text;
    const bool imported = importLines(m, form, SplitLineViews(all), fileName, repaintForm);
    if (imported && latin1) m.messages().showMessage(read.message, read.explanation);
    return imported;
}

bool ImportCifFile(Model& m, ParamForm& form, const std::string& path, const FormRepaint& repaintForm) {
    std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        reportUnreadable(m, name);
        return false;
    }
    // Refused before a byte is read; the stream's own limit still holds for
    // a file that grows while it is read.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > MaxCifFileBytes) {
        reportUnreadable(m, name, TooLargeForImport);
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reportUnreadable(m, name);
        return false;
    }
    return ImportCif(m, form, file, name, repaintForm);
}

}  // namespace ovalyx
