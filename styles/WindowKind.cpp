/*
 * Gives a run of atoms one kind code, which packs colour, fill and drawing style into a single
 * number. Change refuses unusable range texts through AtomStyleRunProblem, converts them with
 * TypedAtomNumber and hands the run to ChangeAtomStyles with a code built from the buttons. That
 * function fits the run to the atoms present, writes AtomKind, then refills the report and asks
 * for a repaint. Checking must come before converting, because the conversion is lenient and reads
 * text that is no number as 0.
 */
#include "styles/WindowKind.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/App.h"
#include "editors/CloseButton.h"
#include "app/Pictures.h"
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "core/ADC.h"
#include "core/Listings.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"

namespace ovalyx {

// ---- Arithmetic ------------------------------------------------------------------

std::int64_t AtomStyleDigit(int typeIndex) {
    // Indexed by button position, so the order must match StyleCaptions in the constructor. An
    // index outside 0 to 3 gives 2, the digit of "Principal".
    static constexpr std::int64_t Digits[4] = {4, 2, 3, 1};
    return typeIndex >= 0 && typeIndex < 4 ? Digits[typeIndex] : 2;
}

std::int64_t AtomKindCodeOf(std::int64_t colourNumber, bool solid, std::int64_t styleDigit) {
    // The style takes the units digit and the colour code the digits above it: colour 3, solid,
    // "Shaded" gives 13 * 10 + 1 = 131.
    return ColourCode(colourNumber, solid) * 10 + styleDigit;
}

std::int64_t TypedAtomNumber(std::string_view text) { return ADCAtomNumber(ReadInteger(text)); }

std::string AtomStyleRunProblem(std::string_view first, std::string_view last) {
    const std::optional<double> from = ParseStrictNumber(first);
    // Judged after cutting toward zero, so 0.9 counts as atom 0 and is refused, while 1.9 passes
    // as atom 1.
    if (!from || ADCAtomNumber(TruncToInt64(*from)) < 1)
        return "The \"From atom\" takes an atom number of 1 or more.";
    // Only the form of the text is judged here; its range is left to ChangeAtomStyles.
    if (!Trim(last).empty() && !ParseStrictNumber(last))
        return "The \"to atom\" takes an atom number, or nothing for the first atom alone.";
    return {};
}

bool ChangeAtomStyles(Model& m, std::int64_t first, std::int64_t last, std::int64_t kindCode) {
    // 0 means "no atom"; a negative number would start outside the atom
    // table, so it is refused the same way.
    if (first < 1) return false;
    // This must come before the cut to AtomCount. With 20 atoms, 8 to 3 becomes 8 to 8 and 15 to
    // 40 becomes 15 to 20; a run starting at 25 ends at 20, so the loop does nothing. In the other
    // order its end would rise to 25 again and an atom beyond the count would be written.
    if (last < first) last = first;
    if (last > m.AtomCount) last = m.AtomCount;
    // Bounds the index by MaxAtoms as well, whatever AtomCount holds.
    last = std::min(last, MaxAtoms);
    const float code = static_cast<float>(kindCode);
    for (std::int64_t i = first; i <= last; ++i) m.AtomKind(i) = code;
    ReportSink& report = m.report();
    // Cleared first so that the new listing replaces the old report, and filled after the loop so
    // that it shows the new codes.
    report.clear();
    ListAtoms(m, report);
    m.repaint().repaintOpenDrawings();
    return true;
}

// ---- The window --------------------------------------------------------------------

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}
}  // namespace

WindowKind::WindowKind(App& app) : ToolWindowBase(app, ToolWindow::Kind) {
    setObjectName(QStringLiteral("WindowKind"));
    setWindowTitle(QStringLiteral("Atom Styles"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = makeLabel(this, "StaticText1", QStringLiteral("Select atom type and color:"), QRect(14, 6, 372, 18));

    GroupBox5 = new QGroupBox(QStringLiteral("Atom Type"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    GroupBox5->setGeometry(14, 26, 372, 132);
    ImageWell1 = new QLabel(GroupBox5);
    ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
    ImageWell1->setGeometry(27, 20, 318, 80);
    ImageWell1->setFocusPolicy(Qt::NoFocus);
    // The picture is scaled with its proportions kept and may not fill the well, so it is centred.
    ImageWell1->setAlignment(Qt::AlignCenter);
    // A picture that cannot be read leaves the well empty.
    if (const QImage& picture = kindjpg(); !picture.isNull())
        ImageWell1->setPixmap(QPixmap::fromImage(picture.scaled(318, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    static const char* const StyleCaptions[4] = {"Hollow", "Principal", "Quadrant", "Shaded"};
    for (int i = 0; i < 4; ++i) {
        // Radio buttons with the same parent exclude each other, so the group box makes these four
        // one choice. At 88 apart, the last spans 16 + 3 * 88 = 280 to 366, inside the box's 372.
        auto* radio = new QRadioButton(QString::fromLatin1(StyleCaptions[i]), GroupBox5);
        radio->setObjectName(QStringLiteral("RadioButtonType%1").arg(i));
        radio->setGeometry(16 + i * 88, 104, 86, 20);
        RadioButtonType[static_cast<std::size_t>(i)] = radio;
    }
    RadioButtonType[1]->setChecked(true);  // one radio group: the group box's own buttons

    Colours.build(this, QStringLiteral("Atom Color"), QRect(14, 164, 372, 74), 15, 39);

    CheckBox1 = MakeSolidColourBox(this, QRect(14, 242, 372, 20));

    // Empty until Event_Opening writes the hint, which depends on the atom count at that moment.
    StaticText2 = makeLabel(this, "StaticText2", QString(), QRect(14, 264, 372, 36));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    StaticText5 = makeLabel(this, "StaticText5", QStringLiteral("From atom"), QRect(14, 310, 76, 20));
    TextField1 = makeField(this, "TextField1", QRect(92, 308, 70, 24));
    StaticText6 = makeLabel(this, "StaticText6", QStringLiteral("to atom"), QRect(174, 310, 56, 20));
    TextField2 = makeField(this, "TextField2", QRect(232, 308, 70, 24));

    PushButton2 = makeButton(this, "PushButton2", "Close", QRect(222, 348, 76, 22));
    PushButton1 = makeButton(this, "PushButton1", "Change", QRect(310, 348, 76, 22));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &WindowKind::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);

    QWidget* order[] = {RadioButtonType[0], RadioButtonType[1], RadioButtonType[2], RadioButtonType[3],
                        Colours.RadioButton[1], Colours.RadioButton[2], Colours.RadioButton[3],
                        Colours.RadioButton[4], Colours.RadioButton[5], Colours.RadioButton[6],
                        Colours.RadioButton[7], Colours.RadioButton[8], Colours.RadioButton[9],
                        CheckBox1, TextField1, TextField2, PushButton2, PushButton1};
    // Starts at 1 because each step links a control to its predecessor in the array.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowKind::Event_Opening() {
    Model& m = model();
    // The range starts as 1 to AtomCount, so Change pressed at once restyles the whole atom table.
    TextField1->setText(QStringLiteral("1"));
    TextField2->setText(ToQString(PlainIntegerText(m.AtomCount)));
    StaticText2->setText(ToQString(AtomNumberHint(m.AtomCount)));
    Colours.fillFromPalette(m);
    setOpenFlag(true);
    WindowRegistry& windows = app().registry();
    if (m.WindowDihedralOpen) windows.close(ToolWindow::Dihedral);
    if (m.WindowBondOpen) windows.close(ToolWindow::Bond);
    dockBesideMainWindow();
}

std::int64_t WindowKind::chosenStyleDigit() const {
    for (int i = 0; i < 4; ++i)
        if (RadioButtonType[static_cast<std::size_t>(i)]->isChecked()) return AtomStyleDigit(i);
    // Reached only when no button is checked; index 1 is the "Principal" that the constructor
    // selects.
    return AtomStyleDigit(1);
}

void WindowKind::PushButton1_Pressed() {
    const std::string firstText = ToUtf8(TextField1->text());
    const std::string lastText = ToUtf8(TextField2->text());
    if (const std::string problem = AtomStyleRunProblem(firstText, lastText); !problem.empty()) {
        // The comma is blamed when replacing it changes the outcome: "1,5" becomes 1.5 and passes,
        // so the results differ. Text such as "abc" fails with the same message twice and gets no
        // comma hint.
        const bool decimalComma =
            AtomStyleRunProblem(DecimalCommasAsPoints(firstText), DecimalCommasAsPoints(lastText)) != problem;
        model().messages().showMessage(problem, RefusalExplanation(decimalComma, "No atom style was changed."));
        return;
    }
    const std::int64_t first = TypedAtomNumber(firstText);
    // A blank "to atom" reads as 0 here, and ChangeAtomStyles raises it to the first atom, which
    // gives the single-atom run.
    const std::int64_t last = TypedAtomNumber(lastText);
    // The result can be ignored: the one refusal is for a first atom below 1, which the check
    // above has already turned away.
    ChangeAtomStyles(model(), first, last,
                     AtomKindCodeOf(Colours.chosenColour(), CheckBox1->isChecked(), chosenStyleDigit()));
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Kind, WindowKind)

}  // namespace ovalyx
