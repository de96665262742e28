/*
 * Drives the real WindowAdjust inside a ViewWindowsApp and checks what it shows on opening, what
 * its controls write to the Model and how many repaints they ask for. Settings flow from the Model
 * into the controls when the window opens. Typed text waits in the fields until Adjust or Close
 * reads it, while a radio button or the size list writes at once. The repaint count runs on from
 * the creation of the application, so the expected numbers are totals and depend on the order of
 * the steps before them. Tests with a table build a new application for each case, so no setting
 * carries over.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ViewWindowTestSupport.h"
#include "app/Placement.h"
#include "app/QtSeams.h"
#include "core/NumberText.h"
#include "views/logic/ScaleAdjust.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::ViewWindowsApp;

namespace {

// Reads the text back as a float, so that a test can compare a field with a setting exactly
// without fixing how the number is written.
float FieldValue(const QLineEdit* field) { return ReadFloat(ToUtf8(field->text())); }

// Gives the index of the first checked button in a group. With none checked it gives -1, which
// matches no expected index, so an empty group fails the test.
int Checked(const auto& members) {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Opening must be a pure read of the Model, even where a setting has no matching button and the
// window shows something else.
TEST(ScaleWindow, OpeningShowsTheSettingsAndStoresNothing) {
    // lineShown and savingShown are button indexes, not values: width 1.5 is expected at index 2,
    // the button labelled "3/2", and print scale 0.5 at index 0, labelled "1/2".
    struct Case {
        float lineWidth, printScale;
        std::int64_t preset;
        int lineShown, savingShown;
    };
    const Case cases[] = {
        {1.0f, 4.0f, 1, 1, 4},   // start-up values
        {1.5f, 0.5f, 6, 2, 0},
        {2.5f, 1.5f, 0, 1, 4},   // no button for these: the design selections stay
        {3.0f, 5.0f, 7, 4, 5},
    };
    for (const Case& c : cases) {
        ViewWindowsApp t;
        // The plot window has to be open before its size is read below; without it the registry
        // has no instance to ask.
        t.main().PushButtonGraph->click();
        Model& m = t.m();
        m.ProbabilityScale = 2.1544f;
        // One third has no exact decimal form, so the exact comparison below holds only if the
        // field carries enough digits to give back the same float.
        m.ScaleFill = 1.0f / 3.0f;
        m.HydrogenScale = 0.5f;
        m.StereoAngle = -2.0f;
        m.LineWidth = c.lineWidth;
        m.PrintScale = c.printScale;
        m.GraphSizePreset = c.preset;
        const QSize graphSize = t.app->registry().instance(ToolWindow::Graph)->size();
        // A full copy taken before the window opens; later checks compare with it, not with the
        // constants in the table.
        const Model before = m;

        WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(m.WindowAdjustOpen);
        EXPECT_EQ(FieldValue(w->TextField1), 2.1544f);
        EXPECT_EQ(FieldValue(w->TextField2), 1.0f / 3.0f);
        EXPECT_EQ(FieldValue(w->TextField4), 0.5f);
        EXPECT_EQ(FieldValue(w->TextField5), -2.0f);
        EXPECT_EQ(Checked(w->RadioButton1), c.lineShown) << c.lineWidth;
        EXPECT_EQ(Checked(w->RadioButton4), c.savingShown) << c.printScale;
        EXPECT_EQ(w->PopupMenu1->currentIndex(), c.preset);
        // Matters most in the third case: button 1 is shown for a width of 2.5, and that fallback
        // must not be written back as 1.
        EXPECT_EQ(m.LineWidth, before.LineWidth);
        EXPECT_EQ(m.PrintScale, before.PrintScale);
        EXPECT_EQ(m.GraphSizePreset, before.GraphSizePreset);
        // Choosing from the size list resizes an open plot window, so filling in the list on
        // opening must not have that effect.
        EXPECT_EQ(t.app->registry().instance(ToolWindow::Graph)->size(), graphSize);
        EXPECT_EQ(t.repaint.requests, 0);

        // "Adjust" without typing changes no setting.
        w->PushButton1->click();
        // The settings have now gone from float to text and back, and must come out bit for bit
        // the same.
        EXPECT_EQ(m.ProbabilityScale, before.ProbabilityScale);
        EXPECT_EQ(m.ScaleFill, before.ScaleFill);
        EXPECT_EQ(m.HydrogenScale, before.HydrogenScale);
        EXPECT_EQ(m.StereoAngle, before.StereoAngle);
    }
}

// Pins the captions, sizes and positions of the form. The default button matters beyond looks: it
// is why Enter in a field acts as Close in the tests below.
TEST(ScaleWindow, FormAsDesigned) {
    ViewWindowsApp t;
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    EXPECT_EQ(w->windowTitle(), "Adjust");
    EXPECT_EQ(w->size(), QSize(400, 550));
    EXPECT_TRUE(w->PushButton3->isDefault());
    EXPECT_EQ(w->PushButton1->text() + w->PushButton2->text() + w->PushButton3->text(), "AdjustDefaultClose");
    ASSERT_EQ(w->PopupMenu1->count(), 8);
    EXPECT_EQ(w->PopupMenu1->itemText(0), "640x480 (16:12)");
    EXPECT_EQ(w->PopupMenu1->itemText(7), "1200x600 (16:8)");
    EXPECT_EQ(w->RadioButton1[2]->text(), "3/2");
    EXPECT_EQ(w->RadioButton4[0]->text(), "1/2");
    // mapTo gives the position relative to the window, whatever container the button sits in.
    EXPECT_EQ(w->RadioButton1[4]->mapTo(w, QPoint(0, 0)), QPoint(220, 378));
    EXPECT_EQ(w->RadioButton4[5]->mapTo(w, QPoint(0, 0)), QPoint(220, 500));
    EXPECT_EQ(w->StaticText11->text(), QString::fromUtf8("Stereo rotation (±degrees)"));
    EXPECT_FALSE(w->Label1->isEnabled());
    EXPECT_TRUE(w->GroupBox1->font().bold());
    EXPECT_FALSE(w->RadioButton1[0]->font().bold());
}

// The window docks beside the plot if that is open, else beside the key, else beside the main
// window.
TEST(ScaleWindow, DocksBesideThePlotTheKeyOrTheMainWindow) {
    enum Open { None, KeyOnly, Both };
    for (Open open : {None, KeyOnly, Both}) {
        ViewWindowsApp t;
        if (open != None) t.main().PushButtonKey->click();
        if (open == Both) t.main().PushButtonGraph->click();
        QWidget* key = t.app->registry().instance(ToolWindow::Key);
        QWidget* graph = t.app->registry().instance(ToolWindow::Graph);
        if (key) key->move(-700, 300);  // dragged lower than the main window
        if (graph) graph->move(-650, 120);

        const QWidget* beside = open == Both ? graph : open == KeyOnly ? key : static_cast<QWidget*>(&t.main());
        // The height comes from the plot or else from the main window, never from the key: with
        // just the key open at y = 300, the key sets the horizontal place and the main window the
        // top.
        const int top = open == Both ? graph->frameGeometry().y() : t.main().Top();
        WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
        // The 400 is this window's own width, as checked in FormAsDesigned.
        EXPECT_EQ(w->pos(), QPoint(DockedLeft(beside->frameGeometry().x(), beside->frameGeometry().width(),
                                              FirstScreenWidth(), 400),
                                   top))
            << open;
        if (graph) {
            EXPECT_EQ(graph->pos(), QPoint(-650, 120)) << "not moved";
        }
    }
}

TEST(ScaleWindow, OpeningClosesTheSelectionStyleAndAngleWindows) {
    const std::vector<ToolWindow> closed = {ToolWindow::Choose, ToolWindow::Kind, ToolWindow::Bond,
                                            ToolWindow::Dihedral, ToolWindow::ORGTAR, ToolWindow::ORG};
    // Cell and BondEdit are faked as well, although Adjust is not expected to close them itself,
    // because they depend on Choose and Bond.
    ViewWindowsApp t({ToolWindow::Choose, ToolWindow::Kind, ToolWindow::Bond, ToolWindow::Dihedral,
                      ToolWindow::ORGTAR, ToolWindow::ORG, ToolWindow::Cell, ToolWindow::BondEdit});
    // The Choose dialog takes the atom-run dialogs with it, the bond list its editor.
    FakeToolWindow::closesOnClosing(ToolWindow::Choose) = {ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::Cell};
    // These lists must be set after the application is built, since its constructor clears the
    // list of each fake.
    FakeToolWindow::closesOnClosing(ToolWindow::Bond) = {ToolWindow::BondEdit};
    for (ToolWindow id : {ToolWindow::Choose, ToolWindow::ORGTAR, ToolWindow::Bond, ToolWindow::BondEdit,
                          ToolWindow::Dihedral})
        t.app->registry().show(id);
    // Drops what was recorded while the fakes were being shown, so that the journal holds just the
    // effects of opening Adjust.
    FakeToolWindow::journal().clear();
    t.open<WindowAdjust>(ToolWindow::Adjust);
    // ORGTAR appears once, right after Choose, although it is both a dependent of Choose and a
    // window that must end up closed. Kind, ORG and Cell were not shown, so they leave no entry.
    EXPECT_EQ(FakeToolWindow::journal(), (std::vector<std::string>{"close Choose", "close ORGTAR", "close Bond",
                                                                    "close BondEdit", "close Dihedral"}));
    for (ToolWindow id : closed) EXPECT_FALSE(t.m().windowOpen(id));
    EXPECT_TRUE(t.m().WindowAdjustOpen);

    // None open: none is created.
    FakeToolWindow::journal().clear();
    // Adjust must be closed first: showing it while open returns the existing window and would not
    // run the opening steps again.
    t.adjust()->close();
    t.open<WindowAdjust>(ToolWindow::Adjust);
    EXPECT_TRUE(FakeToolWindow::journal().empty());
}

// Follows one window through Adjust, Default and Close in turn; each step starts from the settings
// the previous one left.
TEST(ScaleWindow, AdjustDefaultAndCloseStoreTheFieldsAndRepaintTheDrawings) {
    ViewWindowsApp t;
    Model& m = t.m();
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    w->TextField1->setText("2.1544");
    w->TextField2->setText("0.9");
    w->TextField4->setText("0");
    w->TextField5->setText("0");
    w->PushButton1->click();  // Adjust
    EXPECT_EQ(m.ProbabilityScale, 2.1544f);
    EXPECT_EQ(m.ScaleFill, 0.9f);
    // Adjust stores 1 when either of these two fields holds zero. Close treats the hydrogen field
    // differently and keeps the zero, as checked at the end.
    EXPECT_EQ(m.HydrogenScale, 1.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(w->TextField4->text(), "1");  // the fields show what was stored
    EXPECT_EQ(w->TextField5->text(), "1");
    EXPECT_EQ(w->TextField1->text(), "2.1544");
    EXPECT_EQ(t.repaint.requests, 1);

    w->RadioButton1[4]->click();
    // Set directly in the Model to values a reset would disturb, to show that Default leaves the
    // print scale and plot size alone.
    m.PrintScale = 2.0f;
    m.GraphSizePreset = 5;
    w->PushButton2->click();  // Default
    EXPECT_EQ(m.ProbabilityScale, 1.5382f);
    EXPECT_EQ(m.ScaleFill, 0.85f);
    EXPECT_EQ(m.HydrogenScale, 1.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(m.LineWidth, 1.0f);
    EXPECT_EQ(Checked(w->RadioButton1), 1);
    EXPECT_EQ(m.PrintScale, 2.0f);
    EXPECT_EQ(m.GraphSizePreset, 5);
    EXPECT_EQ(FieldValue(w->TextField1), 1.5382f);
    EXPECT_EQ(FieldValue(w->TextField2), 0.85f);
    EXPECT_EQ(FieldValue(w->TextField4), 1.0f);
    EXPECT_EQ(FieldValue(w->TextField5), 1.0f);
    // One request from Adjust, one from the thickness button and one from Default make 3. Default
    // also moves the thickness selection back, but that adds no request of its own.
    EXPECT_EQ(t.repaint.requests, 3);  // the thickness and Default

    // Enter presses Close: the first three fields are stored as read, the
    // stereo field is dropped with the window.
    w->TextField4->setText("0");
    w->TextField5->setText("7");
    w->TextField1->setText("0.75");
    w->TextField5->setFocus();
    QTest::keyClick(w->TextField5, Qt::Key_Return);
    EXPECT_EQ(m.ProbabilityScale, 0.75f);
    EXPECT_EQ(m.HydrogenScale, 0.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(t.repaint.requests, 4);
    EXPECT_FALSE(m.WindowAdjustOpen);
    // Closing also removes the instance from the registry, so w must not be used after this point.
    EXPECT_EQ(t.adjust(), nullptr);
}

// A value a field cannot use (no number, text after the number, a scale at
// which nothing can be drawn) is refused by "Adjust" and by Enter ("Close")
// with a message that names the field and its range; the text stays, the
// window stays open, no setting changes and nothing is repainted. "Close"
// does not read the stereo field, so Enter there closes the window.
TEST(ScaleWindow, ValueAFieldCannotUseIsRefusedWithAMessage) {
    const char* ellipsoid = "The \"Ellipsoid scale factor\" takes a number from 0.1 to 10.";
    const char* overall = "The \"Overall scale factor\" takes a number from 0.1 to 1.";
    const char* hydrogen = "The \"Hydrogen scale factor\" takes a number from -10 to 10.";
    // The literal is split after \xB1 because the "de" of "degrees" are hex digits and would be
    // read as part of the escape.
    const char* stereo = "The \"Stereo rotation (\xC2\xB1" "degrees)\" takes a number from -360 to 360.";
    // fieldName is the Qt object name by which findChild locates the field.
    struct Case {
        const char* fieldName;
        const char* typed;
        const char* message;
    };
    // The wording depends on how the value fails. For the ellipsoid scale, 0 lies below 0.1 and
    // gets the general range message, while 1e30 lies above 10 and is called too large. Where the
    // range is symmetric the limit holds "either way", so -11 also counts as too large.
    const Case cases[] = {
        {"TextField1", "0", ellipsoid},   {"TextField1", "-1.5", ellipsoid}, {"TextField1", "1e30", "The \"Ellipsoid scale factor\" takes at most 10: \"1e30\" is too large."},
        {"TextField2", "abc", overall},   {"TextField2", "-0.85", overall},  {"TextField2", "1e30", "The \"Overall scale factor\" takes at most 1: \"1e30\" is too large."},
        {"TextField4", "abc", hydrogen},  {"TextField4", "", hydrogen},      {"TextField4", "0.5 0.5", hydrogen},
        {"TextField5", "abc", stereo},    {"TextField5", "1e30",
         "The \"Stereo rotation (\xC2\xB1" "degrees)\" takes at most 360 either way: \"1e30\" is too large."},
        {"TextField4", "-11", "The \"Hydrogen scale factor\" takes at most 10 either way: \"-11\" is too large."},
    };
    for (const Case& c : cases) {
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.fieldName) + " [" + c.typed + "]" + (byEnter ? " Enter" : " Adjust"));
            ViewWindowsApp t;
            Model& m = t.m();
            // Differs from the 1 that Default and a typed zero would store, so an unwanted write
            // to this setting shows up.
            m.StereoAngle = 2.5f;
            WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
            ASSERT_NE(w, nullptr);
            w->activateWindow();
            auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(c.fieldName));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Clearing by hand matters for the case with empty text: keyClicks then types nothing,
            // and the field must really be empty.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            if (byEnter)
                QTest::keyClick(field, Qt::Key_Return);
            else
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);

            EXPECT_EQ(m.ProbabilityScale, 1.5382f);
            EXPECT_EQ(m.ScaleFill, 0.85f);
            EXPECT_EQ(m.HydrogenScale, 1.0f);
            EXPECT_EQ(m.StereoAngle, 2.5f);
            if (byEnter && std::string(c.fieldName) == "TextField5") {  // Close does not read it
                EXPECT_TRUE(t.shown().empty());
                EXPECT_FALSE(m.WindowAdjustOpen);
                // The checks below expect a refusal. Here Close went through, so the window is
                // gone and a repaint is legitimate.
                continue;
            }
            EXPECT_EQ(t.shown(), std::vector<std::string>{c.message});
            EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
            // The same window must still be there, not a new one opened in its place.
            EXPECT_EQ(t.adjust(), w);
            EXPECT_TRUE(m.WindowAdjustOpen);
            EXPECT_EQ(t.repaint.requests, 0);
        }
    }
}

// Closing the window itself, unlike pressing the Close button, drops the typed text. Both values
// lie within their ranges, so it is not a refusal that keeps the settings unchanged.
TEST(ScaleWindow, CloseBoxStoresNothing) {
    ViewWindowsApp t;
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    w->TextField1->setText("3");
    w->TextField4->setText("0.2");
    w->close();
    EXPECT_EQ(t.m().ProbabilityScale, 1.5382f);
    EXPECT_EQ(t.m().HydrogenScale, 1.0f);
    EXPECT_FALSE(t.m().WindowAdjustOpen);
    EXPECT_EQ(t.repaint.requests, 0);
}

TEST(ScaleWindow, ChoicesActAtOnce) {
    ViewWindowsApp t;
    Model& m = t.m();
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    // Button i must store entry i of LineWidthChoices, so the order of the buttons and of that
    // table have to stay in step.
    for (std::size_t i = 0; i < LineWidthChoices.size(); ++i) {
        w->RadioButton1[i]->click();
        EXPECT_EQ(m.LineWidth, LineWidthChoices[i]);
    }
    // One request per click. The window opens with button 1 checked and the loop starts at 0, so
    // each click is a real change.
    EXPECT_EQ(t.repaint.requests, 5);
    const int before = t.repaint.requests;
    for (std::size_t i : {0u, 5u, 1u}) {
        w->RadioButton4[i]->click();
        EXPECT_EQ(m.PrintScale, PrintScaleChoices[i]);
    }
    EXPECT_EQ(t.repaint.requests, before);  // no screen drawing depends on it

    // The size list with the plot window closed opens nothing.
    w->PopupMenu1->setCurrentIndex(6);
    // The choice is stored even though there is no plot window to resize.
    EXPECT_EQ(m.GraphSizePreset, 6);
    EXPECT_FALSE(m.WindowGraphOpen);
    EXPECT_EQ(t.app->registry().instance(ToolWindow::Graph), nullptr);
}

// With the plot window open, a choice in the list takes effect on it at once, at the size named in
// the item's text.
TEST(ScaleWindow, SizeListResizesAnOpenPlotWindow) {
    ViewWindowsApp t;
    t.main().PushButtonGraph->click();
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    QWidget* graph = t.app->registry().instance(ToolWindow::Graph);
    ASSERT_NE(graph, nullptr);
    w->PopupMenu1->setCurrentIndex(0);
    EXPECT_EQ(t.m().GraphSizePreset, 0);
    EXPECT_EQ(graph->size(), QSize(640, 480));
    w->PopupMenu1->setCurrentIndex(7);
    EXPECT_EQ(graph->size(), QSize(1200, 600));
    // Resizing must not go through the Model's repaint hook.
    EXPECT_EQ(t.repaint.requests, 0);
}

// A second show must return the same window and leave typed text and position alone, or the user
// would lose unsaved input.
TEST(ScaleWindow, ShowingItWhileOpenNeitherRefillsNorMoves) {
    ViewWindowsApp t;
    WindowAdjust* w = t.open<WindowAdjust>(ToolWindow::Adjust);
    w->TextField1->setText("9");
    w->move(5, 6);
    // Changed behind the window's back: a refill would show 0.5, so the 0.85 still in the field
    // proves that none took place.
    t.m().ScaleFill = 0.5f;
    EXPECT_EQ(t.open<WindowAdjust>(ToolWindow::Adjust), w);
    EXPECT_EQ(w->TextField1->text(), "9");
    EXPECT_EQ(FieldValue(w->TextField2), 0.85f);
    EXPECT_EQ(w->pos(), QPoint(5, 6));
}
