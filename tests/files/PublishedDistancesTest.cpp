// Every distance within a published structure's bond reach, as the
// Distances report prints it, against an independent table computed with
// exact translations (tests/data/cif/distances.tsv). The trigonal and
// R-centred files translate by thirds: a third held as 0.3333 moves every
// image it makes by 3.3e-5 of an edge, 0.0017 Å along a c of 52.78 Å.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "StructureFileTestSupport.h"
#include "core/ADC.h"
#include "files/CifImport.h"
#include "support/Recorders.h"
#include "support/ReportCodes.h"
#include "support/StoredValues.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

struct Reference {
    double reach = 0.0;
    // (origin atom, target atom) -> the distances to the target's images,
    // as the table prints them (five decimals).
    std::map<std::pair<int, int>, std::vector<std::string>> distances;
};

Reference ReadReference(const std::string& file) {
    std::ifstream in(std::string(OVALYX_TEST_DATA) + "/cif/distances.tsv");
    Reference r;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, reach, i, labelI, j, labelJ, distance;
        std::getline(fields, name, '\t');
        if (name != file) continue;
        std::getline(fields, reach, '\t');
        std::getline(fields, i, '\t');
        std::getline(fields, labelI, '\t');
        std::getline(fields, j, '\t');
        std::getline(fields, labelJ, '\t');
        std::getline(fields, distance, '\t');
        r.reach = std::stod(reach);
        r.distances[{std::stoi(i), std::stoi(j)}].push_back(distance);
    }
    for (auto& [pair, list] : r.distances)
        std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
    return r;
}

// The report's distances by (origin atom, target atom), as printed.
std::map<std::pair<int, int>, std::vector<std::string>> ReportedDistances(const std::vector<std::string>& rows) {
    std::map<std::pair<int, int>, std::vector<std::string>> d;
    int origin = 0;
    for (const std::string& row : rows) {
        if (row.rfind("Distance from (", 0) == 0) {
            origin = static_cast<int>(ADCAtomNumber(CodesOf(row).at(0)));
            continue;
        }
        const std::size_t is = row.find(" is ");
        if (is == std::string::npos) continue;
        std::istringstream after(row.substr(is + 4));
        std::string value;
        after >> value;
        d[{origin, static_cast<int>(ADCAtomNumber(CodesOf(row).at(0)))}].push_back(value);
    }
    for (auto& [pair, list] : d)
        std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
    return d;
}

// Whether the report's four decimals are the table's five rounded; where
// the fifth is a 5 the exact value may lie on either side of the edge.
bool AgreesToTheLastDigit(const std::string& printed, const std::string& reference) {
    const double ref = std::stod(reference);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", ref);
    if (std::stod(printed) == std::stod(text)) return true;
    if (reference.back() != '5') return false;
    return std::fabs(std::stod(printed) - ref) < 0.00005 + 1e-9;
}

}  // namespace

// Caffeine (R-3 on hexagonal axes), 2013971 and 9000028 (R3m, c =
// 52.78 Å) translate by thirds; the others are monoclinic and
// orthorhombic structures of the same test data, 2105936 with labels of
// eight characters. Files whose atoms share sites (9002247, thpp) are left
// out: the report names one atom of a shared place, the table each.
TEST(PublishedDistances, EveryDistanceWithinReachAgreesToTheLastPrintedDigit) {
    for (const char* file : {"caffeine.cif", "2013971.cif", "9000028.cif", "paracetamol.cif",
                             "paracetamol_monomethanolate.cif", "lidocainementhol.cif", "2105936.cif"}) {
        SCOPED_TRACE(file);
        const Reference reference = ReadReference(file);
        ASSERT_FALSE(reference.distances.empty());
        auto model = FreshModel();
        Model& m = *model;
        RecordingMessages messages;
        m.Messages = &messages;
        ParamForm form;
        ASSERT_TRUE(ImportCifFile(m, form, std::string(OVALYX_TEST_DATA) + "/cif/" + file));
        const auto reported = ReportedDistances(DistancesRows(m, static_cast<float>(reference.reach)));

        // Images within 0.001 of each other in every coordinate are one place
        // to the program (coordinates printed to four decimals on a special
        // position, 0.3333 for a third): the table may list both. Such a
        // pair of rows differs by at most this much.
        const double samePlace = 0.001 * (m.CellParams(1) + m.CellParams(2) + m.CellParams(3));
        std::size_t matched = 0;
        for (const auto& [pair, want] : reference.distances) {
            SCOPED_TRACE(std::to_string(pair.first) + " " + m.AtomName(pair.first) + " to " +
                         std::to_string(pair.second) + " " + m.AtomName(pair.second));
            const auto found = reported.find(pair);
            ASSERT_NE(found, reported.end());
            std::vector<bool> used(want.size(), false);
            for (const std::string& got : found->second) {
                std::size_t k = 0;
                while (k < want.size() && (used[k] || !AgreesToTheLastDigit(got, want[k]))) ++k;
                if (k == want.size()) {
                    ADD_FAILURE() << got << " is in no row of the table";
                    continue;
                }
                used[k] = true;
                ++matched;
            }
            // A row of the table the report lacks is an image at the place of
            // one it lists.
            for (std::size_t k = 0; k < want.size(); ++k) {
                if (used[k]) continue;
                bool merged = false;
                for (std::size_t l = 0; l < want.size(); ++l)
                    merged = merged || (used[l] && std::fabs(std::stod(want[k]) - std::stod(want[l])) <= samePlace);
                EXPECT_TRUE(merged) << want[k] << " is not reported";
            }
        }
        // No row of a pair the table does not hold.
        std::size_t reportedRows = 0;
        for (const auto& [pair, got] : reported) reportedRows += got.size();
        EXPECT_EQ(reportedRows, matched);
    }
}
