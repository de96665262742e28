// Distances and Angles, driven through the origin and target-run dialog on
// real structures imported from their CIF files, against the bond and angle
// tables the authors published in the same files.
//
// The program computes from the coordinates as printed, the authors from
// their unrounded ones, so each value may differ by what the rounding of the
// printed coordinates and cell can move it, plus the rounding of both
// printed results. Where the authors give a standard uncertainty, the value
// must also lie within three of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "RunDialogTestSupport.h"
#include "app/Window1.h"
#include "core/ADC.h"
#include "editors/logic/ParamForm.h"
#include "files/CifImport.h"
#include "support/ReportCodes.h"

using namespace ovalyx;
using test::CodesOf;

namespace {

// ---- The published loops ----------------------------------------------------

struct CifLoop {
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> rows;
    // Compares whole tags and gives -1 for an absent one. Only SameUnit accepts -1; elsewhere the
    // index goes to at(), where -1 cast to size_t throws.
    int column(const std::string& tag) const {
        const auto at = std::find(tags.begin(), tags.end(), tag);
        return at == tags.end() ? -1 : static_cast<int>(at - tags.begin());
    }
};

std::string Trimmed(const std::string& s) {
    // Stripping the carriage return lets the exact comparison with "loop_" work on files with CRLF
    // line ends. A line of blanks must return early, since substr throws when its start is npos.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Every loop of the file whose first tag starts with `prefix`. Values are
// split at blanks; the loops read here hold no quoted values.
std::vector<CifLoop> ReadLoops(const std::string& path, const std::string& prefix) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Trimmed(line));
    std::vector<CifLoop> loops;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "loop_") continue;
        CifLoop loop;
        std::size_t k = i + 1;
        // The header runs while lines start with an underscore, and k stays on the first data line
        // for the value scan below.
        for (; k < lines.size() && !lines[k].empty() && lines[k][0] == '_'; ++k) loop.tags.push_back(lines[k]);
        if (loop.tags.empty() || loop.tags[0].rfind(prefix, 0) != 0) continue;
        std::vector<std::string> values;
        for (; k < lines.size(); ++k) {
            const std::string& l = lines[k];
            // Values are pooled over lines, so a row may be wrapped. A blank line, a tag, a
            // comment, a text field or the next loop ends the data.
            if (l.empty() || l[0] == '_' || l[0] == '#' || l[0] == ';' || l == "loop_") break;
            std::istringstream words(l);
            for (std::string w; words >> w;) values.push_back(w);
        }
        // Cuts the pool into rows as wide as the header. An incomplete last row is dropped: 4 tags
        // and 10 values give two rows and leave two values unused.
        for (std::size_t v = 0; v + loop.tags.size() <= values.size(); v += loop.tags.size())
            loop.rows.emplace_back(values.begin() + static_cast<long>(v),
                                   values.begin() + static_cast<long>(v + loop.tags.size()));
        loops.push_back(std::move(loop));
    }
    return loops;
}

// A printed number: "1.437(2)" is 1.437 with su 0.002; its rounding is
// half a unit of the last printed digit.
struct Printed {
    double value = 0.0;
    double halfUnit = 0.5;
    std::optional<double> su;
};

// For "1.437(2)" the number part is "1.437", with three digits after the point, so the unit is
// 0.001, halfUnit 0.0005 and su 2 x 0.001. An uncertainty of several digits scales the same way:
// "109.5(12)" gives 1.2. Without a bracket su stays empty. Text that does not start with a number,
// such as "?", makes stod throw.
Printed ParsePrinted(const std::string& text) {
    Printed p;
    const std::string number = text.substr(0, text.find('('));
    p.value = std::stod(number);
    const auto point = number.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
    const double unit = std::pow(10.0, -decimals);
    p.halfUnit = 0.5 * unit;
    if (const auto open = text.find('('); open != std::string::npos)
        p.su = std::stod(text.substr(open + 1, text.find(')') - open - 1)) * unit;
    return p;
}

// ---- The program's report ------------------------------------------------------

// The number after " is " of a report row.
double NumberAfterIs(const std::string& row) { return std::stod(row.substr(row.find(" is ") + 4)); }

// The distance rows of a Distances or Angles report, by (origin, target).
std::map<std::pair<std::int64_t, std::int64_t>, double> DistanceRows(const std::vector<std::string>& rows) {
    std::map<std::pair<std::int64_t, std::int64_t>, double> d;
    // The origin is named only in the heading of its block, so it is carried from there to the
    // target rows that follow.
    std::int64_t origin = 0;
    bool inAngles = false;
    for (const std::string& row : rows) {
        if (row.rfind("Distance from (", 0) == 0) {
            origin = CodesOf(row).at(0);
            inAngles = false;
        } else if (row.rfind("Angle around", 0) == 0) {
            // Angle rows also contain " is ", so reading stops here until the next distance
            // heading; otherwise they would be stored as distances.
            inAngles = true;
        } else if (!inAngles && row.find(" is ") != std::string::npos) {
            d[{origin, CodesOf(row).at(0)}] = NumberAfterIs(row);
        }
    }
    return d;
}

// The angle rows of an Angles report, by (code A, vertex, code C).
std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, double> AngleRows(const std::vector<std::string>& rows) {
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, double> a;
    bool inAngles = false;
    for (const std::string& row : rows) {
        if (row.rfind("Angle around", 0) == 0) inAngles = true;
        if (row.rfind("Distance from (", 0) == 0) inAngles = false;
        // Headings pass through this test too, after they have set the flag; the bracket before "
        // is " picks the rows that end their codes there.
        if (!inAngles || row.find(") is ") == std::string::npos) continue;
        const std::vector<std::int64_t> c = CodesOf(row);
        // The key keeps the order in which the row prints its three codes, so a lookup has to
        // allow for the reversed order.
        a[{c.at(0), c.at(1), c.at(2)}] = NumberAfterIs(row);
    }
    return a;
}

// ---- The structure -------------------------------------------------------------

struct Structure {
    std::map<std::string, std::int64_t> atom;   // label -> atom number
    std::map<std::string, double> shiftBound;   // label -> largest move (Å) of its rounded position
    double cellRelative = 0.0;                  // relative bound from the rounded cell
};

Structure Describe(const Model& m, const std::string& path) {
    Structure s;
    // Atom numbers start at 1. The map is later read with at(), so a published label that the
    // imported model does not carry throws instead of matching a wrong atom.
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) s.atom[m.AtomName(n)] = n;
    const std::vector<CifLoop> sites = ReadLoops(path, "_atom_site_label");
    EXPECT_EQ(sites.size(), 1u);
    const CifLoop& loop = sites.at(0);
    const int label = loop.column("_atom_site_label");
    const int xyz[3] = {loop.column("_atom_site_fract_x"), loop.column("_atom_site_fract_y"),
                        loop.column("_atom_site_fract_z")};
    for (const auto& row : loop.rows) {
        double bound = 0.0;
        // Rounding moves each fraction by at most half a unit, which is that share of the axis
        // length. Adding the three moves bounds the total shift whatever the cell angles are. A
        // coordinate printed to four decimals on a 10 Å axis adds 0.00005 x 10 = 0.0005 Å.
        for (int k = 0; k < 3; ++k) bound += ParsePrinted(row.at(static_cast<std::size_t>(xyz[k]))).halfUnit * m.CellParams(k + 1);
        s.shiftBound[row.at(static_cast<std::size_t>(label))] = bound;
    }
    // Cell lengths to their printed digits; angles of 90 are set by symmetry.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag, value;
        if (!(words >> tag >> value)) continue;
        if (tag.rfind("_cell_length_", 0) == 0) {
            const Printed p = ParsePrinted(value);
            // Keeps the worst of the cell lengths. For 12.345(2) it is 0.0005 / 12.345, about
            // 0.00004.
            s.cellRelative = std::max(s.cellRelative, p.halfUnit / p.value);
        }
    }
    // The first pass ended by failing at the end of the file. The error state must be cleared
    // before seekg, which does nothing on a failed stream.
    in.clear();
    in.seekg(0);
    double angleRadians = 0.0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag, value;
        if (!(words >> tag >> value) || tag.rfind("_cell_angle_", 0) != 0) continue;
        const Printed p = ParsePrinted(value);
        // An angle of exactly 90 adds nothing. Any other adds its half unit in radians: 105.25
        // gives 0.005 degrees, about 0.000087.
        if (p.value != 90.0) angleRadians += p.halfUnit * std::acos(-1.0) / 180.0;
    }
    // An angle error in radians is taken as a relative error in length, so it adds directly to the
    // one from the cell lengths.
    s.cellRelative += angleRadians;
    return s;
}

// Cell digits 5, 5, 5 with symmetry 1 code the atom where the file lists it, which is what a "."
// in the symmetry columns of the published tables refers to.
std::int64_t HomeCode(const Structure& s, const std::string& label) { return MakeADC(s.atom.at(label), 5, 5, 5, 1); }

// Drives the dialog over every atom, both runs, within 1.75 Å.
std::vector<std::string> ReportThroughTheDialog(test::RunDialogApp& t, QPushButton* command) {
    command->click();
    WindowORGTAR* w = t.orgtar();
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded here and the null pointer handled separately.
    EXPECT_NE(w, nullptr);
    if (!w) return {};
    // Both runs go from 1 to the last atom, so every atom serves as origin and as target. The
    // lookups need this, since they ask for a bond in the published order and for arms from the
    // vertex outwards. The fields must be filled before the button starts the run.
    const QString last = QString::number(t.m().AtomCount);
    w->TextField1->setText("1");
    w->TextField2->setText(last);
    w->TextField3->setText("1");
    w->TextField4->setText(last);
    w->TextField5->setText("1.75");
    w->PushButton1->click();
    return t.reportRows();
}

bool SameUnit(const CifLoop& loop, const std::vector<std::string>& row, const char* tag) {
    // A table without the symmetry column counts as being in one unit, the same as an explicit
    // ".".
    const int c = loop.column(tag);
    return c < 0 || row.at(static_cast<std::size_t>(c)) == ".";
}

}  // namespace

TEST(PublishedGeometry, DistancesAndAnglesAgreeWithTheBondAndAngleTablesOfTheFiles) {
    for (const char* file : {"lidocainementhol.cif", "paracetamol.cif", "paracetamol_monomethanolate.cif"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string(OVALYX_TEST_DATA) + "/cif/" + file;
        // A new application for each file keeps atoms and report rows of one structure out of the
        // next.
        test::RunDialogApp t;
        t.m().ListCount = 0;
        ParamForm form;
        ASSERT_TRUE(ImportCifFile(t.m(), form, path));
        ASSERT_GT(t.m().AtomCount, 0);
        const Structure s = Describe(t.m(), path);
        // Half of the last digit the report prints: four decimals for distances, two for angles.
        const double reportHalfUnit = 0.00005, reportAngleHalfUnit = 0.005;

        // Bonds.
        const auto distances = DistanceRows(ReportThroughTheDialog(t, t.main().PushButtonDistances));
        const std::vector<CifLoop> bondLoops = ReadLoops(path, "_geom_bond_");
        ASSERT_EQ(bondLoops.size(), 1u);
        const CifLoop& bonds = bondLoops[0];
        const int b1 = bonds.column("_geom_bond_atom_site_label_1"), b2 = bonds.column("_geom_bond_atom_site_label_2"),
                  bd = bonds.column("_geom_bond_distance");
        int compared = 0;
        for (const auto& row : bonds.rows) {
            if (!SameUnit(bonds, row, "_geom_bond_site_symmetry_1") || !SameUnit(bonds, row, "_geom_bond_site_symmetry_2"))
                continue;
            const std::string& a = row.at(static_cast<std::size_t>(b1));
            const std::string& b = row.at(static_cast<std::size_t>(b2));
            SCOPED_TRACE(a + "-" + b);
            const Printed published = ParsePrinted(row.at(static_cast<std::size_t>(bd)));
            const auto found = distances.find({HomeCode(s, a), HomeCode(s, b)});
            ASSERT_NE(found, distances.end());
            // Worst case, with all errors adding up: both ends move, the cell scales the length,
            // and both printed results are rounded; 1e-5 is slack for arithmetic. With shifts of
            // 0.0005 at each end, a length of 1.500 and a relative cell error of 0.00004 this is
            // 0.0005 + 0.0005 + 0.00006 + 0.0005 + 0.00005 + 0.00001 = 0.00162 Å.
            const double tolerance = s.shiftBound.at(a) + s.shiftBound.at(b) + published.value * s.cellRelative +
                                     published.halfUnit + reportHalfUnit + 1e-5;
            const double diff = std::fabs(found->second - published.value);
            EXPECT_LE(diff, tolerance) << found->second << " against " << published.value;
            if (published.su) {
                // A separate limit, which may be tighter or wider than the rounding one: 1.437(2)
                // allows 0.006 Å.
                EXPECT_LE(diff, 3.0 * *published.su) << found->second << " against " << published.value;
            }
            ++compared;
        }
        EXPECT_EQ(compared, static_cast<int>(bonds.rows.size()));  // every bond of these files is in one unit

        // Angles.
        const std::vector<std::string> angleReport = ReportThroughTheDialog(t, t.main().PushButtonAngles);
        const auto angles = AngleRows(angleReport);
        // The Angles report lists distances as well, and these supply the arm lengths for the
        // tolerance below.
        const auto lengths = DistanceRows(angleReport);
        const std::vector<CifLoop> angleLoops = ReadLoops(path, "_geom_angle_");
        ASSERT_EQ(angleLoops.size(), 1u);
        const CifLoop& published = angleLoops[0];
        // The value column is found by its full tag, so "_geom_angle" does not match the longer
        // label tags that begin with it.
        const int l1 = published.column("_geom_angle_atom_site_label_1"),
                  l2 = published.column("_geom_angle_atom_site_label_2"),
                  l3 = published.column("_geom_angle_atom_site_label_3"), lv = published.column("_geom_angle");
        int anglesCompared = 0;
        for (const auto& row : published.rows) {
            if (!SameUnit(published, row, "_geom_angle_site_symmetry_1") ||
                !SameUnit(published, row, "_geom_angle_site_symmetry_2") ||
                !SameUnit(published, row, "_geom_angle_site_symmetry_3"))
                continue;
            const std::string& a = row.at(static_cast<std::size_t>(l1));
            const std::string& b = row.at(static_cast<std::size_t>(l2));
            const std::string& c = row.at(static_cast<std::size_t>(l3));
            SCOPED_TRACE(a + "-" + b + "-" + c);
            const Printed value = ParsePrinted(row.at(static_cast<std::size_t>(lv)));
            const std::int64_t ca = HomeCode(s, a), cb = HomeCode(s, b), cc = HomeCode(s, c);
            auto found = angles.find({ca, cb, cc});
            // A-B-C and C-B-A are the same angle, and the report may hold it in either order.
            if (found == angles.end()) found = angles.find({cc, cb, ca});
            ASSERT_NE(found, angles.end());
            // How far the rounded positions can turn the two arms, in degrees.
            const double ab = lengths.at({cb, ca}), bc = lengths.at({cb, cc});
            // A shift d at the end of an arm of length r turns it by about d / r radians. The
            // vertex belongs to both arms, so its shift counts against each, and the cell error
            // enters once per arm. With shifts of 0.0005, arms of 1.5 Å and a cell error of
            // 0.00004 the turn is about 0.00141 radians, or 0.08 degrees.
            const double turn = s.shiftBound.at(a) / ab + s.shiftBound.at(c) / bc +
                                s.shiftBound.at(b) * (1.0 / ab + 1.0 / bc) + 2.0 * s.cellRelative;
            const double tolerance = turn * 180.0 / std::acos(-1.0) + value.halfUnit + reportAngleHalfUnit + 1e-3;
            const double diff = std::fabs(found->second - value.value);
            EXPECT_LE(diff, tolerance) << found->second << " against " << value.value;
            if (value.su) {
                EXPECT_LE(diff, 3.0 * *value.su) << found->second << " against " << value.value;
            }
            ++anglesCompared;
        }
        // Rows passed over by the symmetry test would otherwise go unnoticed; equal counts show
        // that each published angle was compared.
        EXPECT_EQ(anglesCompared, static_cast<int>(published.rows.size()));
    }
}
