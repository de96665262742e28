#include "editors/WindowParam.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "editors/CloseButton.h"
#include "editors/EditorControls.h"
#include "editors/logic/ParamCommands.h"
#include "editors/logic/ParamInterpret.h"
#include "files/CifImport.h"

namespace ovalyx {

// ---- PopupArrow ---------------------------------------------------------------------

PopupArrow::PopupArrow(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void PopupArrow::setFacing(int facing) {
    if (facing == facing_) return;
    facing_ = facing;
    update();
}

void PopupArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    const qreal w = width(), h = height();
    QPolygonF triangle;
    if (facing_ == 0)
        triangle << QPointF(0, 0) << QPointF(w, h / 2) << QPointF(0, h);
    else
        triangle << QPointF(w, 0) << QPointF(0, h / 2) << QPointF(w, h);
    painter.drawPolygon(triangle);
}

void PopupArrow::mousePressEvent(QMouseEvent* event) {
    if (mouseDown) mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    event->accept();
}

// ---- WindowParam ----------------------------------------------------------------------

WindowParam::WindowParam(App& app) : ToolWindowBase(app, ToolWindow::Param) {
    setObjectName(QStringLiteral("WindowParam"));
    setWindowTitle(QStringLiteral("Parameters"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(DesignWidth, DesignHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    QFont italic = font();
    italic.setItalic(true);
    const QFont courier = CourierFont();

    StaticText1 = MakeLabel(this, "StaticText1", "Title", {20, 5, 39, 20});
    StaticText2 = MakeLabel(this, "StaticText2", "Space Group", {664, 5, 117, 20}, Qt::AlignRight | Qt::AlignVCenter);
    TextField1 = MakeLineEdit(this, "TextField1", "", {57, 5, 619, 22});
    TextField2 = MakeLineEdit(this, "TextField2", "", {786, 5, 99, 22});
    TextField9 = MakeTextArea(this, "TextField9", "x, y, z", {20, 118, 266, 86}, courier, false);
    StaticText10 = MakeLabel(this, "StaticText10", "Equivalent Positions", {45, 98, 130, 20});
    StaticText11 = MakeLabel(this, "StaticText11", "Fractional Coordinates (name, x, y, z, isotropic U, comments)",
                             {20, 238, 421, 20});
    TextField11 = MakeLineEdit(this, "TextField11", "", {453, 208, 104, 22});
    TextField10 = MakeTextArea(this, "TextField10", "", {20, 260, 430, 305}, courier, false);
    PushButton1 = MakeButton(this, "PushButton1", "Interpret", {702, 208, 78, 22});
    ListBox1 = MakeList(this, "ListBox1", {287, 118, 593, 86}, courier, Qt::ScrollBarAsNeeded);
    StaticText12 = MakeLabel(this, "StaticText12", "Centering Position (such as .5,.5,0 for a C-centered lattice):",
                             {26, 208, 425, 19}, Qt::AlignRight | Qt::AlignVCenter);
    StaticText13 = MakeLabel(this, "StaticText13", "Interpreted Symmetry Matrices", {287, 98, 493, 20}, Qt::AlignCenter);
    StaticText13->setFont(italic);
    ListBox2 = MakeList(this, "ListBox2", {450, 260, 430, 305}, courier, Qt::ScrollBarAlwaysOn);
    PushButton2 = MakeButton(this, "PushButton2", "Close", {807, 76, 78, 22});
    PushButton2->setDefault(true);
    PushButton3 = MakeButton(this, "PushButton3", "Include anisotropic Uij", {702, 570, 170, 22});
    StaticText14 = MakeLabel(this, "StaticText14", "Interpreted Fractional Coordinates", {445, 238, 335, 20},
                             Qt::AlignCenter);
    StaticText14->setFont(italic);
    PopupArrow1 = new PopupArrow(this);
    PopupArrow1->setObjectName(QStringLiteral("PopupArrow1"));
    PopupArrow1->setGeometry(688, 215, 10, 10);
    PopupArrow1->mouseDown = [this](int x, int y) { return PopupArrow1_MouseDown(x, y); };

    GroupBox1 = new QGroupBox(QStringLiteral("Unit Cell Dimensions. Use \u00C5ngstrom (100 pm) and degree values."), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(17, 46, 673, 50);
    // The cell controls lie over the group box in window coordinates.
    TextField3 = MakeLineEdit(this, "TextField3", "", {34, 68, 95, 22});
    TextField4 = MakeLineEdit(this, "TextField4", "", {152, 68, 95, 22});
    TextField5 = MakeLineEdit(this, "TextField5", "", {269, 68, 95, 22});
    TextField6 = MakeLineEdit(this, "TextField6", "", {391, 68, 80, 22});
    StaticText4 = MakeLabel(this, "StaticText4", "b", {140, 68, 19, 20});
    StaticText5 = MakeLabel(this, "StaticText5", "c", {259, 68, 19, 20});
    // The Greek captions use the default font: the characters are Unicode,
    // which a symbol font would map to other glyphs.
    StaticText6 = MakeLabel(this, "StaticText6", "\u03B1", {379, 69, 19, 20});
    TextField7 = MakeLineEdit(this, "TextField7", "", {496, 68, 80, 22});
    StaticText7 = MakeLabel(this, "StaticText7", "\u03B2", {484, 69, 19, 20});
    TextField8 = MakeLineEdit(this, "TextField8", "", {599, 68, 80, 22});
    StaticText8 = MakeLabel(this, "StaticText8", "\u03B3", {589, 69, 19, 20});
    StaticText9 = MakeLabel(this, "StaticText9", "a", {20, 68, 19, 20});
    PushButton4 = MakeButton(this, "PushButton4", "Import CIF file", {20, 570, 120, 22});
    PushButton5 = MakeButton(this, "PushButton5", "Move H to end", {298, 570, 126, 22});
    // The three buttons of the bottom row share one size.
    SetCommonFittedFont({PushButton3, PushButton4, PushButton5}, 12);
    StaticText15 = MakeLabel(this, "StaticText15",
                             "Other commands are easier if the coordinate list is sorted by elements.",
                             {430, 569, 209, 41});
    StaticText15->setWordWrap(true);
    SetFittedFont(StaticText15, 10);
    // The designed box reaches ten pixels below the window and cuts off the
    // second line: the hint takes the height of its lines instead, centred
    // on the row of buttons beside it.
    const int hintHeight = StaticText15->heightForWidth(StaticText15->width());
    StaticText15->setGeometry(430, PushButton5->y() + (PushButton5->height() - hintHeight) / 2, StaticText15->width(),
                              hintHeight);
    PushButton6 = MakeButton(this, "PushButton6", "New", {807, 40, 78, 22});
    Label1 = MakeLabel(this, "Label1",
                       "You can use any text you want for title and space group, but actual names are helpful.",
                       {128, 27, 494, 15});
    SetFittedFont(Label1, 10);

    for (const char* row : {"Equivalent position transformations in matrix form,",
                            "  T1       R11  R12  R13     x       Transformed x",
                            "( T2 ) + ( R21  R22  R23 ) ( y ) = ( Transformed y )",
                            "  T3       R31  R32  R33     z       Transformed z", "will be listed in the order",
                            "  T1  R11 R12 R13    T2  R21 R22 R23    T3  R31 R32 R33"})
        ListBox1->addItem(QString::fromUtf8(row));

    connect(PushButton1, &QPushButton::clicked, this, &WindowParam::PushButton1_Pressed);
    connect(PushButton2, &QPushButton::clicked, this, &WindowParam::PushButton2_Pressed);
    connect(PushButton3, &QPushButton::clicked, this, &WindowParam::PushButton3_Pressed);
    connect(PushButton4, &QPushButton::clicked, this, &WindowParam::PushButton4_Pressed);
    connect(PushButton5, &QPushButton::clicked, this, &WindowParam::PushButton5_Pressed);
    connect(PushButton6, &QPushButton::clicked, this, &WindowParam::PushButton6_Pressed);

    QWidget* focusOrder[] = {TextField1, TextField2, PushButton6, TextField3, TextField4,  TextField5,
                             TextField6, TextField7, TextField8,  PushButton2, TextField9, ListBox1,
                             TextField11, PushButton1, TextField10, ListBox2, PushButton4, PushButton5,
                             PushButton3};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);

    // Anchors: the right-top controls move with the right edge, the
    // left-bottom ones with the bottom edge, "Include anisotropic Uij" with
    // both, and the two big boxes stretch both ways.
    for (QWidget* w : std::initializer_list<QWidget*>{PushButton6, PushButton2, PopupArrow1, PushButton1})
        anchors_.push_back({w, w->geometry(), true, false, false});
    for (QWidget* w : std::initializer_list<QWidget*>{StaticText15, PushButton4, PushButton5})
        anchors_.push_back({w, w->geometry(), false, true, false});
    anchors_.push_back({PushButton3, PushButton3->geometry(), true, true, false});
    for (QWidget* w : std::initializer_list<QWidget*>{TextField10, ListBox2})
        anchors_.push_back({w, w->geometry(), false, false, true});
}

// ---- Form <-> controls ------------------------------------------------------------------

ParamForm WindowParam::form() const {
    ParamForm f;
    f.TextField1 = ToUtf8(TextField1->text());
    f.TextField2 = ToUtf8(TextField2->text());
    f.TextField3 = ToUtf8(TextField3->text());
    f.TextField4 = ToUtf8(TextField4->text());
    f.TextField5 = ToUtf8(TextField5->text());
    f.TextField6 = ToUtf8(TextField6->text());
    f.TextField7 = ToUtf8(TextField7->text());
    f.TextField8 = ToUtf8(TextField8->text());
    f.TextField9 = TextAreaText(TextField9, model().LineTerminator);
    f.TextField10 = TextAreaText(TextField10, model().LineTerminator);
    f.TextField11 = ToUtf8(TextField11->text());
    f.ListBox1 = ListRows(ListBox1);
    f.ListBox2 = ListRows(ListBox2);
    f.PendingImport = pendingImport_;
    return f;
}

void WindowParam::setForm(const ParamForm& f) {
    SetLineText(TextField1, f.TextField1);
    SetLineText(TextField2, f.TextField2);
    SetLineText(TextField3, f.TextField3);
    SetLineText(TextField4, f.TextField4);
    SetLineText(TextField5, f.TextField5);
    SetLineText(TextField6, f.TextField6);
    SetLineText(TextField7, f.TextField7);
    SetLineText(TextField8, f.TextField8);
    SetTextAreaText(TextField9, f.TextField9);
    SetTextAreaText(TextField10, f.TextField10);
    SetLineText(TextField11, f.TextField11);
    SetListRows(ListBox1, f.ListBox1);
    SetListRows(ListBox2, f.ListBox2);
    pendingImport_ = f.PendingImport;
}

// ---- Life cycle -------------------------------------------------------------------------

void WindowParam::Event_Opening() {
    setOpenFlag(true);
    StaticText6->setText(QString(QChar(945)));
    StaticText7->setText(QString(QChar(946)));
    StaticText8->setText(QString(QChar(947)));
    model().ParamFillMode = 1;
    PushButton1->click();
}

void WindowParam::Event_Closing() {
    model().ParamFillMode = 0;
    // A close from code (New, quitting) leaves text that cannot be read
    // alone, without a word: the structure held stays as it is. The user's
    // close was asked first (Event_MayClose). Text set aside (a file loaded)
    // belongs to a structure that is gone.
    if (!textSetAside() && !FindParamFormProblem(form())) PushButton1->click();
    setOpenFlag(false);
    App& a = app();
    a.ShowStructureButtons();
    a.mainWindow().PushButtonInventory->click();
    if (a.quitRequested()) return;  // never hold up the end of the program
    a.mainWindow().show();
    a.mainWindow().raise();
}

void WindowParam::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    applyAnchors();
    Event_Resized();
}

void WindowParam::applyAnchors() {
    const int dw = width() - DesignWidth;
    const int dh = height() - DesignHeight;
    for (const Anchor& a : anchors_) {
        QRect r = a.design;
        if (a.right) r.moveLeft(r.left() + dw);
        if (a.bottom) r.moveTop(r.top() + dh);
        if (a.stretch) r.setSize(QSize(std::max(0, r.width() + dw), std::max(0, r.height() + dh)));
        a.control->setGeometry(r);
    }
}

void WindowParam::Event_Resized() {
    const ParamBoxLayout box = ParamLayoutForSize(width(), height());
    // Sizes below zero (a window lower than 295 pixels) are held at zero.
    auto place = [](QWidget* w, int left, int width, int height) {
        w->setGeometry(left, w->y(), std::max(0, width), std::max(0, height));
    };
    place(TextField10, TextField10->x(), box.TextField10Width, box.TextField10Height);
    place(ListBox2, box.ListBox2Left, box.ListBox2Width, box.ListBox2Height);
    place(StaticText14, box.ListBox2Left, box.ListBox2Width, StaticText14->height());
    place(TextField9, TextField9->x(), box.TextField9Width, TextField9->height());
    place(ListBox1, box.ListBox1Left, box.ListBox1Width, ListBox1->height());
    place(StaticText13, box.ListBox1Left, box.ListBox1Width, StaticText13->height());
}

// ---- Commands -----------------------------------------------------------------------------

void WindowParam::PushButton1_Pressed() {
    ParamForm f = form();
    const bool importing = takesImport(f);
    const bool interpreted = InterpretParamForm(model(), f);
    setForm(f);
    if (importing && interpreted) structureReplaced();
}

bool WindowParam::takesImport(const ParamForm& f) const { return f.PendingImport && model().ParamFillMode == 0; }

void WindowParam::structureReplaced() {
    // The thermal lines shown were typed for the structure that is gone; by
    // name they would reach atoms of this one.
    app().registry().closeSettingTextAside(ToolWindow::Thermal);
}

// Closing interprets the form: the user's close keeps the window, and what
// was typed, while a field or line cannot be read.
bool WindowParam::Event_MayClose() {
    ParamForm f = form();
    if (!FindParamFormProblem(f)) return true;
    ParseParamForm(model(), f);  // shows the message and changes nothing
    return false;
}

void WindowParam::PushButton2_Pressed() { CloseButton_Pressed(PushButton2); }

void WindowParam::PushButton3_Pressed() {
    App& a = app();
    if (!Event_MayClose()) return;
    closeWindow();  // the whole closing sequence runs first
    a.registry().show(ToolWindow::Thermal);
}

bool WindowParam::PopupArrow1_MouseDown(int, int) {
    PopupArrow1->setFacing(PopupArrow1->facing() == 0 ? 1 : 0);
    model().ParamFillMode = 1 - model().ParamFillMode;
    update();
    return false;
}

void WindowParam::PushButton4_Pressed() {
    const QString file = app().chooseOpenFile ? app().chooseOpenFile() : QString();
    if (file.isEmpty()) return;  // cancelled: nothing changes
    ParamForm f = form();
    // Before the several-structures question the window shows what was read so far.
    bool shown = false;
    const bool imported = ImportCifFile(model(), f, QFile::encodeName(file).toStdString(), [this, &f, &shown] {
        setForm(f);
        update();
        shown = true;
    });
    // A refused file leaves the form as the user left it (shown again if a
    // question showed the file's values); a damaged one shows its text to be
    // mended.
    if (imported || shown) setForm(f);
    if (imported && !f.PendingImport) structureReplaced();  // interpreted at once
}

void WindowParam::PushButton5_Pressed() {
    ParamForm f = form();
    const bool importing = f.PendingImport.has_value();  // the move interprets the form
    const bool interpreted = MoveHydrogenToEnd(model(), f);
    setForm(f);
    if (importing && interpreted) structureReplaced();
}

void WindowParam::PushButton6_Pressed() {
    ParamForm f = form();
    NewParamStructure(model(), f);
    setForm(f);
    structureReplaced();
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Param, WindowParam)

}  // namespace ovalyx
