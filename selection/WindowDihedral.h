// The angle dialog: the dihedral angle between two planes of three atoms,
// the torsion angle along a chain of four atoms, or the angle between two
// vectors, each atom typed as an atom designator code. The angle appears in
// the dialog's own result field; nothing else changes.
#pragma once

#include "app/ToolWindowBase.h"
#include "selection/logic/AngleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

class WindowDihedral final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 520;
    static constexpr int DesignHeight = 254;

    explicit WindowDihedral(App& app);

    QLabel* StaticText1;
    QRadioButton* RadioButton1;  // "Dihedral Angle", selected at opening
    QRadioButton* RadioButton2;  // "Torsion Angle"
    QRadioButton* RadioButton3;  // "Two vectors"
    QLabel* StaticText2;         // label of the first row
    QLineEdit* TextField2;
    QLineEdit* TextField3;
    QLineEdit* TextField4;
    QLabel* StaticText3;         // label of the second row
    QLineEdit* TextField5;       // on the second label's place, torsion only
    QLineEdit* TextField6;
    QLineEdit* TextField7;
    QLineEdit* TextField8;
    QLabel* StaticText4;
    QPushButton* PushButton3;    // "Help"
    QLabel* StaticText5;
    QLineEdit* TextField1;       // the result
    QPushButton* PushButton2;    // "Close", the shared close handler
    QPushButton* PushButton1;    // "Angle", the default button

    void Event_Opening() override;

    void RadioButton1_ValueChanged();
    void RadioButton2_ValueChanged();
    void RadioButton3_ValueChanged();
    void PushButton1_Pressed();  // Angle
    void PushButton3_Pressed();  // Help

    AngleMode mode() const;

private:
    void showLayout(AngleMode mode);
};

}  // namespace ovalyx
