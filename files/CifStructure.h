// The structure a CIF file gives, read from its syntax (files/CifSyntax.h)
// into plain values: what the form's text is written from (CifFormText.h)
// and what the import's messages name (CifMessages.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/CifSyntax.h"
#include "files/CifTags.h"

namespace ovalyx {

// The values of a row as the import reads them: without their quotes, a
// text field's lines joined with one blank.
struct CifAtomRow {
    // The columns of the form's atom line (AtomColumn); nothing where the
    // loop, or a short last row, lacks one.
    std::array<std::optional<std::string>, AtomColumn::Count> columns;
    // The loop's other columns in its order, and which of them is the calc
    // flag, which the atom's comment reads.
    std::vector<std::string> further;
    std::optional<std::size_t> calcFlag;
    bool isotropicIsB = false;  // its isotropic column is _atom_site_B_iso_or_equiv
};

// The row's label; empty where a short last row lacks it.
const std::string& LabelOf(const CifAtomRow& row);

struct CifAnisoRow {
    std::size_t line = 0;
    std::string label;
    std::array<std::string, 6> coefficients;  // 11 22 33 12 13 23
    std::string_view type;                    // the thermal type the family needs: "" for U, "4" for B, "0" for beta
    // A row whose coefficients cannot be placed (a loop without the six of
    // one family, a short last row): its values as they stand.
    std::optional<std::string> asGiven;
};

struct CifCellValue {
    enum class State { Missing, Read, Unusable } state = State::Missing;
    float value = 0.0f;  // Read
    std::string given;   // Unusable: the file's text
};

// A loop whose last row lacks values: the loop's first tag, the row's
// values, and how many of how many it gives.
struct CifIncompleteRow {
    std::string tag, row;
    std::size_t values = 0, columns = 0;
};

// One structure: a data block, or its part after "#===END". A structure
// read on after the mark keeps whatever the next part lacks.
struct CifStructure {
    std::string title, spaceGroup;
    std::array<CifCellValue, 6> cell;
    bool symmetryRead = false;
    std::vector<std::string> operations;     // every operation listed
    std::vector<std::string> notOperations;  // rows left out
    std::vector<std::string> shortOperationRows;  // rows short of a value (no id), read by their line
    bool superspaceOperations = false;  // a loop of them, which the import does not read
    std::vector<CifAtomRow> atoms;
    std::vector<CifAnisoRow> aniso;
    std::string anisoOrder;  // the order the rows' six values are held in, or the columns of rows as given
    std::vector<CifIncompleteRow> incompleteRows;
};

// Why the file is refused; nothing is imported.
struct CifNoStructure {};  // no tag of a structure, or values and no tag of one (a letter)
struct CifLineTooLong {
    std::size_t line = 0;
    std::int64_t characters = 0;
};
struct CifUnclosedQuote {
    std::size_t line = 0;
};
// A value or loop that cannot stand: the line, what it does there ("gives
// _cell_length_a again") and why the file is refused.
struct CifContentRefusal {
    std::size_t line = 0;
    std::string what, why;
};
using CifRefusal = std::variant<CifNoStructure, CifSyntaxError, CifLineTooLong, CifUnclosedQuote, CifContentRefusal>;

struct CifReading {
    CifStructure structure;
    std::optional<CifRefusal> refusal;
};

// Asked where a further structure follows, with the structure read so far:
// whether to read the next one instead.
using ReadNextStructure = std::function<bool(const CifStructure& soFar)>;

// Reads the structure of the file's text. Blocks without atom sites are
// passed over where any block has them; a fault of the file is met where
// the reading comes to it, after the questions before it.
CifReading ReadCifStructure(std::string_view text, const ReadNextStructure& readNext);

// Whether the atom's isotropic value is one the drawing takes: a number
// above 0. Any other is drawn as the start-up sphere.
bool DisplacementDrawn(const CifAtomRow& row);

}  // namespace ovalyx
