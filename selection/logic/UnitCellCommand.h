// The unit-cell command of the unit-cell dialog: chooses (or removes) every
// atom image of one unit cell around a typed centre, optionally keeping an
// "Origin" atom at the cell's lower corner whose eight corner images are
// selected and joined along the cell edges by three bond instructions.
#pragma once

#include <string_view>

#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

inline constexpr char AtomTableFullMessage[] = "The structure already holds 400 atoms.";
inline constexpr char BondTableFullMessage[] = "There is no room for three more bond instructions.";
inline constexpr char CentreMessage[] =
    "Fractional coordinates for center of cell take three numbers separated by commas or blanks, such as "
    "0.5,0.5,0.5.";
inline constexpr char CentreOutOfReachMessage[] =
    "Fractional coordinates for center of cell: atom codes name images at most four cells from each atom, "
    "so they cannot name every atom of the cell around this centre.";

// The centre as typed: the text with its blanks collapsed, split at two
// separators, each the first comma, else the first tab, else the first blank
// (the second searched after the first). Each piece must be one number and
// nothing else; one beyond the 32-bit range reads as the largest real of
// its sign. False, leaving `centre` alone, when the text holds fewer
// than two separators or a piece is not a number ("abc", "0.5", "1,2,3,4").
bool ReadCellCentre(std::string_view text, Vec3& centre);

enum class UnitCellOutcome {
    Done,           // searched; the selection is listed in the report list
    NoCentre,       // refused: the centre is not three numbers
    CentreOutOfReach,  // refused: codes cannot name every image of that cell
    AtomTableFull,  // refused: no slot for the temporary centre atom
    BondTableFull,  // refused: the option needs three free bond-instruction rows
};

// Runs the command `command` ("Choose Unit Cell" or "Remove Unit Cell") for
// the typed centre. A centre whose cell holds images that no atom code can
// name (more than four cells from an atom) is refused. A refusal shows its message through m.messages() and
// changes nothing. Otherwise CommandMode becomes `command` (the dialog runs
// the command it was opened for), a temporary atom after the last one is the
// origin of the unit-cell search over every real atom, and then it is
// dropped again, or with `keepOrigin` kept as the "Origin" atom: moved by
// -0.5 to the cell's corner, named, given zero thermal values, tiny axes
// along the view frame, style 14 and no comment; its corner codes 555..666
// are listed and three bond instructions join its images
// along a, b and c (edge length +-0.1 Å). The corners are listed even where
// another atom's image sits. The report list is then cleared and the
// selected atoms listed, and the open drawings are asked to repaint; a
// refusal asks for none. The search instruction (SearchRange,
// SearchMaxDistance) is left as it was before the command.
UnitCellOutcome RunUnitCellCommand(Model& m, std::string_view command, std::string_view centreText, bool keepOrigin);

}  // namespace ovalyx
