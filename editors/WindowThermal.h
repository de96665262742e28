// The Thermal Parameters window: the anisotropic thermal parameters as text,
// one line per atom (name, six coefficients, type), with a help list on the
// thermal-type codes, the choice of coefficient order, the default type and
// the root-mean-square lengths of the last interpretation. It interprets its
// text when it opens and again when it closes, unless its text has been set
// aside for a structure that replaced the one it was typed for.
//
// The handlers are thin: they read the controls into a ThermalForm, call the
// logic of editors/logic and write the form back into the controls.
#pragma once

#include "app/ToolWindowBase.h"
#include "editors/logic/ThermalForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

class WindowThermal final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowThermal(App& app);

    QListWidget* ListBox1;       // help on the thermal-type codes
    QPushButton* PushButton2;    // "Close", the default button
    QPushButton* PushButton1;    // "Interpret"
    QLabel* StaticText2;
    QLineEdit* TextField2;       // default type
    QGroupBox* GroupBox2;        // coefficient order
    QRadioButton* RadioButton1;  // 11 22 33 12 13 23
    QRadioButton* RadioButton2;  // 11 22 33 23 13 12
    QLabel* StaticText1;
    QPlainTextEdit* TextField1;  // the thermal text
    QListWidget* ListBox2;       // axis-length rows

    ThermalForm form() const;
    void setForm(const ThermalForm& form);

    void Event_Opening() override;
    void Event_Closing() override;
    bool Event_MayClose() override;
    void Event_Resized();

    void PushButton1_Pressed();
    void PushButton2_Pressed();

    static constexpr int DesignWidth = 900;
    static constexpr int DesignHeight = 600;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace ovalyx
