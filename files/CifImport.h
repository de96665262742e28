// Import of a structure from a CIF file into the Parameters form.
//
// The import reads the whole file first and changes nothing when it cannot,
// nor when it holds no tag of a structure. The file's CIF 1.1 syntax is read
// first (files/CifSyntax.h: data blocks of items, loops and "#===END"
// marks, every value with its line); the structure is taken from that
// after, by whole tag names, letter case aside, in the spellings files use:
// the CIF 1.1 names, their older forms (_symmetry_equiv_pos_as_xyz,
// _symmetry_space_group_name_H-M) and the DDLm dotted forms
// (_atom_site.fract_x, _cell.length_a). A tag that merely contains one of
// them (_cod_molecule_atom_symop_xyz, _[local]_cod_chemical_formula_sum_orig)
// reads nothing. At the first tag of a structure the import empties the
// title, space group, cell, symmetry and centering fields, so that nothing
// of the structure held before mixes with the file's; it copies what it
// recognises into the form (title, space group, cell, the rows of the
// symmetry, atom-site and anisotropic loops) and sets the form's
// PendingImport (file name, anisotropic rows and their order). Then it
// interprets the form into the model (ParamFillMode 0), which empties the
// counts, starts every atom slot from its start-up thermal record and the
// view from its start-up origin, and takes the file's name; atom styles stay.
// A form that cannot be read is not interpreted: the model stays exactly as
// it was, the form holds the file's text to be mended, and a message quotes
// the field or row to mend. Cell values the file lacks read as empty fields
// and are named in a message, and so are values that give no cell (nan, 0,
// beyond the float range), as Load names them; a file without symmetry
// operations gets x, y, z alone and a message; atoms the file gives no
// displacement value the import reads (no U or B column, "?", a value
// under another tag such as _atom_site_Uiso_or_equiv, and no anisotropic
// row) are named with what they are drawn as: spheres of 0.2 Å, the
// start-up value.
//
// Rows are copied as they stand where the rest of the program reads them
// that way; where a file's columns come in another order they are rewritten:
// atom rows as "label type x y z Uiso adp-type occupancy [other columns]",
// anisotropic rows as "label U11 U22 U33 U12 U13 U23" with AnisoOrder
// "11 22 33 12 13 23 ". Rows of B or beta coefficients are always rewritten
// so, followed by their thermal type (4 for B, 0 for beta). Quotes around
// values are removed, tabs between values become blanks, and an atom or
// anisotropic row that runs on over several lines is joined into one. At
// most MaxSymOps symmetry rows are kept and MaxAtoms atoms taken; a file
// with more says so, once for each, and the anisotropic rows of the atoms
// left out are left out too and counted in that message. Labels that several
// atoms bear are named in one message; their anisotropic rows go to those
// atoms in order.
//
// The isotropic value of an atom row becomes thermal type 6, which reads a
// value above 0.2 as B and any other as U. A U above 0.2 is therefore
// written into the row as the B that type 6 draws as that U, and a B of at
// most 0.2 as its U, with the adp type to match ("Biso", "Uiso"); a message
// names those atoms, and those whose U is too large to be held as B.
//
// A loop's values run on past blank lines, comments and text fields (a text
// field is the value "?" of its row) to the next tag, reserved word or
// block. The values of the atom-site and anisotropic loops are dealt into
// rows of the loop's column count in order, so a row may run on over
// several lines and a line may hold several rows; a row is cut from its
// line as it stands, and a last row that lacks values is kept and named in
// a message. A category given as items (_atom_site_label C1,
// _atom_site_fract_x 0.1, ...) is a loop of one row; atom-site items beside
// a loop of atom sites give a value of every row of it (one U for all
// atoms). The rows of a symmetry loop are taken line by line, so that an
// operation written with blanks and no quotes ("x, y, z 1") stays one row;
// a line of several whole rows, each an operation, gives each. A symmetry
// row is judged as the Parameters window judges a typed card ("-x -y -z"
// is one); a row that is not an operation ("x,y") is left out and named in
// a message.
//
// Nothing in comments, text fields or save frames is read. Each "#===END"
// (a comment holding it) after the first tag of a structure that a further
// structure follows (atom sites, loop or items; in a file without any, a
// tag the import reads) asks, through the three-button seam, whether to
// read the next structure; "No" ends the reading. One that no structure
// follows (a journal's trailer) is a comment: what comes after it is read
// as the structure's. A later structure keeps from an earlier one of the
// same file whatever it lacks.
//
// Within one structure (a data block, or its part after "#===END") a
// second atom-site or anisotropic loop adds its rows, each loop read in its
// own column order. A tag the import reads given again (title, space group,
// a cell value) and the symmetry operations listed again (under either tag)
// are taken once where they give the same value (the same number, the same
// operations in any order); another value refuses the file, naming the
// line of the repeat, and so do two anisotropic loops whose columns cannot
// be put in one order, two atom-site loops one of which lacks labels or
// x, y, z (flags alone), and more anisotropic rows of a label than atoms
// bearing it, with other values (one atom given two sets of Uij). Two tags
// of one item ("_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M")
// are two tags: the later is shown.
//
// A data block holds a structure when its syntax says so: it holds atom
// sites (_atom_site_ tags, not _atom_site_aniso_), a loop with a value
// after its tags or items, whatever the values are. The survey of the
// document decides this before anything is read or asked, so a structure
// block whose rows cannot be read is met and refused wherever it stands; a
// loop of tags alone is no structure. When any block holds a structure,
// every block that holds none (a journal's data_global, a reflection list,
// a lone cell) is passed over: nothing of it is read, asked or counted. A
// structure block after one that gave a structure asks the same question,
// but the next block starts from nothing of the one before, as a file of
// its own would; one right after "#===END" asks nothing more. A file none
// of whose blocks holds atom sites is read block by block, each later
// block with a structure tag asking.
//
// A file that cannot be read as a CIF is refused with a message naming the
// line to mend, and nothing changes, the form included: a text field or save
// frame never closed (it would swallow the rest of the file), a save frame
// opened inside a frame (frames do not nest), a value that belongs to no tag
// in a block the import reads (at the start, on a line after an item's value,
// after stop_ or a save frame; words after a bare item value on its own line
// are that value's, as in an unquoted "P 21/c"), a value whose opening quote
// is never closed in an item or loop the import reads (the values after it
// would fill the wrong columns), atom sites without labels or fractional x, y
// and z (given Cartesian coordinates alone, the message says the program
// takes fractional ones), values of a loop after a "#===END" that ends its
// structure, a repeat (above), a line outside text fields longer than
// MaxCifLineLength, and a NUL byte, which no text holds (a binary file is
// refused from its first block). A fault is met where the reading comes to
// it, after the questions before it; lines of a block passed over may be of
// any length. A text without a tag of a structure (a letter) holds no
// structure.
//
// A file whose text (after a byte-order mark) is not valid UTF-8 is read as
// Latin-1, every byte one character, and once it is taken one last message
// says so; a refused file gets its refusal alone.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/Model.h"
#include "editors/logic/ParamForm.h"
#include "files/FileEncoding.h"

namespace ovalyx {

// One value of a CIF row: its text without surrounding quotes, and the byte
// range [begin, end) it occupies in the row, quotes included.
struct CifToken {
    std::string text;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool quoted = false;
    bool unclosed = false;  // quoted, and the row ends before its closing quote
};

// Splits a row into values at blanks and tabs. A value that begins with an
// apostrophe or a double quote runs to the same quote followed by white
// space or the end of the row (so "'O'Brien'" style values survive); an
// unclosed quote runs to the end of the row and marks its value unclosed.
std::vector<CifToken> SplitCifRow(std::string_view row);

// Asked before the several-structures question so that the window shows the
// values read so far. May be empty.
using FormRepaint = std::function<void()>;

// A CIF of a structure the program can hold is far smaller; a larger stream
// is refused rather than read into memory whole.
inline constexpr std::size_t MaxCifFileBytes = 128u * 1024u * 1024u;

// The longest line the import takes, in characters. A CIF line holds at
// most 2048, but a row ending in a megabyte of digits still imports and
// shows within a second; a longer line outside a text field refuses the
// file, since shown in the form it would hold the window for seconds.
inline constexpr std::size_t MaxCifLineLength = MaxFileLineLength;

// Imports from a stream; fileName (without folder) goes to CurrentFileName.
// Returns false, with a message and nothing changed, when the stream cannot
// be read, holds more than MaxCifFileBytes, cannot be read as a CIF (above)
// or holds none of the tags the import reads (title, space group, symmetry,
// cell, atom-site or anisotropic loop). Otherwise true: the form holds the file's text, interpreted or,
// when it cannot be read, waiting to be mended. A file without atom rows
// empties the atom text and says so.
bool ImportCif(Model& m, ParamForm& form, std::istream& in, const std::string& fileName,
               const FormRepaint& repaintForm = {});

// Imports the file at `path`; false, with a message and nothing changed,
// when it cannot be opened or read or holds no structure (as above).
bool ImportCifFile(Model& m, ParamForm& form, const std::string& path, const FormRepaint& repaintForm = {});

}  // namespace ovalyx
