// The bond-instruction list window "Bond List": the structure's bond
// instructions as rows of text (a heading, then two rows per instruction),
// and the place from which instructions are added, modified and deleted.
// Adding and modifying happen in the bond-instruction editor, which this
// window opens after naming the instruction in CommandMode; every way of
// closing this window closes the editor first.
#pragma once

#include <cstdint>

#include "app/QtSeams.h"
#include "app/ToolWindowBase.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ovalyx {

// ---- Arithmetic of the window (no Qt) ----------------------------------------

// The instruction that list row r (from 0; -1 for no selection) belongs to:
// (r + 1) / 2 cut toward zero, so the heading and no selection give 0.
std::int64_t BondInstructionOfRow(std::int64_t row);

// Writes the new instruction's defaults into row k (1 to MaxBondInstr): both
// ranges 1 to AtomCount, maximum 2.0, minimum 0.9, radius 0.04, 5 lines,
// colour 1. The count is not changed.
void WriteDefaultBondInstruction(Model& m, std::int64_t k);

// Removes instruction k: the count drops by one and the instructions behind
// it move one place forward. False, with nothing changed, when k does not
// name an instruction (outside 1..BondInstrCount).
bool DeleteBondInstruction(Model& m, std::int64_t k);

// Height of the list for a window height: 95 less, never negative.
int BondListHeight(int windowHeight);

// Refusal texts.
inline constexpr char ClickBeforeDeleteMessage[] = "Click on line then click on delete.";
inline constexpr char ClickBeforeModifyMessage[] = "Click on line then click on modify.";
inline constexpr char BondInstructionsFullMessage[] = "Maximum number of bond instructions exceeded.";

// ---- The window ----------------------------------------------------------------

class WindowBond final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 500;
    static constexpr int DesignHeight = 300;

    explicit WindowBond(App& app);

    QLabel* StaticText1;
    QListWidget* ListBox1;
    QLabel* StaticText2;
    QPushButton* PushButton2;  // "Add"
    QPushButton* PushButton3;  // "Delete"
    QPushButton* PushButton4;  // "Modify"
    QPushButton* PushButton1;  // "Close", the default button

    // The list as a report sink: the editor's store refills it.
    ReportSink& list() { return list_; }
    // The selected row (from 0), or -1 when none is selected.
    int selectedRow() const;

    void Event_Opening() override;
    void Event_Closing() override;
    void Event_Resized();
    void PushButton1_Pressed();
    void PushButton2_Pressed();
    void PushButton3_Pressed();
    void PushButton4_Pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Closes an open editor, opens a new one on instruction k (CommandMode
    // already names it) and gives it its title and store-button caption.
    void openEditor(const char* titlePrefix, const char* storeCaption);

    ListBoxReportSink list_;
};

}  // namespace ovalyx
