#include "files/CifStructure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/Model.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/TypedNumbers.h"
#include "files/CifFormText.h"
#include "files/CifImport.h"

namespace ovalyx {

namespace {

bool isWholeNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the text is a symmetry operation as the Parameters window takes a
// typed card ("-x -y -z" too).
bool isOperationText(std::string_view text) { return EquivalentPositionReadable(CollapseSpaces(text)); }

std::string lineText(std::size_t line) { return PlainIntegerText(static_cast<std::int64_t>(line)); }

// The text of a value: without its quotes and the blanks around it, a text
// field's lines joined with one blank (empty lines left out).
std::string valueText(const CifValue& v) {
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

// The words of an unquoted operation without a leading whole-number id
// ("1 x,y,z" is "x,y,z").
std::string withoutLeadingId(const std::string& text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos || !isWholeNumber(std::string_view(text).substr(0, blank))) return text;
    return Trim(std::string_view(text).substr(blank + 1));
}

// An operation as the Parameters window reads a card: a tab in it is a
// blank, as between the values of a loop, not a field separator.
std::string operationText(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

// What the file's syntax alone tells of its structures, before anything is
// read or asked, whatever its values hold: which data blocks hold atom
// sites, and where the last structure begins.
struct CifSurvey {
    // For each data block (entry 0 for what stands before the first data_
    // line), whether it holds atom sites: a loop of the category with a
    // value after its tags, or items. A loop of tags alone (a template, a
    // cut file) is no structure.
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

CifSurvey surveyCif(const CifDocument& doc) {
    CifSurvey survey;
    for (const CifBlock& block : doc.blocks) {
        bool atomSites = false;
        for (const CifLoop& loop : block.loops) {
            bool sites = false;
            for (std::size_t k = 0; k < loop.tags.size(); ++k) {
                const TagRole role = UseOfTagKey(CifTagKey(loop.tags[k])).role;
                if (role != TagRole::None) survey.lastStructureTag = std::max(survey.lastStructureTag, loop.tagLines[k]);
                sites = sites || role == TagRole::AtomSites;
            }
            if (sites && loop.valueCount > 0) {
                atomSites = true;
                survey.lastAtomSites = std::max(survey.lastAtomSites, loop.line);
            }
        }
        for (const CifItem& item : block.items) {
            const TagRole role = UseOfTagKey(CifTagKey(item.tag)).role;
            if (role == TagRole::None) continue;
            survey.lastStructureTag = std::max(survey.lastStructureTag, item.line);
            if (role == TagRole::AtomSites && item.value.kind != CifValue::Kind::Missing) {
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
    std::size_t line = 0;      // where the loop is named: its tag of the role it is read for
    std::size_t loopLine = 0;  // of its loop_
    std::vector<std::string> tags;  // as the file writes them
    std::vector<std::string> keys;  // CifTagKey of each
    std::vector<std::size_t> tagLines;
    // The loop's own values in the document, or `owned`; never copied, so
    // that a loop of millions of values costs no second copy.
    std::span<const CifValue> values;
    std::vector<CifValue> owned;
    bool items = false;

    void own(std::vector<CifValue> v) {
        owned = std::move(v);
        values = owned;
    }
    // The column of the first tag with one of `keys`.
    std::optional<std::size_t> column(std::initializer_list<std::string_view> names) const {
        for (std::size_t k = 0; k < keys.size(); ++k)
            for (std::string_view name : names)
                if (!name.empty() && keys[k] == name) return k;
        return std::nullopt;
    }
    std::size_t rowCount() const { return (values.size() + tags.size() - 1) / tags.size(); }
    // The values of row r (the last may be short).
    std::span<const CifValue> row(std::size_t r) const {
        const std::size_t from = r * tags.size();
        return values.subspan(from, std::min(tags.size(), values.size() - from));
    }
};

// Values joined with one blank, as a message or a row kept as it stands
// shows them.
std::string joined(std::span<const CifValue> values) {
    std::string out;
    for (const CifValue& v : values) {
        if (!out.empty()) out += ' ';
        out += valueText(v);
    }
    return out;
}

class StructureReader {
public:
    StructureReader(std::string_view text, const CifDocument& doc, const CifSurvey& survey,
                    const ReadNextStructure& readNext)
        : text_(text), doc_(doc), survey_(survey), readNext_(readNext) {
        fault_ = firstFault();
    }

    CifReading run() {
        walk();
        if (!refusal_) checkAnisoRowsOfOneAtom();
        if (!refusal_ && !begun_) refusal_ = CifNoStructure{};
        // A text with values and no tags of a structure (a letter) is no
        // structure file.
        if (const CifSyntaxError* e = refusal_ ? std::get_if<CifSyntaxError>(&*refusal_) : nullptr;
            e && e->kind == CifSyntaxError::Kind::ValueWithoutTag && survey_.lastStructureTag == 0)
            refusal_ = CifNoStructure{};
        return {std::move(structure_), std::move(refusal_)};
    }

private:
    // What one structure has given so far of the items and loops read, to
    // tell a repeat.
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

    // A fault of the file the walk can meet, at its line.
    struct Fault {
        std::size_t line = 0;
        CifRefusal refusal;
    };

    // The first fault of the file the walk can meet: its syntax, or a value
    // of no tag or a line too long in a block the import reads (a block
    // passed over is not read, so these do not matter there).
    std::optional<Fault> firstFault() const {
        std::optional<Fault> fault;
        if (doc_.error) fault = Fault{doc_.error->line, *doc_.error};
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            const std::optional<CifSyntaxError>& stray = doc_.blocks[b].strayValue;
            if (!stray || !readsBlock(b)) continue;
            if (!fault || stray->line < fault->line) fault = Fault{stray->line, *stray};
            break;
        }
        for (const CifLongLine& l : doc_.longLines) {
            if (fault && fault->line <= l.line) break;
            std::size_t b = 0;
            while (b + 1 < doc_.blocks.size() && doc_.blocks[b + 1].line <= l.line) ++b;
            if (!readsBlock(b)) continue;
            const std::int64_t characters = CharLength(text_.substr(l.begin, l.end - l.begin));
            if (characters <= static_cast<std::int64_t>(MaxCifLineLength)) continue;
            fault = Fault{l.line, CifLineTooLong{l.line, characters}};
            break;
        }
        return fault;
    }

    // Whether the reading is refused, having come to the file's fault at or
    // before `line` or met another refusal before.
    bool reached(std::size_t line) {
        if (fault_ && fault_->line <= line && !refusal_) refusal_ = fault_->refusal;
        return refusal_.has_value();
    }

    void refuse(std::size_t line, std::string what, std::string why) {
        if (!refusal_) refusal_ = CifContentRefusal{line, std::move(what), std::move(why)};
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
                if (!goOn || refusal_) return;
            }
        }
        reached(SIZE_MAX);
    }

    // At the first tag of a structure the structure begins; a file without
    // any such tag holds none.
    void begin() {
        structureSinceMark_ = true;
        begun_ = true;
    }

    bool readsBlock(std::size_t block) const {
        return !survey_.anyAtomSites() ||
               (block < survey_.blocksWithAtomSites.size() && survey_.blocksWithAtomSites[block]);
    }

    // The several-structures question at `line`, once the reading has come
    // there; true when the reading is to end.
    bool ask(std::size_t line) { return reached(line) || !readNext_(structure_); }

    // A new data block that holds a structure, after a structure, ends that
    // structure as "#===END" does; read on, the next one starts from
    // nothing of the block before, as a file of its own would.
    bool enterBlock(std::size_t b) {
        given_ = Given{};
        if (!readsBlock(b) || !structureSinceMark_) return true;
        if (ask(doc_.blocks[b].line)) return false;
        structure_ = CifStructure{};
        return true;
    }

    // "#===END" where a further structure follows ends the structure: read
    // on, the next one keeps from this one whatever it lacks. One that no
    // structure follows (a journal's trailer) is a comment. Before any
    // structure there is no other one to ask about.
    bool mark(std::size_t line) {
        if (!begun_) return true;
        structureSinceMark_ = false;
        if (!survey_.structureFollows(line)) return true;
        if (ask(line)) return false;
        given_ = Given{};
        scopeStart_ = element_ + 1;
        return true;
    }

    // The end of the current structure in the block: the element after its
    // last (a mark that ends it, or the loop holding such a mark, is the
    // last).
    std::size_t scopeEnd(const CifBlock& block) const {
        for (std::size_t e = scopeStart_; e < block.elements.size(); ++e) {
            const CifBlock::Element& element = block.elements[e];
            if (element.kind == CifBlock::Element::Kind::Mark && survey_.structureFollows(element.line)) return e;
            if (element.kind == CifBlock::Element::Kind::Loop)
                for (const CifMark& mk : block.loops[element.index].marks)
                    if (survey_.structureFollows(mk.line)) return e + 1;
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
            if (UseOfTagKey(key).role != role) continue;
            consumed_[element.index] = true;
            if (view.tags.empty()) view.line = it.line;
            view.tags.emplace_back(it.tag);
            view.keys.push_back(std::move(key));
            view.tagLines.push_back(it.line);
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
                    return UseOfTagKey(CifTagKey(tag)).role == TagRole::AtomSites;
                }))
                return true;
        }
        return false;
    }

    // A value whose quote is never closed, in what the import reads: the
    // values after it would fill the wrong columns.
    bool refuseUnclosed(std::span<const CifValue> values) {
        for (const CifValue& v : values)
            if (v.unclosed) {
                if (!reached(v.line)) refusal_ = CifUnclosedQuote{v.line};
                return true;
            }
        return false;
    }

    // A number or name given as several words on its item's line
    // ("_cell_length_a 7.5 9.0"): the words after a bare value are joined to
    // it for a text, but here which value is meant is not known.
    bool refuseJoined(std::string_view tag, const CifValue& v) {
        if (!v.joined) return false;
        refuse(v.line, "gives " + ControlCharactersShown(tag) + " several values, " +
                           QuotedForMessage(FileValueForMessage(v.text)),
               "The item takes one number or name; a text of several words is quoted, so which value is meant "
               "is not known.");
        return true;
    }

    bool item(const CifBlock& block, std::size_t e) {
        const std::size_t index = block.elements[e].index;
        if (consumed_[index]) return true;
        const CifItem& it = block.items[index];
        const std::string key = CifTagKey(it.tag);
        const TagUse use = UseOfTagKey(key);
        if (use.role == TagRole::None) return true;
        begin();
        if (use.role == TagRole::AtomSites || use.role == TagRole::Aniso) {
            categoryAsLoop(block, use.role);
            return !refusal_;
        }
        if (refuseUnclosed(std::span<const CifValue>(&it.value, 1))) return false;
        if (use.role == TagRole::Cell && refuseJoined(it.tag, it.value)) return false;
        itemValue(key, it.tag, it.line, it.value, use);
        return !refusal_;
    }

    // A value of the title, space group, cell or symmetry.
    void itemValue(const std::string& key, std::string_view tag, std::size_t line, const CifValue& v,
                   const TagUse& use) {
        const std::string value = valueText(v);
        switch (use.role) {
        case TagRole::Title:
            structure_.title = value;
            noteItem(key, tag, line, value, value);
            return;
        case TagRole::SpaceGroup:
            structure_.spaceGroup = value;
            noteItem(key, tag, line, value, value);
            return;
        case TagRole::Cell:
            structure_.cell[use.cell] = cellValue(use.cell, value);
            // Values that read alike are the same value ("5.40" and "5.4").
            noteItem(key, tag, line, value, cellKey(structure_.cell[use.cell]));
            return;
        case TagRole::Symmetry:
            symmetryItem(v, line);
            return;
        default:
            return;
        }
    }

    // A cell value as the cell set-up takes it. Unknown ("?", ".") is named
    // as a missing tag is; what gives no cell (no number, nan, inf, 0, below
    // 0 for a length, beyond the float range) is named as Load names it;
    // either way the field is left empty, which reads as 10 Å or 90°. A
    // number the form does not take (a length of 12000) goes into the
    // field, where the form's check names it.
    static CifCellValue cellValue(std::size_t k, const std::string& text) {
        CifCellValue cell;
        if (text.empty() || text == "?" || text == ".") return cell;
        cell.state = CifCellValue::State::Unusable;
        cell.given = text;
        const std::optional<double> v = ReadTypedNumber(text);
        const float f = v && std::fabs(*v) <= FLT_MAX ? static_cast<float>(*v) : 0.0f;
        if (!(k < 3 ? CellEdgeUsable(f) : CellAngleUsable(f))) return cell;
        cell.state = CifCellValue::State::Read;
        cell.value = f;
        return cell;
    }
    static std::string cellKey(const CifCellValue& cell) {
        switch (cell.state) {
        case CifCellValue::State::Read:
            return ExactNumberText(cell.value) + "\nread";
        case CifCellValue::State::Unusable:
            return "\nread\n" + cell.given;
        case CifCellValue::State::Missing:
            break;
        }
        return "\nunknown";
    }

    // A category given as items is a loop of one row: its items in the
    // structure. Atom-site items beside a loop of atom sites give a value
    // of every row of it, read with the loop.
    void categoryAsLoop(const CifBlock& block, TagRole role) {
        if (role == TagRole::AtomSites && scopeHasAtomSiteLoop(block)) return;
        readLoop(categoryItems(block, role), role);
    }

    void readLoop(const LoopView& view, TagRole role) {
        if (refuseUnclosed(view.values) || refuseRepeatedTag(view)) return;
        if (view.items)
            for (std::size_t k = 0; k < view.keys.size(); ++k)
                if (readsColumn(view.keys[k]) && refuseJoined(view.tags[k], view.values[k])) return;
        if (role == TagRole::AtomSites)
            atomLoop(view);
        else if (role == TagRole::Aniso)
            anisoLoop(view);
    }

    // Whether the import reads a number or name from the column.
    static bool readsColumn(std::string_view key) {
        if (key == CalcFlagKey || key == AnisoLabelKey || AnisoCoefficientOfKey(key)) return true;
        for (const auto& keys : AtomColumnKeys)
            for (std::string_view k : keys)
                if (!k.empty() && key == k) return true;
        return false;
    }

    // A tag given twice in one loop, or as two items of one category: which
    // column or value is meant is not known.
    bool refuseRepeatedTag(const LoopView& view) {
        std::unordered_map<std::string_view, std::size_t> first;
        for (std::size_t k = 0; k < view.keys.size(); ++k) {
            const auto [at, isNew] = first.emplace(view.keys[k], k);
            if (isNew) continue;
            const std::size_t j = at->second;
            refuse(view.tagLines[k], "gives " + ControlCharactersShown(view.tags[k]) + " again",
                   view.items ? "Line " + lineText(view.tagLines[j]) +
                                    " gives it already; a tag stands once in a data block, so which value is meant "
                                    "is not known."
                              : "Line " + lineText(view.tagLines[j]) + " gives it already in the loop of line " +
                                    lineText(view.loopLine) +
                                    "; a tag stands once in a loop, so which column is meant is not known.");
            return true;
        }
        return false;
    }

    // A loop: of symmetry operations, atom sites, anisotropic values, or of
    // items read one by one; any other loop is passed over. A "#===END"
    // among its values that a structure follows ends it: read on, the
    // values after the mark would belong to no loop, and refuse the file.
    bool loop(const CifBlock& block, std::size_t e) {
        const CifLoop& l = block.loops[block.elements[e].index];
        LoopView view;
        view.line = view.loopLine = l.line;
        TagRole role = TagRole::None;
        std::optional<std::size_t> symmetryColumn;
        std::size_t symmetryLine = 0;
        bool items = false;
        for (std::size_t k = 0; k < l.tags.size(); ++k) {
            view.tags.emplace_back(l.tags[k]);
            view.keys.push_back(CifTagKey(l.tags[k]));
            view.tagLines.push_back(l.tagLines[k]);
            const TagRole r = UseOfTagKey(view.keys.back()).role;
            if (r == TagRole::Symmetry && !symmetryColumn) {
                symmetryColumn = k;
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
        if (symmetryColumn) {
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
        if (refusal_) return false;
        if (role == TagRole::Symmetry) {
            if (!refuseUnclosed(view.values) && !refuseRepeatedTag(view)) symmetryLoop(view, *symmetryColumn);
        } else if (role == TagRole::None) {
            itemsInLoop(view);
        } else {
            readLoop(view, role);
        }
        if (refusal_) return false;
        if (!split) return true;
        if (!mark(split->line)) return false;
        if (end < l.values.size())
            refuse(l.values[end].line, "gives values after the \"#===END\" of line " + lineText(split->line),
                   "They belong to the loop of line " + lineText(l.line) +
                       ", which the mark ends: a further structure follows it, and the values belong to no loop "
                       "of that one.");
        return !refusal_;
    }

    // Atom-site items beside the loop: a value of every row, as a column
    // after the loop's own. One the loop gives too is a repeat.
    void withCommonValues(LoopView& view, const LoopView& items) {
        if (items.tags.empty() || view.values.empty()) return;
        if (refuseUnclosed(items.values) || refuseRepeatedTag(items)) return;
        for (std::size_t k = 0; k < items.keys.size(); ++k) {
            if (readsColumn(items.keys[k]) && refuseJoined(items.tags[k], items.values[k])) return;
            if (std::find(view.keys.begin(), view.keys.end(), items.keys[k]) != view.keys.end()) {
                refuse(items.values[k].line, "gives " + ControlCharactersShown(items.tags[k]) + " again",
                       "The loop of atom sites of line " + lineText(view.line) +
                           " gives it for each atom; a tag stands once in a data block, so which value is meant "
                           "is not known.");
                return;
            }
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
        view.tagLines.insert(view.tagLines.end(), items.tagLines.begin(), items.tagLines.end());
    }

    // Title, space group or cell tags in a loop: each row gives the value
    // again, as a repeated tag does.
    void itemsInLoop(const LoopView& view) {
        if (refuseUnclosed(view.values) || refuseRepeatedTag(view)) return;
        for (std::size_t i = 0; i < view.values.size() && !refusal_; ++i) {
            const std::size_t k = i % view.tags.size();
            const TagUse use = UseOfTagKey(view.keys[k]);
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
                refuse(line, "gives " + ControlCharactersShown(tag) + " again",
                       "Line " + lineText(item.line) + " gives it as " + QuotedForMessage(item.value) + ", line " +
                           lineText(line) + " as " + QuotedForMessage(value) +
                           "; a tag stands once in a data block, so which value is meant is not known.");
            return;
        }
        given_.items.push_back({key, line, value, stored});
    }

    // Rows dealt from a loop's values are incomplete when the last lacks
    // values; it is kept and named.
    void noteIncompleteRow(const LoopView& view) {
        const std::size_t columns = view.tags.size(), values = view.values.size() % columns;
        if (values > 0)
            structure_.incompleteRows.push_back(
                {view.tags.front(), joined(view.row(view.rowCount() - 1)), values, columns});
    }

    // An operation given as a plain item (a structure in P 1): its words
    // after a bare value are its own ("x, y, z").
    void symmetryItem(const CifValue& v, std::size_t line) {
        if (v.kind == CifValue::Kind::Missing) return;
        std::string text = operationText(valueText(v));
        if (v.kind != CifValue::Kind::Quoted) text = withoutLeadingId(text);
        if (!isOperationText(text)) {
            structure_.notOperations.push_back(text);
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
                refuse(line, "lists other symmetry operations",
                       "Line " + lineText(given_.symmetry->line) +
                           " lists them already; a data block lists its operations once, so which ones are meant is "
                           "not known.");
            return;
        }
        given_.symmetry = Given::Symmetry{line, operations, std::nullopt};
        structure_.symmetryRead = true;
        structure_.operations = operations;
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

    // The rows of a symmetry loop, dealt from its values by its column
    // count. An operation written with blanks and no quotes ("x, y, z 1", or
    // "-x, -y, -z" in a loop of one column) is several values: where a
    // dealt row's operation is none and its line holds more bare values from
    // the row's start than the loop has columns, those values are the row.
    void symmetryLoop(const LoopView& view, std::size_t column) {
        const std::size_t columns = view.tags.size();
        const std::span<const CifValue> v = view.values;
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < v.size();) {
            const std::size_t to = std::min(i + columns, v.size());
            if (to - i == columns && isOperationText(operationText(valueText(v[i + column])))) {
                rows.push_back(valueText(v[i + column]));
                i = to;
                continue;
            }
            std::size_t j = i;
            while (j < v.size() && v[j].line == v[i].line && v[j].kind == CifValue::Kind::Bare) ++j;
            if (j - i > columns) {
                // The operation's words: those after the columns before it
                // and before the columns after it.
                const std::string text =
                    joined(v.subspan(i + column, j - i - (columns - 1)));
                rows.push_back(columns == 1 ? withoutLeadingId(text) : text);
                i = j;
                continue;
            }
            const std::span<const CifValue> row = v.subspan(i, to - i);
            rows.push_back(row.size() > column ? valueText(row[column]) : joined(row));
            i = to;
        }
        // A loop without rows lists nothing: what an earlier structure of
        // the file gave stays, as for any other value it lacks. A row that
        // is not an operation is named and left out: read as one, it would
        // place atoms where the structure has none.
        std::vector<std::string> operations;
        for (std::string& row : rows) {
            std::string text = operationText(std::move(row));
            if (isOperationText(text))
                operations.push_back(std::move(text));
            else
                structure_.notOperations.push_back(std::move(text));
        }
        if (!operations.empty()) takeOperations(operations, view.line);
    }

    // Atom sites that give no places: no labels, or no fractional x, y or
    // z. The program places an atom by its fractional coordinates alone.
    void refuseAtomSitesWithoutPlaces(const LoopView& view, const std::array<std::optional<std::size_t>, 8>& cols) {
        std::vector<std::string> lacking;
        for (const std::size_t k : {std::size_t{AtomColumn::Label}, std::size_t{AtomColumn::FractX},
                                    std::size_t{AtomColumn::FractY}, std::size_t{AtomColumn::FractZ}})
            if (!cols[k]) lacking.emplace_back(AtomColumnKeys[k][0]);
        const bool cartesian = std::any_of(CartesianKeys.begin(), CartesianKeys.end(),
                                           [&](std::string_view key) { return view.column({key}).has_value(); });
        std::string why = "An atom is placed by its label and its fractional coordinates x, y and z.";
        if (cartesian && (!cols[AtomColumn::FractX] || !cols[AtomColumn::FractY] || !cols[AtomColumn::FractZ]))
            why += " The file gives Cartesian coordinates (_atom_site_Cartn_x, _y and _z); the program takes "
                   "fractional ones.";
        refuse(view.line,
               std::string(view.items ? "begins atom-site items that lack " : "begins a loop of atom sites that lacks ") +
                   JoinAsList(lacking),
               why);
    }

    // A value the form's atom line cannot hold as itself: named with its
    // line, since read from the line the atom would take other values.
    bool refuseUnheld(const LoopView& view, std::size_t column, const CifValue& v, bool name) {
        const std::string text = valueText(v);
        if (name ? NameFitsFormLine(text) : NumberFitsFormLine(text)) return false;
        refuse(v.line, "gives " + ControlCharactersShown(view.tags[column]) + " as " +
                           QuotedForMessage(FileValueForMessage(text)),
               std::string("The Parameters window's atom line and the Thermal Parameters window's line hold each "
                           "value as one word: ") +
                   (name ? "a label, type symbol or adp type holds no blank, tab or comma."
                         : "a number holds no blank or tab."));
        return true;
    }

    void atomLoop(const LoopView& view) {
        // A loop of tags alone (a template) gives nothing.
        if (view.values.empty()) return;
        std::array<std::optional<std::size_t>, AtomColumn::Count> cols;
        for (std::size_t c = 0; c < cols.size(); ++c) cols[c] = view.column({AtomColumnKeys[c][0], AtomColumnKeys[c][1]});

        // A further atom-site loop in one structure (the atoms split in two)
        // adds its rows, each loop read in its own column order; one that
        // gives no places (labels and flags alone) refuses the file.
        const bool placeable =
            cols[AtomColumn::Label] && cols[AtomColumn::FractX] && cols[AtomColumn::FractY] && cols[AtomColumn::FractZ];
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
        if (!earlier) structure_.atoms.clear();
        const std::optional<std::size_t> calc = view.column({CalcFlagKey});
        const bool isB = cols[AtomColumn::Isotropic] && view.keys[*cols[AtomColumn::Isotropic]] == IsotropicBKey;
        for (std::size_t r = 0; r < view.rowCount(); ++r) {
            const std::span<const CifValue> values = view.row(r);
            CifAtomRow row;
            row.line = values.front().line;
            row.isotropicIsB = isB;
            for (std::size_t c = 0; c < cols.size(); ++c) {
                if (!cols[c] || *cols[c] >= values.size()) continue;
                const CifValue& v = values[*cols[c]];
                // What the line writes in place of an empty value, the
                // type symbol, isotropic value, adp type and occupancy
                // have; the others must be given.
                const bool name = c == AtomColumn::Label || c == AtomColumn::TypeSymbol || c == AtomColumn::AdpType;
                const bool mayBeEmpty = c != AtomColumn::Label && c != AtomColumn::FractX &&
                                        c != AtomColumn::FractY && c != AtomColumn::FractZ;
                if (!(mayBeEmpty && valueText(v).empty()) && refuseUnheld(view, *cols[c], v, name)) return;
                row.columns[c] = CifRowValue{valueText(v), v.line};
            }
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (std::find(cols.begin(), cols.end(), std::optional<std::size_t>(k)) != cols.end()) continue;
                if (calc && k == *calc) row.calcFlag = row.further.size();
                row.further.push_back({valueText(values[k]), values[k].line});
            }
            structure_.atoms.push_back(std::move(row));
        }
    }

    void anisoLoop(const LoopView& view) {
        if (view.values.empty()) return;
        const std::optional<std::size_t> label = view.column({AnisoLabelKey});
        // The six coefficients as U, B or beta values. B and beta rows carry
        // their thermal type, since the window's default type is that of U.
        struct Family {
            AnisoFamily family;
            std::string_view type;
        };
        static constexpr std::array<Family, 3> families = {
            Family{AnisoFamily::U, ""}, Family{AnisoFamily::B, "4"}, Family{AnisoFamily::Beta, "0"}};
        std::array<std::size_t, 6> u{};
        bool allSix = false;
        std::string_view type;
        for (const Family& family : families) {
            if (!label) break;
            allSix = true;
            for (std::size_t k = 0; k < u.size(); ++k) {
                std::optional<std::size_t> column;
                for (std::size_t c = 0; c < view.keys.size() && !column; ++c) {
                    const std::optional<AnisoCoefficient> coefficient = AnisoCoefficientOfKey(view.keys[c]);
                    if (coefficient && coefficient->family == family.family && coefficient->index == k) column = c;
                }
                if (column)
                    u[k] = *column;
                else
                    allSix = false;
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
            structure_.aniso.clear();
            structure_.anisoOrder.clear();
        }
        if (!allSix) {
            // Columns the program cannot place: the rows are kept as they
            // stand and the columns named.
            std::string order;
            for (std::size_t k = 1; k < view.keys.size(); ++k) order += std::string(AnisoOrderPiece(view.keys[k])) + " ";
            if (earlier && (earlier->placeable || order != structure_.anisoOrder)) {
                refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
                return;
            }
            noteIncompleteRow(view);
            structure_.anisoOrder = order;
            for (std::size_t r = 0; r < view.rowCount(); ++r)
                structure_.aniso.push_back({view.row(r).front().line, {}, {}, {}, joined(view.row(r))});
            return;
        }
        if (earlier && !earlier->placeable) {
            refuseSecondLoop("anisotropic values", AnisoLoopsNeed, *earlier, *given_.aniso);
            return;
        }
        noteIncompleteRow(view);

        // The six columns in the file's order: a loop of the label and the U
        // columns in one of the two orders the program holds keeps its order.
        std::array<std::size_t, 6> byColumn = {0, 1, 2, 3, 4, 5};
        std::sort(byColumn.begin(), byColumn.end(), [&](std::size_t a, std::size_t b) { return u[a] < u[b]; });
        std::string fileOrder;
        for (std::size_t k : byColumn) fileOrder += std::string(AnisoIndices[k]) + " ";
        const bool known = view.tags.size() == 7 && *label == 0 && type.empty() &&
                           (fileOrder == "11 22 33 12 13 23 " || fileOrder == "11 22 33 23 13 12 ");
        if (!earlier) structure_.anisoOrder = known ? fileOrder : "11 22 33 12 13 23 ";

        for (std::size_t r = 0; r < view.rowCount(); ++r) {
            const std::span<const CifValue> values = view.row(r);
            if (values.size() < view.tags.size()) {
                structure_.aniso.push_back({values.front().line, {}, {}, {}, joined(values)});
                continue;
            }
            CifAnisoRow row;
            row.line = values.front().line;
            if (refuseUnheld(view, *label, values[*label], true)) return;
            row.label = valueText(values[*label]);
            for (std::size_t k = 0; k < 6; ++k) {
                if (refuseUnheld(view, u[k], values[u[k]], false)) return;
                row.coefficients[k] = valueText(values[u[k]]);
            }
            row.type = type;
            structure_.aniso.push_back(std::move(row));
        }
    }

    // More anisotropic rows of a label than atoms bear it: the atom is given
    // two sets of values, one of which would never be read. The same values
    // given again are one set. Labels compare as the Thermal Parameters
    // window matches names, letter case aside.
    void checkAnisoRowsOfOneAtom() {
        std::map<std::string, std::size_t> atoms;
        for (const CifAtomRow& atom : structure_.atoms) ++atoms[CaseFolded(LabelOf(atom))];
        std::map<std::string, std::vector<const CifAnisoRow*>> rowsOfLabel;
        for (const CifAnisoRow& row : structure_.aniso)
            if (!row.asGiven) rowsOfLabel[CaseFolded(row.label)].push_back(&row);
        const CifAnisoRow* surplus = nullptr;
        const CifAnisoRow* first = nullptr;
        for (const auto& entry : rowsOfLabel) {
            const std::vector<const CifAnisoRow*>& rows = entry.second;
            const auto bearing = atoms.find(entry.first);
            if (bearing == atoms.end() || rows.size() <= bearing->second) continue;
            if (std::all_of(rows.begin(), rows.end(),
                            [&rows](const CifAnisoRow* r) { return r->coefficients == rows[0]->coefficients; }))
                continue;
            const CifAnisoRow* extra = rows[bearing->second];
            if (!surplus || extra->line < surplus->line) {
                surplus = extra;
                first = rows[0];
            }
        }
        if (!surplus) return;
        const std::size_t bearing = atoms[CaseFolded(surplus->label)];
        refuse(surplus->line, "gives anisotropic values of " + ControlCharactersShown(surplus->label) + " again",
               "Line " + lineText(first->line) + " gives them already, and " +
                   (bearing == 1 ? std::string("one atom bears") : lineText(bearing) + " atoms bear") +
                   " the label, so which values are meant is not known.");
    }

    static constexpr const char* AnisoLoopsNeed = "a label and the six U, B or beta values, or both the same columns";

    // A second loop of `what` whose rows cannot stand with the first's:
    // each must give `needs`.
    void refuseSecondLoop(const std::string& what, const std::string& needs, const Given::Loop& earlier,
                          const Given::Loop& second) {
        refuse(second.line, "begins a second loop of " + what,
               "Line " + lineText(earlier.line) + " begins one already, and the two cannot be read as one: each must "
                                                  "give " + needs + ".");
    }

    std::string_view text_;
    const CifDocument& doc_;
    const CifSurvey& survey_;
    const ReadNextStructure& readNext_;
    std::optional<Fault> fault_;
    std::optional<CifRefusal> refusal_;
    std::vector<bool> consumed_;  // items of the block read as part of a category's row
    std::size_t element_ = 0;     // the element of the block being read
    std::size_t scopeStart_ = 0;  // the first element of the block's current structure
    bool begun_ = false;
    bool structureSinceMark_ = false;  // a tag of a structure since the last "#===END" or block
    Given given_;
    std::unique_ptr<Model> scratch_;  // where repeated operations are read to be compared
    CifStructure structure_;
};

}  // namespace

const std::string& LabelOf(const CifAtomRow& row) {
    static const std::string none;
    return row.columns[AtomColumn::Label] ? row.columns[AtomColumn::Label]->text : none;
}

bool DisplacementDrawn(const CifAtomRow& row) {
    if (!row.columns[AtomColumn::Isotropic]) return false;
    const std::optional<double> v = ReadTypedNumber(row.columns[AtomColumn::Isotropic]->text);
    return v && std::fabs(*v) <= FLT_MAX && static_cast<float>(*v) > 0.0f;
}

CifReading ReadCifStructure(std::string_view text, const ReadNextStructure& readNext) {
    CifReadOptions options;
    options.longLineBytes = MaxCifLineLength;
    // Loops of nothing the import reads (a reflection list) keep no values.
    options.keepLoopValues = [](const std::vector<std::string_view>& tags) {
        return std::any_of(tags.begin(), tags.end(),
                           [](std::string_view tag) { return UseOfTagKey(CifTagKey(tag)).role != TagRole::None; });
    };
    // The document, as large as the file's values, is gone once the
    // structure is read: the structure holds its own.
    const CifDocument doc = ReadCifSyntax(text, options);
    // Which blocks hold a structure, decided from the file's syntax before
    // anything is read or asked.
    const CifSurvey survey = surveyCif(doc);
    return StructureReader(text, doc, survey, readNext).run();
}

}  // namespace ovalyx
