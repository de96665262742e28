/*
 * Turns the selected codes, the atom table and the bond instructions into text rows and appends
 * them to the caller's sink, leaving the model unchanged. Each listing writes its heading before
 * its loop, so an empty table still shows the heading. Counts are cut to the table capacity first,
 * which keeps the loops inside the tables.
 */
#include "core/Listings.h"

#include <algorithm>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {
// Commas in the formatted number become points, so a decimal comma never reaches the report.
std::string pointed(double value, std::string_view pattern) {
    return ReplaceAll(FormatPattern(value, pattern), ",", ".");
}
}  // namespace

void ListSelectedAtoms(const Model& m, ReportSink& list) {
    list.addRow("Selected atoms:");
    const std::int64_t count = std::min(m.ListCount, MaxListAtoms);
    std::string row;
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string cell = RightJustify(FormatPattern(static_cast<double>(m.ListADC(i)), "########"), 8);
        // The last code ends its row without a separator and leaves the loop before the test for
        // eight. Eight codes therefore give one row and no empty one after it; nine give a full
        // row ending in a comma and a row of one.
        if (i == count) {
            list.addRow(row + cell);
            break;
        }
        row += cell + ", ";
        if (i % 8 == 0) {
            list.addRow(row);
            row.clear();
        }
    }
}

void ListAtoms(const Model& m, ReportSink& list) {
    static constexpr const char* StyleNames[5] = {"            ", "shaded quad ", "principal   ", "quadrant    ",
                                                  "hollow      "};
    list.addRow("Atoms:");
    list.addRow("     name      x        y        z     color    type         comments");
    const std::int64_t count = std::min(m.AtomCount, MaxAtoms);
    for (std::int64_t n = 1; n <= count; ++n) {
        std::string row = RightJustify(PlainIntegerText(n), 3) + ") " + NameColumns(m.AtomName(n), 6);
        for (int j = 1; j <= 3; ++j) row += " " + pointed(m.AtomXYZ(j, n), "\\ 0.00000;-0.00000;\\ 0.00000");
        // The kind packs colour and style: 23 splits into colour 2 and style 3, shown as quadrant.
        const std::int64_t kind = TruncToInt64(m.AtomKind(n));
        const std::int64_t style = kind % 10;
        // Style digits without a name (5-9, or a negative kind) show blanks.
        const char* styleName = style >= 0 && style <= 4 ? StyleNames[style] : StyleNames[0];
        row += " color " + FormatPattern(static_cast<double>(kind / 10), "##") + " " + styleName + " " +
               m.AtomComment(n);
        list.addRow(row);
    }
}

void ListBondInstructions(const Model& m, ReportSink& list) {
    list.addRow("Bond instructions:");
    const std::int64_t count = std::min(m.BondInstrCount, MaxBondInstr);
    for (std::int64_t k = 1; k <= count; ++k) {
        auto col = [&](int c) { return static_cast<double>(m.BondInstr(k, c)); };
        // Column 6 is printed ahead of column 5, so the distance range does not follow table
        // order.
        list.addRow(FormatPattern(static_cast<double>(k), "##") + ") From atoms " + FormatPattern(col(1), "##") +
                    " to " + FormatPattern(col(2), "##") + " thru " + FormatPattern(col(3), "##") + " to " +
                    FormatPattern(col(4), "##") + " within " + pointed(col(6), "##.0") + " thru " +
                    pointed(col(5), "##.0") + m.LengthUnitLabel + ",");
        list.addRow("   connected with " + pointed(col(7), "#.00") + m.LengthUnitLabel + " radius bond of " +
                    FormatPattern(col(8), "#") + " lines of color " + FormatPattern(col(9), "#") + ".");
    }
}

}  // namespace ovalyx
