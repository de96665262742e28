#include "core/AtomLines.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";
constexpr std::string_view CoordinatePattern = "\\ 0.00000;-0.00000;\\ 0.00000";
constexpr std::string_view IsotropicPattern = "\\ 0.0000;-0.0000;\\ 0.0000";

// Text between two separator positions; `end` < 0 means to the end.
std::string between(std::string_view line, std::int64_t start, std::int64_t end) {
    if (end < 0) return Mid(line, start + 1);
    return Mid(line, start + 1, end - start - 1);
}

// A line of fewer than three commas ("C1 0.1 0.2 0.3", "C1,0.1 0.2 0.3")
// means x, y and z as its values after the name, separated by any runs of
// commas, tabs and blanks. What follows the third value is kept as its
// fifth field, but no comment is read from it here: a paper's table row
// "O1 0.3468 0.3468 -0.0614 1.0" holds the isotropic value there, which the
// Parameters window reads.
void readSeparatedValues(std::string_view line, std::int64_t t, AtomLineFields& f) {
    f.separatedValues = true;
    f.name = Mid(line, 0, t);
    std::string* values[3] = {&f.x, &f.y, &f.z};
    std::size_t k = 0;
    std::size_t at = static_cast<std::size_t>(t) + 1;
    while (k < 3 && at < line.size()) {
        const std::size_t start = line.find_first_not_of(Separators, at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(Separators, start);
        if (end == std::string_view::npos) end = line.size();
        *values[k++] = std::string(line.substr(start, end - start));
        at = end;
    }
    const std::size_t restStart = at < line.size() ? line.find_first_not_of(Separators, at) : std::string_view::npos;
    if (restStart == std::string_view::npos) return;
    f.fifth = std::string(line.substr(restStart));
}

void readCommaStyle(std::string_view line, std::int64_t t, std::int64_t u, AtomLineFields& f) {
    if (std::count(line.begin(), line.end(), ',') < 3) {
        readSeparatedValues(line, t, f);
        return;
    }
    f.name = Mid(line, 0, t);
    f.x = between(line, t, u);
    if (u < 0) return;  // name and x only
    const std::int64_t c3 = FindCharFromSet(line, ",", u + 1);
    f.y = between(line, u, c3);
    if (c3 < 0) return;  // no z
    const std::int64_t c4 = FindCharFromSet(line, ",", c3 + 1);
    if (c4 < 0 || c4 == c3 + 1) {
        f.z = Mid(line, c3 + 1);
        return;
    }
    f.z = between(line, c3, c4);
    const std::int64_t c5 = FindCharFromSet(line, ",", c4 + 1);
    f.fifth = between(line, c4, c5);
    f.commaAfterFifth = c5 >= 0;
    if (c5 < 0) {
        // A lone fifth field is a comment only when it looks like words.
        std::string comment = Mid(line, c4 + 1);
        if (FindCharFromSet(comment, "ac", 0) >= 0) f.comment = std::move(comment);
    } else {
        f.comment = Mid(line, c5 + 1);  // the fifth field is skipped
    }
}

void readCifStyle(std::string_view line, std::int64_t t, std::int64_t u, AtomLineFields& f) {
    f.cifStyle = true;
    f.name = Mid(line, 0, t);
    const std::string rest = u < 0 ? std::string() : Mid(line, u + 1);
    // Split at single blanks; r[k] is field k+1, and after[k] the text that
    // follows field k+1. Nothing beyond field 6 is needed. A blank byte is
    // always a whole character, so the split works on bytes and stays linear
    // in the length of the row.
    std::vector<std::string_view> r;
    std::vector<std::string_view> after;
    const std::string_view all(rest);
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = all.find(' ', start);
        if (blank == std::string_view::npos) {
            r.push_back(all.substr(start));
            after.emplace_back();
            break;
        }
        r.push_back(all.substr(start, blank - start));
        after.push_back(all.substr(blank));
        if (r.size() == 6) break;
        start = blank + 1;
    }
    auto field = [&](std::size_t k) { return k <= r.size() ? std::string(r[k - 1]) : std::string(); };
    f.x = field(1);
    f.y = field(2);
    f.z = field(3);
    // The isotropic value is read from R4 on to the end of the row, so an
    // empty R4 (two blanks in a row) takes the number that follows.
    if (r.size() >= 4) {
        f.isotropicField = std::string(r[3]);
        f.isotropic = f.isotropicField + std::string(after[3]);
    }
    // A row that ends before its occupancy gets no comment; an occupancy
    // field left empty by two blanks in a row is still a field.
    if (r.size() < 6) return;
    std::string comment = std::string(r[5]) + " atom ";
    if (ReadNumber(comment) == 1.0) comment.clear();
    if (FindNoCase(after[5], "calc") >= 0) comment += "calc";
    f.comment = std::move(comment);
}

}  // namespace

std::optional<AtomLineFields> SplitAtomLine(std::string_view line) {
    const std::int64_t t = FindCharFromSet(line, Separators, 0);
    if (t < 0) return std::nullopt;
    const std::int64_t u = FindCharFromSet(line, Separators, t + 1);
    AtomLineFields f;
    if (FindCharFromSet(between(line, t, u), "0123456789", 0) >= 0)
        readCommaStyle(line, t, u, f);
    else
        readCifStyle(line, t, u, f);
    f.name = Trim(f.name);
    return f;
}

AtomLineResult ParseAtomLine(Model& m, std::string_view line) {
    if (m.AtomCount >= MaxAtoms) return {false, " "};
    std::optional<AtomLineFields> f = SplitAtomLine(line);
    if (!f) return {false, " "};
    return StoreAtomLine(m, std::move(*f));
}

AtomLineResult StoreAtomLine(Model& m, AtomLineFields fields) {
    if (m.AtomCount >= MaxAtoms) return {false, " "};
    const std::int64_t n = ++m.AtomCount;
    m.AtomComment(n) = std::move(fields.comment);
    if (fields.cifStyle) {
        m.AtomThermal(1, n) = ReadFloat(fields.isotropic);
        m.AtomThermal(7, n) = 6.0f;
    }
    m.AtomName(n) = fields.name;
    m.AtomXYZ(1, n) = ReadFloat(fields.x);
    m.AtomXYZ(2, n) = ReadFloat(fields.y);
    m.AtomXYZ(3, n) = ReadFloat(fields.z);
    if (m.AtomKind(n) == 0.0f) m.AtomKind(n) = 12.0f;

    std::string echo = RightJustify(PlainIntegerText(n), 3) + ") " + NameColumns(m.AtomName(n), 6);
    for (int j = 1; j <= 3; ++j) echo += " " + ReplaceAll(FormatPattern(m.AtomXYZ(j, n), CoordinatePattern), ",", ".");
    const float type = m.AtomThermal(7, n);
    if (type == 6.0f || type == 7.0f)
        echo += " " + ReplaceAll(FormatPattern(m.AtomThermal(1, n), IsotropicPattern), ",", ".");
    else
        echo += "   aniso";
    echo += " " + m.AtomComment(n);

    m.SearchRange(1) = 155501;
    m.SearchRange(2) = n * 100000 + 55501;
    m.SearchRange(3) = 1;
    m.SearchRange(4) = n;
    m.SearchMaxDistance = 2.0f;
    return {true, std::move(echo)};
}

}  // namespace ovalyx
