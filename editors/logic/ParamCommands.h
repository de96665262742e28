// The Parameters window's small commands and its resize rules, on the form
// as plain data: "New", "Move H to end", and the sizes of the four boxes
// that follow the window's width and height.
#pragma once

#include <string>
#include <string_view>

#include "core/Model.h"
#include "editors/logic/ParamForm.h"

namespace ovalyx {

// "New": every atom slot goes back to its start-up state (no name, zero
// coordinates and thermal values, style 0, no axes), so atoms typed
// afterwards start as new atoms; the atom, symmetry, selected-atom and
// bond-instruction counts become 0, the eleven fields are emptied (the
// equivalent positions too, without their "x, y, z"), ListBox1 gets its six
// explanatory rows back, ListBox2 is emptied and CifAnisoText cleared.
// Nothing else of the model changes; nothing is interpreted.
void NewParamStructure(Model& m, ParamForm& form);

// The atom text with every line whose first character is "H" or "h" moved
// to the end, each group in its own order. Lines are read up to the first
// empty one (trimmed, runs of blanks collapsed); that line and everything
// after it are dropped. Every line ends with `lineTerminator`; no lines give
// the empty text.
std::string MoveHydrogenLinesToEnd(std::string_view atomText, std::string_view lineTerminator);

// "Move H to end": reorders TextField10 as above, moving the stored record
// of each atom (thermal values and type, style, axes, comment) with its
// line, then interprets the whole form into the model (ParamFillMode 0).
// A form the interpretation refuses is refused first, with its message,
// and nothing moves (false).
bool MoveHydrogenToEnd(Model& m, ParamForm& form);

// The sizes the resize rules give the Parameters window's boxes for a window
// of width w and height h (products truncated toward zero). StaticText13 and
// StaticText14 take the left and width of ListBox1 and ListBox2. Heights
// below zero are returned as computed.
struct ParamBoxLayout {
    int TextField9Width;
    int ListBox1Left, ListBox1Width;
    int TextField10Width, TextField10Height;
    int ListBox2Left, ListBox2Width, ListBox2Height;
};
ParamBoxLayout ParamLayoutForSize(int w, int h);

}  // namespace ovalyx
