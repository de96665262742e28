#include "files/CifRows.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/TypedNumbers.h"
#include "files/CifFormText.h"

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

// A cell value as the cell set-up takes it. Unknown ("?", ".") is named
// as a missing tag is; what gives no cell (no number, nan, inf, 0, below
// 0 for a length, beyond the float range) is named as Load names it;
// either way the field is left empty, which reads as 10 Å or 90°. A
// number the form does not take (a length of 12000) goes into the
// field, where the form's check names it.
CifCellValue cellValue(std::size_t k, const std::string& text) {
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

std::string cellKey(const CifCellValue& cell) {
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

// Whether the import reads a number or name from the column.
bool readsColumn(std::string_view key) {
    if (key == CalcFlagKey || key == AnisoLabelKey || AnisoCoefficientOfKey(key)) return true;
    for (const auto& keys : AtomColumnKeys)
        for (std::string_view k : keys)
            if (!k.empty() && key == k) return true;
    return false;
}

constexpr const char* AnisoLoopsNeed = "a label and the six U, B or beta values, or both the same columns";

}  // namespace

std::optional<std::size_t> CifLoopView::column(std::initializer_list<std::string_view> names) const {
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (std::string_view name : names)
            if (!name.empty() && keys[k] == name) return k;
    return std::nullopt;
}

std::span<const CifValue> CifLoopView::row(std::size_t r) const {
    const std::size_t from = r * tags.size();
    return values.subspan(from, std::min(tags.size(), values.size() - from));
}

// What one structure has given so far of the items and loops read, to tell
// a repeat.
struct CifRows::Given {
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

CifRows::CifRows(CifStructure& structure, std::optional<CifRefusal>& refusal)
    : structure_(structure), refusal_(refusal), given_(std::make_unique<Given>()) {}

CifRows::~CifRows() = default;

void CifRows::endPart() { *given_ = Given{}; }

void CifRows::startAfresh() {
    *given_ = Given{};
    structure_ = CifStructure{};
}

void CifRows::refuse(std::size_t line, std::string what, std::string why) {
    if (!refusal_) refusal_ = CifContentRefusal{line, std::move(what), std::move(why)};
}

void CifRows::item(const CifItem& it, const std::string& key, const TagUse& use) {
    if (use.role == TagRole::Cell && refuseJoined(it.tag, it.value)) return;
    itemValue(key, it.tag, it.line, it.value, use);
}

// A number or name given as several words on its item's line
// ("_cell_length_a 7.5 9.0"): the words after a bare value are joined to
// it for a text, but here which value is meant is not known.
bool CifRows::refuseJoined(std::string_view tag, const CifValue& v) {
    if (!v.joined) return false;
    refuse(v.line, "gives " + ControlCharactersShown(tag) + " several values, " +
                       QuotedForMessage(FileValueForMessage(v.text)),
           "The item takes one number or name; a text of several words is quoted, so which value is meant "
           "is not known.");
    return true;
}

// A value of the title, space group, cell or symmetry.
void CifRows::itemValue(const std::string& key, std::string_view tag, std::size_t line, const CifValue& v,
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

// A tag given twice in one loop, or as two items of one category: which
// column or value is meant is not known.
bool CifRows::refuseRepeatedTag(const CifLoopView& view) {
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

// Numbers and names given as several words among a site's items.
bool CifRows::refuseJoinedColumns(const CifLoopView& view) {
    for (std::size_t k = 0; k < view.keys.size(); ++k)
        if (readsColumn(view.keys[k]) && refuseJoined(view.tags[k], view.values[k])) return true;
    return false;
}

// Atom-site items beside the loop: a value of every row, as a column after
// the loop's own. One the loop gives too is a repeat.
CifLoopView CifRows::withCommonValues(const CifLoopView& view, const CifLoopView& items) {
    CifLoopView merged;
    if (refuseRepeatedTag(items)) return merged;
    for (std::size_t k = 0; k < items.keys.size(); ++k) {
        if (readsColumn(items.keys[k]) && refuseJoined(items.tags[k], items.values[k])) return merged;
        if (std::find(view.keys.begin(), view.keys.end(), items.keys[k]) != view.keys.end()) {
            refuse(items.values[k].line, "gives " + ControlCharactersShown(items.tags[k]) + " again",
                   "The loop of atom sites of line " + lineText(view.line) +
                       " gives it for each atom; a tag stands once in a data block, so which value is meant is not "
                       "known.");
            return merged;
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
    merged.line = view.line;
    merged.loopLine = view.loopLine;
    merged.own(std::move(values));
    for (const CifLoopView* part : {&view, &items}) {
        merged.tags.insert(merged.tags.end(), part->tags.begin(), part->tags.end());
        merged.keys.insert(merged.keys.end(), part->keys.begin(), part->keys.end());
        merged.tagLines.insert(merged.tagLines.end(), part->tagLines.begin(), part->tagLines.end());
    }
    return merged;
}

// Title, space group or cell tags in a loop: each row gives the value
// again, as a repeated tag does.
void CifRows::itemsInLoop(const CifLoopView& view) {
    if (refuseRepeatedTag(view)) return;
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
void CifRows::noteItem(const std::string& key, std::string_view tag, std::size_t line, const std::string& value,
                       const std::string& stored) {
    for (const Given::Item& item : given_->items) {
        if (item.key != key) continue;
        if (item.stored != stored)
            refuse(line, "gives " + ControlCharactersShown(tag) + " again",
                   "Line " + lineText(item.line) + " gives it as " + QuotedForMessage(item.value) + ", line " +
                       lineText(line) + " as " + QuotedForMessage(value) +
                       "; a tag stands once in a data block, so which value is meant is not known.");
        return;
    }
    given_->items.push_back({key, line, value, stored});
}

// Rows dealt from a loop's values are incomplete when the last lacks
// values; it is kept and named.
void CifRows::noteIncompleteRow(const CifLoopView& view) {
    const std::size_t columns = view.tags.size(), values = view.values.size() % columns;
    if (values > 0)
        structure_.incompleteRows.push_back(
            {view.tags.front(), joined(view.row(view.rowCount() - 1)), values, columns});
}

// An operation given as a plain item (a structure in P 1): its words
// after a bare value are its own ("x, y, z").
void CifRows::symmetryItem(const CifValue& v, std::size_t line) {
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
void CifRows::takeOperations(const std::vector<std::string>& operations, std::size_t line) {
    if (given_->symmetry) {
        if (!given_->symmetry->keys) given_->symmetry->keys = operationKeys(given_->symmetry->operations);
        if (operationKeys(operations) != *given_->symmetry->keys)
            refuse(line, "lists other symmetry operations",
                   "Line " + lineText(given_->symmetry->line) +
                       " lists them already; a data block lists its operations once, so which ones are meant is "
                       "not known.");
        return;
    }
    given_->symmetry = Given::Symmetry{line, operations, std::nullopt};
    structure_.symmetryRead = true;
    structure_.operations = operations;
}

// The operations as a set, each as its rounded key: "x,y,z" and
// "x, y, z", "-x+1/2" and "1/2-x" are the same operation.
std::vector<std::string> CifRows::operationKeys(const std::vector<std::string>& operations) {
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
// A row short of a value (an operation without its id) on a line of its
// own would take the next row's values: where the dealt row runs on past
// that line and is no operation, or holds another operation, the line's
// operation is the row, and it is named.
void CifRows::symmetryLoop(const CifLoopView& view, std::size_t column) {
    if (refuseRepeatedTag(view)) return;
    const std::size_t columns = view.tags.size();
    const std::span<const CifValue> v = view.values;
    auto isOperation = [](const CifValue& value) { return isOperationText(operationText(valueText(value))); };
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < v.size();) {
        const std::size_t to = std::min(i + columns, v.size());
        const bool whole = to - i == columns;
        bool otherOperation = false;
        for (std::size_t k = i; k < to; ++k) otherOperation = otherOperation || (k != i + column && isOperation(v[k]));
        if (whole && isOperation(v[i + column]) && !otherOperation) {
            rows.push_back(valueText(v[i + column]));
            i = to;
            continue;
        }
        std::size_t lineEnd = i;
        while (lineEnd < v.size() && v[lineEnd].line == v[i].line) ++lineEnd;
        if (lineEnd - i < columns && lineEnd < to + (whole ? 0 : 1) && isOperation(v[lineEnd - 1])) {
            rows.push_back(valueText(v[lineEnd - 1]));
            structure_.shortOperationRows.push_back(QuotedForMessage(joined(v.subspan(i, lineEnd - i))) +
                                                    " (line " + lineText(v[i].line) + ")");
            i = lineEnd;
            continue;
        }
        std::size_t j = i;
        while (j < v.size() && v[j].line == v[i].line && v[j].kind == CifValue::Kind::Bare) ++j;
        if (j - i > columns) {
            // The operation's words: those after the columns before it
            // and before the columns after it.
            const std::string text = joined(v.subspan(i + column, j - i - (columns - 1)));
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
void CifRows::refuseAtomSitesWithoutPlaces(const CifLoopView& view,
                                           const std::array<std::optional<std::size_t>, AtomColumn::Count>& cols) {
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
bool CifRows::refuseUnheld(const CifLoopView& view, std::size_t column, const CifValue& v, bool name) {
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

void CifRows::atomSites(const CifLoopView& view, const CifLoopView& common) {
    if (refuseRepeatedTag(view) || (view.items && refuseJoinedColumns(view))) return;
    if (common.tags.empty() || view.values.empty()) {
        atomLoop(view);
        return;
    }
    const CifLoopView merged = withCommonValues(view, common);
    if (!refusal_) atomLoop(merged);
}

void CifRows::atomLoop(const CifLoopView& view) {
    // A loop of tags alone (a template) gives nothing.
    if (view.values.empty()) return;
    std::array<std::optional<std::size_t>, AtomColumn::Count> cols;
    for (std::size_t c = 0; c < cols.size(); ++c) cols[c] = view.column({AtomColumnKeys[c][0], AtomColumnKeys[c][1]});

    // A further atom-site loop in one structure (the atoms split in two)
    // adds its rows, each loop read in its own column order; one that
    // gives no places (labels and flags alone) refuses the file.
    const bool placeable =
        cols[AtomColumn::Label] && cols[AtomColumn::FractX] && cols[AtomColumn::FractY] && cols[AtomColumn::FractZ];
    const std::optional<Given::Loop> earlier = given_->atomSites;
    given_->atomSites = Given::Loop{view.line, placeable};
    if (earlier && !(earlier->placeable && placeable)) {
        refuseSecondLoop("atom sites", "labels and x, y and z", earlier->line, view.line);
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
            row.columns[c] = valueText(v);
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (std::find(cols.begin(), cols.end(), std::optional<std::size_t>(k)) != cols.end()) continue;
            if (calc && k == *calc) row.calcFlag = row.further.size();
            row.further.push_back(valueText(values[k]));
        }
        structure_.atoms.push_back(std::move(row));
    }
}

void CifRows::anisoRows(const CifLoopView& view) {
    if (refuseRepeatedTag(view) || (view.items && refuseJoinedColumns(view)) || view.values.empty()) return;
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
    const std::optional<Given::Loop> earlier = given_->aniso;
    given_->aniso = Given::Loop{view.line, allSix};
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
            refuseSecondLoop("anisotropic values", AnisoLoopsNeed, earlier->line, view.line);
            return;
        }
        noteIncompleteRow(view);
        structure_.anisoOrder = order;
        for (std::size_t r = 0; r < view.rowCount(); ++r)
            structure_.aniso.push_back({view.row(r).front().line, {}, {}, {}, joined(view.row(r))});
        return;
    }
    if (earlier && !earlier->placeable) {
        refuseSecondLoop("anisotropic values", AnisoLoopsNeed, earlier->line, view.line);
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
void CifRows::finish() {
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

// A second loop of `what` whose rows cannot stand with the first's:
// each must give `needs`.
void CifRows::refuseSecondLoop(const std::string& what, const std::string& needs, std::size_t earlier,
                               std::size_t second) {
    refuse(second, "begins a second loop of " + what,
           "Line " + lineText(earlier) +
               " begins one already, and the two cannot be read as one: each must give " + needs + ".");
}

}  // namespace ovalyx
