// The Parameters window: the structure editor. Its fields are a working
// copy of the structure (title, space group, cell, equivalent positions and
// centering, atom lines) beside two lists echoing what was interpreted. The
// model changes only when "Interpret" parses the form, which the window
// also does on every close, by whatever road, unless its text has been set
// aside for a structure that replaced the one it was typed for.
//
// The handlers are thin: they read the controls into a ParamForm, call the
// logic of editors/logic and write the form back into the controls.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/ToolWindowBase.h"
#include "editors/logic/ParamForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ovalyx {

// A small triangular arrow that faces one of two ways and reports mouse
// presses; it never takes the focus. Facing 0 (the design state) points
// right, facing 1 points left.
class PopupArrow final : public QWidget {
public:
    explicit PopupArrow(QWidget* parent = nullptr);
    int facing() const { return facing_; }
    void setFacing(int facing);
    // Called with the press position; the answer is the handler's.
    std::function<bool(int x, int y)> mouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int facing_ = 0;
};

class WindowParam final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowParam(App& app);

    // Controls, named as the rest of the program refers to them.
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLineEdit* TextField1;       // title
    QLineEdit* TextField2;       // space group
    QPlainTextEdit* TextField9;  // equivalent positions
    QLabel* StaticText10;
    QLabel* StaticText11;
    QLineEdit* TextField11;       // centering vector
    QPlainTextEdit* TextField10;  // atom lines
    QPushButton* PushButton1;     // "Interpret"
    QListWidget* ListBox1;        // interpreted symmetry matrices
    QLabel* StaticText12;
    QLabel* StaticText13;
    QListWidget* ListBox2;    // interpreted fractional coordinates
    QPushButton* PushButton2;  // "Close", the default button
    QPushButton* PushButton3;  // "Include anisotropic Uij"
    QLabel* StaticText14;
    PopupArrow* PopupArrow1;   // direction of Interpret
    QGroupBox* GroupBox1;
    QLineEdit* TextField3;  // a
    QLineEdit* TextField4;  // b
    QLineEdit* TextField5;  // c
    QLineEdit* TextField6;  // alpha
    QLabel* StaticText4;
    QLabel* StaticText5;
    QLabel* StaticText6;
    QLineEdit* TextField7;  // beta
    QLabel* StaticText7;
    QLineEdit* TextField8;  // gamma
    QLabel* StaticText8;
    QLabel* StaticText9;
    QPushButton* PushButton4;  // "Import CIF file"
    QPushButton* PushButton5;  // "Move H to end"
    QLabel* StaticText15;
    QPushButton* PushButton6;  // "New"
    QLabel* Label1;

    // The texts of the controls as plain data, and back, with a CIF import
    // that waits for its text to be mended. Multi-line texts
    // are read with CR LF line ends; writing a field or a list that already
    // shows the same text leaves it (and its cursor and scrolling) alone.
    ParamForm form() const;
    void setForm(const ParamForm& form);

    void Event_Opening() override;
    void Event_Closing() override;
    bool Event_MayClose() override;
    void Event_Resized();

    void PushButton1_Pressed();
    void PushButton2_Pressed();
    void PushButton3_Pressed();
    bool PopupArrow1_MouseDown(int x, int y);
    void PushButton4_Pressed();
    void PushButton5_Pressed();
    void PushButton6_Pressed();

    static constexpr int DesignWidth = 900;
    static constexpr int DesignHeight = 600;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A control that keeps its distance from the right or bottom edge, or
    // (stretch) from all four edges, as the window changes size.
    struct Anchor {
        QWidget* control;
        QRect design;
        bool right, bottom, stretch;
    };
    void applyAnchors();
    // Whether interpreting the form puts its CIF import in place of the
    // structure held.
    bool takesImport(const ParamForm& f) const;
    // After New or an import has replaced the structure held: the Thermal
    // Parameters window closes with its text set aside.
    void structureReplaced();
    std::vector<Anchor> anchors_;
    std::optional<PendingCifImport> pendingImport_;
};

}  // namespace ovalyx
