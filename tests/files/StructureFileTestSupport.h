// Shared pieces of the structure-file tests: the 24-line example file and
// the model it describes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Model.h"
#include "files/StructureFileReader.h"

namespace ovalyx::test {

// Built once, on the first call, and handed out by reference. Tests pick lines by position from 0
// (6 and 7 the atoms, 8 the thermal heading, 23 the scale factors), so an inserted line shifts the
// indices they use.
inline const std::vector<std::string>& ExampleLines() {
    static const std::vector<std::string> lines = {
        "Test structure",
        "Cell parameters",
        "10, 10, 10, 90, 90, 90",
        "Symmetry matrices for space group P 1",
        ".0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z ",
        "Atom coordinates (x,y,z,name)",
        "   Na1,  0.00000,  0.00000,  0.00000",
        "   Cl1,  0.50000,  0.50000,  0.50000",
        "Thermal parameters (11 22 33 12 13 23 ) and type",
        " 0.01000,  0.01000,  0.01000,  0.00000,  0.00000,  0.00000, 9",
        " 0.01200,  0.01200,  0.01200,  0.00000,  0.00000,  0.00000, 9",
        "Origin and rotation matrix",
        " 0.00000,  0.00000,  0.00000",
        " 0.10000000,  0.00000000,  0.00000000",
        " 0.00000000,  0.10000000,  0.00000000",
        " 0.00000000,  0.00000000,  0.10000000",
        "2 atoms selected",
        "00155501, 00255501",
        "Atom color and kind",
        "12, 24",
        "1 bond types",
        "1, 2, 1, 2, 3.0000, 2.0000, .0400, 5, 1",
        "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)",
        "1.538, .850, 1.000, 4.0, 1., 1",
    };
    return lines;
}

// Each line ends in "\r\n", the last one too. The byte-for-byte tests of the writer depend on
// exactly this ending.
inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

inline std::string ExampleText() { return JoinLines(ExampleLines()); }

// A model in its start-up state, on the heap (the tables are large).
inline std::unique_ptr<Model> FreshModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    return m;
}

// The structure of the example file, set directly.
inline std::unique_ptr<Model> ExampleModel() {
    // Built without the reader, so the writer can be checked against ExampleLines independently.
    // Values not set here, such as the first atom's position, the origin and most scale factors,
    // come from the start-up state; a changed start-up value therefore changes the composed text.
    auto m = FreshModel();
    m->StructureTitle = "Test structure";
    for (int e : {1, 2, 3}) m->CellParams(e) = 10.0f;
    for (int e : {7, 8, 9}) m->CellParams(e) = 90.0f;
    m->SpaceGroupName = "P 1";
    m->SymCount = 1;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m->SymRot(j, i, 1) = i == j ? 1.0f : 0.0f;
    m->AtomCount = 2;
    m->AtomName(1) = "Na1";
    m->AtomName(2) = "Cl1";
    for (int j = 1; j <= 3; ++j) m->AtomXYZ(j, 2) = 0.5f;
    // The two atoms get different values so that tests can tell from AtomThermal(1, 2) == 0.012
    // whether the thermal lines still belong to their atoms.
    for (int k = 1; k <= 3; ++k) {
        m->AtomThermal(k, 1) = 0.01f;
        m->AtomThermal(k, 2) = 0.012f;
    }
    m->AtomThermal(7, 1) = 9.0f;
    m->AtomThermal(7, 2) = 9.0f;
    m->AnisoOrder = "11 22 33 12 13 23 ";
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m->Orientation(r, c) = r == c ? 0.1f : 0.0f;
    m->ListCount = 2;
    // Written with leading zeros to eight digits: 155501 becomes 00155501 in the file.
    m->ListADC(1) = 155501;
    m->ListADC(2) = 255501;
    m->AtomKind(1) = 12.0f;
    m->AtomKind(2) = 24.0f;
    m->BondInstrCount = 1;
    // Counts from 0 while BondInstr counts its columns from 1, hence the c - 1.
    const float bond[] = {1, 2, 1, 2, 3.0f, 2.0f, 0.04f, 5, 1};
    for (int c = 1; c <= 9; ++c) m->BondInstr(1, c) = bond[c - 1];
    m->ProbabilityScale = 1.538f;  // the file's, not the start-up 1.5382
    return m;
}

// Records the reader's closing calls in order.
class RecordingHost : public StructureFileHost {
public:
    // One entry per call, in calling order, so a test can check both the number and the sequence.
    std::vector<std::string> calls;
    void showStructureButtons() override { calls.push_back("buttons"); }
    void pressInventory() override { calls.push_back("inventory"); }
};

}  // namespace ovalyx::test
