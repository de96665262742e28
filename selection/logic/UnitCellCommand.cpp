#include "selection/logic/UnitCellCommand.h"

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string>

#include "core/ADC.h"
#include "core/Listings.h"
#include "core/NeighborSearch.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"

namespace ovalyx {

namespace {
constexpr char Separators[] = ",\t ";

// The search instruction that the run dialogs offer. The command borrows it
// for its temporary centre atom and gives it back on every path, so that no
// dialog offers a code of an atom that is gone.
class BorrowedSearchInstruction {
public:
    explicit BorrowedSearchInstruction(Model& m) : m_(m), maxDistance_(m.SearchMaxDistance) {
        for (int k = 1; k <= 4; ++k) range_[k] = m.SearchRange(k);
    }
    ~BorrowedSearchInstruction() {
        for (int k = 1; k <= 4; ++k) m_.SearchRange(k) = range_[k];
        m_.SearchMaxDistance = maxDistance_;
    }
    BorrowedSearchInstruction(const BorrowedSearchInstruction&) = delete;
    BorrowedSearchInstruction& operator=(const BorrowedSearchInstruction&) = delete;

private:
    Model& m_;
    std::int64_t range_[5] = {};
    float maxDistance_;
};

void KeepOriginAtom(Model& m, std::int64_t n, bool listFullShown) {
    for (int k = 1; k <= 3; ++k) m.AtomXYZ(k, n) = m.AtomXYZ(k, n) - 0.5f;
    m.AtomName(n) = "Origin";
    // A slot above the old count may still hold an earlier atom's comment.
    m.AtomComment(n).clear();
    // A sphere of 0.01 Å, kept in the thermal record as well as in the
    // axes: saved and loaded again, or recomputed, it stays that size.
    for (int k = 1; k <= 7; ++k) m.AtomThermal(k, n) = 0.0f;
    m.AtomThermal(1, n) = 0.01f;
    m.AtomThermal(7, n) = 7.0f;
    for (int i = 1; i <= 3; ++i) {
        m.AtomAxisLength(i, n) = 0.01f;
        for (int j = 1; j <= 3; ++j) m.AtomAxes(i, j, n) = m.Orientation(i, j);
    }
    m.AtomKind(n) = 14.0f;

    // The eight corners: translations 555 to 666 under operation 1. They
    // are listed even where another atom's image sits (an atom at the
    // origin), since the edge instructions join images of this atom only.
    bool refused = false;
    ExpandADCRun(MakeADC(n, 5, 5, 5, 1), MakeADC(n, 6, 6, 6, 1), [&](std::int64_t code) {
        if (m.ListCount >= MaxListAtoms) {
            refused = true;
            return;
        }
        Vec3 p{};
        ADCToFractional(m, code, p);
        const std::int64_t k = ++m.ListCount;
        m.ListADC(k) = code;
        for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = p[j];
    });
    // One command says it once: the search may have said it already.
    if (refused && !listFullShown) m.messages().showMessage("Maximum number of atoms in list exceeded.");

    // The cell edges: images of the corner atom an edge length apart.
    const float nf = static_cast<float>(n);
    for (int k = 1; k <= 3; ++k) {
        const double edge = m.CellParams(k);
        const std::int64_t row = ++m.BondInstrCount;
        const float values[10] = {0.0f, nf, nf, nf, nf, static_cast<float>(edge + 0.1),
                                  static_cast<float>(edge - 0.1), 0.01f, 0.0f, 4.0f};
        for (int c = 1; c <= 9; ++c) m.BondInstr(row, c) = values[c];
    }
}
// Whether atom codes can name every image of the cell around `centre`: the
// codes shift an atom by at most MaxCodeShift cells along each axis, so the
// centre must lie less than MaxCodeShift + 0.5 cells from every atom's
// untranslated image (faces count, as the search takes them). Otherwise
// `low` and `high` get, per axis, the centres the codes can serve.
constexpr double MaxCodeShift = 4.0;

bool CodesNameWholeCell(const Model& m, const Vec3& centre, double low[4], double high[4]) {
    const std::int64_t atoms = std::min(m.AtomCount, MaxAtoms);
    const std::int64_t operations = std::min<std::int64_t>(m.SymCount, 99);
    for (int k = 1; k <= 3; ++k) {
        low[k] = -DBL_MAX;
        high[k] = DBL_MAX;
    }
    for (std::int64_t n = 1; n <= atoms; ++n)
        for (std::int64_t s = 1; s <= operations; ++s) {
            Vec3 p{};
            ADCToFractional(m, MakeADC(n, 5, 5, 5, s), p);
            for (int k = 1; k <= 3; ++k) {
                low[k] = std::max(low[k], static_cast<double>(p[k]) - (MaxCodeShift + 0.5));
                high[k] = std::min(high[k], static_cast<double>(p[k]) + (MaxCodeShift + 0.5));
            }
        }
    for (int k = 1; k <= 3; ++k)
        if (!(low[k] < centre[k] && centre[k] < high[k])) return false;
    return true;
}

std::string CentreRangeText(double low, double high) {
    return "from " + FormatPattern(low, "0.00;-0.00") + " to " + FormatPattern(high, "0.00;-0.00");
}
}  // namespace

bool ReadCellCentre(std::string_view text, Vec3& centre) {
    const std::string s = CollapseSpaces(text);
    const std::int64_t p1 = FindCharFromSet(s, Separators, 0);
    if (p1 < 0) return false;
    const std::int64_t p2 = FindCharFromSet(s, Separators, p1 + 1);
    if (p2 < 0) return false;
    const std::string pieces[3] = {Mid(s, 0, p1), Mid(s, p1 + 1, p2 - p1 - 1), Mid(s, p2 + 1)};
    Vec3 read{};
    for (int k = 1; k <= 3; ++k) {
        const std::optional<double> value = ParseStrictNumber(pieces[k - 1]);
        if (!value) return false;
        // Too large for a real is out of reach: that message names the bounds.
        read[k] = static_cast<float>(std::clamp(*value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    }
    for (int k = 1; k <= 3; ++k) centre[k] = read[k];
    return true;
}

UnitCellOutcome RunUnitCellCommand(Model& m, std::string_view command, std::string_view centreText, bool keepOrigin) {
    Vec3 centre{};
    if (!ReadCellCentre(centreText, centre)) {
        Vec3 withPoints{};
        const bool decimalComma = ReadCellCentre(DecimalCommasAsPoints(centreText), withPoints) ||
                                  MoreCommasThanSeparators(centreText, 3);
        m.messages().showMessage(CentreMessage, RefusalExplanation(decimalComma));
        return UnitCellOutcome::NoCentre;
    }
    double low[4], high[4];
    if (!CodesNameWholeCell(m, centre, low, high)) {
        m.messages().showMessage(CentreOutOfReachMessage,
                                 "For the atoms of this structure the centre takes x " +
                                     CentreRangeText(low[1], high[1]) + ", y " + CentreRangeText(low[2], high[2]) +
                                     " and z " + CentreRangeText(low[3], high[3]) + ", bounds excluded.");
        return UnitCellOutcome::CentreOutOfReach;
    }
    if (m.AtomCount >= MaxAtoms) {
        m.messages().showMessage(AtomTableFullMessage);
        return UnitCellOutcome::AtomTableFull;
    }
    if (keepOrigin && m.BondInstrCount + 3 > MaxBondInstr) {
        m.messages().showMessage(BondTableFullMessage);
        return UnitCellOutcome::BondTableFull;
    }

    m.CommandMode = std::string(command);
    const BorrowedSearchInstruction instruction(m);
    const std::int64_t n = ++m.AtomCount;
    for (int k = 1; k <= 3; ++k) m.AtomXYZ(k, n) = centre[k];
    m.SearchRange(1) = MakeADC(n, 5, 5, 5, 1);
    m.SearchRange(2) = m.SearchRange(1);
    m.SearchRange(3) = 1;
    m.SearchRange(4) = n - 1;
    const bool listFullShown = RunNeighborSearch(m);

    if (keepOrigin)
        KeepOriginAtom(m, n, listFullShown);
    else
        --m.AtomCount;

    ReportSink& report = m.report();
    report.clear();
    ListSelectedAtoms(m, report);
    m.repaint().repaintOpenDrawings();
    return UnitCellOutcome::Done;
}

}  // namespace ovalyx
