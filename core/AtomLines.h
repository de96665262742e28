// Atom lines: one line of atom text into the next atom of the structure.
//
// Comma style: "name, x, y, z[, comment]" (the structure file and the
// Parameters window). CIF style: a blank-separated atom-site row "label type
// x y z Uiso type occupancy ...". The second field tells them apart: with a
// digit it is an x coordinate (comma style), without one a type symbol.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

struct AtomLineResult {
    bool stored = false;  // an atom was added (AtomCount went up by one)
    std::string echo;     // the echo row; " " when nothing was stored
};

// The texts of an atom line's fields, as ParseAtomLine reads them.
struct AtomLineFields {
    bool cifStyle = false;
    std::string name;  // trimmed
    std::string x, y, z;
    std::string comment;         // as stored
    std::string fifth;           // comma style: the field after z, if any
    bool commaAfterFifth = false;  // comma style: a comma ends `fifth`, and `comment` follows it
    bool separatedValues = false;  // comma style without three commas: values at any separators, `fifth` all after z
    std::string isotropicField;  // CIF style: the isotropic value's own field
    std::string isotropic;       // CIF style: that field to the end of the row, as read
};

// The fields of `line`; nothing for a line without separator.
std::optional<AtomLineFields> SplitAtomLine(std::string_view line);

// Appends atom AtomCount + 1 from `line`: name, coordinates, comment (and for
// the CIF style the isotropic value with ThermalType 6), AtomKind 12 when it
// was 0; then resets the search instruction to the whole structure
// (155501, N*100000 + 55501, 1, N, 2.0 Å). A line without separator, or a
// line arriving when MaxAtoms atoms are held, changes nothing and returns
// stored == false. A comma-style line with fewer than three commas takes
// x, y and z from its blank-, tab- or comma-separated values ("C1 0.1 0.2
// 0.3"), no comment, and keeps what follows them as `fifth`. Missing fields
// read as empty: 0, no comment.
AtomLineResult ParseAtomLine(Model& m, std::string_view line);

// ParseAtomLine for a line already split: the atom from `fields`.
AtomLineResult StoreAtomLine(Model& m, AtomLineFields fields);

}  // namespace ovalyx
