// The Atom Styles window: gives a run of consecutive atoms one drawing style
// and one colour, lists the atom table in the report list and repaints the
// open drawings. It stays open after a change; every opening starts from the
// designed choices ("Principal", colour 1, box cleared, range 1 to AtomCount).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ToolWindowBase.h"
#include "styles/StyleControls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

// ---- Arithmetic of the window (no Qt) ----------------------------------------

// The style digit of RadioButtonType(index): 0 "Hollow" 4, 1 "Principal" 2,
// 2 "Quadrant" 3, 3 "Shaded" 1.
std::int64_t AtomStyleDigit(int typeIndex);

// The AtomKind code: colour code (1-9, plus 10 when solid) * 10 + style digit.
std::int64_t AtomKindCodeOf(std::int64_t colourNumber, bool solid, std::int64_t styleDigit);

// An atom number as typed: read leniently (not a number reads 0), cut toward
// zero, and a full atom designator code taken as its atom number.
std::int64_t TypedAtomNumber(std::string_view text);

// The message for the first of the two run fields that "Change" cannot use,
// or empty when both are fit: "From atom" takes one number naming atom 1 or
// above (cut toward zero; a full atom designator code counts as its atom
// number), "to atom" one number, or nothing for the first atom alone.
std::string AtomStyleRunProblem(std::string_view first, std::string_view last);

// "Change" on the atom numbers first and last. A first number below 1 does
// nothing at all and gives false. Otherwise a last number below the first
// becomes the first, one above AtomCount becomes AtomCount, every atom of
// first..last gets `kindCode`, the report list is cleared and refilled with
// the atom table and the open drawings are asked to repaint (also when no
// atom changed, as for a first number above AtomCount); gives true.
bool ChangeAtomStyles(Model& m, std::int64_t first, std::int64_t last, std::int64_t kindCode);

// ---- The window ----------------------------------------------------------------

class WindowKind final : public ToolWindowBase {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 400;
    static constexpr int DesignHeight = 380;

    explicit WindowKind(App& app);

    QLabel* StaticText1;
    QGroupBox* GroupBox5;
    QLabel* ImageWell1;
    std::array<QRadioButton*, 4> RadioButtonType{};  // object names RadioButtonType0-3
    ColourChoice Colours;                            // GroupBox1, Rectangle1-9, RadioButton5-13
    QCheckBox* CheckBox1;
    QLabel* StaticText2;
    QLabel* StaticText5;
    QLineEdit* TextField1;
    QLabel* StaticText6;
    QLineEdit* TextField2;
    QPushButton* PushButton2;  // "Close", the shared close handler
    QPushButton* PushButton1;  // "Change", the default button

    void Event_Opening() override;
    void PushButton1_Pressed();

    // The style digit of the selected style button.
    std::int64_t chosenStyleDigit() const;
};

}  // namespace ovalyx
