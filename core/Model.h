// The one shared structure and plot state of the program.
//
// Names are those the rest of the program uses. Every table is 1-based with
// slot 0 present; per-item tables put the item last (AtomXYZ(j, n) is
// coordinate j of atom n), except BondInstr(k, c): instruction k, column c.
// Reals are 32-bit floats, integers 64-bit. Lengths are in Å, angles in
// degrees. Entries above a count are never cleared and carry no meaning.
#pragma once

#include <cstdint>
#include <string>

#include "core/Seams.h"
#include "core/Table.h"

namespace ovalyx {

// Capacities of the tables.
inline constexpr std::int64_t MaxAtoms = 400;  // below 1024: the image grid's sort key (core/ImageGrid.h)
inline constexpr std::int64_t MaxSymOps = 100;
inline constexpr std::int64_t MaxListAtoms = 1000;
inline constexpr std::int64_t MaxBondInstr = 25;
inline constexpr std::int64_t MaxBonds = 1200;
inline constexpr std::int64_t OutlinePoints = 130;  // 129 used

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The sixteen tool windows, in the order in which closing every secondary
// window closes them.
enum class ToolWindow : int {
    Choose = 0, Kind, Bond, BondEdit, ORG, ORGTAR, Cell, Orient, Graph, Adjust, Key, Dihedral, HelpADC,
    Vector, Thermal, Param
};
inline constexpr int ToolWindowCount = 16;

inline constexpr char VersionTextDefault[] = "3.42 August 9, 2022";
inline constexpr char UpdateBaseURLDefault[] = "https://updates.ovalyx.org/";

struct Model {
    // ---- Cell --------------------------------------------------------------
    // 1-3: a, b, c; 4-6: cos alpha, beta, gamma (derived); 7-9: alpha, beta, gamma.
    Table1<float, 9> CellParams;
    Matrix3 MetricTensor;      // G
    Matrix3 ReciprocalMetric;  // G*, the inverse of G

    // ---- Symmetry and structure texts -------------------------------------
    std::int64_t SymCount = 0;
    Table3<float, 3, 3, MaxSymOps> SymRot;  // (input j, output i, operation s)
    Table2<float, 3, MaxSymOps> SymTrans;   // (output i, operation s)
    std::string SpaceGroupName;
    std::string StructureTitle;
    std::string CurrentFileName;

    // ---- Atoms -------------------------------------------------------------
    std::int64_t AtomCount = 0;
    Table1<std::string, MaxAtoms> AtomName;
    Table2<float, 3, MaxAtoms> AtomXYZ;
    Table2<float, 7, MaxAtoms> AtomThermal;  // rows 1-6 coefficients, row 7 thermal type
    Table1<std::string, MaxAtoms> AtomComment;
    Table1<float, MaxAtoms> AtomKind;             // colour code * 10 + style
    Table3<float, 3, 3, MaxAtoms> AtomAxes;       // (component m, axis k, atom n)
    Table2<float, 3, MaxAtoms> AtomAxisLength;    // rms displacement in Å per axis
    std::string AnisoOrder;                       // "11 22 33 12 13 23 " or "11 22 33 23 13 12 "
    std::string CifAnisoText;

    // ---- Selected atoms, search instruction, bond instructions ---------------
    std::int64_t ListCount = 0;
    Table1<std::int64_t, MaxListAtoms> ListADC;
    Table2<float, 3, MaxListAtoms> ListXYZ;
    Table1<std::int64_t, 4> SearchRange;  // origin first/last code, target first/last atom
    float SearchMaxDistance = 0.0f;
    std::int64_t BondInstrCount = 0;
    Table2<float, MaxBondInstr, 9> BondInstr;  // (instruction k, column c)

    // ---- Colours, scale settings, fixed texts --------------------------------
    Table1<Rgb, 10> Palette;
    float ProbabilityScale = 0.0f;
    float ScaleFill = 0.0f;
    float HydrogenScale = 0.0f;
    float PrintScale = 0.0f;
    float LineWidth = 0.0f;
    float StereoAngle = 0.0f;  // degrees
    std::int64_t GraphSizePreset = 0;
    std::string LengthUnitLabel;
    std::string DegreeSign;
    std::string LineTerminator;
    std::string ProgramName;
    std::string VersionText;
    std::string UpdateBaseURL;

    // ---- View state ----------------------------------------------------------
    Table1<float, 3> ViewOrigin;
    Matrix3 Orientation;       // column j: view axis j as a fractional unit vector
    Matrix3 PanelOrientation;
    Matrix3 DrawMatrix;        // MetricTensor x Orientation
    Matrix3 PanelMatrix;       // MetricTensor x PanelOrientation
    std::int64_t PanelCount = 0;
    std::int64_t PanelIndex = 0;
    float PerspectiveDistance = 0.0f;
    std::int64_t AutoScale = 0;
    float CanvasScale = 0.0f;
    std::int64_t BondWarningShown = 0;
    std::int64_t DragStartX = 0;
    std::int64_t DragStartY = 0;
    bool DragShiftKey = false;

    // ---- Per-drawing lists ---------------------------------------------------
    Table2<float, 5, MaxListAtoms> ListView;  // rows 1-3 view coords (Å), 4-5 canvas x, y
    Table1<std::int64_t, MaxListAtoms> ListViewADC;
    Table2<float, MaxBonds, 4> BondList;      // (bond b, column): depth, atom A, atom B, instruction
    std::int64_t BondCount = 0;

    // ---- Scratch matrices and ellipsoid workspace ------------------------------
    Matrix3 MatrixA;
    Matrix3 MatrixB;
    Matrix3 MatrixProduct;
    Matrix3 EllipsoidSym;
    Matrix3 EllipsoidView;
    Matrix3 EllipsoidForm;
    Table1<float, 5> EllipsoidAxisLength;
    Matrix3 EllipseAxes;
    Table2<float, 3, OutlinePoints> EllipsePoints;
    Table2<float, 2, OutlinePoints> OutlineCanvas;

    // ---- Window and command state ----------------------------------------------
    bool WindowChooseOpen = false;
    bool WindowKindOpen = false;
    bool WindowBondOpen = false;
    bool WindowBondEditOpen = false;
    bool WindowORGOpen = false;
    bool WindowORGTAROpen = false;
    bool WindowCellOpen = false;
    bool WindowOrientOpen = false;
    bool WindowGraphOpen = false;
    bool WindowAdjustOpen = false;
    bool WindowKeyOpen = false;
    bool WindowDihedralOpen = false;
    bool WindowHelpADCOpen = false;
    bool WindowVectorOpen = false;
    bool WindowThermalOpen = false;
    bool WindowParamOpen = false;
    std::string CommandMode;
    std::int64_t ParamFillMode = 0;
    std::string PrinterSettings;

    // ---- Seams to the user interface (not owned) ---------------------------------
    ReportSink* Report = nullptr;           // the main window's report list
    UserMessages* Messages = nullptr;
    RepaintRequests* Repaint = nullptr;

    ReportSink& report();
    UserMessages& messages();
    RepaintRequests& repaint();

    // The open flag of a tool window.
    bool& windowOpen(ToolWindow w);

    // Zero-fills every table and variable, then assigns the start-up
    // defaults in the order the application's opening does, and the version
    // text and update address. The seams are kept.
    void resetToStartup();

    // Every atom slot, counted or not, gets its start-up thermal record and
    // axes: an atom added later must not take over the values of one that
    // held its slot in an earlier structure.
    void resetAtomThermalSlots();
};

}  // namespace ovalyx
