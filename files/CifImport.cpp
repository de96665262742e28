#include "files/CifImport.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/TypedNumbers.h"
#include "files/CifSyntax.h"
#include "files/FileEncoding.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// What the import reads from a tag, by its whole name, letter case aside, in
// every spelling files use: the CIF 1.1 name, its older forms and the DDLm
// dotted form (compared as CifTagKey). `cell` is the cell value's index.
enum class TagRole { None, Title, SpaceGroup, Symmetry, Cell, AtomSites, Aniso };
struct TagUse {
    TagRole role = TagRole::None;
    std::size_t cell = 0;
};

constexpr std::array<std::string_view, 6> CellKeys = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
// Two tags of one item ("_space_group_name_H-M_alt" and the older
// "_symmetry_space_group_name_H-M") are two tags: the later is shown.
constexpr std::array<std::string_view, 5> SpaceGroupKeys = {
    "_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m", "_space_group_name_h-m",
    "_space_group_name_h-m_full", "_space_group_name_h-m_ref"};
constexpr std::array<std::string_view, 2> SymmetryKeys = {"_symmetry_equiv_pos_as_xyz",
                                                          "_space_group_symop_operation_xyz"};

// The atom-site category and the anisotropic one within it.
bool isAnisoKey(std::string_view key) { return key.starts_with("_atom_site_aniso"); }
bool isAtomSiteKey(std::string_view key) { return key.starts_with("_atom_site_") && !isAnisoKey(key); }

TagUse useOfKey(std::string_view key) {
    if (key == "_chemical_formula_sum") return {TagRole::Title};
    for (std::string_view k : SpaceGroupKeys)
        if (key == k) return {TagRole::SpaceGroup};
    for (std::string_view k : SymmetryKeys)
        if (key == k) return {TagRole::Symmetry};
    for (std::size_t k = 0; k < CellKeys.size(); ++k)
        if (key == CellKeys[k]) return {TagRole::Cell, k};
    if (isAtomSiteKey(key)) return {TagRole::AtomSites};
    if (isAnisoKey(key)) return {TagRole::Aniso};
    return {};
}

// The column of the first of `names` (keys) that the loop has; -1 for none.
std::int64_t findKey(const std::vector<std::string>& keys, std::initializer_list<std::string_view> names) {
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (std::string_view name : names)
            if (keys[k] == name) return static_cast<std::int64_t>(k);
    return -1;
}

// What the file's syntax alone tells of its structures, before anything is
// read or asked, whatever its values hold: which data blocks hold atom
// sites, and where the last structure begins.
struct CifSurvey {
    // For each data block (entry 0 for what stands before the first data_
    // line), whether it holds atom sites (_atom_site_ tags but the
    // anisotropic ones): a loop with a value after its tags, or items. A
    // loop of tags alone (a template, a cut file) is no structure.
    std::vector<bool> blocksWithAtomSites;
    std::size_t lastAtomSites = 0;     // the line where the last atom sites begin; 0 for none
    std::size_t lastStructureTag = 0;  // the line of the last tag the import reads; 0 for none

    bool anyAtomSites() const { return lastAtomSites > 0; }
    // Whether a structure begins after the line: atom sites, or in a file
    // without any, a tag the import reads.
    bool structureFollows(std::size_t line) const {
        return (anyAtomSites() ? lastAtomSites : lastStructureTag) > line;
    }
};

CifSurvey SurveyCif(const CifDocument& doc) {
    CifSurvey survey;
    for (const CifBlock& block : doc.blocks) {
        bool atomSites = false;
        for (const CifLoop& loop : block.loops) {
            bool sites = false;
            for (std::size_t k = 0; k < loop.tags.size(); ++k) {
                const std::string key = CifTagKey(loop.tags[k]);
                if (useOfKey(key).role != TagRole::None)
                    survey.lastStructureTag = std::max(survey.lastStructureTag, loop.tagLines[k]);
                sites = sites || isAtomSiteKey(key);
            }
            if (sites && loop.valueCount > 0) {
                atomSites = true;
                survey.lastAtomSites = std::max(survey.lastAtomSites, loop.line);
            }
        }
        for (const CifItem& item : block.items) {
            const std::string key = CifTagKey(item.tag);
            if (useOfKey(key).role == TagRole::None) continue;
            survey.lastStructureTag = std::max(survey.lastStructureTag, item.line);
            if (isAtomSiteKey(key) && item.value.kind != CifValue::Kind::Missing) {
                atomSites = true;
                survey.lastAtomSites = std::max(survey.lastAtomSites, item.line);
            }
        }
        survey.blocksWithAtomSites.push_back(atomSites);
    }
    return survey;
}

// The values of a loop, or of a category given as items (a loop of one
// row), as the import reads them.
struct LoopView {
    std::size_t line = 0;
    std::vector<std::string> tags;  // as the file writes them
    std::vector<std::string> keys;  // CifTagKey of each
    // The loop's own values in the document, or `owned`; never copied, so
    // that a loop of millions of values costs no second copy.
    std::span<const CifValue> values;
    std::vector<CifValue> owned;
    bool items = false;

    void own(std::vector<CifValue> v) {
        owned = std::move(v);
        values = owned;
    }
};

// A fault the walk meets where it stands: the file's syntax, or a line too
// long in a block the import reads.
struct CifFault {
    std::size_t line = 0;
    std::optional<CifSyntaxError> syntax;
    std::int64_t characters = 0;  // of a line too long
};

class CifReader {
public:
    // Reads the blocks the survey found atom sites in and passes over the
    // others; in a file without any, every block.
    CifReader(Model& m, ParamForm& form, std::string_view text, const CifDocument& doc, const std::string& fileName,
              const FormRepaint& repaint, const CifSurvey& survey)
        : m_(m), form_(form), text_(text), doc_(doc), fileName_(fileName), repaint_(repaint), survey_(survey) {
        fault_ = firstFault();
    }

    void run() {
        walk();
        if (!failed()) checkAnisoRowsOfOneAtom();
    }

    // The fault of the file that the reading met, which refuses it.
    const std::optional<CifFault>& faultMet() const { return faultMet_; }
    // The line of a value whose opening quote is never closed, in an item or
    // loop the import reads: the values after it would fill the wrong
    // columns, so nothing is imported.
    std::optional<std::size_t> unclosedQuote() const { return unclosedQuote_; }

    std::int64_t symmetryRowsDropped() const { return block_.symOverflowRows; }
    const std::vector<std::string>& symmetryRowsNotOperations() const { return block_.notOperations; }
    std::int64_t atomRows() const { return block_.atomRows; }
    // The atoms whose isotropic value the form holds as the value of the
    // other kind (B for a U, U for a B), and those left as they stand
    // because their B would be too large, of a U column or a B column.
    const std::vector<std::string>& isotropicOtherKind(bool ofB) const { return block_.isotropicOtherKind[ofB]; }
    const std::vector<std::string>& isotropicTooLarge(bool ofB) const { return block_.isotropicTooLarge[ofB]; }
    // The labels of the atoms the structure takes that the file gives no
    // displacement value the import reads: no isotropic value, nor a row of
    // anisotropic values (a label's rows go to its atoms in order).
    std::vector<std::string> atomsWithoutDisplacement() const {
        std::map<std::string, std::size_t> anisoRowsOf, atomsOf;
        for (const AnisoRow& row : block_.anisoRows) ++anisoRowsOf[lowerCase(row.label)];
        std::vector<std::string> atoms;
        const std::size_t taken = std::min(block_.withoutDisplacement.size(), static_cast<std::size_t>(MaxAtoms));
        for (std::size_t k = 0; k < taken; ++k) {
            const std::string label = lowerCase(block_.atomLabels[k]);
            const std::size_t atom = atomsOf[label]++;
            if (block_.withoutDisplacement[k] && atom >= anisoRowsOf[label])
                atoms.push_back(*block_.withoutDisplacement[k]);
        }
        return atoms;
    }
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

    // What the file gives that cannot stand (a tag or loop given again in
    // one structure with values that cannot stand together, atom sites
    // without places): the line, what it does ("gives _cell_length_a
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
            std::string key;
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

    // The first fault of the file the walk can meet: its syntax, or a value
    // of no tag or a line too long in a block the import reads (a block
    // passed over is not read, so these do not matter there).
    std::optional<CifFault> firstFault() const {
        std::optional<CifFault> fault;
        if (doc_.error) fault = CifFault{doc_.error->line, doc_.error, 0};
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            const std::optional<CifSyntaxError>& stray = doc_.blocks[b].strayValue;
            if (!stray || !readsBlock(b)) continue;
            if (!fault || stray->line < fault->line) fault = CifFault{stray->line, stray, 0};
            break;
        }
        for (const CifLongLine& l : doc_.longLines) {
            if (fault && fault->line <= l.line) break;
            std::size_t b = 0;
            while (b + 1 < doc_.blocks.size() && doc_.blocks[b + 1].line <= l.line) ++b;
            if (!readsBlock(b)) continue;
            const std::int64_t characters = CharLength(text_.substr(l.begin, l.end - l.begin));
            if (characters <= static_cast<std::int64_t>(MaxCifLineLength)) continue;
            fault = CifFault{l.line, std::nullopt, characters};
            break;
        }
        return fault;
    }

    // Whether the reading has come to the file's fault, at or before `line`;
    // the fault then refuses the file.
    bool reached(std::size_t line) {
        if (fault_ && fault_->line <= line && !faultMet_) faultMet_ = fault_;
        return faultMet_.has_value();
    }

    void walk() {
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            const CifBlock& block = doc_.blocks[b];
            if (b > 0 && !enterBlock(b)) return;
            // A block without a structure is passed over: nothing of it is
            // read, asked or counted.
            if (!readsBlock(b)) continue;
            consumed_.assign(block.items.size(), false);
            scopeStart_ = 0;
            for (std::size_t e = 0; e < block.elements.size(); ++e) {
                const CifBlock::Element& element = block.elements[e];
                element_ = e;
                if (reached(element.line)) return;
                bool goOn = true;
                switch (element.kind) {
                case CifBlock::Element::Kind::Item:
                    goOn = item(block, e);
                    break;
                case CifBlock::Element::Kind::Loop:
                    goOn = loop(block, e);
                    break;
                case CifBlock::Element::Kind::Mark:
                    goOn = mark(element.line);
                    break;
                }
                if (!goOn || failed()) return;
            }
        }
        reached(SIZE_MAX);
    }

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
    bool failed() const { return faultMet_ || unclosedQuote_ || repeated_; }

    bool readsBlock(std::size_t block) const {
        return !survey_.anyAtomSites() ||
               (block < survey_.blocksWithAtomSites.size() && survey_.blocksWithAtomSites[block]);
    }

    // The several-structures question at `line`, once the reading has come
    // there; true when the reading is to end.
    bool ask(std::size_t line) {
        if (reached(line)) return true;
        return askForAnotherStructure();
    }

    // A new data block that holds a structure, after a structure, ends that
    // structure as "#===END" does; read on, the next one starts from
    // nothing of the block before. A block without atom sites is passed
    // over, unless no block of the file has any. False when the reading
    // ends.
    bool enterBlock(std::size_t b) {
        given_ = Given{};
        if (!readsBlock(b) || !structureSinceMark_) return true;
        if (ask(doc_.blocks[b].line)) return false;
        clearStructureFields();
        form_.TextField10.clear();
        block_ = BlockState{};
        return true;
    }

    // "#===END" where a further structure follows ends the structure: it
    // asks whether to read the next one, which keeps from this one whatever
    // it lacks. One that no structure follows (a journal's trailer) is a
    // comment. Before any structure there is no other one to ask about.
    bool mark(std::size_t line) {
        if (!begun_) return true;
        structureSinceMark_ = false;
        if (!survey_.structureFollows(line)) return true;
        if (ask(line)) return false;
        given_ = Given{};
        scopeStart_ = element_ + 1;
        return true;
    }

    // Whether a mark at `line` ends the structure: a further one follows it.
    bool endsStructure(std::size_t line) const { return survey_.structureFollows(line); }

    // The end of the current structure in the block: the element after its
    // last (a mark that ends it, or the loop holding such a mark, is the
    // last).
    std::size_t scopeEnd(const CifBlock& block) const {
        for (std::size_t e = scopeStart_; e < block.elements.size(); ++e) {
            const CifBlock::Element& element = block.elements[e];
            if (element.kind == CifBlock::Element::Kind::Mark && endsStructure(element.line)) return e;
            if (element.kind == CifBlock::Element::Kind::Loop)
                for (const CifMark& mk : block.loops[element.index].marks)
                    if (endsStructure(mk.line)) return e + 1;
        }
        return block.elements.size();
    }

    // The items of the category `role` in the current structure not read
    // yet, as a loop of one row; each is marked read.
    LoopView categoryItems(const CifBlock& block, TagRole role) {
        LoopView view;
        view.items = true;
        const std::size_t end = scopeEnd(block);
        std::vector<CifValue> values;
        for (std::size_t e = scopeStart_; e < end; ++e) {
            const CifBlock::Element& element = block.elements[e];
            if (element.kind != CifBlock::Element::Kind::Item || consumed_[element.index]) continue;
            const CifItem& it = block.items[element.index];
            std::string key = CifTagKey(it.tag);
            if (useOfKey(key).role != role) continue;
            consumed_[element.index] = true;
            if (view.tags.empty()) view.line = it.line;
            view.tags.emplace_back(it.tag);
            view.keys.push_back(std::move(key));
            CifValue v = it.value;
            if (v.kind == CifValue::Kind::Missing) {
                v.kind = CifValue::Kind::Bare;
                v.text = "?";
            }
            values.push_back(v);
        }
        view.own(std::move(values));
        return view;
    }

    // Whether the current structure holds a loop of atom sites with values.
    bool scopeHasAtomSiteLoop(const CifBlock& block) const {
        const std::size_t end = scopeEnd(block);
        for (std::size_t e = scopeStart_; e < end; ++e) {
            const CifBlock::Element& element = block.elements[e];
            if (element.kind != CifBlock::Element::Kind::Loop) continue;
            const CifLoop& l = block.loops[element.index];
            if (l.valueCount > 0 && std::any_of(l.tags.begin(), l.tags.end(), [](std::string_view tag) {
                    return isAtomSiteKey(CifTagKey(tag));
                }))
                return true;
        }
        return false;
    }

    // A value whose quote is never closed, in what the import reads.
    bool refuseUnclosed(std::span<const CifValue> values) {
        for (const CifValue& v : values)
            if (v.unclosed) {
                if (!reached(v.line)) unclosedQuote_ = v.line;
                return true;
            }
        return false;
    }

    bool item(const CifBlock& block, std::size_t e) {
        const std::size_t index = block.elements[e].index;
        if (consumed_[index]) return true;
        const CifItem& it = block.items[index];
        const std::string key = CifTagKey(it.tag);
        const TagUse use = useOfKey(key);
        if (use.role == TagRole::None) return true;
        begin();
        if (use.role == TagRole::AtomSites || use.role == TagRole::Aniso) {
            categoryAsLoop(block, use.role);
            return true;
        }
        if (refuseUnclosed(std::span<const CifValue>(&it.value, 1))) return false;
        itemValue(key, it.tag, it.line, it.value, use);
        return true;
    }

    // A value of the title, space group, cell or symmetry.
    void itemValue(const std::string& key, std::string_view tag, std::size_t line, const CifValue& v,
                   const TagUse& use) {
        const std::string value = valueText(v);
        switch (use.role) {
        case TagRole::Title:
            form_.TextField1 = value;
            noteItem(key, tag, line, value, value);
            return;
        case TagRole::SpaceGroup:
            form_.TextField2 = value;
            noteItem(key, tag, line, value, value);
            return;
        case TagRole::Cell:
            readCellValue(use.cell, value);
            // Values that read alike are the same value ("5.40" and "5.4").
            noteItem(key, tag, line, value,
                     *cellFields()[use.cell] + '\n' + (block_.cellRead[use.cell] ? "read" : "unknown") + '\n' +
                         block_.unusableCell[use.cell].value_or(""));
            return;
        case TagRole::Symmetry:
            symmetryItem(v, line);
            return;
        default:
            return;
        }
    }

    // The text of a value: quotes removed and blanks around it, a text
    // field's lines joined with one blank (empty lines left out).
    static std::string valueText(const CifValue& v) {
        switch (v.kind) {
        case CifValue::Kind::Missing:
            return {};
        case CifValue::Kind::Quoted:
            return Trim(v.text);
        case CifValue::Kind::Bare:
            return std::string(v.text);
        case CifValue::Kind::TextField:
            break;
        }
        std::string value;
        bool first = true;
        for (std::string_view line : SplitLineViews(v.text)) {
            const std::string l = Trim(line);
            if (!first && l.empty()) continue;
            if (!value.empty()) value += ' ';
            value += l;
            first = false;
        }
        return value;
    }

    // A category given as items is a loop of one row: its items in the
    // structure. Atom-site items beside a loop of atom sites give a value
    // of every row of it, read with the loop.
    void categoryAsLoop(const CifBlock& block, TagRole role) {
        if (role == TagRole::AtomSites && scopeHasAtomSiteLoop(block)) return;
        readLoop(categoryItems(block, role), role);
    }

    void readLoop(const LoopView& view, TagRole role) {
        if (refuseUnclosed(view.values)) return;
        if (role == TagRole::AtomSites)
            atomLoop(view);
        else if (role == TagRole::Aniso)
            anisoLoop(view);
    }

    // A loop: of symmetry operations, atom sites, anisotropic values, or of
    // items read one by one; any other loop is passed over. A "#===END"
    // among its values that a structure follows ends it: read on, the
    // values after the mark would belong to no loop, and refuse the file.
    bool loop(const CifBlock& block, std::size_t e) {
        const CifLoop& l = block.loops[block.elements[e].index];
        LoopView view;
        view.line = l.line;
        TagRole role = TagRole::None;
        std::int64_t symmetryColumn = -1;
        std::size_t symmetryLine = 0;
        bool items = false;
        for (std::size_t k = 0; k < l.tags.size(); ++k) {
            view.tags.emplace_back(l.tags[k]);
            view.keys.push_back(CifTagKey(l.tags[k]));
            const TagRole r = useOfKey(view.keys.back()).role;
            if (r == TagRole::Symmetry && symmetryColumn < 0) {
                symmetryColumn = static_cast<std::int64_t>(k);
                symmetryLine = l.tagLines[k];
            }
            if (r == TagRole::AtomSites && role != TagRole::AtomSites) {
                role = TagRole::AtomSites;
                view.line = l.tagLines[k];
            }
            if (r == TagRole::Aniso && role == TagRole::None) {
                role = TagRole::Aniso;
                view.line = l.tagLines[k];
            }
            items = items || r == TagRole::Title || r == TagRole::SpaceGroup || r == TagRole::Cell;
        }
        // Where the loop is named: at its tag of the role it is read for.
        if (symmetryColumn >= 0) {
            role = TagRole::Symmetry;
            view.line = symmetryLine;
        }
        if (role == TagRole::None && !items) {
            for (const CifMark& mk : l.marks)
                if (!mark(mk.line)) return false;
            return true;
        }
        begin();
        std::size_t end = l.values.size();
        std::optional<CifMark> split;
        for (const CifMark& mk : l.marks)
            if (survey_.structureFollows(mk.line)) {
                split = mk;
                end = std::min(mk.before, end);
                break;
            }
        view.values = std::span<const CifValue>(l.values).first(end);
        if (role == TagRole::AtomSites) withCommonValues(view, categoryItems(block, TagRole::AtomSites));
        if (role == TagRole::Symmetry) {
            if (refuseUnclosed(view.values)) return false;
            symmetryLoop(view, static_cast<std::size_t>(symmetryColumn));
        } else if (role == TagRole::None) {
            itemsInLoop(view);
        } else {
            readLoop(view, role);
        }
        if (failed()) return false;
        if (!split) return true;
        if (!mark(split->line)) return false;
        if (end < l.values.size())
            repeated_ = Repeat{l.values[end].line,
                               "gives values after the \"#===END\" of line " + lineText(split->line),
                               "They belong to the loop of line " + lineText(l.line) +
                                   ", which the mark ends: a further structure follows it, and the values belong "
                                   "to no loop of that one."};
        return !failed();
    }

    // Atom-site items beside the loop: a value of every row, as a column
    // after the loop's own. One the loop gives too is a repeat.
    void withCommonValues(LoopView& view, const LoopView& items) {
        if (items.tags.empty() || view.values.empty()) return;
        for (std::size_t k = 0; k < items.keys.size(); ++k)
            if (std::find(view.keys.begin(), view.keys.end(), items.keys[k]) != view.keys.end()) {
                repeated_ = Repeat{items.values[k].line,
                                   "gives " + ControlCharactersShown(items.tags[k]) + " again",
                                   "The loop of atom sites of line " + lineText(view.line) +
                                       " gives it for each atom; a tag stands once in a data block, so which "
                                       "value is meant is not known."};
                return;
            }
        const std::size_t columns = view.tags.size();
        std::vector<CifValue> values;
        for (std::size_t i = 0; i < view.values.size(); i += columns) {
            const std::size_t to = std::min(i + columns, view.values.size());
            values.insert(values.end(), view.values.begin() + static_cast<std::ptrdiff_t>(i),
                          view.values.begin() + static_cast<std::ptrdiff_t>(to));
            if (to - i == columns) values.insert(values.end(), items.values.begin(), items.values.end());
        }
        view.own(std::move(values));
        view.tags.insert(view.tags.end(), items.tags.begin(), items.tags.end());
        view.keys.insert(view.keys.end(), items.keys.begin(), items.keys.end());
    }

    static std::string lineText(std::size_t line) { return PlainIntegerText(static_cast<std::int64_t>(line)); }

    // Title, space group or cell tags in a loop: each row gives the value
    // again, as a repeated tag does.
    void itemsInLoop(const LoopView& view) {
        if (refuseUnclosed(view.values)) return;
        for (std::size_t i = 0; i < view.values.size() && !failed(); ++i) {
            const std::size_t k = i % view.tags.size();
            const TagUse use = useOfKey(view.keys[k]);
            if (use.role == TagRole::Title || use.role == TagRole::SpaceGroup || use.role == TagRole::Cell)
                itemValue(view.keys[k], view.tags[k], view.values[i].line, view.values[i], use);
        }
    }

    // A tag the import reads given again in one structure: the same value
    // stands once; another refuses the file, since which one is meant is not
    // known. `stored` is what the import makes of the value.
    void noteItem(const std::string& key, std::string_view tag, std::size_t line, const std::string& value,
                  const std::string& stored) {
        for (const Given::Item& item : given_.items) {
            if (item.key != key) continue;
            if (item.stored != stored)
                repeated_ = Repeat{line, "gives " + ControlCharactersShown(tag) + " again",
                                   "Line " + lineText(item.line) + " gives it as " + QuotedForMessage(item.value) +
                                       ", line " + lineText(line) + " as " + QuotedForMessage(value) +
                                       "; a tag stands once in a data block, so which value is meant is not known."};
            return;
        }
        given_.items.push_back({key, line, value, stored});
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

    // The text of values [from, to) as the file writes them: values on one
    // line cut from it as they stand, quotes and all, tabs made blanks; a
    // text field is "?"; pieces of several lines joined with one blank.
    std::string cut(std::span<const CifValue> values, std::size_t from, std::size_t to) const {
        std::string out;
        for (std::size_t i = from; i < to;) {
            std::string piece;
            if (values[i].kind == CifValue::Kind::TextField) {
                piece = "?";
                ++i;
            } else {
                std::size_t j = i + 1;
                while (j < to && values[j].line == values[i].line && values[j].begin >= values[j - 1].end &&
                       values[j].kind != CifValue::Kind::TextField)
                    ++j;
                piece = std::string(text_.substr(values[i].begin, values[j - 1].end - values[i].begin));
                std::replace(piece.begin(), piece.end(), '\t', ' ');
                i = j;
            }
            if (!out.empty()) out += ' ';
            out += piece;
        }
        return out;
    }

    // The values of an atom-site or anisotropic loop dealt into rows of its
    // column count, in order: a row may run on over several lines and a
    // line may hold several rows. A row is cut from its line as it stands,
    // so one row on one line is copied unchanged. A last row that lacks
    // values is kept and named.
    struct Row {
        std::string text;
        std::size_t line = 0;
    };
    // Made one at a time, so that a loop of millions of rows is not held
    // twice.
    static std::size_t rowCount(const LoopView& view) {
        return (view.values.size() + view.tags.size() - 1) / view.tags.size();
    }
    Row rowAt(const LoopView& view, std::size_t r) const {
        const std::size_t from = r * view.tags.size();
        const std::size_t to = std::min(from + view.tags.size(), view.values.size());
        return {cut(view.values, from, to), view.values[from].line};
    }
    void noteIncompleteRow(const LoopView& view) {
        const std::size_t columns = view.tags.size(), values = view.values.size() % columns;
        if (values > 0)
            block_.incompleteRows.push_back({view.tags.front(), rowAt(view, rowCount(view) - 1).text, values, columns});
    }

    // An operation given as a plain item (a structure in P 1).
    void symmetryItem(const CifValue& v, std::size_t line) {
        if (v.kind == CifValue::Kind::Missing) return;
        const std::string row =
            v.kind == CifValue::Kind::TextField ? valueText(v) : std::string(text_.substr(v.begin, v.end - v.begin));
        const std::string text = symmetryText(row, 0, 1);
        if (!IsOperationText(text)) {
            block_.notOperations.push_back(text);
            return;
        }
        takeOperations({text}, line);
    }

    // The operations of a symmetry item or loop. Given again in one
    // structure (a loop of each tag, as some programs write), the same
    // operations stand once; other ones refuse the file.
    void takeOperations(const std::vector<std::string>& operations, std::size_t line) {
        if (given_.symmetry) {
            if (!given_.symmetry->keys) given_.symmetry->keys = operationKeys(given_.symmetry->operations);
            if (operationKeys(operations) != *given_.symmetry->keys)
                repeated_ = Repeat{line, "lists other symmetry operations",
                                   "Line " + lineText(given_.symmetry->line) +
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

    // The rows of a symmetry loop are taken line by line, so that an
    // operation written with blanks and no quotes ("x, y, z 1") stays one
    // row; a line holding several whole rows, each an operation, gives each.
    void symmetryLoop(const LoopView& view, std::size_t column) {
        const std::size_t columns = view.tags.size();
        std::vector<std::string> rows;
        const std::span<const CifValue> v = view.values;
        for (std::size_t i = 0; i < v.size();) {
            std::size_t j = i + 1;
            if (v[i].kind != CifValue::Kind::TextField)
                while (j < v.size() && v[j].line == v[i].line && v[j].kind != CifValue::Kind::TextField) ++j;
            const std::size_t count = j - i;
            std::vector<std::string> chunks;
            if (count > columns && count % columns == 0) {
                for (std::size_t c = i; c < j; c += columns) {
                    std::string chunk = cut(v, c, c + columns);
                    if (!IsOperationText(symmetryText(chunk, column, columns))) {
                        chunks.clear();
                        break;
                    }
                    chunks.push_back(std::move(chunk));
                }
            }
            if (chunks.empty()) chunks.push_back(cut(v, i, j));
            for (std::string& chunk : chunks) rows.push_back(std::move(chunk));
            i = j;
        }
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
        if (!operations.empty()) takeOperations(operations, view.line);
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

    // Atom sites that give no places: no labels, or no fractional x, y or
    // z. The program places an atom by its fractional coordinates alone.
    void refuseAtomSitesWithoutPlaces(const LoopView& view, const std::array<std::int64_t, 8>& cols) {
        std::vector<std::string> lacking;
        const char* names[] = {"_atom_site_label", nullptr, "_atom_site_fract_x", "_atom_site_fract_y",
                               "_atom_site_fract_z"};
        for (const std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{4}})
            if (cols[k] < 0) lacking.emplace_back(names[k]);
        const bool cartesian = findKey(view.keys, {"_atom_site_cartn_x"}) >= 0 ||
                               findKey(view.keys, {"_atom_site_cartn_y"}) >= 0 ||
                               findKey(view.keys, {"_atom_site_cartn_z"}) >= 0;
        std::string why = "An atom is placed by its label and its fractional coordinates x, y and z.";
        if (cartesian && (cols[2] < 0 || cols[3] < 0 || cols[4] < 0))
            why += " The file gives Cartesian coordinates (_atom_site_Cartn_x, _y and _z); the program takes "
                   "fractional ones.";
        repeated_ = Repeat{view.line,
                           std::string(view.items ? "begins atom-site items that lack " : "begins a loop of atom "
                                                                                         "sites that lacks ") +
                               JoinAsList(lacking),
                           why};
    }

    void atomLoop(const LoopView& view) {
        // A loop of tags alone (a template) gives nothing.
        if (view.values.empty()) return;
        const std::vector<std::string>& k = view.keys;
        const std::array<std::int64_t, 8> cols = {
            findKey(k, {"_atom_site_label"}),
            findKey(k, {"_atom_site_type_symbol"}),
            findKey(k, {"_atom_site_fract_x"}),
            findKey(k, {"_atom_site_fract_y"}),
            findKey(k, {"_atom_site_fract_z"}),
            findKey(k, {"_atom_site_u_iso_or_equiv", "_atom_site_b_iso_or_equiv"}),
            findKey(k, {"_atom_site_adp_type", "_atom_site_thermal_displace_type"}),
            findKey(k, {"_atom_site_occupancy"}),
        };
        bool usualOrder = true;
        for (std::size_t c = 0; c < cols.size(); ++c)
            if (cols[c] != static_cast<std::int64_t>(c)) usualOrder = false;

        // A further atom-site loop in one structure (the atoms split in two)
        // adds its rows, each loop read in its own column order; one that
        // gives no places (labels and flags alone) refuses the file.
        const bool placeable = cols[0] >= 0 && cols[2] >= 0 && cols[3] >= 0 && cols[4] >= 0;
        const std::optional<Given::Loop> earlier = given_.atomSites;
        given_.atomSites = Given::Loop{view.line, placeable};
        if (earlier && !(earlier->placeable && placeable)) {
            refuseSecondLoop("atom sites", "labels and x, y and z", *earlier, *given_.atomSites);
            return;
        }
        if (!placeable) {
            refuseAtomSitesWithoutPlaces(view, cols);
            return;
        }
        noteIncompleteRow(view);
        const std::size_t rows = rowCount(view);
        if (!earlier) {
            form_.TextField10.clear();
            block_.atomRows = 0;
            block_.isotropicOtherKind = {};
            block_.isotropicTooLarge = {};
            block_.atomLabels.clear();
            block_.withoutDisplacement.clear();
        }
        block_.atomRows += static_cast<std::int64_t>(rows);
        block_.isotropicColumnIsB = cols[5] >= 0 && k[static_cast<std::size_t>(cols[5])] == "_atom_site_b_iso_or_equiv";
        for (std::size_t r = 0; r < rows; ++r) {
            const Row row = rowAt(view, r);
            std::vector<CifToken> tokens = SplitCifRow(row.text);
            const std::string label =
                cols[0] < static_cast<std::int64_t>(tokens.size()) ? tokens[static_cast<std::size_t>(cols[0])].text : "";
            block_.atomLabels.push_back(label);
            const bool displaced = cols[5] >= 0 && cols[5] < static_cast<std::int64_t>(tokens.size()) &&
                                   ReadTypedNumber(tokens[static_cast<std::size_t>(cols[5])].text).has_value();
            // Only the atoms the structure takes are named.
            if (block_.withoutDisplacement.size() < static_cast<std::size_t>(MaxAtoms))
                block_.withoutDisplacement.push_back(displaced ? std::nullopt : std::optional<std::string>(label));
            bool quoted = std::any_of(tokens.begin(), tokens.end(), [](const CifToken& t) { return t.quoted; });
            bool typeHasDigit = tokens.size() > 1 && holdsDigit(tokens[1].text);
            const bool otherKind = isotropicAsTypeSix(tokens, cols);
            if (usualOrder && !quoted && !typeHasDigit && !otherKind) {
                form_.TextField10 += row.text + m_.LineTerminator;
                continue;
            }
            form_.TextField10 += atomRow(tokens, cols) + m_.LineTerminator;
        }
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

    void anisoLoop(const LoopView& view) {
        if (view.values.empty()) return;
        noteIncompleteRow(view);
        const std::size_t rows = rowCount(view);
        const std::vector<std::string>& h = view.tags;
        const std::int64_t label = findKey(view.keys, {"_atom_site_aniso_label"});
        static constexpr std::array<std::string_view, 6> usual = {"11", "22", "33", "12", "13", "23"};
        // The six coefficients as U, B or beta values. B and beta rows carry
        // their thermal type, since the window's default type is that of U.
        struct Family {
            std::string_view prefix;
            std::string_view type;
        };
        static constexpr std::array<Family, 3> families = {
            Family{"_atom_site_aniso_u_", ""}, Family{"_atom_site_aniso_b_", "4"},
            Family{"_atom_site_aniso_beta_", "0"}};
        std::array<std::int64_t, 6> u{};
        bool allSix = false;
        std::string_view type;
        for (const Family& family : families) {
            if (label < 0) break;
            allSix = true;
            for (std::size_t k = 0; k < usual.size(); ++k) {
                u[k] = findKey(view.keys, {std::string(family.prefix) + std::string(usual[k])});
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
        given_.aniso = Given::Loop{view.line, allSix};
        if (!earlier) {
            block_.anisoText.clear();
            block_.anisoOrder.clear();
            block_.anisoRows.clear();
        }
        if (!allSix) {
            // Columns the program cannot place: keep the rows and name the
            // columns by their tags' tails.
            std::string order;
            for (std::size_t k = 1; k < h.size(); ++k) order += Mid(h[k], 19) + " ";
            if (earlier && (earlier->placeable || order != block_.anisoOrder)) {
                refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
                return;
            }
            block_.anisoOrder = order;
            for (std::size_t r = 0; r < rows; ++r) block_.anisoText += rowAt(view, r).text + m_.LineTerminator;
            return;
        }
        if (earlier && !earlier->placeable) {
            refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
            return;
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

        for (std::size_t r = 0; r < rows; ++r) {
            const Row row = rowAt(view, r);
            std::vector<CifToken> tokens = SplitCifRow(row.text);
            bool quoted = std::any_of(tokens.begin(), tokens.end(), [](const CifToken& t) { return t.quoted; });
            if (tokens.size() < h.size()) {
                block_.anisoText += row.text + m_.LineTerminator;  // as it stands
                continue;
            }
            std::string values;
            for (std::size_t k = 0; k < 6; ++k) values += " " + tokens[static_cast<std::size_t>(u[into[k]])].text;
            block_.anisoRows.push_back({tokens[static_cast<std::size_t>(label)].text, row.line, values});
            if (known && !quoted) {
                block_.anisoText += row.text + m_.LineTerminator;  // as it stands
                continue;
            }
            std::string out = tokens[static_cast<std::size_t>(label)].text + values;
            if (!type.empty()) out += " " + std::string(type);
            block_.anisoText += out + m_.LineTerminator;
        }
    }

    // More anisotropic rows of a label than atoms bear it: the atom is given
    // two sets of values, one of which would never be read. The same values
    // given again are one set.
    void checkAnisoRowsOfOneAtom() {
        const auto lower = lowerCase;
        std::map<std::string, std::size_t> atoms;
        for (const std::string& label : block_.atomLabels) ++atoms[lower(label)];
        std::map<std::string, std::vector<const AnisoRow*>> rowsOfLabel;
        for (const AnisoRow& row : block_.anisoRows) rowsOfLabel[lower(row.label)].push_back(&row);
        const AnisoRow* surplus = nullptr;
        const AnisoRow* first = nullptr;
        for (const auto& [label, rows] : rowsOfLabel) {
            const auto bearing = atoms.find(label);
            if (bearing == atoms.end() || rows.size() <= bearing->second) continue;
            if (std::all_of(rows.begin(), rows.end(), [firstValues = &rows[0]->values](const AnisoRow* r) { return r->values == *firstValues; }))
                continue;
            const AnisoRow* extra = rows[bearing->second];
            if (!surplus || extra->line < surplus->line) {
                surplus = extra;
                first = rows[0];
            }
        }
        if (!surplus) return;
        const std::size_t bearing = atoms[lower(surplus->label)];
        repeated_ = Repeat{surplus->line,
                           "gives anisotropic values of " + ControlCharactersShown(surplus->label) + " again",
                           "Line " + lineText(first->line) + " gives them already, and " +
                               (bearing == 1 ? std::string("one atom bears") : lineText(bearing) + " atoms bear") +
                               " the label, so which values are meant is not known."};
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
    std::string_view text_;
    const CifDocument& doc_;
    const std::string& fileName_;
    const FormRepaint& repaint_;
    const CifSurvey& survey_;
    std::optional<CifFault> fault_;
    std::optional<CifFault> faultMet_;
    std::vector<bool> consumed_;  // items of the block read as part of a category's row
    std::size_t element_ = 0;     // the element of the block being read
    std::size_t scopeStart_ = 0;  // the first element of the block's current structure
    std::int64_t structure_ = 1;
    bool begun_ = false;
    bool structureSinceMark_ = false;  // a tag of a structure since the last "#===END" or block
    std::optional<std::size_t> unclosedQuote_;
    std::optional<Repeat> repeated_;
    Given given_;
    std::unique_ptr<Model> scratch_;  // where repeated operations are read to be compared
    struct AnisoRow {
        std::string label;
        std::size_t line = 0;
        std::string values;  // the six, in the held order
    };
    // Everything that one structure gives besides the form's fields. A data
    // block that starts a structure of its own starts it afresh.
    struct BlockState {
        std::int64_t symOverflowRows = 0;
        std::vector<std::string> notOperations;  // symmetry rows left out
        std::int64_t atomRows = 0;               // rows of the atom loop that ends in the form
        std::vector<std::string> atomLabels;     // of those rows
        std::vector<std::optional<std::string>> withoutDisplacement;  // of those rows
        std::array<std::vector<std::string>, 2> isotropicOtherKind;  // of a U column, of a B column
        std::array<std::vector<std::string>, 2> isotropicTooLarge;
        bool isotropicColumnIsB = false;  // of the atom loop read last
        bool symmetryRead = false;
        std::array<bool, 6> cellRead{};
        std::array<std::optional<std::string>, 6> unusableCell{};  // the file's text of a value that gives no cell
        std::vector<IncompleteRow> incompleteRows;
        std::string anisoText;   // CifAnisoText once the form is interpreted
        std::string anisoOrder;  // AnisoOrder likewise
        std::vector<AnisoRow> anisoRows;  // of the six known columns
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

// Names the atoms the file gives no displacement value the import reads (no
// U or B column, "?", a value under another tag, and no anisotropic row):
// they keep the start-up value, as a cell value the file lacks is named.
void reportAtomsWithoutDisplacement(Model& m, const CifReader& reader, const std::string& fileName) {
    std::vector<std::string> atoms = reader.atomsWithoutDisplacement();
    if (atoms.empty()) return;
    for (std::string& atom : atoms) atom = ControlCharactersShown(atom);
    const bool one = atoms.size() == 1;
    std::vector<std::string> named(atoms.begin(), atoms.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(atoms.size(), 5)));
    if (atoms.size() > 5) named.push_back(PlainIntegerText(static_cast<std::int64_t>(atoms.size() - 5)) + " more");
    m.messages().showMessage(
        "The file " + fileName + " gives no displacement value for " +
            (one ? atoms.front() : PlainIntegerText(static_cast<std::int64_t>(atoms.size())) + " atoms: " +
                                       JoinAsList(named)) +
            ".",
        std::string(one ? "It is drawn as a sphere" : "They are drawn as spheres") +
            " of 0.2 \xC3\x85, the start-up value. The import reads U from "
            "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv.");
}

constexpr const char* TooLargeForImport = "It is far larger than any structure the program can hold.";

// "The file a.cif could not be read[: where]." and why, then that nothing
// was imported.
void reportUnreadable(Model& m, const std::string& name, const std::string& why = {},
                      const std::string& where = {}) {
    m.messages().showMessage("The file " + name + " could not be read" + (where.empty() ? "" : ": " + where) + ".",
                             why.empty() ? std::string("Nothing was imported.") : why + " Nothing was imported.");
}

void reportNoStructure(Model& m, const std::string& fileName) {
    m.messages().showMessage("The file " + fileName + " holds no structure.",
                             "None of the CIF items for a title, space group, cell, symmetry or atoms was found. "
                             "Nothing was imported.");
}

// The number, from 1, of the line that holds byte `at`: CR LF, LF and CR
// each end a line, as the import splits them.
std::size_t lineOfByte(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

constexpr const char* UnclosedQuoteWhy =
    "A value that begins with a quote ends at the same quote followed by a blank or the end of the line; this "
    "one is never closed, so the values after it would fill the wrong columns.";

// The refusal of a file whose syntax is no CIF: where, and why.
std::pair<std::string, std::string> syntaxRefusal(const CifSyntaxError& e) {
    const std::string line = PlainIntegerText(static_cast<std::int64_t>(e.line));
    switch (e.kind) {
    case CifSyntaxError::Kind::UnclosedTextField:
        return {"the text field that opens on line " + line + " is never closed",
                "A text field runs from a line that begins with \";\" to the next line that begins with \";\"; "
                "this one runs to the end of the file."};
    case CifSyntaxError::Kind::UnclosedSaveFrame:
        return {"the save frame that opens on line " + line + " is never closed",
                "A save frame runs from a line \"save_\" with a name to the next line \"save_\" alone; this one "
                "runs to the end of the file."};
    case CifSyntaxError::Kind::NestedSaveFrame:
        return {"line " + line + " opens a save frame inside the one that opens on line " +
                    PlainIntegerText(static_cast<std::int64_t>(e.outer)),
                "Save frames do not nest: a frame runs from a line \"save_\" with a name to the next line "
                "\"save_\" alone."};
    case CifSyntaxError::Kind::UnclosedQuote:
        return {"the quote that opens on line " + line + " is never closed", UnclosedQuoteWhy};
    case CifSyntaxError::Kind::BlockInLoop:
        return {"line " + line + " begins the data block " + QuotedForMessage(FileValueForMessage(e.value)) +
                    " amid the values of the loop of line " + PlainIntegerText(static_cast<std::int64_t>(e.outer)),
                "A word that begins with data_ begins a data block, which ends the loop; a value of the loop "
                "written so is quoted ('data_x')."};
    case CifSyntaxError::Kind::GlobalBlock:
        return {"line " + line + " begins a global block (global_)",
                "A CIF holds data blocks only; what follows global_ belongs to no data block, so what it gives "
                "is not known."};
    case CifSyntaxError::Kind::ByteOrderMark:
        return {"line " + line + " holds a byte-order mark",
                "The mark (the bytes EF BB BF) begins a file; amid one it shows that files were put together, "
                "and what belongs to which is not known. Remove it, or split the file there."};
    case CifSyntaxError::Kind::ValueWithoutTag:
        break;
    }
    return {"line " + line + " gives the value " + QuotedForMessage(FileValueForMessage(e.value)) + " to no tag",
            "A value stands after its tag or among the values of a loop; after stop_, a save frame or an item's "
            "value a tag or loop_ comes first, so what this one gives is not known."};
}

// False, with a message and nothing changed, for a file that cannot be read
// as a CIF (a text field never closed, a line far too long) or holds no tag
// of a structure (an empty file, a text that is not a CIF).
bool importText(Model& m, ParamForm& form, std::string_view text, const std::string& fileName,
                const FormRepaint& repaintForm) {
    // What the window showed, to be shown again when the file is refused
    // after a question has shown what was read so far.
    const ParamForm before = form;
    CifReadOptions options;
    options.longLineBytes = MaxCifLineLength;
    // Loops of nothing the import reads (a reflection list) keep no values.
    options.keepLoopValues = [](const std::vector<std::string_view>& tags) {
        return std::any_of(tags.begin(), tags.end(),
                           [](std::string_view tag) { return useOfKey(CifTagKey(tag)).role != TagRole::None; });
    };
    CifDocument doc = ReadCifSyntax(text, options);
    // Which blocks hold a structure, decided from the file's syntax before
    // anything is read or asked.
    const CifSurvey survey = SurveyCif(doc);
    const std::optional<CifSyntaxError> fatal = doc.error;
    CifReader reader(m, form, text, doc, fileName, repaintForm, survey);
    reader.run();
    // What the reader took is its own: the document, as large as the
    // file's values, is not held while the form is interpreted.
    doc = CifDocument{};
    if (const std::optional<CifFault>& fault = reader.faultMet()) {
        form = before;
        // A text with values and no tags of a structure (a letter) is no
        // structure file.
        const bool noTags = fault->syntax && fault->syntax->kind == CifSyntaxError::Kind::ValueWithoutTag &&
                            survey.lastStructureTag == 0;
        if (noTags && !fatal) {
            reportNoStructure(m, fileName);
        } else if (fault->syntax) {
            // A text field never closed may have swallowed the tags after
            // the value: it is what to mend.
            const auto [where, why] = syntaxRefusal(noTags ? *fatal : *fault->syntax);
            reportUnreadable(m, fileName, why, where);
        } else {
            reportUnreadable(m, fileName,
                             "The import takes lines of at most " +
                                 PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength)) +
                                 " characters; a CIF line holds at most 2048.",
                             "line " + PlainIntegerText(static_cast<std::int64_t>(fault->line)) + " is " +
                                 PlainIntegerText(fault->characters) + " characters long");
        }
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
        const auto [where, why] = syntaxRefusal(CifSyntaxError{CifSyntaxError::Kind::UnclosedQuote, *line, 0, {}});
        reportUnreadable(m, fileName, why, where);
        return false;
    }
    if (!reader.begun()) {
        reportNoStructure(m, fileName);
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
    reportAtomsWithoutDisplacement(m, reader, fileName);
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
    const bool imported = importText(m, form, all, fileName, repaintForm);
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
