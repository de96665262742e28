// The help on atom designator codes and runs: a fixed text and an OK button
// that closes the window. The Help buttons of the windows that take codes
// open it (app/HelpADCButton.h); it opens where the toolkit puts a new
// window and computes nothing.
#pragma once

#include "app/ToolWindowBase.h"

class QLabel;
class QPushButton;

namespace ovalyx {

class WindowHelpADC final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 375;
    static constexpr int DesignButtonLeft = 480;
    // The help text: sixteen lines joined by CR LF, none after the last.
    static const char* const HelpText;

    explicit WindowHelpADC(App& app);

    QLabel* StaticText1;
    QPushButton* PushButton1;  // "OK", the default button: closes the window
};

}  // namespace ovalyx
