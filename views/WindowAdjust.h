// The scale-adjustment window "Adjust": the ellipsoid, overall, hydrogen and
// stereo scales typed into fields and stored by "Adjust", "Default" and
// "Close"; the line thickness and saving size chosen from radio sets and the
// plot window's size from a list, each acting as soon as it is chosen. The
// window keeps no settings of its own: its opening shows the shared ones.
#pragma once

#include <array>

#include "app/ToolWindowBase.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

class WindowAdjust final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowAdjust(App& app);

    QLabel* StaticText5;
    QLineEdit* TextField1;     // ProbabilityScale
    QPushButton* PushButton1;  // "Adjust"
    QLabel* StaticText2;       // probability table
    QPushButton* PushButton2;  // "Default"
    QLabel* StaticText1;       // the default values
    QPushButton* PushButton3;  // "Close", the default button
    QLineEdit* TextField2;     // ScaleFill
    QLabel* StaticText6;
    QLabel* StaticText3;
    QLineEdit* TextField4;     // HydrogenScale
    QLabel* StaticText8;
    QLabel* StaticText9;
    QLabel* StaticText11;
    QLineEdit* TextField5;     // StereoAngle
    QLabel* StaticText12;
    QGroupBox* GroupBox1;      // "Line thickness"
    std::array<QRadioButton*, 5> RadioButton1;  // LineWidth choices 0..4
    QLabel* Label1;
    QLabel* StaticText10;
    QComboBox* PopupMenu1;     // GraphSizePreset
    QLabel* Label2;
    QGroupBox* GroupBox4;      // "Saving size times window size"
    std::array<QRadioButton*, 6> RadioButton4;  // PrintScale choices 0..5
    QLabel* Label8;

    void Event_Opening() override;

    void PushButton1_Pressed();  // Adjust
    void PushButton2_Pressed();  // Default
    void PushButton3_Pressed();  // Close
    void RadioButton1_ValueChanged(int index);
    void PopupMenu1_SelectionChanged();
    void RadioButton4_ValueChanged(int index);

private:
    void fillFields();
    void repaintOpenDrawings();

    QButtonGroup* lineGroup_;
    QButtonGroup* savingGroup_;
};

}  // namespace ovalyx
