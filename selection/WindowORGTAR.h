// The origin and target-run dialog of the five distance commands: Distances
// and Angles (opened by the main window), Choose, Remove and Grow by
// distance (opened by the Choose dialog). The user types an origin run of
// atom designator codes, a target run of atom numbers and a maximum
// distance; OK brings the runs into range, stores them as the search
// instruction, writes them back into the fields and runs the neighbour
// search for CommandMode. Title, OK caption and hint follow CommandMode at
// every activation, and OK runs the command CommandMode names when it is
// pressed. The dialog stays open after OK.
#pragma once

#include "app/ToolWindowBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovalyx {

class WindowORGTAR final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 430;
    static constexpr int DesignHeight = 325;
    static const char* const DesignedInstruction;  // StaticText1
    static const char* const DesignedCodeHint;     // StaticText2
    static const char* const GrowInstruction;
    static const char* const GrowCodeHint;

    explicit WindowORGTAR(App& app);

    QLabel* StaticText1;
    QLabel* StaticText2;
    QPushButton* PushButton3;  // "Help"
    QLabel* StaticText3;       // the count line
    QLabel* StaticText4;
    QLabel* StaticText5;
    QLineEdit* TextField1;     // origin run: first code
    QLabel* StaticText6;
    QLineEdit* TextField2;     // origin run: last code
    QLabel* StaticText7;
    QLabel* StaticText8;
    QLineEdit* TextField3;     // target run: first atom number
    QLabel* StaticText9;
    QLineEdit* TextField4;     // target run: last atom number
    QLabel* StaticText10;
    QLineEdit* TextField5;     // maximum distance
    QLabel* StaticText11;
    QLabel* Label1;            // the hint on the maximum distance
    QPushButton* PushButton2;  // "Close"
    QPushButton* PushButton1;  // OK, captioned with the command; the default button

    void Event_Opening() override;
    // Each time the window becomes active (and once right after opening).
    void Event_Activated();
    void PushButton1_Pressed();

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace ovalyx
