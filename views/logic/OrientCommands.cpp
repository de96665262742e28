#include "views/logic/OrientCommands.h"

#include <charconv>
#include <cmath>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/NumberText.h"
#include "core/TypedRefusal.h"
#include "core/Vector.h"

namespace ovalyx {

std::optional<float> ReadDegreesField(Model& m, std::string_view degreesText) {
    const std::optional<double> degrees = ParseStrictNumber(degreesText);
    if (!degrees) {
        m.messages().showMessage(DegreesFieldMessage, RefusalExplanation(OneNumberWithDecimalComma(degreesText)));
        return std::nullopt;
    }
    // An infinite angle would turn the frame into NaN.
    if (!(std::fabs(*degrees) <= MaxTypedDegrees)) {
        m.messages().showMessage(TooLargeMessage("Degrees", DegreesBoundText, degreesText));
        return std::nullopt;
    }
    return static_cast<float>(*degrees * 0.017453293);
}

std::optional<std::int64_t> ReadOriginAtomField(Model& m, std::string_view text) {
    // Below 0, as 0: the centre of the selected atoms.
    const std::optional<double> value = ParseStrictNumber(text);
    if (value && *value < 0.0) return 0;
    return ReadTypedCode(m, text, OriginAtomFieldMessage, true);
}

std::string NegatedNumberText(std::string_view text) {
    const double negated = -ReadNumber(text);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, negated);  // no locale, point only
    return std::string(buffer, result.ptr);
}

std::optional<std::array<std::int64_t, 4>> ReadVectorFields(Model& m, const std::array<std::string_view, 4>& texts) {
    std::array<std::int64_t, 4> codes{};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::optional<std::int64_t> code =
            ReadTypedCode(m, texts[k], std::string(VectorFieldCaptions[k]) + VectorFieldTakes);
        if (!code) return std::nullopt;
        codes[k] = *code;
    }
    return codes;
}

bool OrientByVectors(Model& m, const std::array<std::int64_t, 4>& codes, std::int64_t frameKind) {
    if (!CheckCellForMeasuring(m)) return false;
    const auto [uOrigin, uTerminus, vOrigin, vTerminus] = codes;
    if (uOrigin == uTerminus || vOrigin == vTerminus) {
        m.messages().showMessage(VectorEndsEqualMessage);
        return false;
    }
    if (uOrigin == vOrigin && uTerminus == vTerminus) {
        m.messages().showMessage(VectorsEqualMessage);
        return false;
    }

    // A code where no atom is gives a vector to nowhere.
    for (const std::int64_t code : codes)
        if (!ADCNamesAtom(m, code)) {
            m.messages().showMessage(CodeNamesNoAtomMessage(m, code));
            return false;
        }
    Vec3 p1{}, p2{}, p3{}, p4{};
    ADCToFractional(m, uOrigin, p1);
    ADCToFractional(m, uTerminus, p2);
    ADCToFractional(m, vOrigin, p3);
    ADCToFractional(m, vTerminus, p4);
    Vec3 u{}, v{};
    Subtract3(p2, p1, u);
    Subtract3(p3, p4, v);  // from the terminus to the origin

    // Different codes may still name one position (1 and 155501), and two
    // vectors may be parallel: the frame would get zero columns and the
    // drawings would collapse, so the orientation in force is kept.
    if (!(MetricDot(m, u, u) > 0.0f) || !(MetricDot(m, v, v) > 0.0f)) {
        m.messages().showMessage(VectorEndsEqualMessage);
        return false;
    }
    BuildOrthonormalFrame(m, u, v, -frameKind);
    for (int j = 1; j <= 3; ++j) {
        const Vec3 column{0.0f, m.MatrixA(1, j), m.MatrixA(2, j), m.MatrixA(3, j)};
        if (!(MetricDot(m, column, column) > 0.5f)) {
            m.messages().showMessage(VectorsEqualMessage);
            return false;
        }
    }
    m.Orientation = m.MatrixA;
    return true;
}

}  // namespace ovalyx
