// The Choose dialog: the way into choosing and removing atoms by atom
// numbers, by distances or by unit cell. Each method button names its
// command in CommandMode, closes the selection dialogs that may still be
// open and opens the one that serves the method; "Clear All" empties the
// selected-atom list. Closing it closes the dialogs opened from it.
#pragma once

#include "app/ToolWindowBase.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace ovalyx {

// The refusal of Grow while no atom is selected.
inline constexpr char GrowWithoutSelectionMessage[] =
    "No atoms have already been selected so there are no atoms from which to grow. Use a different method to "
    "first choose some atoms.";

class WindowChoose final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 350;
    static constexpr int DesignHeight = 275;
    // The origin and target-run dialog opened from here sits this far below
    // the main window's top, under this dialog.
    static constexpr int RunDialogOffset = 300;

    explicit WindowChoose(App& app);

    QLabel* StaticText1;
    QGroupBox* GroupBox1;      // "Atom Numbers"
    QPushButton* PushButton3;  // "Choose", the default button
    QPushButton* PushButton4;  // "Remove"
    QGroupBox* GroupBox2;      // "Distances"
    QPushButton* PushButton5;  // "Choose"
    QPushButton* PushButton6;  // "Remove"
    QPushButton* PushButton7;  // "Grow"
    QGroupBox* GroupBox5;      // "Unit Cell"
    QPushButton* PushButton8;  // "Choose"
    QPushButton* PushButton9;  // "Remove"
    QLabel* StaticText2;
    QPushButton* PushButton1;  // "Clear All"
    QPushButton* PushButton2;  // "Close", the shared close handler

    void Event_Opening() override;
    void Event_Closing() override;

    void PushButton1_Pressed();  // Clear All
    void PushButton3_Pressed();  // Atom Numbers: Choose
    void PushButton4_Pressed();  // Atom Numbers: Remove
    void PushButton5_Pressed();  // Distances: Choose
    void PushButton6_Pressed();  // Distances: Remove
    void PushButton7_Pressed();  // Distances: Grow
    void PushButton8_Pressed();  // Unit Cell: Choose
    void PushButton9_Pressed();  // Unit Cell: Remove

private:
    void atomNumbers(const char* command);
    void distances(const char* command);
    void unitCell(const char* command, bool offerOrigin);
    // Closes the atom-run, origin and target-run and unit-cell dialogs, each
    // only while it is open.
    void closeSelectionDialogs();
};

}  // namespace ovalyx
