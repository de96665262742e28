/*
 * Sets the view from two vectors, each typed as an origin and a terminus atom code. OK reads the
 * four fields, hands the codes and the chosen plane kind to the orientation command, has the
 * orientation window repaint its preview and then closes. If a field cannot be used or the command
 * fails, the window stays open with its entries intact. Its size is fixed, so it has no layout
 * code.
 */
#include "views/WindowVector.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/App.h"
#include "app/HelpADCButton.h"
#include "app/Placement.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "core/NumberText.h"
#include "editors/CloseButton.h"
#include "views/ViewWindowForm.h"
#include "views/logic/OrientCommands.h"

namespace ovalyx {

using viewform::Make;
using viewform::MakeField;

// Shown through DisplayText, like every label text here, with the line breaks written as CR LF.
const char* const WindowVector::ExplanationText =
    "The coordinate system will be specified by means of two vectors.\r\n"
    "The first vector will be the horizontal axis.\r\n"
    "The second vector forms a plane with the first vector.\r\n"
    "The plotted plane can be either parallel or perpendicular to the chosen plane.";

// The two right-hand columns of the upper table have no headings of their own: the Perpendicular
// and Parallel buttons stand above them. With U along x and V along y, U x V is z and (U x V) x U
// is y again, so the parallel view has x across, y up and z toward the viewer. The perpendicular
// view has z up and -y toward the viewer. The spaces align the columns, so the text needs a
// monospaced font.
const char* const WindowVector::ReferenceText =
    "REFERENCE VECTORS\r\n"
    "AND CROSS PRODUCTS\r\n"
    "screen horizontal along vector       U              U\r\n"
    "screen vertical along vector       U x V       (U x V) x U\r\n"
    "out of screen along vector    U x (U x V)       U x V\r\n"
    "\r\n"
    "Parallel   First vector U      Second Vector V   Plotted plane\r\n"
    "Example    155501 to 165501    155501 to 156501        ab\r\n"
    "           155501 to 165501    155501 to 155601        ac\r\n"
    "           155501 to 156501    155501 to 155601        bc";

WindowVector::WindowVector(App& app) : ToolWindowBase(app, ToolWindow::Vector) {
    setObjectName(QStringLiteral("WindowVector"));
    setWindowTitle(QStringLiteral("Orient by Vectors"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    setFixedSize(525, 350);

    // Top left alignment keeps the first line at the given position however tall the label is.
    auto label = [this](const char* name, const char* text, int l, int t, int w, int h) {
        auto* l_ = Make<QLabel>(this, name, l, t, w, h);
        l_->setText(DisplayText(text));
        l_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l_;
    };

    StaticText2 = label("StaticText2", ExplanationText, 15, 5, 502, 67);
    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", 221, 75, 238, 41);
    // The 19 leading spaces push the title to the right within the frame.
    GroupBox1->setTitle(QString(19, QLatin1Char(' ')) + QStringLiteral("Plotted plane"));
    RadioButton2 = Make<QRadioButton>(GroupBox1, "RadioButton2", 226, 94, 111, 20);
    RadioButton2->setText(QStringLiteral("Perpendicular"));
    RadioButton1 = Make<QRadioButton>(GroupBox1, "RadioButton1", 357, 94, 75, 20);
    RadioButton1->setText(QStringLiteral("Parallel"));
    RadioButton1->setChecked(true);

    StaticText3 = label("StaticText3", ReferenceText, 15, 90, 502, 155);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);  // a monospaced stand-in where Courier is missing
    StaticText3->setFont(courier);
    // The plane options and Help stand on the table: above it, and reachable.
    StaticText3->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The table was created after the group box and overlaps it, from 90 down against the box's 75
    // to 116, so it would cover the buttons without this. Help is created later still and already
    // lies on top.
    GroupBox1->raise();

    PushButton3 = Make<QPushButton>(this, "PushButton3", 11, 217, 69, 20);
    PushButton3->setText(QStringLiteral("Help"));
    StaticText5 = label("StaticText5", "Vector U origin", 15, 250, 110, 20);
    // The four starting codes are the first example row of the table: U from 155501 to 165501 and
    // V from 155501 to 156501, which gives the ab plane.
    TextField1 = MakeField(this, "TextField1", QStringLiteral("155501"), 123, 250, 100, 22);
    StaticText6 = label("StaticText6", "Vector U terminus", 238, 250, 131, 20);
    TextField2 = MakeField(this, "TextField2", QStringLiteral("165501"), 366, 250, 100, 22);
    StaticText8 = label("StaticText8", "Vector V origin", 14, 280, 110, 20);
    TextField3 = MakeField(this, "TextField3", QStringLiteral("155501"), 123, 280, 100, 22);
    StaticText9 = label("StaticText9", "Vector V terminus", 238, 280, 131, 20);
    TextField4 = MakeField(this, "TextField4", QStringLiteral("156501"), 366, 280, 100, 22);
    PushButton2 = Make<QPushButton>(this, "PushButton2", 276, 316, 69, 20);
    PushButton2->setText(QStringLiteral("Cancel"));
    PushButton1 = Make<QPushButton>(this, "PushButton1", 366, 316, 69, 20);
    PushButton1->setText(QStringLiteral("OK"));
    PushButton1->setDefault(true);

    viewform::FitAllLabels(this);

    connect(PushButton1, &QPushButton::clicked, this, &WindowVector::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);
    connect(PushButton3, &QPushButton::clicked, this, &WindowVector::PushButton3_Pressed);
}

void WindowVector::Event_Opening() {
    setOpenFlag(true);
    // Beside the orientation window, pulled back onto the first screen.
    QWidget* beside = app().registry().instance(ToolWindow::Orient);
    // The main window stands in when there is no orientation window, so beside always points to a
    // window below.
    if (!beside) beside = &app().mainWindow();
    const QRect frame = beside->frameGeometry();
    move(DockedLeft(frame.x(), frame.width(), FirstScreenWidth(), frameGeometry().width()), frame.y());
}

// The order of the fields is fixed: U origin, U terminus, V origin, V terminus. The codes come
// back in an array of four and go on to OrientByVectors unchanged.
void WindowVector::PushButton1_Pressed() {
    // Only the Parallel button is asked; anything else counts as perpendicular.
    const std::int64_t kind = RadioButton1->isChecked() ? FrameParallel : FramePerpendicular;
    const std::string texts[4] = {viewform::FieldText(TextField1), viewform::FieldText(TextField2),
                                  viewform::FieldText(TextField3), viewform::FieldText(TextField4)};
    const std::optional<std::array<std::int64_t, 4>> codes =
        ReadVectorFields(model(), {texts[0], texts[1], texts[2], texts[3]});
    // Tested from left to right: unusable fields end the command before the view is touched, and a
    // false result from OrientByVectors ends it before the repaint and the close.
    if (!codes || !OrientByVectors(model(), *codes, kind)) return;
    // The orientation window may not exist, hence the test. Its preview shows the old view until
    // it is told to repaint.
    if (ToolWindowBase* orient = app().registry().instance(ToolWindow::Orient)) orient->repaintDrawing();
    closeWindow();
}

void WindowVector::PushButton3_Pressed() { HelpADCButton_Pressed(app()); }

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Vector, WindowVector)

}  // namespace ovalyx
