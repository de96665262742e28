/*
 * Turns the model's stored values into text rows of a report. Some sections are formatted here;
 * the atoms, the selected atoms and the bond instructions are added by listing functions that
 * receive the same list, so the order of the calls is the order of the rows.
 */
#include "app/Inventory.h"

#include <algorithm>
#include <string>

#include "core/Listings.h"
#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {
constexpr char OrientationPattern[] = "\\ 0.00000000;-0.00000000;\\ 0.00000000";
constexpr char CoefficientPattern[] = "\\ 0;-0;\\ 0";
}  // namespace

void ListInventory(const Model& m, ReportSink& list) {
    list.clear();

    list.addRow("Cell parameters:");
    std::string row;
    // Entries 4 to 6 are skipped, and entries 7 to 9 follow the first three directly.
    for (int k : {1, 2, 3, 7, 8, 9}) {
        if (!row.empty()) row += ", ";
        row += PlainNumberText(m.CellParams(k));
    }
    list.addRow(row);

    list.addRow("Origin for projection axis in crystal coordinates: " + FormatPattern(m.ViewOrigin(1), " -0.00000") +
                ", " + FormatPattern(m.ViewOrigin(2), "  -0.00000") + ", " +
                FormatPattern(m.ViewOrigin(3), "  -0.00000"));

    list.addRow("Orthonormal reference vectors based on crystal axes:");
    list.addRow(" x vector,    y vector,    z vector");
    for (int i = 1; i <= 3; ++i)
        list.addRow(FormatPattern(m.Orientation(i, 1), OrientationPattern) + ", " +
                    FormatPattern(m.Orientation(i, 2), OrientationPattern) + ", " +
                    FormatPattern(m.Orientation(i, 3), OrientationPattern));

    list.addRow("Symmetry matrices for space group " + m.SpaceGroupName);
    list.addRow(SymmetryTableHeader);
    // A count beyond the table would read past it.
    const std::int64_t operations = std::min(m.SymCount, MaxSymOps);
    // Operations are numbered from 1, so MaxSymOps itself is the last index allowed. A count of
    // zero leaves the header with no rows below it.
    for (std::int64_t s = 1; s <= operations; ++s) {
        row = RightJustify(PlainIntegerText(s), 2) + ") ";
        for (int i = 1; i <= 3; ++i) {
            row += FormatPattern(m.SymTrans(i, s), ".0000") + " ";
            // The first index of SymRot picks x, y or z and the second the row of the matrix, the
            // reverse of the header's digits: with i = 2, SymRot(1, 2, s) is printed under R21 and
            // SymRot(3, 2, s) under R23.
            row += FormatPattern(m.SymRot(1, i, s), CoefficientPattern) + "x ";
            row += FormatPattern(m.SymRot(2, i, s), CoefficientPattern) + "y ";
            row += FormatPattern(m.SymRot(3, i, s), CoefficientPattern) + "z   ";
        }
        list.addRow(row);
    }

    ListAtoms(m, list);
    ListSelectedAtoms(m, list);
    ListBondInstructions(m, list);

    list.addRow("Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)");
    list.addRow(FormatPattern(m.ProbabilityScale, "#.000") + ", " + FormatPattern(m.ScaleFill, "#.000") + ", " +
                FormatPattern(m.HydrogenScale, "#.000") + ", " + FormatPattern(m.PrintScale, "#.0") + ", " +
                FormatPattern(m.LineWidth, "#.0") + ", " + PlainNumberText(m.StereoAngle));
}

}  // namespace ovalyx
