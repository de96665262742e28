#include "core/AtomRuns.h"

#include <algorithm>

#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "core/Text.h"
#include "core/Vector.h"

namespace ovalyx {

namespace {
std::string fourDecimals(float value) {
    return ReplaceAll(FormatPattern(value, "\\ 0.0000;-0.0000;\\ 0.0000"), ",", ".");
}
}  // namespace

void ApplyAtomRun(Model& m, std::string_view command) {
    const bool plane = EqualsNoCase(command, "Plane");
    const bool remove = EqualsNoCase(command, "Remove");
    const std::int64_t atomHigh = std::min(m.AtomCount, MaxAtoms);
    bool refused = false;  // a code of this run found the list full
    ExpandADCRun(m.SearchRange(1), m.SearchRange(2), [&](std::int64_t code) {
        // Codes that name no atom of the structure are passed over: listing
        // them would give entries without an atom, and a run through atom 0
        // or below would turn additions into removals.
        const std::int64_t n = ADCAtomNumber(code);
        if (n < 1 || n > atomHigh) return;  // e.g. 100000, read back as a bare atom number
        Vec3 p{};
        ADCToFractional(m, code, p);
        if (plane) {
            float d = 0.0f;
            for (int k = 1; k <= 3; ++k) d = d + (m.ViewOrigin(k) - p[k]) * m.DrawMatrix(k, 3);
            m.report().addRow(RightJustify(m.AtomName(n), 6) + " (" + RightJustify(FormatPattern(code, "########"), 8) +
                              ") " + fourDecimals(p[1]) + ", " + fourDecimals(p[2]) + ", " + fourDecimals(p[3]) +
                              " is " + fourDecimals(d + 0.0f) + " " + m.LengthUnitLabel + " from drawing plane");
        } else if (remove) {
            AddOrRemoveListAtom(m, -code, p);
        } else if (AddOrRemoveListAtom(m, code, p) == ListChange::Refused) {
            refused = true;
        }
    }, 1, atomHigh);
    if (refused) m.messages().showMessage("Maximum number of atoms in list exceeded.");
}

}  // namespace ovalyx
