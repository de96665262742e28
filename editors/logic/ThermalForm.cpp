#include "editors/logic/ThermalForm.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/TypedNumbers.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";
constexpr std::string_view LengthPattern = "\\ 0.00000;-0.00000;\\ 0.00000";

}  // namespace

bool ThermalCoefficientInRange(double value) { return value >= -LargestCoefficient && value <= LargestCoefficient; }
bool ThermalTypeInRange(double value) { return value >= 0.0 && value < LargestThermalType + 1.0; }

std::string AxisLengthRow(const Model& m, std::int64_t n) {
    std::string row = NameColumns(m.AtomName(n), 6);
    for (std::int64_t k = 1; k <= 3; ++k) row += " " + FormatPattern(m.AtomAxisLength(k, n), LengthPattern);
    return row;
}

namespace {

// A thermal type code as stored: a number from 0 up to, not including, 10
// (read cut to a whole number).
bool typeUsable(std::string_view text) {
    const std::optional<double> v = ReadTypedNumber(text);
    return v && ThermalTypeInRange(*v);
}

bool coefficientUsable(std::string_view text) {
    const std::optional<double> v = ReadTypedNumber(text);
    return v && ThermalCoefficientInRange(*v);
}

// A thermal line split as the interpretation reads it: the name and the
// texts of up to seven values after it.
struct ThermalLineFields {
    std::string name;
    std::vector<std::string> values;
};

ThermalLineFields splitThermalLine(const std::string& line) {
    // Up to eight separators; a search that finds none ends the list, so a
    // short line never takes values from earlier places again. A blank
    // right after a separator belongs to it (the ", " form), not to a field
    // of its own. The eighth only ends the seventh value.
    std::array<std::int64_t, 9> p{};
    std::int64_t found = 0;
    for (std::int64_t k = 1; k <= 8; ++k) {
        std::int64_t pos = FindCharFromSet(line, Separators, k == 1 ? 0 : p[k - 1] + 1);
        while (k > 1 && pos == p[k - 1] + 1 && Mid(line, pos, 1) == " ")
            pos = FindCharFromSet(line, Separators, pos + 1);
        if (pos < 0) break;
        p[k] = pos;
        found = k;
    }
    ThermalLineFields f;
    f.name = Trim(found >= 1 ? Left(line, p[1]) : line);
    for (std::int64_t k = 1; k <= std::min<std::int64_t>(found, 7); ++k)
        f.values.push_back(Trim(k < found ? Mid(line, p[k] + 1, p[k + 1] - p[k] - 1) : Mid(line, p[k] + 1)));
    return f;
}

// The seventh value is the type only when it begins with a number ("Uani"
// after six values is not a type; "inf" is a type that cannot be used).
bool holdsType(const ThermalLineFields& f) { return f.values.size() == 7 && BeginsAsNumber(f.values[6]); }

// Six coefficients, and a type where the line gives one, all usable.
bool thermalValuesUsable(const ThermalLineFields& f) {
    // A line without a name (", 0.01, ...") would be matched to no atom, or
    // to one whose name is empty.
    if (f.name.empty() || f.values.size() < 6) return false;
    for (std::size_t k = 0; k < 6; ++k)
        if (!coefficientUsable(f.values[k])) return false;
    return !holdsType(f) || typeUsable(f.values[6]);
}

// Whether a line that reads as typed was written with decimal commas: with
// points for its commas between two digits it reads as other fields that
// can be used. "Cl1 0,0195 0.02 0.02 0 0 0" is split at its comma first,
// into the name "Cl1 0"; "Cl1, 0,0195, 0.02, ..." into the values 0 and
// 195. A compact line ("C1,0.02,0.03,0.025,0,0,0") loses its separators
// with points for its commas and stays as typed.
bool writtenWithDecimalCommas(const std::string& line) {
    const ThermalLineFields asTyped = splitThermalLine(line),
                            withPoints = splitThermalLine(DecimalCommasAsPoints(line));
    return thermalValuesUsable(withPoints) && (asTyped.name != withPoints.name || asTyped.values != withPoints.values);
}

}  // namespace

namespace {

// A value of the form that cannot be used: the message and whether the
// text is usable with decimal points for its commas.
struct ThermalFormProblem {
    std::string message;
    bool decimalComma = false;
};

// The lines Interpret will apply, every value read strictly first; the
// problem at the first value that cannot be used.
std::optional<ThermalFormProblem> FindThermalProblem(const Model& m, const ThermalForm& form,
                                                     std::vector<ThermalLineFields>& lines) {
    if (std::optional<std::string> tooLarge =
            TooLargeRefusal("Default type", form.TextField2, ReadTypedNumber(form.TextField2),
                            {LargestThermalType + 1.0, "10", false}))
        return ThermalFormProblem{*tooLarge};
    if (!typeUsable(form.TextField2))
        return ThermalFormProblem{"Default type takes a thermal type code from 0 to 9, such as 9.",
                                  typeUsable(DecimalCommasAsPoints(form.TextField2))};
    std::int64_t i = 0;
    for (const std::string& raw : SplitLines(form.TextField1)) {
        std::string line = CollapseSpaces(raw);
        ++i;
        if (line.empty() || i > m.AtomCount) break;
        ThermalLineFields f = splitThermalLine(line);
        if (!thermalValuesUsable(f) || writtenWithDecimalCommas(line))
            return ThermalFormProblem{
                "The thermal line " + QuotedForMessage(line) +
                    " takes an atom name, six coefficients from -10000 to 10000 and, if it is not the "
                    "default, a type code from 0 to 9, such as C1, 0.02, 0.03, 0.025, 0.001, 0.002, "
                    "-0.001, 9.",
                thermalValuesUsable(splitThermalLine(DecimalCommasAsPoints(line)))};
        lines.push_back(std::move(f));
    }
    return std::nullopt;
}

// The same, showing the refusal; false when there is one.
bool ReadThermalLines(Model& m, const ThermalForm& form, std::vector<ThermalLineFields>& lines) {
    const std::optional<ThermalFormProblem> problem = FindThermalProblem(m, form, lines);
    if (problem) ShowTypedRefusal(m, problem->message, problem->decimalComma);
    return !problem;
}

}  // namespace

bool ThermalFormUsable(Model& m, const ThermalForm& form) {
    std::vector<ThermalLineFields> lines;
    return ReadThermalLines(m, form, lines);
}

bool ThermalFormReadable(const Model& m, const ThermalForm& form) {
    std::vector<ThermalLineFields> lines;
    return !FindThermalProblem(m, form, lines);
}

namespace {

// A key that names equal regardless of letter case share (ASCII letters
// lowered, every other byte beyond ASCII alike: a letter's other case is
// never ASCII when it is not, and as long in UTF-8), so that a file of many
// thousand rows compares each name with a few others only.
std::string nameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '\x80';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Names grouped by their key; how many of those in the group equal `name`.
using NameGroups = std::unordered_map<std::string, std::vector<std::string>>;
std::int64_t countEqual(const NameGroups& groups, const std::string& name) {
    const auto group = groups.find(nameKey(name));
    if (group == groups.end()) return 0;
    return std::count_if(group->second.begin(), group->second.end(),
                         [&name](const std::string& other) { return EqualsNoCase(other, name); });
}

}  // namespace

std::string ThermalLinesOfAtomsTaken(const Model& m, std::string_view text,
                                     const std::vector<std::string>& namesLeftOut) {
    NameGroups leftOut, taken, kept;
    for (const std::string& name : namesLeftOut) leftOut[nameKey(name)].push_back(name);
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) taken[nameKey(m.AtomName(n))].push_back(m.AtomName(n));
    std::string out;
    const std::vector<std::string_view> lines = SplitLineViews(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line with its line end: up to the next line, or the text's end.
        const std::size_t begin = static_cast<std::size_t>(lines[i].data() - text.data());
        const std::size_t end =
            i + 1 < lines.size() ? static_cast<std::size_t>(lines[i + 1].data() - text.data()) : text.size();
        const std::string name = splitThermalLine(CollapseSpaces(lines[i])).name;
        if (countEqual(leftOut, name) > 0) {
            // The lines of a name go to its atoms in order: those beyond the
            // atoms taken belong to atoms left out.
            if (countEqual(kept, name) >= countEqual(taken, name)) continue;
            kept[nameKey(name)].push_back(name);
        }
        out += text.substr(begin, end - begin);
    }
    return out;
}

bool InterpretThermalForm(Model& m, ThermalForm& form) {
    // Every line is read before any is applied: a line that cannot be used
    // is refused with nothing stored. Lines are matched by name as they are
    // applied, so a name no atom has ends the press there.
    std::vector<ThermalLineFields> lines;
    if (!ReadThermalLines(m, form, lines)) return false;

    const float defaultType = static_cast<float>(ReadInteger(form.TextField2));
    m.AnisoOrder = form.RadioButton1 ? "11 22 33 12 13 23 " : "11 22 33 23 13 12 ";

    // Lines met so far for each name, under the name's first atom: a
    // repeated name (a disordered part listed twice) gives its k-th line to
    // its k-th atom, so each atom keeps its own values; further lines go to
    // its last atom, as every line of a unique name goes to its one atom.
    std::vector<std::int64_t> linesOfName(static_cast<std::size_t>(std::max<std::int64_t>(m.AtomCount, 0)) + 1, 0);
    for (const ThermalLineFields& f : lines) {
        std::int64_t n = 0;
        std::int64_t first = 0;
        for (std::int64_t a = 1, skip = 0; a <= m.AtomCount; ++a) {
            if (!EqualsNoCase(m.AtomName(a), f.name)) continue;
            if (first == 0) skip = linesOfName[static_cast<std::size_t>(first = a)]++;
            n = a;
            if (skip-- == 0) break;
        }
        if (n == 0) {
            m.messages().showMessage("Atom name " + ControlCharactersShown(f.name) +
                                     " does not match previous names. Please check values.");
            return false;
        }
        for (std::int64_t k = 1; k <= 6; ++k) m.AtomThermal(k, n) = ReadFloat(f.values[static_cast<std::size_t>(k - 1)]);
        m.AtomThermal(7, n) = holdsType(f) ? ReadFloat(f.values[6]) : defaultType;
    }

    ComputeThermalEllipsoids(m);
    form.ListBox2.clear();
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) form.ListBox2.push_back(AxisLengthRow(m, n));
    return true;
}

}  // namespace ovalyx
