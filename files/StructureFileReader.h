// Reading the program's own structure text file (layout: StructureFileLayout.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// What the reader asks of the main window once a structure is in. The
// repaint of the open drawings goes through m.repaint().
class StructureFileHost {
public:
    virtual ~StructureFileHost() = default;
    // Makes the structure commands visible when the structure has atoms
    // (never hides a button).
    virtual void showStructureButtons() = 0;
    // Presses the Inventory button: clears the report list and lists the
    // structure held.
    virtual void pressInventory() = 0;
};

// Files larger than this are refused unread; a structure file at the
// model's capacities is a few hundred kilobytes.
inline constexpr std::uintmax_t MaxStructureFileBytes = 64u * 1024u * 1024u;

// Loads `file` into the model, replacing the structure held. No file: does
// nothing and returns false. A file that cannot be read, is not a regular
// file (a pipe, a device, a folder), is larger than MaxStructureFileBytes, or
// whose second line is not "Cell parameters" (letter case ignored), is
// refused with one message and leaves the model untouched; returns false.
// (A file with the space-group line third to fifth is a structure file: its
// second line is named where the header belongs, whatever it holds.)
// Otherwise reads the whole structure, recomputes the ellipsoids, then calls
// the host's showStructureButtons and pressInventory (when a host is given)
// and asks for the repaint of the open drawings; returns true.
//
// Every atom slot starts from its start-up thermal record and style, so
// nothing of the structure held before stays with a later atom. A thermal
// line in the writer's form (six separators and a whole-number type) is
// taken as it stands, so the program's own files load back unchanged, and
// so is a line of six numbers, which cannot be told from a hand-written one
// (a first value of 0 or below makes it the 0.2 Å sphere). A line of fewer
// than six values makes that sphere.
// A line left empty where values belong (a thermal line, the view origin, a
// rotation row, the codes, the kinds of a structure with atoms, a bond line,
// the scale factors) takes that default and is named "(none given)" in the
// message of values that cannot be used, with what it got; so is a line
// short of its values (an origin or rotation row without its three, a
// thermal line of fewer than six, fewer kinds than atoms, a bond line of
// fewer than nine), and so are orientation rows that do not span space (a
// matrix of 0s, as the program holds before a cell, excepted).
// Cell values the cell set-up has to replace are named in a message, and
// angles that cannot form a cell are kept with the message of
// CheckCellAngles. Any other number field whose text is no number ("nan",
// "inf"), more than one number or a number with text after it ("0 .453",
// "0.2012abc"; a standard uncertainty in brackets is taken), or beyond the
// float range reads as 0, and a scale factor the Adjust
// window would refuse (plot/ScaleLimits.h) takes its start-up value; both
// are named in one message (a stereo turn or hydrogen factor of 0 becomes 1
// without one, as Adjust stores it). So is a bond line's atom number with a
// fraction (read as 0), and a kind the Atom Styles window does not give
// (colours 1 to 9 and 11 to 19 times ten, plus a style 1 to 4), which gets a
// new atom's style; a kind of 0 becomes 14 without a word. Words where an
// atom's x, y, z belong read as 0 and are named. Selected codes of atoms or
// operations the file lacks are dropped; codes that are no single whole
// number are dropped and named.
//
// A file whose sections are out of step (a line of one section where
// another's belongs: an atom line without x, y, z, a thermal line, an
// operation, a header or a line of numbers that no atom line has (the cell
// line, a bond line) among the atom lines, more thermal lines than atoms,
// an atom line (a name and x, y, z) outside the atom section, an operation
// outside the symmetry section, a line of numbers among the operations,
// more numbers than the cell, a thermal line or the scale factors hold, a
// header missing, a blank line where a header or count belongs, other
// text where the space-group line or a count belongs, a count of selected
// atoms or bond types that the lines after it do not match (a code line of
// another number of codes), more kinds than atoms, any line but a blank one
// after the scale line) is refused before anything changes, with one
// message that names the first such line, quotes it and says what comes
// there; returns false. A blank line or other text (the title) among the
// operations or atoms right before the atom lines or the thermal lines is
// named as the atom or thermal header. A blank line among lines of one kind
// (thermal lines, view, codes, kinds, bond lines) that puts a line of them
// where the next header or count belongs is the line named, and so is an
// atom line left empty, which leaves a thermal line where the view header
// belongs. So is a line longer than MaxFileLineLength characters
// (files/FileEncoding.h), with its length. A view header that ends the
// thermal lines before every atom has one gives the atoms left without a
// line, in order, the start-up record (a sphere), and names them; followed
// by a thermal line or by the view header again, it stands where a thermal
// line belongs and is named.
//
// Atoms without a symmetry operation get x, y, z alone, before the selected
// codes and the origin are read, with one message, as the CIF import gives
// them.
//
// Anything beyond the model's capacities (symmetry lines, atom lines,
// selected codes, kinds, bond lines, fields of a bond line) is ignored, with
// one message saying so. Missing lines read as empty, missing fields as 0. A
// file that ends before its scale line keeps what it held and gives one
// message that it ended early (without the order message when the thermal
// header is among what is missing).
//
// A file whose text is not valid UTF-8 keeps its valid UTF-8 characters and
// has every other byte read as one Latin-1 character (ReadEightBitText), and
// once it is loaded one last message says so; a refused file gets its
// refusal alone.
bool LoadStructureFile(Model& m, const std::optional<std::filesystem::path>& file,
                       StructureFileHost* host = nullptr);

// The same on the text of a file already in memory; `fileName` (without
// folder) becomes CurrentFileName.
bool LoadStructureText(Model& m, std::string_view text, std::string_view fileName,
                       StructureFileHost* host = nullptr);

}  // namespace ovalyx
