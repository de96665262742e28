/*
 * Turns one row of the BondInstr table into editable text and back. Opening reads the row number
 * once, keeps it in instruction_ and fills the controls through BondFormFromRow. Change gathers
 * the controls into a plain BondInstructionForm; StoreBondInstruction checks its eight texts
 * before writing a single cell, and the row is then read back into the text fields. The rules for
 * a valid row live in functions that touch no widget. Slot c of the form, the field list and the
 * message names means column c of the table, from 1 to 8; column 9 holds the colour code.
 */
#include "styles/WindowBondEdit.h"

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
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/Listings.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "styles/WindowBond.h"

namespace ovalyx {

// ---- Arithmetic ------------------------------------------------------------------

std::int64_t CommandInstructionNumber(const Model& m) { return ReadInteger(m.CommandMode); }

namespace {
// Row 0 counts as readable although StoreBondInstruction starts at 1: CommandMode text that is not
// a number gives 0, and the editor then shows row 0 but cannot store it.
bool rowInTable(std::int64_t k) { return k >= 0 && k <= MaxBondInstr; }
}  // namespace

BondInstructionForm BondFormFromRow(const Model& m, std::int64_t k) {
    // Gives 0 instead of indexing outside the table, so a bad k still yields a complete form:
    // zeros in the fields, colour 1, box clear.
    auto value = [&](int c) { return rowInTable(k) ? m.BondInstr(k, c) : 0.0f; };
    BondInstructionForm form;
    for (int c = 1; c <= 4; ++c)
        form.field[static_cast<std::size_t>(c)] = RightJustify(FormatPattern(value(c), BondAtomPattern), 8);
    // Exact text: storing the form untouched must give back the very floats
    // of the row, also those seven significant digits cannot name.
    for (int c = 5; c <= 8; ++c) form.field[static_cast<std::size_t>(c)] = ExactNumberText(value(c));
    // Column 9 packs colour and fill into one number: 13 is colour 3 with the box ticked, 3 the
    // same colour without it.
    const float code = value(9);
    form.solid = code > 9.0f;
    // The last digit, with the sign of the code: 0 and negative digits leave
    // colour 1, on as designed.
    const std::int64_t digit = TruncToInt64(code) % 10;
    // Code 10 has digit 0, so it shows colour 1 with the box still ticked, since solid was judged
    // from the whole code.
    form.colour = digit >= 1 && digit <= 9 ? digit : 1;
    return form;
}

namespace {
// What field c of the form cannot hold; empty when it holds the field's value.
std::string bondFieldProblem(const BondInstructionForm& form, std::size_t c) {
    // Indexed by c like form.field, so the empty first name only fills the unused slot; the order
    // must follow that of the text fields.
    static constexpr const char* names[9] = {"",
                                             "The origin run's \"From atom\"",
                                             "The origin run's \"to atom\"",
                                             "The target run's \"From atom\"",
                                             "The target run's \"to atom\"",
                                             "The \"Maximum distance\"",
                                             "The \"Minimum distance\"",
                                             "The \"Bond radius\"",
                                             "The \"Number of lines\""};
    // No value means the text is not one number; each branch below has to deal with that before it
    // uses the value.
    const std::optional<double> value = ParseStrictNumber(form.field[c]);
    if (c <= 4) {
        // Judged by the atom number that would be stored.
        const std::int64_t atom = value ? ADCAtomNumber(TruncToInt64(*value)) : -1;
        // A number that is merely too big gets its own message; text that is no number became -1
        // above and falls to the range message below.
        if (value && atom > MaxAtoms)
            return TooLargeMessage(names[c], "atom number " + PlainIntegerText(MaxAtoms), form.field[c]);
        if (atom < 0 || atom > MaxAtoms)
            return std::string(names[c]) + " takes an atom number from 0 to " + PlainIntegerText(MaxAtoms) + ".";
    } else if (c <= 7) {
        // Fields 5 and 6 are lengths and 7 is the radius, so the three share their rules and
        // differ only in the limit.
        const double most = c == 7 ? MaxBondRadius : MaxBondLength;
        const std::string mostText = PlainNumberText(static_cast<float>(most));
        // Asked first so that an excessive number gets the refusal made for it; when none comes
        // back, the check below still catches missing, negative and excessive values.
        if (std::optional<std::string> tooLarge =
                TooLargeRefusal(names[c], form.field[c], value, {most, mostText + " \xC3\x85"}))
            return *tooLarge;
        if (!value || *value < 0.0 || *value > most)
            return std::string(names[c]) + " takes a number of \xC3\x85ngstroms from 0 to " + mostText + ".";
    } else if (!value) {
        // No range is checked here: 9 passes, and StoreBondInstruction cuts it to 6.
        return std::string(names[c]) + " takes a number.";
    }
    return {};
}

// The first field whose value the form cannot hold; 0 when there is none.
std::size_t firstBondFieldProblem(const BondInstructionForm& form) {
    // Gives the field number rather than the text, so the store can test that same field again
    // with its commas replaced. Slot 0 is unused, which leaves 0 free to mean no problem.
    for (std::size_t c = 1; c <= 8; ++c)
        if (!bondFieldProblem(form, c).empty()) return c;
    return 0;
}
}  // namespace

std::string BondFormProblem(const BondInstructionForm& form) {
    const std::size_t c = firstBondFieldProblem(form);
    return c ? bondFieldProblem(form, c) : std::string();
}

bool StoreBondInstruction(Model& m, std::int64_t k, const BondInstructionForm& form, ReportSink* list) {
    // A row number outside the table is refused without a message, unlike a bad field, which is
    // reported below.
    if (k < 1 || k > MaxBondInstr) return false;
    // The eight texts are checked before the first write, so a refused form leaves the row, the
    // count and the list as they were.
    if (const std::size_t c = firstBondFieldProblem(form)) {
        // The same field with points for its decimal commas holds its value.
        BondInstructionForm withPoints = form;
        for (std::string& field : withPoints.field) field = DecimalCommasAsPoints(field);
        // Only field c is tried again: "1,5" as the maximum distance passes as 1.5 and sets the
        // flag, even when a later field is wrong too. The copy with points is not stored; it only
        // selects the explanation.
        const bool decimalComma = bondFieldProblem(withPoints, c).empty();
        m.messages().showMessage(bondFieldProblem(form, c),
                                 RefusalExplanation(decimalComma, "The bond instruction was not changed."));
        return false;
    }
    // Rows between the old count and k are not written but now count as instructions: with a count
    // of 3, storing row 5 brings in row 4 as it stands.
    if (m.BondInstrCount < k) m.BondInstrCount = k;
    // The lenient reading is enough, because the strict check above has passed each text.
    // Fractions are cut, so 12.7 is stored as atom 12.
    for (int c = 1; c <= 4; ++c)
        m.BondInstr(k, c) = static_cast<float>(ADCAtomNumber(ReadInteger(form.field[static_cast<std::size_t>(c)])));
    for (int c = 5; c <= 8; ++c) m.BondInstr(k, c) = ReadFloat(form.field[static_cast<std::size_t>(c)]);
    // Both bounds act on the cell just written: -2 becomes 1 and 9 becomes 6, while 0 and
    // fractions such as 2.5 stay as they are.
    if (m.BondInstr(k, 8) < 0.0f) m.BondInstr(k, 8) = 1.0f;
    if (m.BondInstr(k, 8) > 6.0f) m.BondInstr(k, 8) = 6.0f;
    // Reverses the reading in BondFormFromRow: colour 3 with solid on goes in as 13.
    m.BondInstr(k, 9) = static_cast<float>(ColourCode(form.colour, form.solid));
    // The list is optional because the list window may be closed; the repaint below is asked for
    // either way. Listing comes after the writes so that it shows the new row.
    if (list) {
        list->clear();
        ListBondInstructions(m, *list);
    }
    m.repaint().repaintOpenDrawings();
    return true;
}

// ---- The window --------------------------------------------------------------------

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const char* utf8, const QRect& geometry) {
    // The parent owns the label and deletes it with its other children, so the pointers kept in
    // the window need no delete of their own.
    auto* label = new QLabel(DisplayText(utf8), parent);
    label->setObjectName(QString::fromLatin1(name));
    // Keeps Qt from guessing that a caption is rich text and reading parts of it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

// The two escapes are the UTF-8 bytes of the first letter. They end before the n because it is no
// hexadecimal digit; a letter from a to f there would be read as part of the escape.
constexpr char UnitText[] = "\xC3\x85ngstroms (100 pm)";
}  // namespace

WindowBondEdit::WindowBondEdit(App& app) : ToolWindowBase(app, ToolWindow::BondEdit) {
    setObjectName(QStringLiteral("WindowBondEdit"));
    setWindowTitle(QStringLiteral("Bond"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    // The geometry below is in fixed pixels, so the layout fits this one size only.
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = makeLabel(this, "StaticText1",
                            "Any atoms in the target-run that are within the given\r\n"
                            "distance of any atoms in the origin-run will be connected.\r\n ",
                            QRect(16, 6, 395, 48));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The x needs no value here: Event_Opening replaces the whole text with one made from
    // AtomCount.
    StaticText2 = makeLabel(this, "StaticText2",
                            "Use only the atom number to specify atoms (all symmetries will be used). There are x "
                            "atoms.",
                            QRect(16, 52, 395, 36));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    StaticText4 = makeLabel(this, "StaticText4", "Which atoms belong to the ORIGIN-run?", QRect(16, 92, 395, 18));
    StaticText5 = makeLabel(this, "StaticText5", "From atom", QRect(40, 114, 76, 22));
    TextField1 = makeField(this, "TextField1", QRect(118, 114, 80, 22));
    StaticText6 = makeLabel(this, "StaticText6", "to atom", QRect(212, 114, 56, 22));
    TextField2 = makeField(this, "TextField2", QRect(270, 114, 80, 22));

    StaticText7 = makeLabel(this, "StaticText7", "Which atoms belong to the TARGET-run?", QRect(16, 142, 395, 18));
    StaticText8 = makeLabel(this, "StaticText8", "From atom", QRect(40, 164, 76, 22));
    TextField3 = makeField(this, "TextField3", QRect(118, 164, 80, 22));
    StaticText9 = makeLabel(this, "StaticText9", "to atom", QRect(212, 164, 56, 22));
    TextField4 = makeField(this, "TextField4", QRect(270, 164, 80, 22));

    StaticText10 = makeLabel(this, "StaticText10", "Maximum distance", QRect(16, 198, 150, 22));
    TextField5 = makeField(this, "TextField5", QRect(170, 198, 70, 22));
    StaticText11 = makeLabel(this, "StaticText11", UnitText, QRect(248, 198, 160, 22));
    StaticText12 = makeLabel(this, "StaticText12", "Minimum distance", QRect(16, 226, 150, 22));
    TextField6 = makeField(this, "TextField6", QRect(170, 226, 70, 22));
    StaticText13 = makeLabel(this, "StaticText13", UnitText, QRect(248, 226, 160, 22));
    StaticText14 = makeLabel(this, "StaticText14", "Bond radius (try values\r\nbetween 0.01 and 0.06)",
                             QRect(16, 252, 150, 34));
    TextField7 = makeField(this, "TextField7", QRect(170, 258, 70, 22));
    StaticText15 = makeLabel(this, "StaticText15", UnitText, QRect(248, 258, 160, 22));
    StaticText16 = makeLabel(this, "StaticText16", "Number of lines for\r\neach bond (try 2-6)", QRect(16, 290, 150, 34));
    TextField8 = makeField(this, "TextField8", QRect(170, 296, 46, 22));
    StaticText17 = makeLabel(this, "StaticText17", "lines", QRect(222, 296, 34, 22));
    StaticText18 = makeLabel(this, "StaticText18", "Try 2 for coordination,\r\n5 or solid for covalent.",
                             QRect(286, 290, 130, 34));
    QFont hintFont = StaticText18->font();
    hintFont.setPointSize(10);
    StaticText18->setFont(hintFont);
    StaticText18->setAlignment(Qt::AlignCenter);
    // Wide enough for its longer line in the system font, ending at the
    // window's right margin.
    const int hintWidth = std::max(130, StaticText18->sizeHint().width() + 4);
    StaticText18->setGeometry(DesignWidth - 6 - hintWidth, 290, hintWidth, 34);

    Colours.build(this, QStringLiteral("Bond Color"), QRect(16, 332, 393, 76), 20, 40);

    CheckBox1 = MakeSolidColourBox(this, QRect(16, 418, 220, 22));
    PushButton2 = makeButton(this, "PushButton2", "Close", QRect(246, 418, 78, 22));
    PushButton1 = makeButton(this, "PushButton1", "Change", QRect(332, 418, 78, 22));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &WindowBondEdit::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);

    // setTabOrder links two widgets at a time, so the loop chains each control to the one before
    // it. The controls must already exist, which is why this follows Colours.build and the
    // buttons.
    QWidget* order[] = {TextField1, TextField2, TextField3, TextField4, TextField5, TextField6, TextField7,
                        TextField8, Colours.RadioButton[1], Colours.RadioButton[2], Colours.RadioButton[3],
                        Colours.RadioButton[4], Colours.RadioButton[5], Colours.RadioButton[6],
                        Colours.RadioButton[7], Colours.RadioButton[8], Colours.RadioButton[9], CheckBox1,
                        PushButton2, PushButton1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    TextField1->setFocus();
}

std::array<QLineEdit*, 9> WindowBondEdit::fields() const {
    // Slot 0 is null to keep index and column equal, so loops that use these pointers must start
    // at 1.
    return {nullptr, TextField1, TextField2, TextField3, TextField4, TextField5, TextField6, TextField7, TextField8};
}

BondInstructionForm WindowBondEdit::form() const {
    BondInstructionForm f;
    const auto all = fields();
    // Takes the texts as typed; judging them is left to StoreBondInstruction, which can then quote
    // the user's own text in its message.
    for (std::size_t c = 1; c <= 8; ++c) f.field[c] = ToUtf8(all[c]->text());
    f.colour = Colours.chosenColour();
    f.solid = CheckBox1->isChecked();
    return f;
}

void WindowBondEdit::Event_Opening() {
    Model& m = model();
    instruction_ = CommandInstructionNumber(m);
    const BondInstructionForm shown = BondFormFromRow(m, instruction_);
    const auto all = fields();
    for (std::size_t c = 1; c <= 8; ++c) all[c]->setText(ToQString(shown.field[c]));
    StaticText2->setText(ToQString(AtomNumberHint(m.AtomCount)));
    Colours.fillFromPalette(m);
    if (shown.solid) CheckBox1->setChecked(true);
    Colours.choose(shown.colour);
    setOpenFlag(true);
    dockBesideMainWindow(TopOffset);
}

void WindowBondEdit::PushButton1_Pressed() {
    // The number the editor was opened on, not CommandMode as it stands now:
    // a selection dialog left open beside the editor rewrites CommandMode
    // with its command's name, and the store must still reach this row.
    Model& m = model();
    // Stays null when the list window is closed or its instance is not a WindowBond, as
    // dynamic_cast then gives null; the row is still stored, only the relisting is skipped.
    ReportSink* list = nullptr;
    if (m.WindowBondOpen)
        if (auto* bond = dynamic_cast<WindowBond*>(app().registry().instance(ToolWindow::Bond))) list = &bond->list();
    // After a refusal the fields keep what was typed, so the user can correct it.
    if (!StoreBondInstruction(m, instruction_, form(), list)) return;
    // The fields show what was stored: a number of lines cut to 6, an atom
    // designator code taken as its atom number.
    const BondInstructionForm stored = BondFormFromRow(m, instruction_);
    const auto all = fields();
    // Only the texts are refreshed: the store does not adjust the colour or the box, so those
    // controls need no update.
    for (std::size_t c = 1; c <= 8; ++c) all[c]->setText(ToQString(stored.field[c]));
}

// The kind named here must be the one the constructor passes to ToolWindowBase.
OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::BondEdit, WindowBondEdit)

}  // namespace ovalyx
