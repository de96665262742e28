// The typed fields of the orientation window and the vector window, typed
// and pressed as a user does: a value that cannot be used is refused with
// a message naming the field or the code, changes nothing and keeps its
// text; a cell whose angles cannot form one measures nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewWindowTestSupport.h"
#include "support/CoreFixtures.h"
#include "core/Cell.h"
#include "views/logic/OrientCommands.h"

using namespace ovalyx;
using test::PaintCounter;
using test::ViewWindowsApp;

namespace {

// The escapes are the UTF-8 bytes of the Greek letters alpha, beta and gamma. A hex escape takes
// in every hex digit that follows it, so the comma or space after each one is what ends it.
const std::string NoCell = "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.";
const std::string NoAtom999 = "The code 999 names no atom: there are 12 atoms and 1 symmetry operations.";

// Works through key events, so the field reports the text as edited, which setText does not do.
// With an empty text keyClicks sends nothing, so the Backspace on the selection is what empties
// the field.
void Type(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromUtf8(text));
}

void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The result is null when the press opened no window, so a caller that goes on to use it depends
// on the opening having worked.
WindowOrient* OpenOrient(ViewWindowsApp& t) {
    Press(t.main().PushButtonOrient);
    return t.orient();
}

// What a refused command must leave as it was.
struct ViewState {
    Matrix3 orientation;
    float origin[3];
    // Both parts are copied by value, so later changes to the model don't reach them. ViewOrigin
    // counts from 1 and the array from 0, hence the i - 1.
    explicit ViewState(const Model& m) : orientation(m.Orientation) {
        for (int i = 1; i <= 3; ++i) origin[i - 1] = m.ViewOrigin(i);
    }
    // Compares exactly, without a tolerance: a refused command may not even compute the same view
    // again with a rounding difference.
    bool same(const Model& m) const {
        for (int i = 1; i <= 3; ++i)
            if (origin[i - 1] != m.ViewOrigin(i)) return false;
        return orientation.data == m.Orientation.data;
    }
};

}  // namespace

// "Origin Atom" takes 0 or a code that names an atom; every command that
// reads it refuses anything else before it changes the view.
TEST(OrientTypedFields, OriginAtomThatNamesNoAtomIsRefusedByEveryCommand) {
    // Two kinds of refusal: a readable number that names no atom is quoted back in the message,
    // while text that is not one number gets the general message of the field. "3 4" belongs to
    // the second kind and is not read as 3.
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"999", NoAtom999},
        {"155599", "The code 155599 names no atom: there are 12 atoms and 1 symmetry operations."},
        {"abc", OriginAtomFieldMessage},
        {"", OriginAtomFieldMessage},
        {"3 4", OriginAtomFieldMessage},
    };
    for (const auto& c : cases) {
        for (const char* button : {"Rotate", "Best Plane", "Vectors"}) {
            SCOPED_TRACE(std::string(button) + " [" + c.text + "]");
            // Each pairing gets its own application, so the one message expected below can't come
            // from an earlier press.
            ViewWindowsApp t;
            WindowOrient* w = OpenOrient(t);
            ASSERT_NE(w, nullptr);
            // With the 0 the field starts with, a Rotate that was wrongly let through would turn
            // by nothing and go unseen; 10 makes it show.
            Type(w->TextField1, "10");
            Type(w->TextField2, c.text);
            PaintCounter paints(w->Canvas1);
            // Takes off the paints caused by opening and typing, so the next take counts those of
            // the press alone.
            paints.take();
            const ViewState before(t.m());
            QPushButton* pressed = std::string(button) == "Rotate"       ? w->PushButton1
                                   : std::string(button) == "Best Plane" ? w->PushButton3
                                                                         : w->PushButton4;
            Press(pressed);
            EXPECT_EQ(t.shown(), std::vector<std::string>{c.message});
            EXPECT_TRUE(before.same(t.m()));
            EXPECT_EQ(t.vector(), nullptr);
            EXPECT_EQ(paints.take(), 0);
            EXPECT_EQ(w->TextField2->text(), QString::fromUtf8(c.text));
        }
    }
    // The option boxes still change the picture, but not the origin.
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    Type(w->TextField2, "999");
    const ViewState before(t.m());
    // The box starts ticked, so this click clears it. It stays cleared although the origin was
    // refused, which is why only the view is compared.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton);
    EXPECT_EQ(t.shown(), std::vector<std::string>{NoAtom999});
    EXPECT_TRUE(before.same(t.m()));
    EXPECT_FALSE(w->CheckBox2->isChecked());
}

// A negative origin, like 0, is the centre of the selected atoms, for every
// command that reads the field.
TEST(OrientTypedFields, NegativeOriginAtomIsTheCentreOfTheSelectedAtoms) {
    for (const char* button : {"Rotate", "Best Plane", "Vectors"}) {
        // The reference comes from a separate application with the origin typed as 0, so it owes
        // nothing to the negative values under test.
        float centre[3] = {};
        {
            ViewWindowsApp t;
            WindowOrient* w = OpenOrient(t);
            Type(w->TextField2, "0");
            Press(w->PushButton3);
            ASSERT_TRUE(t.shown().empty());
            for (int i = 1; i <= 3; ++i) centre[i - 1] = t.m().ViewOrigin(i);
        }
        // -0.5 would become 0 if its fraction were dropped, and -1e30 is far outside a 64-bit
        // integer, so the sign has to decide before any conversion to a code.
        for (const char* text : {"-3", "-0.5", "-1e30"}) {
            SCOPED_TRACE(std::string(button) + " [" + text + "]");
            ViewWindowsApp t;
            WindowOrient* w = OpenOrient(t);
            Type(w->TextField1, "10");
            Type(w->TextField2, "3");
            // Moves the origin away from the centre; otherwise a command that ignored the negative
            // value could still leave the expected origin behind.
            Press(w->PushButton1);  // the origin at atom 3 first
            Type(w->TextField2, text);
            QPushButton* pressed = std::string(button) == "Rotate"       ? w->PushButton1
                                   : std::string(button) == "Best Plane" ? w->PushButton3
                                                                         : w->PushButton4;
            Press(pressed);
            EXPECT_TRUE(t.shown().empty());
            for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(t.m().ViewOrigin(i), centre[i - 1]) << i;
            EXPECT_EQ(t.vector() != nullptr, std::string(button) == "Vectors");
        }
    }
}

TEST(OrientTypedFields, OriginAtomThatNamesAnAtomIsUsed) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    // Spaces around the number are accepted, unlike the one inside "3 4", and the fraction is
    // dropped rather than rounded, so 3.9 gives 3 and not 4.
    Type(w->TextField2, " 3.9 ");  // the code 3
    Press(w->PushButton3);
    EXPECT_TRUE(t.shown().empty());
    Vec3 atom3{};
    ADCToFractional(t.m(), 3, atom3);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(t.m().ViewOrigin(i), atom3[i]);
}

TEST(OrientTypedFields, DegreesTakeOneFiniteNumber) {
    // The limit fits a float angle in radians: 1.9e40 times 0.017453 is about 3.3e38, just below
    // the largest float, about 3.4e38. 1e300 is a valid double but far beyond that.
    const std::string tooLarge = "Degrees takes at most 1.9e40 either way: \"1e300\" is too large.";
    for (const char* text : {"ten", "", "5 deg", "5,5", "1e300"}) {
        ViewWindowsApp t;
        WindowOrient* w = OpenOrient(t);
        Type(w->TextField1, text);
        const ViewState before(t.m());
        QTest::keyClick(w->TextField1, Qt::Key_Return);  // Enter rotates
        EXPECT_EQ(t.shown(), std::vector<std::string>{std::string(text) == "1e300" ? tooLarge : DegreesFieldMessage})
            << text;
        // Stops the test here if the count is wrong, because the next check reads element 0.
        ASSERT_EQ(t.messages.shown.size(), 1u);
        // The comma is the one case here with an explanation; for the other texts it has to be
        // empty.
        EXPECT_EQ(t.messages.shown[0].explanation,
                  std::string(text) == "5,5" ? "Use a point as the decimal separator, not a comma." : "");
        EXPECT_TRUE(before.same(t.m())) << text;
        EXPECT_EQ(w->TextField1->text(), QString::fromUtf8(text));
    }
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    // A sign and an exponent are both accepted: the text means -100 degrees. Here it is enough
    // that the view turned at all.
    Type(w->TextField1, "-1e2");
    const Matrix3 before = t.m().Orientation;
    QTest::keyClick(w->TextField1, Qt::Key_Return);
    EXPECT_TRUE(t.shown().empty());
    EXPECT_NE(t.m().Orientation.data, before.data);
}

TEST(OrientTypedFields, VectorCodesAreReadStrictlyAndMustNameAtoms) {
    // A code is quoted as it was typed, so 0.5 is not reported as 0. Text such as "0x10" is no
    // number here, and its message names the field by vector and end.
    const struct {
        const char* fields[4];
        std::string message;
    } cases[] = {
        {{"155501", "999", "155501", "156501"}, NoAtom999},
        {{"155501", "165501", "155501", "155500"},
         "The code 155500 names no atom: there are 12 atoms and 1 symmetry operations."},
        // 0 is no atom here, as it is in the origin field: refused before
        // the two ends are compared.
        {{"0", "0", "155501", "156501"}, "The code 0 names no atom: there are 12 atoms and 1 symmetry operations."},
        {{"155501", "165501", "155501", "0.5"},
         "The code 0.5 names no atom: there are 12 atoms and 1 symmetry operations."},
        {{"155501", "abc", "155501", "156501"}, "Vector U terminus takes the code of an atom, such as 155501 or 3."},
        {{"", "165501", "155501", "156501"}, "Vector U origin takes the code of an atom, such as 155501 or 3."},
        {{"155501", "165501", "1 2", "156501"}, "Vector V origin takes the code of an atom, such as 155501 or 3."},
        {{"155501", "165501", "155501", "0x10"}, "Vector V terminus takes the code of an atom, such as 155501 or 3."},
    };
    for (const auto& c : cases) {
        ViewWindowsApp t;
        Press(OpenOrient(t)->PushButton4);
        WindowVector* v = t.vector();
        ASSERT_NE(v, nullptr);
        QLineEdit* fields[] = {v->TextField1, v->TextField2, v->TextField3, v->TextField4};
        for (int i = 0; i < 4; ++i) Type(fields[i], c.fields[i]);
        const Matrix3 before = t.m().Orientation;
        QTest::keyClick(fields[3], Qt::Key_Return);  // Enter presses OK
        EXPECT_EQ(t.shown(), std::vector<std::string>{c.message}) << c.message;
        EXPECT_EQ(t.m().Orientation.data, before.data);
        // The window stays open after a refusal, so the field pointers can still be read below.
        EXPECT_EQ(t.vector(), v);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i]->text(), QString::fromUtf8(c.fields[i]));
    }
}

// While the cell angles cannot form a cell, Best Plane, orientation by
// vectors and Quick Start say so once and change nothing.
TEST(OrientTypedFields, CommandsThatNeedTheCellRefuseOneThatCannotForm) {
    {
        ViewWindowsApp t;
        WindowOrient* w = OpenOrient(t);
        // Three angles of 120 degrees add up to 360, so the edges lie flat in one plane. With each
        // cosine -0.5, the squared volume factor is 1 - 3 * 0.25 + 2 * (-0.125) = 0. The cell is
        // stored after the window has opened, so the message comes from the press.
        test::StoreCell(t.m(), 10, 11, 12, 120, 120, 120);
        const ViewState before(t.m());
        Press(w->PushButton3);
        EXPECT_EQ(t.shown(), std::vector<std::string>{NoCell});
        EXPECT_TRUE(before.same(t.m()));
    }
    {
        ViewWindowsApp t;
        Press(OpenOrient(t)->PushButton4);
        // The cell is spoiled only once the vector window is open, so the refusal tested is the
        // one given by its OK button.
        test::StoreCell(t.m(), 10, 11, 12, 120, 120, 120);
        const ViewState before(t.m());
        Press(t.vector()->PushButton1);
        EXPECT_EQ(t.shown(), std::vector<std::string>{NoCell});
        EXPECT_TRUE(before.same(t.m()));
        EXPECT_NE(t.vector(), nullptr);
    }
    {
        ViewWindowsApp t;
        test::StoreCell(t.m(), 10, 11, 12, 120, 120, 120);
        // Quick Start fills an empty atom list when it runs, so the zeros checked at the end show
        // that it stopped before that step.
        t.m().ListCount = 0;
        t.m().BondInstrCount = 0;
        t.messages.answers.push_back(3);  // OK, were it asked
        const ViewState before(t.m());
        Press(t.main().PushButtonQuick);
        EXPECT_EQ(t.shown(), std::vector<std::string>{NoCell});  // and no question
        EXPECT_TRUE(before.same(t.m()));
        EXPECT_EQ(t.m().ListCount, 0);
        EXPECT_EQ(t.m().BondInstrCount, 0);
        EXPECT_FALSE(t.m().WindowGraphOpen);
    }
}
