// What a structure holds, compared bit for bit: the values a round trip
// through a file or a form must give back unchanged, and the Distances
// report they make.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/NumberText.h"
#include "support/Recorders.h"

namespace ovalyx::test {

// The published CIF files of the test data, in name order.
inline std::vector<std::filesystem::path> PublishedCifs() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OVALYX_TEST_DATA) + "/cif"))
        if (entry.path().extension() == ".cif") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The same 32-bit pattern; 0 and -0 count as one (a saved "-0" would be
// written as 0 by the next save).
inline bool SameFloat(float a, float b) {
    if (a == 0.0f && b == 0.0f) return true;
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Each stored value of `after` that differs from `before`, named with both
// values in full ("AtomXYZ(2, 5) 0.33333334 -> 0.33333"); empty when all
// are the same. `derived` adds what the program computes from them: the
// ellipsoid axes and the positions of the selected atoms.
inline std::vector<std::string> StoredValueChanges(const Model& before, const Model& after, bool derived = true) {
    std::vector<std::string> changes;
    auto real = [&](const std::string& what, float a, float b) {
        if (!SameFloat(a, b)) changes.push_back(what + " " + ExactNumberText(a) + " -> " + ExactNumberText(b));
    };
    auto count = [&](const std::string& what, std::int64_t a, std::int64_t b) {
        if (a != b) changes.push_back(what + " " + PlainIntegerText(a) + " -> " + PlainIntegerText(b));
    };
    auto text = [&](const std::string& what, const std::string& a, const std::string& b) {
        if (a != b) changes.push_back(what + " \"" + a + "\" -> \"" + b + "\"");
    };
    auto at = [](const char* table, std::int64_t i, std::int64_t j = -1, std::int64_t k = -1) {
        std::string s = std::string(table) + "(" + PlainIntegerText(i);
        if (j >= 0) s += ", " + PlainIntegerText(j);
        if (k >= 0) s += ", " + PlainIntegerText(k);
        return s + ")";
    };
    for (std::int64_t e : {1, 2, 3, 7, 8, 9}) real(at("CellParams", e), before.CellParams(e), after.CellParams(e));
    text("StructureTitle", before.StructureTitle, after.StructureTitle);
    text("SpaceGroupName", before.SpaceGroupName, after.SpaceGroupName);
    count("SymCount", before.SymCount, after.SymCount);
    for (std::int64_t s = 1; s <= before.SymCount && s <= MaxSymOps; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            real(at("SymTrans", i, s), before.SymTrans(i, s), after.SymTrans(i, s));
            for (std::int64_t j = 1; j <= 3; ++j)
                real(at("SymRot", j, i, s), before.SymRot(j, i, s), after.SymRot(j, i, s));
        }
    count("AtomCount", before.AtomCount, after.AtomCount);
    for (std::int64_t n = 1; n <= before.AtomCount && n <= MaxAtoms; ++n) {
        text(at("AtomName", n), before.AtomName(n), after.AtomName(n));
        text(at("AtomComment", n), before.AtomComment(n), after.AtomComment(n));
        for (std::int64_t j = 1; j <= 3; ++j) real(at("AtomXYZ", j, n), before.AtomXYZ(j, n), after.AtomXYZ(j, n));
        for (std::int64_t k = 1; k <= 7; ++k)
            real(at("AtomThermal", k, n), before.AtomThermal(k, n), after.AtomThermal(k, n));
        real(at("AtomKind", n), before.AtomKind(n), after.AtomKind(n));
        for (std::int64_t k = 1; k <= 3 && derived; ++k) {
            real(at("AtomAxisLength", k, n), before.AtomAxisLength(k, n), after.AtomAxisLength(k, n));
            for (std::int64_t c = 1; c <= 3; ++c)
                real(at("AtomAxes", c, k, n), before.AtomAxes(c, k, n), after.AtomAxes(c, k, n));
        }
    }
    // An order never set is read as the usual one, and saved so.
    if (!before.AnisoOrder.empty() || after.AnisoOrder != "11 22 33 12 13 23 ")
        text("AnisoOrder", before.AnisoOrder, after.AnisoOrder);
    for (std::int64_t j = 1; j <= 3; ++j) {
        real(at("ViewOrigin", j), before.ViewOrigin(j), after.ViewOrigin(j));
        for (std::int64_t c = 1; c <= 3; ++c)
            real(at("Orientation", j, c), before.Orientation(j, c), after.Orientation(j, c));
    }
    count("ListCount", before.ListCount, after.ListCount);
    for (std::int64_t i = 1; i <= before.ListCount && i <= MaxListAtoms; ++i) {
        count(at("ListADC", i), before.ListADC(i), after.ListADC(i));
        for (std::int64_t j = 1; j <= 3 && derived; ++j)
            real(at("ListXYZ", j, i), before.ListXYZ(j, i), after.ListXYZ(j, i));
    }
    count("BondInstrCount", before.BondInstrCount, after.BondInstrCount);
    for (std::int64_t k = 1; k <= before.BondInstrCount && k <= MaxBondInstr; ++k)
        for (std::int64_t c = 1; c <= 9; ++c) real(at("BondInstr", k, c), before.BondInstr(k, c), after.BondInstr(k, c));
    real("ProbabilityScale", before.ProbabilityScale, after.ProbabilityScale);
    real("ScaleFill", before.ScaleFill, after.ScaleFill);
    real("HydrogenScale", before.HydrogenScale, after.HydrogenScale);
    real("PrintScale", before.PrintScale, after.PrintScale);
    real("LineWidth", before.LineWidth, after.LineWidth);
    real("StereoAngle", before.StereoAngle, after.StereoAngle);
    return changes;
}

// The rows of Distances from every atom to every atom within `reach` Å,
// as the origin and target-run dialog runs it.
inline std::vector<std::string> DistancesRows(Model& m, float reach = 3.0f) {
    RecordingReportSink sink;
    ReportSink* const held = m.Report;
    m.Report = &sink;
    const std::string command = m.CommandMode;
    m.CommandMode = "Distances";
    m.SearchRange(1) = 155501;
    m.SearchRange(2) = m.AtomCount * 100000 + 55501;
    m.SearchRange(3) = 1;
    m.SearchRange(4) = m.AtomCount;
    m.SearchMaxDistance = reach;
    RunNeighborSearch(m);
    m.CommandMode = command;
    m.Report = held;
    return sink.rows;
}

}  // namespace ovalyx::test
