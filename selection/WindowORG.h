// The atom-run dialog of Choose and Remove by atom numbers (opened by the
// Choose dialog) and of the out-of-plane distances (Calculate > Out-of-plane
// distances). The user types the first and last code of a run; OK brings
// the run into range, stores it as the origin run of the search instruction,
// writes it back into the fields, runs the command, reports and repaints.
// Its command is the caption of its OK button, set from CommandMode when it
// opens, so it always runs the command it was opened for. It stays open
// after OK.
#pragma once

#include "app/ToolWindowBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovalyx {

class WindowORG final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 420;
    static constexpr int DesignHeight = 200;
    static constexpr int TopOffset = 300;  // below the main window's top
    // The header row of the out-of-plane distances.
    static const char* const PlaneHeader;

    explicit WindowORG(App& app);

    QLabel* StaticText1;
    QLabel* StaticText2;
    QPushButton* PushButton3;  // "Help"
    QLabel* StaticText3;       // the count line
    QLabel* StaticText4;       // the question, by command
    QLabel* StaticText5;
    QLineEdit* TextField1;     // first code of the run
    QLabel* StaticText6;
    QLineEdit* TextField2;     // last code of the run
    QLabel* StaticText7;       // "Use orient to select plane.", shown for Plane
    QPushButton* PushButton2;  // "Close"
    QPushButton* PushButton1;  // OK, captioned with the command; the default button

    void Event_Opening() override;
    void PushButton1_Pressed();
};

}  // namespace ovalyx
