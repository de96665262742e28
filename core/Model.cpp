/*
 * Holds the behaviour of the shared state: access to the user interface seams, lookup of window
 * flags, and the resets. The seam accessors fall back to do-nothing objects, so code can report,
 * warn or ask for a repaint with no interface attached. A full reset replaces the whole object and
 * then assigns the defaults that are not zero.
 */
#include "core/Model.h"

namespace ovalyx {

namespace {
// One set of fallbacks serves every Model whose seam pointers are null.
NullReportSink nullReport;
NullUserMessages nullMessages;
NullRepaintRequests nullRepaint;
}  // namespace

ReportSink& Model::report() { return Report ? *Report : nullReport; }
UserMessages& Model::messages() { return Messages ? *Messages : nullMessages; }
RepaintRequests& Model::repaint() { return Repaint ? *Repaint : nullRepaint; }

// Returns a reference, so callers both read and set the flag through it. Param leaves the switch
// for the final return, which also gives a value outside the enumeration a valid flag to refer to.
bool& Model::windowOpen(ToolWindow w) {
    switch (w) {
        case ToolWindow::Choose: return WindowChooseOpen;
        case ToolWindow::Kind: return WindowKindOpen;
        case ToolWindow::Bond: return WindowBondOpen;
        case ToolWindow::BondEdit: return WindowBondEditOpen;
        case ToolWindow::ORG: return WindowORGOpen;
        case ToolWindow::ORGTAR: return WindowORGTAROpen;
        case ToolWindow::Cell: return WindowCellOpen;
        case ToolWindow::Orient: return WindowOrientOpen;
        case ToolWindow::Graph: return WindowGraphOpen;
        case ToolWindow::Adjust: return WindowAdjustOpen;
        case ToolWindow::Key: return WindowKeyOpen;
        case ToolWindow::Dihedral: return WindowDihedralOpen;
        case ToolWindow::HelpADC: return WindowHelpADCOpen;
        case ToolWindow::Vector: return WindowVectorOpen;
        case ToolWindow::Thermal: return WindowThermalOpen;
        case ToolWindow::Param: break;
    }
    return WindowParamOpen;
}

void Model::resetToStartup() {
    // The assignment below also sets the seam pointers back to null, so they are saved here and
    // put back straight after it.
    ReportSink* report = Report;
    UserMessages* messages = Messages;
    RepaintRequests* repaint = Repaint;
    *this = Model{};  // every table zero-filled, every text empty
    Report = report;
    Messages = messages;
    Repaint = repaint;

    // The opening handler's defaults, in its order.
    LineTerminator = "\r\n";
    ProgramName = "Ovalyx";
    DegreeSign = "\xC2\xB0";                     // U+00B0
    // The space after the second escape matters: a hex escape takes in every hex digit that
    // follows, so a digit placed directly there would become part of it.
    LengthUnitLabel = "\xC3\x85 (100 pm)";       // U+00C5
    AtomCount = 0;
    SymCount = 0;
    ListCount = 0;
    BondInstrCount = 0;
    // Vector is passed over, yet its flag is already false from the whole-object assignment above.
    for (int w = 0; w < ToolWindowCount; ++w)
        if (static_cast<ToolWindow>(w) != ToolWindow::Vector) windowOpen(static_cast<ToolWindow>(w)) = false;
    StereoAngle = 1.0f;
    PanelCount = 1;
    PrintScale = 4.0f;
    GraphSizePreset = 1;
    BondWarningShown = 0;
    // Slots 1 to 9 get colours here; slot 10 keeps the zero fill, which is black.
    Palette(1) = {0, 0, 0};
    Palette(2) = {255, 51, 51};
    Palette(3) = {0, 200, 0};
    Palette(4) = {51, 51, 255};
    Palette(5) = {255, 255, 0};
    Palette(6) = {255, 125, 0};
    Palette(7) = {153, 0, 153};
    Palette(8) = {0, 225, 225};
    Palette(9) = {125, 125, 125};
    PerspectiveDistance = 0.0f;
    ScaleFill = 0.85f;
    CanvasScale = 1.0f;
    ProbabilityScale = 1.5382f;
    HydrogenScale = 1.0f;
    LineWidth = 1.0f;

    // What the about text sets before it is built.
    VersionText = VersionTextDefault;
    UpdateBaseURL = UpdateBaseURLDefault;
}

void Model::resetAtomThermalSlots() {
    for (std::int64_t n = 1; n <= MaxAtoms; ++n) {
        // Row 7 is cleared with the six coefficients, so the thermal type goes back to 0 too.
        // Names, coordinates and kinds are left as they are.
        for (std::int64_t j = 1; j <= 7; ++j) AtomThermal(j, n) = 0.0f;
        for (std::int64_t k = 1; k <= 3; ++k) {
            for (std::int64_t c = 1; c <= 3; ++c) AtomAxes(c, k, n) = 0.0f;
            AtomAxisLength(k, n) = 0.0f;
        }
    }
}

}  // namespace ovalyx
