// The bond-instruction editor: the form of one bond instruction, row k of
// BondInstr, k being the number that the list window put in CommandMode
// before opening it. Its store button writes the form into the row, raises
// the count when the row lies beyond it, refills the list window's list and
// repaints the open drawings; the editor stays open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/ToolWindowBase.h"
#include "plot/BondList.h"
#include "styles/StyleControls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovalyx {

// ---- Arithmetic of the window (no Qt) ----------------------------------------

// The form as plain data: field[1..8] are the texts of TextField1-8 (slot 0
// unused); colour is the number of the colour button that is on (1-9);
// solid is "Solid color with black lines".
struct BondInstructionForm {
    std::array<std::string, 9> field;
    std::int64_t colour = 1;
    bool solid = false;
};

// The instruction number that CommandMode names: read leniently, cut toward
// zero (text that is not a number gives 0).
std::int64_t CommandInstructionNumber(const Model& m);

// The form of row k as the opening shows it: the four atom numbers as whole
// numbers right-justified to eight characters, the lengths, radius and
// number of lines as decimal text that reads back to the same float, the box ticked for a colour code
// above 9 and the button of the code's last digit on (colour 1 when that
// digit is 0 or negative). A k outside the table shows an all-zero row.
BondInstructionForm BondFormFromRow(const Model& m, std::int64_t k);

// The message for the first field of the form that no bond instruction can
// hold, or empty when every field is fit to store: each field must hold one
// number; the four range fields an atom number from 0 to MaxAtoms (or an atom
// designator code of one), the two lengths 0 to MaxBondLength, the radius 0
// to MaxBondRadius. The number of lines may be any number: the store bounds
// it.
std::string BondFormProblem(const BondInstructionForm& form);

// The store into row k (1 to MaxBondInstr): raises BondInstrCount to k when
// it is below; stores the atom number of each range field (a full atom
// designator code counts as its atom number), the three lengths and the
// number of lines as typed (a negative count becomes 1, one above 6 becomes
// 6) and the colour code; then, when `list` is given, clears it and lists the
// instructions into it, and asks the open drawings to repaint. Nothing is
// exchanged or brought into the atom range. A k outside the table stores
// nothing and gives false; so does a BondFormProblem, after showing it.
bool StoreBondInstruction(Model& m, std::int64_t k, const BondInstructionForm& form, ReportSink* list);

// ---- The window ----------------------------------------------------------------

class WindowBondEdit final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 425;
    static constexpr int DesignHeight = 450;
    // Below the list window, which stands at the main window's top.
    static constexpr int TopOffset = 315;

    explicit WindowBondEdit(App& app);

    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText4;
    QLabel* StaticText5;
    QLineEdit* TextField1;
    QLabel* StaticText6;
    QLineEdit* TextField2;
    QLabel* StaticText7;
    QLabel* StaticText8;
    QLineEdit* TextField3;
    QLabel* StaticText9;
    QLineEdit* TextField4;
    QLabel* StaticText10;
    QLineEdit* TextField5;
    QLabel* StaticText11;
    QLabel* StaticText12;
    QLineEdit* TextField6;
    QLabel* StaticText13;
    QLabel* StaticText14;
    QLineEdit* TextField7;
    QLabel* StaticText15;
    QLabel* StaticText16;
    QLineEdit* TextField8;
    QLabel* StaticText17;
    QLabel* StaticText18;
    ColourChoice Colours;  // GroupBox1 "Bond Color", Rectangle1-9, RadioButton5-13
    QCheckBox* CheckBox1;
    QPushButton* PushButton2;  // "Close", the shared close handler
    QPushButton* PushButton1;  // the store button, the default button

    // The instruction the editor was opened on.
    std::int64_t instruction() const { return instruction_; }

    void Event_Opening() override;
    void PushButton1_Pressed();

    BondInstructionForm form() const;

private:
    std::array<QLineEdit*, 9> fields() const;

    std::int64_t instruction_ = 0;
};

}  // namespace ovalyx
