/*
 * Drives the Parameters window through its real widgets and checks both sides of each exchange:
 * the text in the form and the values in the shared Model. A test builds an EditorApp, opens the
 * window, usually fills it with TypeStructure, then presses a button. Interpret moves data between
 * form and Model in the direction ParamFillMode gives, while closing always parses the form. An
 * import takes its file from openAnswers, which has to be set before the button or menu item is
 * triggered. Closing ends the window, so a test that opens it again fetches a new pointer.
 */
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "app/Menu.h"
#include "core/Text.h"
#include "editors/logic/ParamForm.h"
#include "support/FixtureStructure.h"

using namespace ovalyx;
using test::EditorApp;
using test::Rows;
using test::Text;

namespace {

// A small structure typed into an open window: two positions, a centering
// vector and three atoms (one of them a hydrogen first).
void TypeStructure(WindowParam* w) {
    // The blanks around the title are deliberate: the Model gets "Typed", while the field keeps
    // the text as typed, which the cancelled import relies on.
    w->TextField1->setText("  Typed  ");
    w->TextField2->setText("C 2/c");
    w->TextField3->setText("8.5");
    // Lengths b and c and the last angle stay empty so that a parse has to supply the defaults,
    // 10, 10 and 90, which Interpret then writes into the fields.
    w->TextField4->setText("");
    w->TextField5->setText("");
    w->TextField6->setText("90");
    w->TextField7->setText("105.5");
    w->TextField8->setText("");
    w->TextField9->setPlainText("x, y, z\n-x, -y, -z");
    // The centering doubles the operations: two typed positions and the same two shifted by
    // .5,.5,0 make the SymCount of 4 that several tests expect.
    w->TextField11->setText(".5,.5,0");
    // Each atom has its own U value, so a test can tell from a number alone which atom a row
    // belongs to.
    w->TextField10->setPlainText("H1, .1, .1, .1, .05\nC1, .2, .2, .2, .02\nO1, .3, .3, .3, .03");
}

}  // namespace

// An untouched Model still gives a usable form: the cell fields are empty, but Equivalent
// Positions already holds x, y, z, which becomes the one operation if the window is closed as it
// stands.
TEST(WindowParam, OpensOnAnEmptyModelWithTheDesignTexts) {
    EditorApp t;
    WindowParam* w = t.openParam();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.m().WindowParamOpen);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Parameters");
    EXPECT_EQ(w->size(), QSize(900, 600));
    // Mode 0 means that the form is read into the Model. The arrow facing 0 shows the same
    // direction, and the two start out in agreement.
    EXPECT_EQ(t.m().ParamFillMode, 0);
    EXPECT_EQ(w->PopupArrow1->facing(), 0);

    EXPECT_EQ(Text(w->TextField1), "");
    EXPECT_EQ(Text(w->TextField3), "");  // a cell never set: empty, read back as the default
    EXPECT_EQ(Text(w->TextField6), "");
    EXPECT_EQ(Text(w->TextField9), "x, y, z");
    EXPECT_EQ(Rows(w->ListBox1), ParamSymmetryListDesignRows());
    EXPECT_EQ(Text(w->TextField10), "");
    EXPECT_EQ(w->ListBox2->count(), 0);
    // Code points 945 and 947 are the Greek letters alpha and gamma, given as numbers to keep the
    // source plain ASCII.
    EXPECT_EQ(w->StaticText6->text(), QString(QChar(945)));
    EXPECT_EQ(w->StaticText8->text(), QString(QChar(947)));
    // The two escapes are the UTF-8 bytes of the A with ring. The second escape ends where it
    // should because the following "n" is no hexadecimal digit.
    EXPECT_EQ(w->GroupBox1->title(),
              QString::fromUtf8("Unit Cell Dimensions. Use \xC3\x85ngstrom (100 pm) and degree values."));
    // The default button is the one Enter presses, so this property is what makes Enter in a
    // one-line field close the window.
    EXPECT_TRUE(w->PushButton2->isDefault());
    // Every control the other windows refer to by name is there.
    for (const char* name : {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
                             "PushButton6", "TextField1", "TextField9", "TextField10", "TextField11", "ListBox1",
                             "ListBox2", "PopupArrow1"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
}

// Emptied by the user, Equivalent Positions gives the atoms x, y, z alone,
// shown in the field and the list, with a message: without an operation no
// atom would have a place.
TEST(WindowParam, AnEmptiedEquivalentPositionsFieldGivesXYZAlone) {
    EditorApp t;
    Model& m = t.m();
    // The structure has to be in the Model before the window opens, since opening is what fills
    // the form from it.
    test::BuildFixtureStructure(m);
    WindowParam* w = t.openParam();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(m.SymCount, 1);
    w->activateWindow();
    w->TextField9->setFocus();
    // Select all and Delete are sent as keys, so the field is emptied by the editing path a user
    // takes and not by a setter.
    QTest::keyClick(w->TextField9, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->TextField9, Qt::Key_Delete);
    ASSERT_EQ(Text(w->TextField9), "");
    // Messages from building and opening are dropped here, so the single one counted below comes
    // from Interpret.
    t.messages.shown.clear();
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);

    EXPECT_GT(m.AtomCount, 0);
    ASSERT_EQ(m.SymCount, 1);
    EXPECT_EQ(Text(w->TextField9), "x, y, z");
    // A row holds three groups, one for each coordinate, each with a translation and the factors
    // of x, y and z. For the identity the translations are .0000 and the 1 moves along the
    // diagonal: 1x, then 1y, then 1z.
    EXPECT_EQ(Rows(w->ListBox1),
              std::vector<std::string>{" 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   "});
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "Equivalent Positions holds no symmetry operation: x, y, z alone is used.");
}

// Follows one form through a parse in mode 0: the Model receives the values, and the fields show
// the defaults and the operations that the parse added.
TEST(WindowParam, InterpretParsesTheTypedFormAndEchoesIt) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton1->click();

    Model& m = t.m();
    EXPECT_EQ(m.StructureTitle, "Typed");
    EXPECT_EQ(m.AtomCount, 3);
    EXPECT_EQ(m.SymCount, 4);  // two typed, two from the centering
    EXPECT_EQ(Text(w->TextField4), "10");
    EXPECT_EQ(Text(w->TextField5), "10");
    EXPECT_EQ(Text(w->TextField8), "90");
    // The typed lines keep their spelling and the centred copies are appended in the program's own
    // form. Adding .5,.5,0 to -x, -y, -z gives .500-x,.500-y,-z; a translation of zero is left
    // out.
    EXPECT_EQ(Text(w->TextField9), "x, y, z\n-x, -y, -z\n.500+x,.500+y,+z\n.500-x,.500-y,-z");
    EXPECT_EQ(w->ListBox1->count(), 4);
    EXPECT_EQ(w->ListBox1->item(0)->text().toStdString(),
              " 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   ");
    EXPECT_EQ(w->ListBox2->count(), 3);
    EXPECT_EQ(m.ParamFillMode, 0);
    // Interpret alone lists nothing and leaves the window open.
    EXPECT_TRUE(m.WindowParamOpen);
    EXPECT_EQ(t.main().report().rowCount(), 8u);
}

// The window can go away in four ways, and each has to commit the typed form without a press of
// Interpret. The form is typed afresh for each road, so nothing committed by one can hide a
// failure of the next.
TEST(WindowParam, EveryRoadOfClosingCommitsListsAndShowsTheMainWindow) {
    enum class Road { CloseButton, CloseBox, SecondaryWindows, Distances };
    for (Road road : {Road::CloseButton, Road::CloseBox, Road::SecondaryWindows, Road::Distances}) {
        SCOPED_TRACE(static_cast<int>(road));
        EditorApp t;
        WindowParam* w = t.openParam();
        TypeStructure(w);
        // Only the mode is set, not the arrow. If closing obeyed it, the empty Model would
        // overwrite the form and the three atoms would be lost.
        t.m().ParamFillMode = 1;  // the close parses whatever the arrow said
        switch (road) {
            case Road::CloseButton: w->PushButton2->click(); break;
            case Road::CloseBox: w->close(); break;
            case Road::SecondaryWindows: t.app->CloseSecondaryWindows(); break;
            // This button belongs to the main window, so here the Parameters window is closed from
            // outside while it holds text that was never interpreted.
            case Road::Distances: t.main().PushButtonDistances->click(); break;
        }
        Model& m = t.m();
        EXPECT_EQ(m.AtomCount, 3);
        EXPECT_EQ(m.SymCount, 4);
        EXPECT_EQ(m.StructureTitle, "Typed");
        EXPECT_EQ(m.ParamFillMode, 0);
        // The main window changes its face once a structure exists: the inventory button appears
        // and the introductory label goes.
        EXPECT_FALSE(t.main().PushButtonInventory->isHidden());
        EXPECT_TRUE(t.main().Label1->isHidden());
        EXPECT_GT(t.main().report().rowCount(), 8u);  // the inventory replaced the introduction
        EXPECT_TRUE(t.main().isVisible());
        EXPECT_FALSE(m.WindowParamOpen);
        // The window is gone and not merely hidden, so w must not be used from here on.
        EXPECT_EQ(t.param(), nullptr);
        // Closes a secondary window that a road may have left open, before t is destroyed at the
        // end of the pass.
        t.app->CloseSecondaryWindows();
    }
}

// The arrow sets two things, its own facing and ParamFillMode. Interpret puts only the mode back
// to 0, so after a refill the two disagree, and this test holds that behaviour in place.
TEST(WindowParam, TheArrowSwitchesTheDirectionAndInterpretTurnsOnlyTheMode) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton1->click();  // the model now holds the typed structure

    // Two clicks bring both back.
    QTest::mouseClick(w->PopupArrow1, Qt::LeftButton);
    EXPECT_EQ(w->PopupArrow1->facing(), 1);
    EXPECT_EQ(t.m().ParamFillMode, 1);
    // The handler is called directly here and toggles exactly as the mouse click did. The other
    // call passes different coordinates and also toggles, so the place of the press does not
    // matter.
    EXPECT_FALSE(w->PopupArrow1_MouseDown(0, 0));
    EXPECT_EQ(w->PopupArrow1->facing(), 0);
    EXPECT_EQ(t.m().ParamFillMode, 0);

    // One click, then Interpret refills the form: the edit is lost.
    w->TextField1->setText("Edited");
    w->PopupArrow1_MouseDown(3, 4);
    // In mode 1 Interpret runs from Model to form, so "Edited" is replaced by the title the Model
    // holds from the first Interpret.
    w->PushButton1->click();
    EXPECT_EQ(Text(w->TextField1), "Typed");
    // A refill writes the atoms in the program's own form, coordinates with five decimals and U
    // with four, and ends the last line with a line break. The typed ".1" therefore returns as
    // "0.10000".
    EXPECT_EQ(Text(w->TextField10), "H1,  0.10000,  0.10000,  0.10000,  0.0500\n"
                                    "C1,  0.20000,  0.20000,  0.20000,  0.0200\n"
                                    "O1,  0.30000,  0.30000,  0.30000,  0.0300\n");
    EXPECT_EQ(t.m().ParamFillMode, 0);
    EXPECT_EQ(w->PopupArrow1->facing(), 1);  // not turned back by Interpret
    // Without a focus policy, a click on the arrow does not take the keyboard focus from the field
    // being edited.
    EXPECT_EQ(w->PopupArrow1->focusPolicy(), Qt::NoFocus);
}

// New empties the form and sets the counts to zero but leaves other Model values, such as the
// title, in place. Closing the empty form then adds neither atoms nor operations.
TEST(WindowParam, NewEmptiesTheFormAndTheCountsAndAClosedEmptyFormCommitsNothing) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton1->click();
    // Typing a structure sets neither of these to such a value, so they are planted here to show
    // that New clears them too.
    t.m().CifAnisoText = "C1 .1 .1 .1 0 0 0\r\n";
    t.m().ListCount = 2;

    w->PushButton6->click();
    Model& m = t.m();
    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_EQ(m.SymCount, 0);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_TRUE(m.CifAnisoText.empty());
    EXPECT_EQ(m.StructureTitle, "Typed");  // only the counts
    for (QLineEdit* f : {w->TextField1, w->TextField3, w->TextField8, w->TextField11}) EXPECT_EQ(Text(f), "");
    // New leaves this field really empty, unlike a freshly opened window, which shows x, y, z.
    EXPECT_EQ(Text(w->TextField9), "");
    EXPECT_EQ(Text(w->TextField10), "");
    EXPECT_EQ(Rows(w->ListBox1), ParamSymmetryListDesignRows());
    EXPECT_EQ(w->ListBox2->count(), 0);
    EXPECT_TRUE(m.WindowParamOpen);

    // With no atoms in the form, an empty positions field stays at zero operations. The fallback
    // to x, y, z is seen where atoms are present.
    w->PushButton2->click();
    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_EQ(m.SymCount, 0);
    // The 8.5 interpreted earlier is no longer in the Model: an empty length counts as 10.
    EXPECT_EQ(m.CellParams(1), 10.0f);
    // Opened again: the design "x, y, z" is back and is the one operation at the next close.
    WindowParam* again = t.openParam();
    EXPECT_EQ(Text(again->TextField9), "x, y, z");
    again->PushButton2->click();
    EXPECT_EQ(m.SymCount, 1);
}

TEST(WindowParam, MoveHToEndReordersTheTextAndInterpretsTheWholeForm) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    // The text covers several rules at once. A lower-case h counts as hydrogen, leading and
    // doubled blanks are dropped, the hydrogens keep their order among themselves, and the blank
    // line ends the list, so N9 is neither kept nor counted.
    w->TextField10->setPlainText("  h2,  .4, .4, .4\nH1, .1, .1, .1\nC1, .2, .2, .2\n\nN9, .9, .9, .9");
    w->PushButton5->click();
    EXPECT_EQ(Text(w->TextField10), "C1, .2, .2, .2\nh2, .4, .4, .4\nH1, .1, .1, .1\n");
    EXPECT_EQ(t.m().AtomCount, 3);
    EXPECT_EQ(t.m().AtomName(1), "C1");
    EXPECT_EQ(t.m().StructureTitle, "Typed");  // the whole form was parsed
    EXPECT_EQ(t.m().SymCount, 4);
}

// The expected rectangles follow from the window size. The width less 40 is shared 35 to 65 in the
// upper row and 55 to 45 in the lower, with 5 pixels between the two boxes, and the lower boxes
// end 35 pixels above the bottom edge.
TEST(WindowParam, ResizingFollowsTheRules) {
    EditorApp t;
    WindowParam* w = t.openParam();
    const struct {
        int w, h;
        QRect textField9, listBox1, textField10, listBox2;
    } cases[] = {
        {1000, 700, {20, 118, 336, 86}, {361, 118, 624, 86}, {20, 260, 528, 405}, {553, 260, 432, 405}},
        {941, 500, {20, 118, 315, 86}, {340, 118, 585, 86}, {20, 260, 495, 205}, {520, 260, 405, 205}},
        {300, 200, {20, 118, 91, 86}, {116, 118, 169, 86}, {20, 260, 143, 0}, {168, 260, 117, 0}},
    };
    // For 941 pixels, 901 are shared: 35 percent is 315.35 and 65 percent 585.65, both cut to
    // whole pixels, 315 and 585, so one pixel stays unused. For a height of 200 the lower boxes
    // would have 200 - 260 - 35 pixels, which is negative, and they get 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        w->resize(c.w, c.h);
        // A window system may apply a resize later, so the test waits for the size and then
        // handles the pending events before it reads the geometry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(c.w, c.h); }, 2000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->TextField9->geometry(), c.textField9);
        EXPECT_EQ(w->ListBox1->geometry(), c.listBox1);
        EXPECT_EQ(w->TextField10->geometry(), c.textField10);
        EXPECT_EQ(w->ListBox2->geometry(), c.listBox2);
        // Each heading has to move and stretch with the list below it, or it would stand over the
        // wrong column.
        EXPECT_EQ(w->StaticText13->x(), c.listBox1.x());
        EXPECT_EQ(w->StaticText13->width(), c.listBox1.width());
        EXPECT_EQ(w->StaticText14->x(), c.listBox2.x());
        EXPECT_EQ(w->StaticText14->width(), c.listBox2.width());
        // The anchored controls keep their distances from the right and bottom edges.
        EXPECT_EQ(w->PushButton2->x(), 807 + c.w - 900);
        // The constants are positions at the design size of 900 by 600, and the rest is the change
        // in size. At a width of 1000 this button stands at 702 + 100 = 802.
        EXPECT_EQ(w->PushButton1->x(), 702 + c.w - 900);
        EXPECT_EQ(w->PushButton4->y(), 570 + c.h - 600);
        EXPECT_EQ(w->PushButton3->pos(), QPoint(702 + c.w - 900, 570 + c.h - 600));
        // The centering field is not anchored and keeps its place at each of the three sizes.
        EXPECT_EQ(w->TextField11->pos(), QPoint(453, 208));
    }
}

TEST(WindowParam, BottomRowShowsTheWholeHintAndButtonsInOneFittedPointSize) {
    EditorApp t;
    WindowParam* w = t.openParam();
    // Sizes are points, as in every other window, made smaller only where a
    // text would not fit its box; the three buttons share the largest size
    // at which every caption fits, at most the designed 12 points.
    const QList<QPushButton*> buttons = {w->PushButton3, w->PushButton4, w->PushButton5};
    const double common = buttons.first()->font().pointSizeF();
    // Qt returns -1 as the point size of a font set in pixels, so a positive value also shows that
    // the size was given in points.
    EXPECT_GT(common, 0.0);
    EXPECT_LE(common, 12.0);
    auto captionFits = [](const QPushButton* b, double points) {
        QFont font = b->font();
        font.setPointSizeF(points);
        // Eight pixels of the button's width are kept free for its frame and margins.
        return QFontMetrics(font).horizontalAdvance(b->text()) <= b->width() - 8;
    };
    // Guards against a size that fits but is smaller than necessary: unless the common size is the
    // full 12 points, half a point more must make at least one caption overflow.
    bool oneLargerOverflows = false;
    for (const QPushButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->font().pointSizeF(), common);
        EXPECT_TRUE(captionFits(b, common));
        oneLargerOverflows = oneLargerOverflows || !captionFits(b, common + 0.5);
    }
    EXPECT_TRUE(common == 12.0 || oneLargerOverflows) << common << " points is smaller than needed";
    for (QLabel* hint : {w->StaticText15, w->Label1}) {
        SCOPED_TRACE(hint->objectName().toStdString());
        EXPECT_GT(hint->font().pointSizeF(), 0.0);
        EXPECT_LE(hint->font().pointSizeF(), 10.0);
    }
    // This label has to fit on one line at its width, whereas the hint tested below may wrap.
    EXPECT_LE(QFontMetrics(w->Label1->font()).horizontalAdvance(w->Label1->text()), w->Label1->width());

    for (const QSize size : {QSize(900, 600), QSize(1000, 700), QSize(700, 450)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == size; }, 2000));
        const QLabel* hint = w->StaticText15;
        // Lays the text out at the hint's real width in a box 1000 pixels high, tall enough not to
        // limit the result, and so finds the height the wrapped text needs.
        const QRect needed = QFontMetrics(hint->font())
                                 .boundingRect(QRect(0, 0, hint->width(), 1000), Qt::TextWordWrap, hint->text());
        EXPECT_LE(needed.height(), hint->height());
        EXPECT_GE(needed.height(), 2 * QFontMetrics(hint->font()).lineSpacing());  // two lines, as designed
        // QRect counts its bottom as the last pixel inside, y + height - 1, so the limit is the
        // window's height less one.
        EXPECT_LE(hint->geometry().bottom(), w->height() - 1);
        // The gap to the button is only demanded from the design width upwards; at 700 pixels just
        // the height of the hint is checked.
        if (size.width() >= 900) {
            EXPECT_LE(hint->geometry().right(), w->PushButton3->x() - 1);
        }
    }
}

// Return goes to the default button, Close, so the title is committed although Interpret was never
// pressed.
TEST(WindowParam, EnterInAOneLineFieldPressesClose) {
    EditorApp t;
    WindowParam* w = t.openParam();
    w->TextField1->setText("Entered");
    w->activateWindow();
    w->TextField1->setFocus();
    QTest::keyClick(w->TextField1, Qt::Key_Return);
    EXPECT_FALSE(t.m().WindowParamOpen);
    EXPECT_EQ(t.m().StructureTitle, "Entered");
}

// The button closes and commits the form first and opens the thermal window second. In the other
// order that window would be filled from the Model as it was before the typing.
TEST(WindowParam, IncludeAnisotropicCommitsThenOpensTheThermalWindow) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton3->click();
    EXPECT_FALSE(t.m().WindowParamOpen);
    EXPECT_EQ(t.m().AtomCount, 3);
    ASSERT_NE(t.thermal(), nullptr);
    EXPECT_TRUE(t.m().WindowThermalOpen);
    // The thermal window was filled from the structure just committed.
    EXPECT_EQ(t.thermal()->ListBox2->count(), 3);
    // The typed U of .03 stands as the first thermal value of O1 with 0 after it. The name is
    // padded on the left to six characters.
    EXPECT_NE(Text(t.thermal()->TextField1).find("\n    O1,  0.03000,  0.00000"), std::string::npos)
        << Text(t.thermal()->TextField1);

    // With the thermal window already open it is only brought up, unchanged.
    WindowThermal* thermal = t.thermal();
    // This text differs from anything the Model could produce, so finding it again proves that the
    // window was not refilled.
    thermal->TextField1->setPlainText("edited, not interpreted");
    WindowParam* again = t.openParam();
    again->PushButton3->click();
    EXPECT_EQ(t.thermal(), thermal);
    EXPECT_EQ(Text(thermal->TextField1), "edited, not interpreted");
}

TEST(WindowParam, ImportCifFillsTheFormAndInterpretsIt) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "small.cif",
                                            "data_small\n"
                                            "_chemical_formula_sum 'C2 O'\n"
                                            "_symmetry_space_group_name_H-M 'P -1'\n"
                                            "_cell_length_a 5.5(2)\n_cell_length_b 6\n_cell_length_c 7\n"
                                            "_cell_angle_alpha 90\n_cell_angle_beta 100\n_cell_angle_gamma 90\n"
                                            "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n"
                                            "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                            "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n"
                                            "C1 C 0.1 0.2 0.3 0.02 Uani\nO1 O 0.4 0.5 0.6 0.03 Uiso\n\n"
                                            "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
                                            "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
                                            "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n"
                                            "_atom_site_aniso_U_12\n"
                                            "C1 0.02 0.03 0.04 0.001 0.002 0.003\n\n");
    EditorApp t;
    // A leftover selection from an earlier structure would point at atoms that no longer exist, so
    // the import has to bring this count to 0.
    t.m().ListCount = 4;
    t.openAnswers = {cif};
    // The menu command: the window opens afresh and its button runs the import.
    t.app->MenuInstance().item("ParametersImportCIF")->trigger();
    WindowParam* w = t.param();
    ASSERT_NE(w, nullptr);
    Model& m = t.m();
    EXPECT_EQ(m.CurrentFileName, "small.cif");
    EXPECT_EQ(m.StructureTitle, "C2 O");
    EXPECT_EQ(Text(w->TextField1), "C2 O");
    // The file gives 5.5(2). The uncertainty in brackets is dropped before the value reaches the
    // field.
    EXPECT_EQ(Text(w->TextField3), "5.5");
    EXPECT_EQ(m.CellParams(8), 100.0f);
    EXPECT_EQ(m.SymCount, 2);
    EXPECT_EQ(m.AtomCount, 2);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(w->ListBox2->count(), 2);
    // The anisotropic rows are kept as text in the Model until the thermal window opens, shows
    // them and applies them.
    EXPECT_FALSE(m.CifAnisoText.empty());
    EXPECT_EQ(m.ParamFillMode, 0);

    // The thermal window then shows the imported rows and applies them.
    w->PushButton3->click();
    ASSERT_NE(t.thermal(), nullptr);
    EXPECT_EQ(Text(t.thermal()->TextField1), "C1 0.02 0.03 0.04 0.001 0.002 0.003\n");
    // Index 3 is the third value of the row, U33 = 0.04, and index 7 holds the thermal type, which
    // is 9 for these anisotropic values and 6 for an isotropic one.
    EXPECT_FLOAT_EQ(m.AtomThermal(3, 1), 0.04f);
    EXPECT_FLOAT_EQ(m.AtomThermal(7, 1), 9.0f);
}

// An imported U above 0.2 is drawn as that U, and the window shows the B it
// is stored as in every place: the imported row, its echo, the lines of a
// later opening and the Thermal Parameters window; its closings keep it.
TEST(WindowParam, ImportedLargeUIsShownAsItsStoredB) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "solvent.cif",
                                            "data_solvent\n_cell_length_a 7\n_cell_length_b 8\n_cell_length_c 9\n"
                                            "_cell_angle_alpha 80\n_cell_angle_beta 95\n_cell_angle_gamma 100\n"
                                            "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n\n"
                                            "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                            "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n"
                                            "_atom_site_occupancy\n"
                                            "O1 O 0.1 0.2 0.3 0.03 Uiso 1\n"
                                            "C12' C 0.4 0.5 0.6 0.294(3) Uiso 0.5\n\n");
    EditorApp t;
    t.openAnswers = {cif};
    t.app->MenuInstance().item("ParametersImportCIF")->trigger();
    WindowParam* w = t.param();
    ASSERT_NE(w, nullptr);
    Model& m = t.m();
    // The drawn axis is the root of U, about 0.54222 for 0.294. Type 6 reads values above 0.2 as
    // B, so the Model has to store 8 pi squared times U, about 23.2133, to be drawn at that
    // length.
    const float rms = static_cast<float>(std::sqrt(0.294));
    // Run after each step below, since a single reading of the B as a U, or a second conversion,
    // would change the axes.
    auto expectDrawnAsU = [&] {
        ASSERT_EQ(m.AtomCount, 2);
        EXPECT_EQ(m.AtomThermal(7, 2), 6.0f);
        for (std::int64_t k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(m.AtomAxisLength(k, 2), rms);
    };
    expectDrawnAsU();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The U value of C12' in solvent.cif is above 0.2 \xC3\x85\xC2\xB2, which the thermal type 6 reads as B.");
    // Only the row above the limit is rewritten, with its number and its type word changed
    // together. The row of O1 with 0.03 stays as the file has it.
    EXPECT_EQ(Text(w->TextField10), "O1 O 0.1 0.2 0.3 0.03 Uiso 1\nC12' C 0.4 0.5 0.6 23.213306 Biso 0.5\n");
    EXPECT_EQ(Rows(w->ListBox2)[1], "  2)   C12'  0.40000  0.50000  0.60000  23.2133 0.5 atom ");

    // Closed and opened again as the user does: the lines show the B.
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(t.param(), nullptr);
    expectDrawnAsU();
    t.app->MenuInstance().item("ParametersModify")->trigger();
    w = t.param();
    ASSERT_NE(w, nullptr);
    // The line carries six decimals where the list row shows four. Interpret parses this text
    // again, so its digits decide the value that comes back.
    EXPECT_EQ(SplitLines(Text(w->TextField10))[1], "C12',  0.40000,  0.50000,  0.60000,  23.213306,0.5 atom ");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);  // Interpret
    expectDrawnAsU();

    // On to the Thermal Parameters window: the B with its type 6, drawn as U.
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    WindowThermal* thermal = t.thermal();
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ(SplitLines(Text(thermal->TextField1))[1],
              "  C12',  23.213306,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6");
    EXPECT_EQ(Rows(thermal->ListBox2)[1], "  C12'  0.54222  0.54222  0.54222");
    QTest::mouseClick(thermal->PushButton2, Qt::LeftButton);
    expectDrawnAsU();
}

TEST(WindowParam, ACancelledImportChangesNothing) {
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton1->click();
    // An empty list of answers stands for a file dialog that was cancelled.
    t.openAnswers = {};
    w->PushButton4->click();
    EXPECT_EQ(t.m().AtomCount, 3);
    EXPECT_EQ(Text(w->TextField1), "  Typed  ");
    EXPECT_EQ(w->ListBox2->count(), 3);
}

// A file that holds no structure, or is no text, is refused: the window, the structure and
// the file name stay as they were. A file without atoms empties the atoms.
TEST(WindowParam, ImportRefusesAFileWithoutAStructureAndEmptiesTheAtomsOfOneWithoutAtoms) {
    QTemporaryDir dir;
    std::string bytes;
    // Since 53 is odd, the 256 byte values each occur once in every 256 steps, so the 2048 bytes
    // hold each value eight times, zero bytes included.
    for (int i = 0; i < 2048; ++i) bytes += static_cast<char>((i * 53 + 7) % 256);
    const QString binary = test::WriteTestFile(dir, "picture.cif", bytes);
    const QString hkl = test::WriteTestFile(dir, "data.hkl.cif",
                                            "data_hkl\n_cell_length_a 10\n_cell_length_b 11\n_cell_length_c 12\n"
                                            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                            "_symmetry_equiv_pos_as_xyz x,y,z\n"
                                            "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n1 0 0\n");
    EditorApp t;
    WindowParam* w = t.openParam();
    TypeStructure(w);
    w->PushButton1->click();
    t.m().CurrentFileName = "typed.zel";
    // Both texts are taken before the import to compare with afterwards, as a refused file may not
    // touch the form.
    const std::string atoms = Text(w->TextField10), a = Text(w->TextField3);
    t.messages.shown.clear();

    t.openAnswers = {binary};
    w->PushButton4->click();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The file picture.cif could not be read: it is not a text file.");
    EXPECT_EQ(t.m().CurrentFileName, "typed.zel");
    EXPECT_EQ(t.m().AtomCount, 3);
    EXPECT_EQ(t.m().SymCount, 4);
    EXPECT_EQ(Text(w->TextField1), "  Typed  ");
    EXPECT_EQ(Text(w->TextField3), a);
    EXPECT_EQ(Text(w->TextField10), atoms);
    EXPECT_EQ(w->ListBox2->count(), 3);

    t.messages.shown.clear();
    // This file has a cell and an operation but no atoms. Unlike the binary one it is accepted:
    // its name and cell replace the old ones, and the typed atoms go.
    t.openAnswers = {hkl};
    w->PushButton4->click();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The file data.hkl.cif lists no atoms.");
    EXPECT_EQ(t.m().CurrentFileName, "data.hkl.cif");
    EXPECT_EQ(t.m().AtomCount, 0);
    EXPECT_EQ(Text(w->TextField3), "10");
    EXPECT_EQ(Text(w->TextField10), "");
    EXPECT_EQ(w->ListBox2->count(), 0);
}

// A C-centred structure typed in the window, then a primitive P21/c file
// imported by the window's button or by the menu item: the file's four
// operations alone, and nothing of the typed title, space group, centering
// or of the thermal values the atom slot held.
TEST(WindowParam, ImportKeepsNothingOfTheTypedStructure) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "p21c.cif",
                                            "data_p21c\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                            "_cell_angle_alpha 90\n_cell_angle_beta 95\n_cell_angle_gamma 90\n"
                                            "loop_\n_space_group_symop_operation_xyz\n'x, y, z'\n"
                                            "'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n'x, -y+1/2, z+1/2'\n\n"
                                            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                            "_atom_site_fract_z\nFe1 0.1 0.2 0.3\n\n");
    // The button imports into the window in use, while the menu item opens a fresh one, so
    // leftovers could come from the form in one case and from the Model in the other.
    for (bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu item" : "button");
        EditorApp t;
        WindowParam* w = t.openParam();
        auto type = [](QWidget* field, const QString& text) {
            field->setFocus();
            QTest::keyClicks(field, text);
        };
        type(w->TextField1, "Typed");
        type(w->TextField2, "C 2/c");
        type(w->TextField3, "8.5");
        type(w->TextField4, "9");
        type(w->TextField5, "11");
        type(w->TextField6, "90");
        type(w->TextField7, "101");
        type(w->TextField8, "90");
        // The field opens with x, y, z in it. Selecting that text lets the typing replace it;
        // otherwise the operation would be added to it.
        w->TextField9->selectAll();
        type(w->TextField9, "x, y, z");
        // In this multi-line field Return starts a new line, whereas in the one-line fields it
        // would close the window.
        QTest::keyClick(w->TextField9, Qt::Key_Return);
        type(w->TextField9, "-x, y, -z+1/2");
        type(w->TextField11, "0.5 0.5 0");
        type(w->TextField10, "C1, .1, .1, .1, .02");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        Model& m = t.m();
        // Two typed positions times two for the centering. The file has four operations of its
        // own, so a centering that survived the import would show as 8 below.
        ASSERT_EQ(m.SymCount, 4);
        ASSERT_EQ(m.AtomCount, 1);
        // What the Thermal window would have given the typed atom.
        for (std::int64_t j = 1; j <= 6; ++j) m.AtomThermal(j, 1) = 0.05f;
        m.AtomThermal(7, 1) = 9.0f;

        t.openAnswers = {cif};
        if (byMenu) {
            t.app->MenuInstance().item("ParametersImportCIF")->trigger();
            // The menu item replaced the window, so the old pointer must not be used again.
            w = t.param();
            ASSERT_NE(w, nullptr);
        } else {
            QTest::mouseClick(w->PushButton4, Qt::LeftButton);
        }
        // Only that the file gives the atom no displacement value.
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, "The file p21c.cif gives no displacement value for Fe1.");
        EXPECT_EQ(m.SymCount, 4);
        EXPECT_EQ(w->ListBox1->count(), 4);
        // The file names no title, space group or centering, and these fields have to be emptied
        // for that very reason: a missing entry may not leave the typed one standing.
        EXPECT_EQ(Text(w->TextField11), "");
        EXPECT_EQ(Text(w->TextField1), "");
        EXPECT_EQ(Text(w->TextField2), "");
        EXPECT_EQ(m.StructureTitle, "");
        EXPECT_EQ(m.CellParams(8), 95.0f);
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), "Fe1");
        for (std::int64_t j = 1; j <= 6; ++j) EXPECT_EQ(m.AtomThermal(j, 1), 0.0f) << "value " << j;
        EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);  // an atom line without U
    }
}

TEST(WindowParam, TheSeveralStructuresQuestionSeesTheValuesReadSoFar) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "two.cif",
                                            "_chemical_formula_sum First\n_cell_length_a 4\n_cell_length_b 4\n"
                                            "_cell_length_c 4\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
                                            "_cell_angle_gamma 90\n_symmetry_equiv_pos_as_xyz x,y,z\n#===END\n"
                                            "_chemical_formula_sum Second\n_cell_length_a 5\n");
    // Records what the title and cell fields show when the question is asked.
    struct Peek final : test::RecordingMessages {
        WindowParam* window = nullptr;
        std::string title, a;
        // Reads the fields at the moment of the question and then lets the base class record the
        // message and return the prepared answer.
        int askThreeButtons(const std::string& message, const std::string& explanation, const std::string& action,
                            const std::string& alternate, const std::string& cancel) override {
            title = Text(window->TextField1);
            a = Text(window->TextField3);
            return RecordingMessages::askThreeButtons(message, explanation, action, alternate, cancel);
        }
    };
    // Answer 1 is the action button, labelled No, and keeps the first structure; answer 3 is the
    // cancel button, labelled Yes, and imports the second.
    for (int answer : {1, 3}) {
        SCOPED_TRACE(answer);
        EditorApp t;
        WindowParam* w = t.openParam();
        Peek peek;
        peek.window = w;
        peek.answers = {answer};
        t.m().Messages = &peek;
        t.openAnswers = {cif};
        w->PushButton4->click();
        // The question comes first and the report on missing atoms second. The order matters
        // because the checks pick the messages by index.
        ASSERT_EQ(peek.shown.size(), 2u);
        EXPECT_EQ(peek.shown[1].message, "The file two.cif lists no atoms.");
        EXPECT_EQ(peek.shown[0].message, "There may be another structure in this file.");
        EXPECT_EQ(peek.shown[0].explanation, "Import structure 2 instead?");
        EXPECT_EQ(peek.shown[0].action, "No");
        EXPECT_EQ(peek.shown[0].cancel, "Yes");
        // For both answers the form shows the first structure when the question appears, so the
        // user sees what would be replaced.
        EXPECT_EQ(peek.title, "First");
        EXPECT_EQ(peek.a, "4");
        EXPECT_EQ(t.m().StructureTitle, answer == 1 ? "First" : "Second");
        EXPECT_EQ(Text(w->TextField3), answer == 1 ? "4" : "5");
        // The recorder is declared after t and therefore destroyed before it. The Model must point
        // back to t.messages, or it would hold a dangling pointer while t is taken down.
        t.m().Messages = &t.messages;
    }
}

// The same window is reached from the main window's button and from two menu items, which differ
// in what they do with one already open.
TEST(WindowParam, MainWindowAndMenuOpenTheWindow) {
    EditorApp t;
    t.main().PushButtonParameters->click();
    ASSERT_NE(t.param(), nullptr);
    TypeStructure(t.param());
    // Parameters > New: closes (commits) the open window, opens a new one and presses New.
    t.app->MenuInstance().item("ParametersNew")->trigger();
    ASSERT_NE(t.param(), nullptr);
    EXPECT_EQ(t.m().AtomCount, 0);
    // The typed form was never interpreted, so this title can only come from the commit made as
    // the old window closed. New then emptied the counts but not the title.
    EXPECT_EQ(t.m().StructureTitle, "Typed");
    EXPECT_EQ(Text(t.param()->TextField9), "");
    // Parameters > Modify: the open window, as it stands.
    WindowParam* before = t.param();
    t.app->MenuInstance().item("ParametersModify")->trigger();
    EXPECT_TRUE(t.m().WindowParamOpen);
    // An unchanged pointer shows that Modify kept the open window and the text in it, where New
    // would have replaced it.
    EXPECT_EQ(t.param(), before);
}
