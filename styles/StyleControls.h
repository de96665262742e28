// Pieces shared by the Atom Styles window and the bond-instruction editor:
// the hint on typing atom numbers, and the colour choice (nine swatches in a
// row filled from Palette 1 to 9, a captionless radio button under each and
// the "Solid color with black lines" box).
#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "core/Model.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

// A named one-line field and a named push button at a fixed place; the
// button is not an automatic default, so Enter presses only the window's
// own default button.
QLineEdit* makeField(QWidget* parent, const char* name, const QRect& geometry);
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry);

// "Use only the atom number ... There are N atoms." The word stays plural
// for every count.
std::string AtomNumberHint(std::int64_t atomCount);

// The colour code of a colour choice: colour number 1-9, plus 10 for a
// solid fill with black lines.
std::int64_t ColourCode(std::int64_t colourNumber, bool solid);

// A filled rectangle with rounded corners (corner size 16) and a black
// border one pixel wide. No events of its own.
class ColourSwatch final : public QWidget {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    void setFill(const QColor& colour);
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
};

// The swatches Rectangle1-Rectangle9 and the radio buttons RadioButton5-
// RadioButton13 in a group box, one radio group; colour k is shown by
// Rectangle[k] and chosen by RadioButton[k] (object name "RadioButton" + (k+4)).
// Slot 0 of the arrays is unused and null.
struct ColourChoice {
    QGroupBox* group = nullptr;
    std::array<ColourSwatch*, 10> Rectangle{};
    std::array<QRadioButton*, 10> RadioButton{};
    QButtonGroup* buttons = nullptr;

    // Builds the group box at `geometry` in `parent` with the given caption;
    // colour 1 starts chosen. Swatch k stands at left + (k-1)*step.
    void build(QWidget* parent, const QString& caption, const QRect& geometry, int left, int step);
    // Fills the swatches with Palette(1) to Palette(9), in that order.
    void fillFromPalette(const Model& m);
    // The chosen colour number 1-9 (the buttons examined from colour 1 up).
    std::int64_t chosenColour() const;
    // Switches on the button of colour 1-9; any other number changes nothing.
    void choose(std::int64_t colour);
};

QCheckBox* MakeSolidColourBox(QWidget* parent, const QRect& geometry);

}  // namespace ovalyx
