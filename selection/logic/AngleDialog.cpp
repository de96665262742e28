#include "selection/logic/AngleDialog.h"

#include <algorithm>
#include <cmath>

#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/Text.h"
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

// The normal of the plane through a, b, c: (b - a) x (c - a).
Vec3 PlaneNormal(const Model& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 ab{}, ac{}, n{};
    Subtract3(b, a, ab);
    Subtract3(c, a, ac);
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
            a = PlaneNormal(m, p[2], p[3], p[4]);
            b = PlaneNormal(m, p[6], p[7], p[8]);
            break;
        case AngleMode::Torsion: {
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
    if (std::isnan(cosine)) return std::nullopt;
    const double c = std::clamp(static_cast<double>(cosine), -1.0, 1.0);
    return std::acos(c) * 180.0 / 3.141592653589793;
}

std::string AngleText(double degrees) { return ReplaceAll(FormatPattern(degrees, "###.0"), ",", "."); }

std::optional<std::string> ComputeAngleText(const Model& m, AngleMode mode, const AngleCodes& codes) {
    for (int k = 2; k <= 8; ++k) {
        if (!AngleModeUsesField(mode, k)) continue;
        // A code that names no atom has no position (an empty field reads 0).
        if (!ADCNamesAtom(m, codes[static_cast<std::size_t>(k)])) return std::nullopt;
    }
    const std::optional<double> degrees = CosineToDegrees(AngleCosine(m, mode, codes));
    if (!degrees) return std::nullopt;
    return AngleText(*degrees);
}

}  // namespace ovalyx
