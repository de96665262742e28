#include "editors/logic/ThermalOpening.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {
constexpr std::string_view CoefficientPattern = "\\ 0.00000;-0.00000;\\ 0.00000";
}  // namespace

std::string ThermalLine(const Model& m, std::int64_t n) {
    // A longer name whole: cut to its last six characters, the window's own
    // interpretation would not find the atom.
    std::string line = NameColumns(m.AtomName(n), 6);
    // The window interprets these lines when it opens and closes: each value
    // shows the digits it needs to stay the same float.
    for (std::int64_t k = 1; k <= 6; ++k) line += ", " + ExactPatternText(m.AtomThermal(k, n), CoefficientPattern);
    line += ", " + ExactPatternText(m.AtomThermal(7, n), "0");
    return line;
}

std::string FillThermalFormForOpening(const Model& m, ThermalForm& form) {
    std::string caption;
    std::string text;
    if (!m.CifAnisoText.empty()) {
        text = m.CifAnisoText;
        caption = ThermalCifGroupCaption + m.AnisoOrder;
    } else {
        caption = ThermalGroupCaption;
        form.ListBox2.clear();
        const std::int64_t atoms = std::clamp<std::int64_t>(m.AtomCount, 0, MaxAtoms);
        for (std::int64_t n = 1; n <= atoms; ++n) {
            text += ThermalLine(m, n) + m.LineTerminator;
            form.ListBox2.push_back(AxisLengthRow(m, n));
        }
    }
    if (m.AnisoOrder == AnisoOrderSwapped) form.RadioButton1 = false;
    form.TextField1 = std::move(text);
    return caption;
}

ThermalBoxLayout ThermalLayoutForSize(int w, int h) {
    const double span = static_cast<double>(w) - 40.0;
    ThermalBoxLayout box{};
    box.TextField1Height = h - 190;
    box.TextField1Width = static_cast<int>(std::trunc(span * 0.67));
    box.ListBox2Height = h - 190;
    box.ListBox2Width = static_cast<int>(std::trunc(span * 0.33));
    box.ListBox2Left = box.TextField1Width + 20;
    return box;
}

}  // namespace ovalyx
