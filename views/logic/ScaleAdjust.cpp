/*
 * Turns the typed scale fields into stored settings by a check-then-store path: the field text is
 * tested against its range, the first problem found is shown through the model's messages, and
 * values are written to the Model only when the whole set passes. Adjust and Close share that
 * check but differ in the fields they cover and in how they treat zero. Defaults are written
 * directly, without a check. The remaining functions map a stored setting back to its choice row
 * and build the help table.
 */
#include "views/logic/ScaleAdjust.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "core/NumberText.h"
#include "core/TypedRefusal.h"

namespace ovalyx {

namespace {
// Compares exactly, with no tolerance: 1.5 finds index 2 among the line widths, while 1.4 or NaN
// gives -1.
template <std::size_t N>
int ChoiceIndex(const std::array<float, N>& choices, float value) {
    for (std::size_t i = 0; i < N; ++i)
        if (choices[i] == value) return static_cast<int>(i);
    return -1;
}
}  // namespace

int LineWidthChoiceIndex(float lineWidth) { return ChoiceIndex(LineWidthChoices, lineWidth); }

int PrintScaleChoiceIndex(float printScale) { return ChoiceIndex(PrintScaleChoices, printScale); }

std::string ProbabilityTableText() {
    static constexpr const char* rows[8][2] = {{"10%", "0.7644"}, {"20%", "1.0026"}, {"30%", "1.1932"},
                                               {"40%", "1.3672"}, {"50%", "1.5382"}, {"60%", "1.7164"},
                                               {"70%", "1.9144"}, {"80%", "2.1544"}};
    std::string text = "Enclosed probability" + std::string(9, ' ') + "Scale factor";
    // The line break goes before each row, so the header is separated and the last row ends
    // without one.
    for (const auto& row : rows) text += "\r\n" + std::string(12, ' ') + row[0] + std::string(25, ' ') + row[1];
    return text;
}

std::string ScaleFieldProblem(ScaleField field, std::string_view text) {
    struct Rule {
        const char* name;
        double low, high;
    };
    // Indexed by the enumerator's value, so the rows must keep the order of ScaleField.
    static constexpr Rule rules[] = {
        {"Ellipsoid scale factor", MinEllipsoidScale, MaxEllipsoidScale},
        {"Overall scale factor", MinOverallScale, MaxOverallScale},
        {"Hydrogen scale factor", -MaxHydrogenScale, MaxHydrogenScale},
        {"Stereo rotation (\xC2\xB1" "degrees)", -MaxStereoAngle, MaxStereoAngle},
    };
    const Rule& rule = rules[static_cast<int>(field)];
    const std::optional<double> value = ParseStrictNumber(text);
    // Both bounds are accepted. NaN fails the comparisons and so counts as a problem.
    if (value && *value >= rule.low && *value <= rule.high) return {};
    const std::string name = std::string("The \"") + rule.name + "\"";
    const std::string high = PlainNumberText(static_cast<float>(rule.high));
    // The hydrogen scale and the stereo angle run as far below 0 as above.
    if (std::optional<std::string> tooLarge =
            TooLargeRefusal(name, text, value, {rule.high, high, true, rule.low == -rule.high}))
        return *tooLarge;
    return name + " takes a number from " + PlainNumberText(static_cast<float>(rule.low)) + " to " + high + ".";
}

namespace {
// Shows the first field's problem and gives true when there is one.
bool refuseScales(Model& m, std::initializer_list<std::pair<ScaleField, std::string_view>> fields) {
    for (const auto& [field, text] : fields) {
        const std::string problem = ScaleFieldProblem(field, text);
        if (problem.empty()) continue;
        // "0,5" would be taken as 0.5.
        const bool decimalComma = ScaleFieldProblem(field, DecimalCommasAsPoints(text)).empty();
        // The comma hint depends on the converted text passing the same range check, so a number
        // that would still be out of range gets none.
        m.messages().showMessage(problem, RefusalExplanation(decimalComma, "No scale was changed."));
        return true;
    }
    return false;
}
}  // namespace

bool AdjustScales(Model& m, std::string_view ellipsoid, std::string_view overall, std::string_view hydrogen,
                  std::string_view stereo) {
    // All four are checked before the first store, so a refusal leaves no half-changed set.
    if (refuseScales(m, {{ScaleField::Ellipsoid, ellipsoid},
                         {ScaleField::Overall, overall},
                         {ScaleField::Hydrogen, hydrogen},
                         {ScaleField::Stereo, stereo}}))
        return false;
    m.ProbabilityScale = ReadFloat(ellipsoid);
    m.ScaleFill = ReadFloat(overall);
    m.HydrogenScale = ReadFloat(hydrogen);
    // Zero lies inside the hydrogen range and passes the check, so it is replaced here, after
    // conversion: a value too small for a float counts as zero too.
    if (m.HydrogenScale == 0.0f) m.HydrogenScale = 1.0f;
    m.StereoAngle = ReadFloat(stereo);
    if (m.StereoAngle == 0.0f) m.StereoAngle = 1.0f;
    return true;
}

// Unreadable stereo text does not block closing, and StereoAngle keeps its value.
bool StoreScalesOnClose(Model& m, std::string_view ellipsoid, std::string_view overall, std::string_view hydrogen) {
    if (refuseScales(m, {{ScaleField::Ellipsoid, ellipsoid},
                         {ScaleField::Overall, overall},
                         {ScaleField::Hydrogen, hydrogen}}))
        return false;
    m.ProbabilityScale = ReadFloat(ellipsoid);
    m.ScaleFill = ReadFloat(overall);
    m.HydrogenScale = ReadFloat(hydrogen);
    return true;
}

void DefaultScales(Model& m) {
    // The table's factor for 50% probability.
    m.ProbabilityScale = 1.5382f;
    m.ScaleFill = 0.85f;
    m.HydrogenScale = 1.0f;
    m.LineWidth = 1.0f;
    m.StereoAngle = 1.0f;
}

}  // namespace ovalyx
