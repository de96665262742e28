#include "editors/logic/ThermalForm.h"

#include <array>

#include "core/NumberText.h"
#include "core/Text.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";
constexpr std::string_view LengthPattern = "\\ 0.00000;-0.00000;\\ 0.00000";

bool beginsWithNumber(std::string_view text) {
    std::string t = Trim(text);
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

}  // namespace

std::string AxisLengthRow(const Model& m, std::int64_t n) {
    std::string row = RightJustify(m.AtomName(n), 6);
    for (std::int64_t k = 1; k <= 3; ++k) row += " " + FormatPattern(m.AtomAxisLength(k, n), LengthPattern);
    return row;
}

bool InterpretThermalForm(Model& m, ThermalForm& form) {
    const float defaultType = static_cast<float>(ReadInteger(form.TextField2));
    m.AnisoOrder = form.RadioButton1 ? "11 22 33 12 13 23 " : "11 22 33 23 13 12 ";

    std::int64_t i = 0;
    for (const std::string& raw : SplitLines(form.TextField1)) {
        std::string line = CollapseSpaces(raw);
        ++i;
        if (line.empty() || i > m.AtomCount) break;

        // Up to seven separators; a search that finds none ends the list, so
        // a short line never takes values from earlier places again. A blank
        // right after a separator belongs to it (the ", " form), not to a
        // field of its own.
        std::array<std::int64_t, 8> p{};
        std::int64_t found = 0;
        for (std::int64_t k = 1; k <= 7; ++k) {
            std::int64_t pos = FindCharFromSet(line, Separators, k == 1 ? 0 : p[k - 1] + 1);
            while (k > 1 && pos == p[k - 1] + 1 && Mid(line, pos, 1) == " ")
                pos = FindCharFromSet(line, Separators, pos + 1);
            if (pos < 0) break;
            p[k] = pos;
            found = k;
        }

        const std::string name = Trim(found >= 1 ? Left(line, p[1]) : line);
        std::int64_t n = 0;
        for (std::int64_t a = 1; a <= m.AtomCount; ++a) {
            if (EqualsNoCase(m.AtomName(a), name)) {
                n = a;
                break;
            }
        }
        if (n == 0) {
            m.messages().showMessage("Atom name " + name + " does not match previous names. Please check values.");
            return false;
        }

        for (std::int64_t k = 1; k <= 6; ++k) m.AtomThermal(k, n) = k <= found ? ReadFloat(Mid(line, p[k] + 1)) : 0.0f;
        // The seventh field is the type only when it begins with a number
        // ("Uani" after six values is not a type). The blank after the last
        // comma of "C1, 1, 2, 3, 4, 5, 6" was never taken for a separator
        // above, so the sixth value cannot be read as the type too.
        float type = defaultType;
        if (found == 7 && beginsWithNumber(Mid(line, p[7] + 1))) type = ReadFloat(Mid(line, p[7] + 1));
        m.AtomThermal(7, n) = type;
    }

    ComputeThermalEllipsoids(m);
    form.ListBox2.clear();
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) form.ListBox2.push_back(AxisLengthRow(m, n));
    return true;
}

}  // namespace ovalyx
