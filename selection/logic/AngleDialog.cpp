/*
 * Turns the dialog's field texts into an angle text or a refusal. RunAngleCommand checks the cell,
 * parses the fields the mode uses into codes, shows any reason from AngleRefusal and ends in
 * ComputeAngleText. That takes the cosine from AngleCosine, converts it with CosineToDegrees and
 * formats it with AngleText. AngleModeUsesField decides throughout which fields count, and codes
 * and positions are indexed by field number, so slots 0 and 1 stay empty.
 */
#include "selection/logic/AngleDialog.h"

#include <algorithm>
#include <cmath>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "core/Vector.h"

namespace ovalyx {

namespace {
// Metric cross product: a fractional normal (up to the cell-volume factor).
constexpr std::int64_t CrystalAxes = -1;

Vec3 PositionOf(const Model& m, std::int64_t code) {
    Vec3 p{};
    ADCToFractional(m, code, p);
    return p;
}

// Metric dot product in double: the tests for "no length" and "one line"
// must not be blurred by 32-bit sums.
double MetricDotDouble(const Model& m, const Vec3& a, const Vec3& b) {
    double sum = 0.0;
    // Sums a(i) G(i,j) b(j) with indices from 1. Each factor is widened before multiplying, so the
    // products are not rounded to 32 bits first.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            sum += static_cast<double>(a[i]) * static_cast<double>(m.MetricTensor(i, j)) * static_cast<double>(b[j]);
    return sum;
}

// Shorter than 1e-4 Å: two images of one place, as far as 32-bit
// coordinates tell.
bool NoLength(const Model& m, const Vec3& v) { return !(MetricDotDouble(m, v, v) > 1e-8); }

// u and v along one line: the sine of their angle below 1e-4 (0.006
// degrees), which 32-bit positions of collinear atoms stay well within.
bool OnOneLine(const Model& m, const Vec3& u, const Vec3& v) {
    // Must come before the division: a zero length would make the ratio 0/0, and a NaN compares
    // false, so the vectors would pass as not collinear.
    if (NoLength(m, u) || NoLength(m, v)) return true;
    const double uv = MetricDotDouble(m, u, v), uu = MetricDotDouble(m, u, u), vv = MetricDotDouble(m, v, v);
    // One minus the squared cosine is the squared sine, hence 1e-8 for a sine of 1e-4. Squaring
    // drops the sign, so opposite vectors count too: with uv = -2, uu = 1, vv = 4 the result is 1
    // - 4/4 = 0.
    return 1.0 - (uv * uv) / (uu * vv) < 1e-8;
}

// The normal of the plane through a, b, c: (b - a) x (c - a).
Vec3 PlaneNormal(const Model& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 ab{}, ac{}, n{};
    Subtract3(b, a, ab);
    Subtract3(c, a, ac);
    // The volume factor in the normal does no harm, since a cosine does not depend on the lengths
    // of its vectors.
    CrossProduct(m, ab, ac, n, CrystalAxes);
    return n;
}
}  // namespace

bool AngleModeUsesField(AngleMode mode, int field) {
    switch (mode) {
        case AngleMode::Dihedral: return field == 2 || field == 3 || field == 4 || field == 6 || field == 7 || field == 8;
        case AngleMode::Torsion: return field >= 5 && field <= 8;
        case AngleMode::TwoVectors: return field == 2 || field == 3 || field == 6 || field == 7;
    }
    return false;
}

float AngleCosine(const Model& m, AngleMode mode, const AngleCodes& codes) {
    Vec3 p[9]{};
    for (int k = 2; k <= 8; ++k)
        if (AngleModeUsesField(mode, k)) p[k] = PositionOf(m, codes[static_cast<std::size_t>(k)]);
    Vec3 a{}, b{};
    switch (mode) {
        case AngleMode::Dihedral:
            // The order of atoms sets the normal's direction: swapping two atoms of one plane
            // turns an angle x into 180 - x.
            a = PlaneNormal(m, p[2], p[3], p[4]);
            b = PlaneNormal(m, p[6], p[7], p[8]);
            break;
        case AngleMode::Torsion: {
            // The torsion angle lies between the normals of b1, b2 and of b2, b3. In a cubic cell,
            // b1 = (1,0,0), b2 = (0,1,0), b3 = (1,0,0) give normals along +z and -z, so 180
            // degrees. The cosine carries no sense of rotation, so the result is unsigned.
            Vec3 b1{}, b2{}, b3{};
            Subtract3(p[6], p[5], b1);
            Subtract3(p[7], p[6], b2);
            Subtract3(p[8], p[7], b3);
            CrossProduct(m, b1, b2, a, CrystalAxes);
            CrossProduct(m, b2, b3, b, CrystalAxes);
            break;
        }
        case AngleMode::TwoVectors:
            Subtract3(p[3], p[2], a);
            Subtract3(p[7], p[6], b);
            break;
    }
    return MetricCosine(m, a, b);
}

std::optional<double> CosineToDegrees(float cosine) {
    // Clamping would let a NaN through, because its comparisons are all false.
    if (std::isnan(cosine)) return std::nullopt;
    const double c = std::clamp(static_cast<double>(cosine), -1.0, 1.0);
    return std::acos(c) * 180.0 / 3.141592653589793;
}

// The pattern has no grouping, so a comma in the text can only be the decimal separator.
std::string AngleText(double degrees) { return ReplaceAll(FormatPattern(degrees, "###.0"), ",", "."); }

std::string AngleFieldCaption(AngleMode mode, int field) {
    switch (mode) {
        case AngleMode::Dihedral: return field <= 4 ? "Atoms in plane 1" : "Atoms in plane 2";
        case AngleMode::Torsion: return "Atoms in chain";
        case AngleMode::TwoVectors: return field <= 4 ? "Vector 1" : "Vector 2";
    }
    return {};
}

std::string AngleRefusal(const Model& m, AngleMode mode, const AngleCodes& codes) {
    Vec3 p[9]{};
    // The first bad code ends the check, and a position is computed only after its code is known
    // to name an atom.
    for (int k = 2; k <= 8; ++k) {
        if (!AngleModeUsesField(mode, k)) continue;
        const std::int64_t code = codes[static_cast<std::size_t>(k)];
        // A code that names no atom has no position.
        if (!ADCNamesAtom(m, code)) return CodeNamesNoAtomMessage(m, code);
        p[k] = PositionOf(m, code);
    }
    auto difference = [](const Vec3& to, const Vec3& from) {
        Vec3 d{};
        Subtract3(to, from, d);
        return d;
    };
    switch (mode) {
        case AngleMode::Dihedral:
            // Both vectors start at the row's first atom. If the other two coincide, the vectors
            // are equal and the row is refused as well.
            for (int first : {2, 6})
                if (OnOneLine(m, difference(p[first + 1], p[first]), difference(p[first + 2], p[first])))
                    return AngleFieldCaption(mode, first) +
                           " lie on one line or at one place: they define no plane, so the dihedral angle is not "
                           "defined.";
            break;
        case AngleMode::Torsion: {
            const Vec3 b1 = difference(p[6], p[5]), b2 = difference(p[7], p[6]), b3 = difference(p[8], p[7]);
            // Tested first because OnOneLine is also true for a vector without length, and would
            // give the less exact message.
            if (NoLength(m, b1) || NoLength(m, b2) || NoLength(m, b3))
                return "Atoms in chain: two neighbours in the chain are at one place, so the torsion angle is not "
                       "defined.";
            if (OnOneLine(m, b1, b2) || OnOneLine(m, b2, b3))
                return "Atoms in chain: three neighbours in the chain lie on one line, so the torsion angle is not "
                       "defined.";
            break;
        }
        case AngleMode::TwoVectors:
            // Parallel vectors are accepted here, with an angle of 0 or 180; only a missing length
            // is refused.
            for (int first : {2, 6})
                if (NoLength(m, difference(p[first + 1], p[first])))
                    return AngleFieldCaption(mode, first) +
                           " has length 0: its two atoms are at one place, so the angle is not defined.";
            break;
    }
    return {};
}

std::optional<std::string> ComputeAngleText(const Model& m, AngleMode mode, const AngleCodes& codes) {
    // Without this check, AngleCosine's value of 1 for a vector without length would be shown as
    // the angle ".0".
    if (!AngleRefusal(m, mode, codes).empty()) return std::nullopt;
    const std::optional<double> degrees = CosineToDegrees(AngleCosine(m, mode, codes));
    if (!degrees) return std::nullopt;
    return AngleText(*degrees);
}

std::optional<std::string> RunAngleCommand(Model& m, AngleMode mode, const std::array<std::string, 9>& fields) {
    if (!CheckCellForMeasuring(m)) return std::nullopt;
    AngleCodes codes{};
    for (int k = 2; k <= 8; ++k) {
        // Fields outside the mode are not parsed, so text left in them cannot block the command.
        if (!AngleModeUsesField(mode, k)) continue;
        const std::optional<double> value = ParseStrictNumber(fields[static_cast<std::size_t>(k)]);
        if (!value) {
            m.messages().showMessage(AngleFieldCaption(mode, k) + AngleCodeFieldTakes,
                                     RefusalExplanation(OneNumberWithDecimalComma(fields[static_cast<std::size_t>(k)])));
            return std::nullopt;
        }
        codes[static_cast<std::size_t>(k)] = TruncToInt64(*value);
    }
    // Asked here for its wording; ComputeAngleText repeats the check but drops the reason.
    const std::string refusal = AngleRefusal(m, mode, codes);
    if (!refusal.empty()) {
        m.messages().showMessage(refusal);
        return std::nullopt;
    }
    return ComputeAngleText(m, mode, codes);
}

}  // namespace ovalyx
