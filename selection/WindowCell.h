// The unit-cell dialog of Choose Unit Cell and Remove Unit Cell: asks for
// the fractional centre of the cell and, for Choose, whether to keep an
// origin atom with the cell edges as bonds. OK runs the command the dialog
// was opened for, lists the selected atoms, repaints the open drawings and
// closes the dialog; a refusal (no room in the atom or bond tables) leaves
// it open with nothing changed.
#pragma once

#include <string>

#include "app/ToolWindowBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

class WindowCell final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 400;
    static constexpr int DesignHeight = 125;
    static constexpr int TopOffset = 300;  // below the Choose dialog

    explicit WindowCell(App& app);

    QLabel* StaticText1;
    QLineEdit* TextField1;       // the centre, "0.5,0.5,0.5" at opening
    QRadioButton* RadioButton1;  // keep the origin atom and the cell edges
    QPushButton* PushButton2;    // "Cancel", the shared close handler
    QPushButton* PushButton1;    // "Choose" or "Remove", the default button

    void Event_Opening() override;
    void PushButton1_Pressed();

    // The command taken from CommandMode at opening.
    const std::string& command() const { return command_; }

private:
    std::string command_;
};

}  // namespace ovalyx
