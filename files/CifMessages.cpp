/*
 * Words the outcome of a CIF import and shows it through the model's messages(); nothing here
 * alters the form or the structure. Refusals take one path: ReportCifRefusal picks the text by the
 * kind of refusal and, except for a file that holds no structure, passes it to
 * ReportCifUnreadable, which adds that nothing was imported. The reports on an accepted file work
 * from the CifStructure as read, from the text written to the form, or from the model.
 * ReportRepeatedLabels is the one that reads the model's atoms, so it has to run after the form
 * has been interpreted.
 */
#include "files/CifMessages.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "core/Cell.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/TypedNumbers.h"
#include "files/CifImport.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

std::string countText(std::size_t n) { return PlainIntegerText(static_cast<std::int64_t>(n)); }

// "a, b, c, d, e and 3 more": at most five named.
std::string firstFive(const std::vector<std::string>& names) {
    // The min keeps the end iterator inside a list shorter than five, an empty one included.
    std::vector<std::string> named(names.begin(),
                                   names.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(names.size(), 5)));
    // Eight names give the first five and "3 more" as a sixth entry, which JoinAsList then joins
    // like a name.
    if (names.size() > 5) named.push_back(countText(names.size() - 5) + " more");
    return JoinAsList(named);
}

// Names the atoms whose isotropic value the form holds as the value of the
// other kind, and those whose U was too large to be held as B, of a U
// column or of a B column.
void reportIsotropicValuesOfKind(Model& m, const std::string& fileName, const CifFormText& text, bool isB) {
    // isB stands for the column the file used and also picks the entry of the two lists in `text`:
    // false, index 0, for U and true, index 1, for B. Both messages below can appear for one
    // column, since they name different lists of atoms.
    const std::string kind = isB ? "B" : "U";
    const std::string other = isB ? "U" : "B";
    const std::string squareAngstroms = " \xC3\x85\xC2\xB2";
    // "The U value of C1 in a.cif is" or "The U values of 3 atoms in a.cif are".
    auto subject = [&](const std::vector<std::string>& atoms) {
        if (atoms.size() == 1)
            return "The " + kind + " value of " + ControlCharactersShown(atoms.front()) + " in " + fileName + " is";
        return "The " + kind + " values of " + countText(atoms.size()) + " atoms in " + fileName + " are";
    };
    // Ends the explanation. A single atom is already named by subject, so a full stop is enough;
    // several are only counted there and are listed here in full, not cut to five.
    auto named = [](const std::vector<std::string>& atoms) {
        if (atoms.size() == 1) return std::string(".");
        std::vector<std::string> shown;
        for (const std::string& atom : atoms) shown.push_back(ControlCharactersShown(atom));
        return ": " + JoinAsList(shown) + ".";
    };
    // Thermal type 6 tells U from B by size alone, with the border at 0.2. A U of 0.25 would be
    // taken for a B, so it is held as B = 8π² × 0.25, about 19.7; a B of 0.15 would be taken for a
    // U, so it is held as U = 0.15 / 8π², about 0.0019.
    if (const std::vector<std::string>& atoms = text.isotropicOtherKind[isB]; !atoms.empty()) {
        const bool one = atoms.size() == 1;
        m.messages().showMessage(
            subject(atoms) + (isB ? " at most 0.2" : " above 0.2") + squareAngstroms +
                ", which the thermal type 6 reads as " + other + ".",
            std::string(one ? "It is" : "They are") + " stored as the " + other + " value" + (one ? "" : "s") +
                " of the same displacement (" + (isB ? "U = B / 8\xCF\x80\xC2\xB2" : "B = 8\xCF\x80\xC2\xB2U") +
                "), so that " + (one ? "it is" : "they are") + " drawn, saved and shown as the file gives " +
                (one ? "it" : "them") + named(atoms));
    }
    // These values could not be converted as above, because the B would be more than an atom row
    // takes. They stay as given and are therefore read as B, which changes their meaning; the
    // message has to say so.
    if (const std::vector<std::string>& atoms = text.isotropicTooLarge[isB]; !atoms.empty()) {
        const bool one = atoms.size() == 1;
        // The row's limit is a B; multiplied by IsotropicBToU it becomes the U at which the limit
        // is reached, so the message can give it on the scale of the file's own value.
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

}  // namespace

// constexpr makes the pointer itself const, so the name stays local to this source file although
// it stands outside the unnamed namespace.
constexpr const char* UnclosedQuoteWhy =
    "A value that begins with a quote ends at the same quote followed by a blank or the end of the line; this one "
    "is never closed, so the values after it would fill the wrong columns.";

// The first string is a clause without capital or full stop, since ReportCifUnreadable sets it
// after a colon and closes the sentence. The second is made of whole sentences, since " Nothing
// was imported." is appended to it. New kinds must keep to both forms.
std::pair<std::string, std::string> CifSyntaxRefusal(const CifSyntaxError& e) {
    const std::string line = countText(e.line);
    // There is no default, so a compiler can warn when a kind is added without a case.
    switch (e.kind) {
    case CifSyntaxError::Kind::UnclosedTextField:
        return {"the text field that opens on line " + line + " is never closed",
                "A text field runs from a line that begins with \";\" to the next line that begins with \";\"; "
                "this one runs to the end of the file."};
    case CifSyntaxError::Kind::UnclosedSaveFrame:
        return {"the save frame that opens on line " + line + " is never closed",
                "A save frame runs from a line \"save_\" with a name to the next line \"save_\" alone; this one "
                "runs to the end of the file."};
    // Here e.outer is the line of the frame still open, and in BlockInLoop the line of the loop;
    // e.line is where the reading met the conflict.
    case CifSyntaxError::Kind::NestedSaveFrame:
        return {"line " + line + " opens a save frame inside the one that opens on line " + countText(e.outer),
                "Save frames do not nest: a frame runs from a line \"save_\" with a name to the next line "
                "\"save_\" alone."};
    case CifSyntaxError::Kind::UnclosedQuote:
        return {"the quote that opens on line " + line + " is never closed", UnclosedQuoteWhy};
    case CifSyntaxError::Kind::BlockInLoop:
        return {"line " + line + " begins the data block " + QuotedForMessage(FileValueForMessage(e.value)) +
                    " amid the values of the loop of line " + countText(e.outer),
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
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path.
    case CifSyntaxError::Kind::ValueWithoutTag:
        break;
    }
    return {"line " + line + " gives the value " + QuotedForMessage(FileValueForMessage(e.value)) + " to no tag",
            "A value stands after its tag or among the values of a loop; after stop_, a save frame or an item's "
            "value a tag or loop_ comes first, so what this one gives is not known."};
}

// Takes `why` before `where`, the reverse of the pair CifSyntaxRefusal returns. Both are strings,
// so swapped arguments would compile and garble the message. Without `where` the first sentence
// ends after "could not be read"; without `why` the explanation is "Nothing was imported." alone.
void ReportCifUnreadable(Model& m, const std::string& fileName, const std::string& why, const std::string& where) {
    m.messages().showMessage("The file " + fileName + " could not be read" + (where.empty() ? "" : ": " + where) + ".",
                             why.empty() ? std::string("Nothing was imported.") : why + " Nothing was imported.");
}

// std::visit needs a call for each alternative of CifRefusal, so an alternative added there needs
// an operator() here before this compiles.
void ReportCifRefusal(Model& m, const std::string& fileName, const CifRefusal& refusal) {
    struct Report {
        Model& m;
        const std::string& fileName;
        void operator()(const CifNoStructure&) const {
            m.messages().showMessage("The file " + fileName + " holds no structure.",
                                     "None of the CIF items for a title, space group, cell, symmetry or atoms was "
                                     "found. Nothing was imported.");
        }
        void operator()(const CifSyntaxError& e) const {
            const auto [where, why] = CifSyntaxRefusal(e);
            ReportCifUnreadable(m, fileName, why, where);
        }
        void operator()(const CifLineTooLong& l) const {
            ReportCifUnreadable(m, fileName,
                                "The import takes lines of at most " + countText(MaxCifLineLength) +
                                    " characters; a CIF line holds at most 2048.",
                                "line " + countText(l.line) + " is " + PlainIntegerText(l.characters) +
                                    " characters long");
        }
        void operator()(const CifUnclosedQuote& q) const {
            (*this)(CifSyntaxError{CifSyntaxError::Kind::UnclosedQuote, q.line, 0, {}});
        }
        void operator()(const CifContentRefusal& r) const {
            ReportCifUnreadable(m, fileName, r.why, "line " + countText(r.line) + " " + r.what);
        }
    };
    std::visit(Report{m, fileName}, refusal);
}

// "No" is answer 1, and any other answer means yes. The import raises its counter before asking,
// so the first question is about structure 2.
bool AskForStructure(Model& m, std::int64_t structure) {
    return m.messages().askThreeButtons("There may be another structure in this file.",
                                        "Import structure " + PlainIntegerText(structure) + " instead?", "No", "",
                                        "Yes") != 1;
}

void ReportCifStructure(Model& m, const std::string& fileName, const CifStructure& s) {
    // Rows named here are missing from s.operations. If no other row, loop or item gives an
    // operation, symmetryRead stays unset and the import goes on to ReportNoSymmetry.
    if (const std::vector<std::string>& rows = s.notOperations; !rows.empty()) {
        std::vector<std::string> quoted;
        for (const std::string& row : rows) quoted.push_back(QuotedForMessage(row));
        m.messages().showMessage("The file " + fileName + " lists symmetry rows that are not operations: " +
                                     firstFive(quoted) + ".",
                                 "An operation gives the three coordinates of an image, such as -x, y+1/2, z. "
                                 "These rows were left out.");
    }
    // CifRows has already quoted each of these rows and added its line number, so they are not
    // quoted again here.
    if (!s.shortOperationRows.empty())
        m.messages().showMessage("The file " + fileName + " lists symmetry rows short of a value: " +
                                     firstFive(s.shortOperationRows) + ".",
                                 "A loop's values fill its rows in order, so each of these would have taken the "
                                 "next row's values. Each line was read as the operation it gives.");
    // s.operations still holds the whole list at this point, so its size is the number the file
    // gives.
    if (s.operations.size() > static_cast<std::size_t>(MaxSymOps))
        m.messages().showMessage("Only the first " + PlainIntegerText(MaxSymOps) + " symmetry operations were taken.",
                                 "The file lists " + countText(s.operations.size()) + "; a structure holds at most " +
                                     PlainIntegerText(MaxSymOps) + ".");
    // A value of "?" or "." counts as missing, like an absent tag; text that gives no usable
    // number is unusable and is shown as given. The index k must mean the same value in s.cell and
    // CellValueNames, the three lengths first.
    std::vector<std::string> missing, unusable;
    for (std::size_t k = 0; k < s.cell.size(); ++k) {
        if (s.cell[k].state == CifCellValue::State::Missing) missing.emplace_back(CellValueNames[k]);
        if (s.cell[k].state == CifCellValue::State::Unusable)
            unusable.push_back(std::string(CellValueNames[k]) + " = " + FileValueForMessage(s.cell[k].given));
    }
    if (!missing.empty())
        m.messages().showMessage("The file " + fileName + " gives no cell " + JoinAsList(missing) + ".",
                                 "They read as empty fields: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
    if (!unusable.empty())
        m.messages().showMessage("The file " + fileName + " gives cell values that cannot be used: " +
                                     JoinAsList(unusable) + ".",
                                 "They were replaced: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
    // One message for each loop concerned. In a loop of 7 columns, 19 values leave 19 % 7 = 5 for
    // the last row, reported as 5 of 7. The row is kept, and the slip may lie far above it.
    for (const CifIncompleteRow& incomplete : s.incompleteRows)
        m.messages().showMessage("The loop of " + incomplete.tag + " in " + fileName + " ends with an incomplete row " +
                                     QuotedForMessage(incomplete.row) + ".",
                                 "It gives " + countText(incomplete.values) + " of the loop's " +
                                     countText(incomplete.columns) +
                                     " values. A loop's values fill its rows in order, so a value too many or too few "
                                     "earlier shifts every row after it.");
}

// The caller has already put "x, y, z" into the form. Superspace operations are mentioned so that
// a file which does list operations is not simply said to have none.
void ReportNoSymmetry(Model& m, const std::string& fileName, const CifStructure& s) {
    m.messages().showMessage("The file " + fileName + " lists no symmetry operations.",
                             s.superspaceOperations
                                 ? "x, y, z alone is used. Its superspace operations "
                                   "(_space_group_symop_ssg_operation_algebraic) act in more than three dimensions "
                                   "and are not read."
                                 : "x, y, z alone is used.");
}

// The problem follows a colon, so its first letter is lowered. Only A to Z are touched; a digit or
// a byte of a UTF-8 character stays. No full stop is added, so the problem text has to bring its
// own.
void ReportFormToMend(Model& m, const std::string& fileName, const std::string& problem, bool decimalComma) {
    std::string what = problem;
    if (!what.empty() && what.front() >= 'A' && what.front() <= 'Z')
        what.front() = static_cast<char>(what.front() - 'A' + 'a');
    m.messages().showMessage(
        "The file " + fileName + " cannot be imported as it stands: " + what,
        RefusalExplanation(decimalComma,
                           "The file's text is in the Parameters window to be mended; Interpret imports it once it "
                           "can be read. Until then the structure shown before stays."));
}

// The singular is for exactly one atom beyond the limit.
void ReportAtomsLeftOut(Model& m, std::int64_t atomRows, std::int64_t anisoRowsLeftOut) {
    const bool oneAtom = atomRows == MaxAtoms + 1;
    std::string explanation = "The file lists " + PlainIntegerText(atomRows) + "; a structure holds at most " +
                              PlainIntegerText(MaxAtoms) + ".";
    // A count of 0 or below adds nothing. Three rows of several atoms give "The atoms left out
    // took their 3 anisotropic (Uij) rows with them."
    if (anisoRowsLeftOut > 0)
        explanation += std::string(oneAtom ? " The atom left out took its " : " The atoms left out took their ") +
                       PlainIntegerText(anisoRowsLeftOut) + " anisotropic (Uij) row" +
                       (anisoRowsLeftOut == 1 ? "" : "s") + " with " + (oneAtom ? "it." : "them.");
    m.messages().showMessage("Only the first " + PlainIntegerText(MaxAtoms) + " atoms were taken.", explanation);
}

// Reports and atom codes show the atoms of one label alike.
void ReportRepeatedLabels(Model& m, const std::string& fileName) {
    std::vector<std::string> repeated;
    // Each label named once, at its first repeat, under its first atom.
    std::vector<bool> named(static_cast<std::size_t>(std::max<std::int64_t>(m.AtomCount, 0)) + 1, false);
    // Atoms count from 1, so slot 0 of `named` is unused. With the labels C1, O1, c1, C1, atom 2
    // finds no earlier match, atom 3 matches atom 1 and adds "C1", and atom 4 matches atom 1 again
    // but is skipped as already named. The search compares pairs of atoms, so its time grows with
    // the square of their number.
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

// U first, then B, up to four messages in all. It works from the form's text alone, so the import
// can also call it when the form still waits to be mended.
void ReportIsotropicValues(Model& m, const std::string& fileName, const CifFormText& text) {
    for (const bool isB : {false, true}) reportIsotropicValuesOfKind(m, fileName, text, isB);
}

// The atoms the structure takes that keep the start-up value: no U or B
// column, "?", a value under another tag, one of 0 or below, and no
// anisotropic row (a label's rows go to its atoms in order).
void ReportAtomsWithoutDisplacement(Model& m, const std::string& fileName, const CifStructure& s) {
    // Labels are counted under their case-folded form, so rows and atoms meet as CifRows::finish
    // matches them. Rows kept as given carry no separate label and cannot be credited to an atom.
    std::map<std::string, std::size_t> anisoRowsOf, atomsOf;
    for (const CifAnisoRow& row : s.aniso)
        if (!row.asGiven) ++anisoRowsOf[CaseFolded(row.label)];
    std::vector<std::string> atoms;
    bool notAbove0 = false;
    // Atoms beyond MaxAtoms do not enter the structure, so naming them here would mislead.
    const std::size_t taken = std::min(s.atoms.size(), static_cast<std::size_t>(MaxAtoms));
    for (std::size_t k = 0; k < taken; ++k) {
        const CifAtomRow& row = s.atoms[k];
        const std::string label = CaseFolded(LabelOf(row));
        // The place of this atom among those of its label, from 0. It is counted before the test
        // below, so that atoms with a value of their own use up their turn too. With three atoms
        // C1 and two rows, places 0 and 1 have a row and place 2 has none.
        const std::size_t atom = atomsOf[label]++;
        if (DisplacementDrawn(row) || atom < anisoRowsOf[label]) continue;
        atoms.push_back(ControlCharactersShown(LabelOf(row)));
        // Set once one of the listed atoms has a readable number in its isotropic column. The
        // message then says "above 0", since it would be untrue that the file gives no value.
        notAbove0 = notAbove0 || (row.columns[AtomColumn::Isotropic] &&
                                  ReadTypedNumber(*row.columns[AtomColumn::Isotropic]).has_value());
    }
    if (atoms.empty()) return;
    const bool one = atoms.size() == 1;
    m.messages().showMessage(
        "The file " + fileName + " gives no displacement value " + (notAbove0 ? "above 0 " : "") + "for " +
            (one ? atoms.front() : countText(atoms.size()) + " atoms: " + firstFive(atoms)) + ".",
        std::string(one ? "It is drawn as a sphere" : "They are drawn as spheres") +
            " of 0.2 \xC3\x85, the start-up value. The import reads U from "
            "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv.");
}

// A notice, not a refusal: the import still returns true after it. A file in which no item of a
// structure was found is refused earlier, as CifNoStructure.
void ReportNoAtoms(Model& m, const std::string& fileName) {
    m.messages().showMessage("The file " + fileName + " lists no atoms.",
                             "What it holds was imported; the atom list is left empty.");
}

}  // namespace ovalyx
