// The window "Orient by Vectors": sets the view orientation from two vectors
// between atom images, each typed as the atom designator codes of its origin
// and terminus, with the plotted plane parallel or perpendicular to the
// plane of the two vectors. Opened by the orientation window's "Vectors".
#pragma once

#include "app/ToolWindowBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

class WindowVector final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowVector(App& app);

    QLabel* StaticText2;         // what the vectors mean
    QGroupBox* GroupBox1;        // "Plotted plane"
    QRadioButton* RadioButton2;  // "Perpendicular"
    QRadioButton* RadioButton1;  // "Parallel" (design)
    QLabel* StaticText3;         // the table of frames and examples
    QPushButton* PushButton3;    // "Help"
    QLabel* StaticText5;
    QLineEdit* TextField1;       // U origin
    QLabel* StaticText6;
    QLineEdit* TextField2;       // U terminus
    QLabel* StaticText8;
    QLineEdit* TextField3;       // V origin
    QLabel* StaticText9;
    QLineEdit* TextField4;       // V terminus
    QPushButton* PushButton2;    // "Cancel"
    QPushButton* PushButton1;    // "OK", the default button

    void Event_Opening() override;

    void PushButton1_Pressed();  // OK
    void PushButton3_Pressed();  // Help

    // The texts of the two explanatory labels, lines joined by CR LF.
    static const char* const ExplanationText;
    static const char* const ReferenceText;
};

}  // namespace ovalyx
