#include "files/CifStructure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>

#include "core/Text.h"
#include "core/NumberText.h"
#include "editors/logic/TypedNumbers.h"
#include "files/CifImport.h"
#include "files/CifRows.h"

namespace ovalyx {

namespace {

std::string lineText(std::size_t line) { return PlainIntegerText(static_cast<std::int64_t>(line)); }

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
                if (role != TagRole::None)
                    survey.lastStructureTag = std::max(survey.lastStructureTag, loop.tagLines[k]);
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

class StructureReader {
public:
    StructureReader(std::string_view text, const CifDocument& doc, const CifSurvey& survey,
                    const ReadNextStructure& readNext)
        : text_(text), doc_(doc), survey_(survey), readNext_(readNext) {
        fault_ = firstFault();
    }

    CifReading run() {
        walk();
        if (!refusal_) rows_.finish();
        if (!refusal_ && !begun_) refusal_ = CifNoStructure{};
        // A text with values and no tags of a structure (a letter) is no
        // structure file, unless a text field never closed may have
        // swallowed its tags: that is what to mend.
        if (const CifSyntaxError* e = refusal_ ? std::get_if<CifSyntaxError>(&*refusal_) : nullptr;
            e && e->kind == CifSyntaxError::Kind::ValueWithoutTag && survey_.lastStructureTag == 0)
            refusal_ = doc_.error ? CifRefusal{*doc_.error} : CifRefusal{CifNoStructure{}};
        return {std::move(structure_), std::move(refusal_)};
    }

private:
    // A fault of the file the walk can meet, at its line.
    struct Fault {
        std::size_t line = 0;
        CifRefusal refusal;
    };

    // The first fault of the file the walk can meet: its syntax, or a
    // block's fault (a value of no tag, global_, ...) or a line too long in
    // a block the import reads (a block passed over is not read, so these
    // do not matter there).
    std::optional<Fault> firstFault() const {
        std::optional<Fault> fault;
        if (doc_.error) fault = Fault{doc_.error->line, *doc_.error};
        for (std::size_t b = 0; b < doc_.blocks.size(); ++b) {
            const std::optional<CifSyntaxError>& blockFault = doc_.blocks[b].blockFault;
            if (!blockFault || !readsBlock(b)) continue;
            if (!fault || blockFault->line < fault->line) fault = Fault{blockFault->line, *blockFault};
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
        rows_.endPart();
        if (!readsBlock(b) || !structureSinceMark_) return true;
        if (ask(doc_.blocks[b].line)) return false;
        rows_.startAfresh();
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
        rows_.endPart();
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
    CifLoopView categoryItems(const CifBlock& block, TagRole role) {
        CifLoopView view;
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

    bool item(const CifBlock& block, std::size_t e) {
        const std::size_t index = block.elements[e].index;
        if (consumed_[index]) return true;
        const CifItem& it = block.items[index];
        const std::string key = CifTagKey(it.tag);
        const TagUse use = UseOfTagKey(key);
        if (use.role == TagRole::None) return true;
        begin();
        if (use.role == TagRole::AtomSites || use.role == TagRole::Aniso) {
            // A category given as items is a loop of one row: its items in
            // the structure. Atom-site items beside a loop of atom sites give
            // a value of every row of it, read with the loop.
            if (use.role == TagRole::AtomSites && scopeHasAtomSiteLoop(block)) return true;
            const CifLoopView items = categoryItems(block, use.role);
            if (refuseUnclosed(items.values)) return false;
            if (use.role == TagRole::AtomSites)
                rows_.atomSites(items, CifLoopView{});
            else
                rows_.anisoRows(items);
            return !refusal_;
        }
        if (refuseUnclosed(std::span<const CifValue>(&it.value, 1))) return false;
        rows_.item(it, key, use);
        return !refusal_;
    }

    // A loop: of symmetry operations, atom sites, anisotropic values, or of
    // items read one by one; any other loop is passed over. A "#===END"
    // among its values that a structure follows ends it: read on, the
    // values after the mark would belong to no loop, and refuse the file.
    bool loop(const CifBlock& block, std::size_t e) {
        const CifLoop& l = block.loops[block.elements[e].index];
        CifLoopView view;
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
            // A modulated structure's operations act in more than three
            // dimensions: named when the file gives no others.
            if (std::find(view.keys.begin(), view.keys.end(), SuperspaceOperationKey) != view.keys.end())
                structure_.superspaceOperations = true;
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
        if (role == TagRole::AtomSites) {
            const CifLoopView common = categoryItems(block, TagRole::AtomSites);
            if (!refuseUnclosed(view.values) && !refuseUnclosed(common.values)) rows_.atomSites(view, common);
        } else if (!refuseUnclosed(view.values)) {
            if (role == TagRole::Symmetry)
                rows_.symmetryLoop(view, *symmetryColumn);
            else if (role == TagRole::Aniso)
                rows_.anisoRows(view);
            else
                rows_.itemsInLoop(view);
        }
        if (refusal_) return false;
        if (!split) return true;
        if (!mark(split->line)) return false;
        if (end < l.values.size() && !refusal_)
            refusal_ = CifContentRefusal{
                l.values[end].line, "gives values after the \"#===END\" of line " + lineText(split->line),
                "They belong to the loop of line " + lineText(l.line) +
                    ", which the mark ends: a further structure follows it, and the values belong to no loop of "
                    "that one."};
        return !refusal_;
    }

    std::string_view text_;
    const CifDocument& doc_;
    const CifSurvey& survey_;
    const ReadNextStructure& readNext_;
    std::optional<Fault> fault_;
    std::optional<CifRefusal> refusal_;
    CifStructure structure_;
    CifRows rows_{structure_, refusal_};
    std::vector<bool> consumed_;  // items of the block read as part of a category's row
    std::size_t element_ = 0;     // the element of the block being read
    std::size_t scopeStart_ = 0;  // the first element of the block's current structure
    bool begun_ = false;
    bool structureSinceMark_ = false;  // a tag of a structure since the last "#===END" or block
};

}  // namespace

const std::string& LabelOf(const CifAtomRow& row) {
    static const std::string none;
    return row.columns[AtomColumn::Label] ? *row.columns[AtomColumn::Label] : none;
}

bool DisplacementDrawn(const CifAtomRow& row) {
    if (!row.columns[AtomColumn::Isotropic]) return false;
    const std::optional<double> v = ReadTypedNumber(*row.columns[AtomColumn::Isotropic]);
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
