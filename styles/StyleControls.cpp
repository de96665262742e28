/*
 * Creates plain Qt fields and buttons at fixed places, and a row of nine colour swatches with an
 * exclusive radio button under each. A ColourChoice holds null pointers until build has run, so
 * build comes before fillFromPalette, chosenColour and choose. The swatches only display a colour;
 * the choice itself lives in the checked state of the radio buttons.
 */
#include "styles/StyleControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "core/NumberText.h"

namespace ovalyx {

QLineEdit* makeField(QWidget* parent, const char* name, const QRect& geometry) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    return field;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

std::string AtomNumberHint(std::int64_t atomCount) {
    return "Use only the atom number to specify atoms (all symmetries will be used). There are " +
           PlainIntegerText(atomCount) + " atoms.";
}

// Colour 3 gives 3 when shaded and 13 when solid.
std::int64_t ColourCode(std::int64_t colourNumber, bool solid) { return solid ? colourNumber + 10 : colourNumber; }

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
    // Mouse events pass to the widget beneath, so a click on a swatch does not choose its colour;
    // only the radio button does.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ColourSwatch::setFill(const QColor& colour) {
    fill_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the rectangle is inset by half a pixel on each side to
    // keep the whole border inside the widget.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill_);
    // Corner size 16 is the diameter of the rounding.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// Qt's parent ownership deletes the controls with the group box, and the group box with `parent`;
// the struct's pointers do not own them. With left 10 and step 40, swatch 3 stands at 10 + 2 * 40
// = 90.
void ColourChoice::build(QWidget* parent, const QString& caption, const QRect& geometry, int left, int step) {
    group = new QGroupBox(caption, parent);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(geometry);
    buttons = new QButtonGroup(group);
    buttons->setExclusive(true);
    for (int k = 1; k <= 9; ++k) {
        const int x = left + (k - 1) * step;
        auto* swatch = new ColourSwatch(group);
        swatch->setObjectName(QStringLiteral("Rectangle%1").arg(k));
        swatch->setGeometry(x, 20, 30, 25);
        Rectangle[k] = swatch;
        auto* radio = new QRadioButton(group);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(k + 4));
        // Centred under its swatch.
        const QSize hint = radio->sizeHint();
        radio->setGeometry(x + (30 - hint.width()) / 2, 48, hint.width(), hint.height());
        // The button's id in the group is the colour number, not the number in its object name.
        buttons->addButton(radio, k);
        RadioButton[k] = radio;
    }
    // An exclusive group does not let the user switch off its checked button, so one initial
    // choice is enough to keep a colour chosen.
    RadioButton[1]->setChecked(true);
}

void ColourChoice::fillFromPalette(const Model& m) {
    for (int k = 1; k <= 9; ++k) {
        // The colour is copied into the swatch, so a later change of the palette shows only after
        // another call.
        const Rgb& c = m.Palette(k);
        Rectangle[k]->setFill(QColor(c.r, c.g, c.b));
    }
}

std::int64_t ColourChoice::chosenColour() const {
    for (int k = 1; k <= 9; ++k)
        if (RadioButton[k]->isChecked()) return k;
    return 1;  // one of the group is always on
}

void ColourChoice::choose(std::int64_t colour) {
    // Takes the bare colour number: 13, the solid code of colour 3, lies outside 1 to 9 and is
    // ignored. The range test also guards the array index.
    if (colour >= 1 && colour <= 9) RadioButton[static_cast<std::size_t>(colour)]->setChecked(true);
}

QCheckBox* MakeSolidColourBox(QWidget* parent, const QRect& geometry) {
    auto* box = new QCheckBox(QStringLiteral("Solid color with black lines"), parent);
    box->setObjectName(QStringLiteral("CheckBox1"));
    box->setGeometry(geometry);
    return box;
}

}  // namespace ovalyx
