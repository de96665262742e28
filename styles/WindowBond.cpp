/*
 * Shows the bond instructions as list rows and turns button presses into changes of the
 * instruction table or calls of the editor. A selected row is mapped to an instruction number,
 * which travels to the editor as text in the model's CommandMode, so that must be set before
 * openEditor. The list is filled on opening, which is why a deletion closes this window and shows
 * it again. The model's WindowBondEditOpen flag tells whether an editor has to be closed first.
 */
#include "styles/WindowBond.h"

#include <algorithm>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include "app/App.h"
#include "app/WindowRegistry.h"
#include "core/Listings.h"
#include "core/NumberText.h"
#include "styles/WindowBondEdit.h"

namespace ovalyx {

// ---- Arithmetic ------------------------------------------------------------------

std::int64_t BondInstructionOfRow(std::int64_t row) { return (row + 1) / 2; }

void WriteDefaultBondInstruction(Model& m, std::int64_t k) {
    // Slot 0 is filler, so that the index equals the column number of the table.
    const float row[10] = {0.0f, 1.0f, static_cast<float>(m.AtomCount), 1.0f, static_cast<float>(m.AtomCount),
                           2.0f, 0.9f, 0.04f, 5.0f, 1.0f};
    for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = row[c];
}

bool DeleteBondInstruction(Model& m, std::int64_t k) {
    // A count above the table size is refused too, since the shift below would then read past the
    // last row.
    if (k < 1 || k > m.BondInstrCount || m.BondInstrCount > MaxBondInstr) return false;
    m.BondInstrCount -= 1;
    // The count is already lowered, so the last pass copies from the old last row. Deleting 3 of 5
    // copies row 4 to 3 and row 5 to 4; row 5 keeps its old values beyond the count. Deleting the
    // last instruction copies nothing.
    for (std::int64_t i = k; i <= m.BondInstrCount; ++i)
        for (int j = 1; j <= 9; ++j) m.BondInstr(i, j) = m.BondInstr(i + 1, j);
    return true;
}

// At the design height of 300 the list is 205 high and ends at 26 + 205 = 231, just above the hint
// at 236. A window lower than 95 gives 0 instead of a negative height.
int BondListHeight(int windowHeight) { return std::max(windowHeight - 95, 0); }

// ---- The window --------------------------------------------------------------------

namespace {
// Design places, in a 500 x 300 window. The hint and the buttons keep their
// distances to the right and bottom edges.
constexpr int ListLeft = 20, ListTop = 26, ListWidth = 460;
constexpr int HintLeft = 20, HintTop = 236, HintWidth = 460, HintHeight = 20;
constexpr int ButtonTop = 268, ButtonWidth = 69, ButtonHeight = 20;
constexpr int ButtonLefts[4] = {180, 257, 334, 411};  // Add, Delete, Modify, Close

// Takes no rectangle, because Event_Resized places the buttons.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}
}  // namespace

WindowBond::WindowBond(App& app) : ToolWindowBase(app, ToolWindow::Bond) {
    setObjectName(QStringLiteral("WindowBond"));
    setWindowTitle(QStringLiteral("Bond List"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setMinimumSize(64, 64);

    StaticText1 = new QLabel(QStringLiteral("Connection of atoms by drawing bonds"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setGeometry(20, 4, 460, 20);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setGeometry(ListLeft, ListTop, ListWidth, BondListHeight(DesignHeight));
    // Connects the sink to the list box, so that the rows written to list_ in Event_Opening have
    // somewhere to appear.
    list_.attach(ListBox1);

    StaticText2 = new QLabel(QStringLiteral("Select line above before clicking delete or modify."), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PushButton2 = makeButton(this, "PushButton2", "Add");
    PushButton3 = makeButton(this, "PushButton3", "Delete");
    PushButton4 = makeButton(this, "PushButton4", "Modify");
    PushButton1 = makeButton(this, "PushButton1", "Close");
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &WindowBond::PushButton1_Pressed);
    connect(PushButton2, &QPushButton::clicked, this, &WindowBond::PushButton2_Pressed);
    connect(PushButton3, &QPushButton::clicked, this, &WindowBond::PushButton3_Pressed);
    connect(PushButton4, &QPushButton::clicked, this, &WindowBond::PushButton4_Pressed);

    setTabOrder(ListBox1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, PushButton4);
    setTabOrder(PushButton4, PushButton1);

    resize(DesignWidth, DesignHeight);
    // Qt holds back the resize event of a window that is not yet shown, so the hint and the
    // buttons get their first places by this direct call.
    Event_Resized();
}

// The list allows a single selection, so the first selected item is the only one.
int WindowBond::selectedRow() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void WindowBond::Event_Opening() {
    ListBondInstructions(model(), list_);
    setOpenFlag(true);
    dockBesideMainWindow();
}

// The editor works on an instruction of this list, so it does not stay open without it.
void WindowBond::Event_Closing() {
    setOpenFlag(false);
    if (model().WindowBondEditOpen) app().registry().close(ToolWindow::BondEdit);
}

// The list changes only in height; the hint and the buttons move with the right and bottom edges.
// In a window of 600 x 400 the list is 305 high and Close stands at x = 600 - (500 - 411) = 511, y
// = 400 - (300 - 268) = 368.
void WindowBond::Event_Resized() {
    const int w = width(), h = height();
    ListBox1->setGeometry(ListLeft, ListTop, ListWidth, BondListHeight(h));
    StaticText2->setGeometry(w - (DesignWidth - HintLeft), h - (DesignHeight - HintTop), HintWidth, HintHeight);
    QPushButton* buttons[4] = {PushButton2, PushButton3, PushButton4, PushButton1};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(w - (DesignWidth - ButtonLefts[i]), h - (DesignHeight - ButtonTop), ButtonWidth,
                                ButtonHeight);
}

void WindowBond::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    Event_Resized();
}

void WindowBond::PushButton1_Pressed() {
    if (model().WindowBondEditOpen) app().registry().close(ToolWindow::BondEdit);
    closeWindow();
}

void WindowBond::openEditor(const char* titlePrefix, const char* storeCaption) {
    WindowRegistry& windows = app().registry();
    // An editor still open was set up for an earlier command, so it is closed and shown anew to
    // read the present CommandMode.
    if (model().WindowBondEditOpen) windows.close(ToolWindow::BondEdit);
    // Reaching the editor creates it; its opening reads CommandMode first.
    auto* editor = dynamic_cast<WindowBondEdit*>(windows.show(ToolWindow::BondEdit));
    // The cast gives null when there is no window or one of another class; the title and caption
    // are then left alone.
    if (!editor) return;
    editor->setWindowTitle(QString::fromLatin1(titlePrefix) + ToQString(model().CommandMode));
    editor->PushButton1->setText(QString::fromLatin1(storeCaption));
}

void WindowBond::PushButton2_Pressed() {
    Model& m = model();
    // The first row behind the counted ones. The count is not raised here, so while it stays the
    // same another Add writes its defaults over the same row.
    const std::int64_t k = m.BondInstrCount + 1;
    // The table holds MaxBondInstr rows; there is no row for one more.
    if (k > MaxBondInstr) {
        m.messages().showMessage(BondInstructionsFullMessage);
        return;
    }
    // The number and the defaults are in place before the editor opens, since it reads them from
    // the model.
    m.CommandMode = PlainIntegerText(k);
    WriteDefaultBondInstruction(m, k);
    openEditor("Add bond instruction ", "Add");
}

void WindowBond::PushButton3_Pressed() {
    Model& m = model();
    const int r = selectedRow();
    // Rows 1 and 2 give instruction 1, rows 3 and 4 give 2. The heading (row 0) and no selection
    // (-1) both give 0.
    const std::int64_t k = BondInstructionOfRow(r);
    // A row beyond the instructions can only come from a list that no longer
    // mirrors the table: refused like no row at all, so the count never
    // drops below the instructions there are.
    if (r < 1 || k > m.BondInstrCount) {
        m.messages().showMessage(ClickBeforeDeleteMessage);
        return;
    }
    DeleteBondInstruction(m, k);
    WindowRegistry& windows = app().registry();
    // After the shift an open editor's number may name a different instruction, or none, so the
    // editor is closed.
    if (m.WindowBondEditOpen) windows.close(ToolWindow::BondEdit);
    // Closing and showing the window again runs Event_Opening, which lists the shortened table.
    // The registry reference was taken beforehand, and no member of this window is used after the
    // close.
    closeWindow();
    windows.show(ToolWindow::Bond);
}

void WindowBond::PushButton4_Pressed() {
    Model& m = model();
    std::int64_t k = BondInstructionOfRow(selectedRow());
    // A sole instruction needs no selection: with no row or the heading selected, k goes from 0 to
    // 1. With two or more instructions the same press is refused below, and so is an empty table.
    if (m.BondInstrCount == 1) k = 1;
    if (k < 1 || k > m.BondInstrCount) {
        m.messages().showMessage(ClickBeforeModifyMessage);
        return;
    }
    m.CommandMode = PlainIntegerText(k);
    openEditor("Edit bond instruction ", "Modify");
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Bond, WindowBond)

}  // namespace ovalyx
