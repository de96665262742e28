// The published structures of tests/data/cif measured as the program lists
// them, against independent double-precision references: every principal
// rms row of the thermal listing, and every out-of-plane row about the
// best plane through the first six atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Vector.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "support/Recorders.h"
#include "support/ReferenceGeometry.h"
#include "views/logic/BestPlane.h"

namespace ovalyx {
namespace {

std::vector<std::string> FileNames() {
    std::ifstream in(std::string(OVALYX_TEST_DATA) + "/cif/expected.tsv");
    std::vector<std::string> names;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line))
        if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
    return names;
}

// value printed with `decimals` decimals as the reference gives it, or ""
// when the reference lies within `margin` of a rounding edge (either
// neighbour would be right) or of zero (an atom on the plane, as two atoms
// sharing a site make it: either sign would be right).
std::string Printed(double value, int decimals, double margin) {
    if (std::fabs(value) < margin) return "";
    const double scaled = value * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::floor(scaled) - 0.5) < margin * std::pow(10.0, decimals)) return "";
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);  // a small negative value keeps its sign
    return text;
}

// The number after `at` in a row (blanks before it skipped).
double NumberAfter(const std::string& row, std::size_t at, std::string* text = nullptr) {
    while (at < row.size() && row[at] == ' ') ++at;
    std::size_t end = at;
    while (end < row.size() && row[end] != ' ') ++end;
    if (text) *text = row.substr(at, end - at);
    return std::stod(row.substr(at, end - at));
}

TEST(PublishedStructures, RmsAndOutOfPlaneRowsMatchDoublePrecisionReferences) {
    const std::vector<std::string> files = FileNames();
    ASSERT_FALSE(files.empty());
    int rmsRows = 0, planeRows = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto model = std::make_unique<Model>();
        Model& m = *model;
        m.resetToStartup();
        test::RecordingMessages messages;
        test::RecordingReportSink report;
        m.Messages = &messages;
        m.Report = &report;
        ParamForm form;
        ASSERT_TRUE(ImportCifFile(m, form, std::string(OVALYX_TEST_DATA) + "/cif/" + file));
        ThermalForm thermal;
        FillThermalFormForOpening(m, thermal);
        ASSERT_TRUE(InterpretThermalForm(m, thermal));
        const test::ReferenceCell cell(m.CellParams(1), m.CellParams(2), m.CellParams(3), m.CellParams(7),
                                       m.CellParams(8), m.CellParams(9));

        // Principal rms lengths, five decimals.
        const bool swapped = m.AnisoOrder == "11 22 33 23 13 12 ";
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
            if (m.AtomThermal(7, n) != 9.0f) continue;
            std::array<double, 6> u{};
            for (int i = 0; i < 6; ++i) u[i] = m.AtomThermal(i + 1, n);
            if (swapped) std::swap(u[3], u[5]);
            test::V3 lengths{};
            test::M3 directions{};
            cell.principal(u, lengths, directions);
            const std::string row = AxisLengthRow(m, n);
            SCOPED_TRACE(row);
            std::size_t at = 6;
            for (int k = 1; k <= 3; ++k) {
                EXPECT_NEAR(m.AtomAxisLength(k, n), lengths[k - 1], 1e-6) << "axis " << k;
                std::string shown;
                NumberAfter(row, at, &shown);
                at = row.find(shown, at) + shown.size();
                const std::string want = Printed(lengths[k - 1], 5, 2e-7);
                if (!want.empty()) {
                    EXPECT_EQ(shown, want) << "axis " << k;
                }
            }
            ++rmsRows;
        }

        // Out-of-plane distances, four decimals, about the plane through the
        // first six atoms.
        if (m.AtomCount < 6) continue;
        std::vector<test::V3> points;
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
            Vec3 p{};
            ADCToFractional(m, MakeADC(n, 5, 5, 5, 1), p);
            if (n <= 6) {
                for (int i = 1; i <= 3; ++i) m.ListXYZ(i, n) = p[i];
                m.ListADC(n) = MakeADC(n, 5, 5, 5, 1);
            }
            points.push_back(cell.toCartesian({p[1], p[2], p[3]}));
        }
        m.ListCount = 6;
        // Six atoms on one line (the stacked sites of a polytype) give no plane.
        bool onOneLine = true;
        for (std::size_t n = 2; n < 6; ++n) {
            const test::V3 u{points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]};
            const test::V3 v{points[n][0] - points[0][0], points[n][1] - points[0][1], points[n][2] - points[0][2]};
            const test::V3 cross{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            onOneLine = onOneLine && test::Dot(cross, cross) < 1e-12;
        }
        if (onOneLine) continue;
        ASSERT_TRUE(BestPlane(m, 0));
        test::V3 centroid{}, normal{};
        test::LeastSquaresPlane(points.data(), 6, centroid, normal);
        const test::V3 view = cell.toCartesian({m.Orientation(1, 3), m.Orientation(2, 3), m.Orientation(3, 3)});
        if (test::Dot(view, normal) > 0)
            for (double& x : normal) x = -x;  // rows are negative on the viewer's side

        m.MatrixA = m.MetricTensor;
        m.MatrixB = m.Orientation;
        ComputeMatrixProduct(m);
        m.DrawMatrix = m.MatrixProduct;
        report.rows.clear();
        m.SearchRange(1) = 1;
        m.SearchRange(2) = m.AtomCount;
        ApplyAtomRun(m, "Plane");
        ASSERT_EQ(report.rows.size(), points.size());
        for (std::size_t n = 0; n < points.size(); ++n) {
            const std::string& row = report.rows[n];
            SCOPED_TRACE(row);
            const test::V3 r{points[n][0] - centroid[0], points[n][1] - centroid[1], points[n][2] - centroid[2]};
            const double want = test::Dot(r, normal);
            // The row is worked in floats, as the places and the view are
            // held: about 16 float steps per Å of the atom's reach from the
            // centroid (in a cell of 20 Å, 2e-5 Å), so the last digit is
            // checked where the reference lies further than that from a
            // rounding boundary.
            const double margin = 2e-6 + 1e-6 * std::sqrt(test::Dot(r, r));
            std::string shown;
            const double got = NumberAfter(row, row.find(" is ") + 4, &shown);
            EXPECT_NEAR(got, want, 5e-5 + margin);
            const std::string printed = Printed(want, 4, margin);
            if (!printed.empty()) {
                EXPECT_EQ(shown, printed);
            }
            ++planeRows;
        }
    }
    EXPECT_GT(rmsRows, 50);
    EXPECT_GT(planeRows, 150);
}

}  // namespace
}  // namespace ovalyx
