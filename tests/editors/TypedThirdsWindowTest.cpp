// An R-centred structure typed into the Parameters window of a fresh
// program: the translations by thirds are the floats of 1/3 and 2/3 after
// Interpret, after Close, and after the window is opened and closed again;
// the window shows them with the digits that read back so.
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace ovalyx;
using test::EditorApp;
using test::OpenActiveParam;
using test::Press;
using test::Text;
using test::TypeCell;
using test::TypeInto;

namespace {

void ExpectThirds(const Model& m) {
    const float third = static_cast<float>(1.0 / 3), twoThirds = static_cast<float>(2.0 / 3);
    ASSERT_EQ(m.SymCount, 3);
    const float want[3][3] = {{0, 0, 0}, {third, twoThirds, twoThirds}, {twoThirds, third, third}};
    for (int s = 1; s <= 3; ++s)
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.SymTrans(i, s), want[s - 1][i - 1]) << "operation " << s << " row " << i;
}

}  // namespace

TEST(TypedThirdsWindow, ThirdsStayExactThroughInterpretCloseAndReopening) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeCell(w, {"10", "10", "30", "90", "90", "120"}));
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField9")),
             {QStringLiteral("x, y, z"), QStringLiteral("x+1/3, y+2/3, z+2/3"), QStringLiteral("x+2/3, y+1/3, z+1/3")});
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10")), {QStringLiteral("C1, 0.1, 0.2, 0.3")});
    Press(w, "PushButton1");  // Interpret
    ExpectThirds(m);
    Press(w, "PushButton2");  // Close
    EXPECT_FALSE(w->isVisible());
    ExpectThirds(m);

    // Opened again it shows the structure's operations; closed, they stay.
    w = t.openParam();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField9"))),
              "+x,+y,+z\n.333+x,.667+y,.667+z\n.667+x,.333+y,.333+z\n");
    Press(w, "PushButton2");
    ExpectThirds(m);

    // Thirds typed as a CIF or the structure file writes them.
    w = t.openParam();
    ASSERT_NE(w, nullptr);
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField9")),
             {QStringLiteral("x, y, z"), QStringLiteral("x+0.3333, y+0.6667, z+.6667"),
              QStringLiteral("x+.66667, y+.33333, z+0.333")});
    Press(w, "PushButton2");
    ExpectThirds(m);
    EXPECT_TRUE(t.messages.shown.empty());
}

// Fractions copied from a paper's table with blanks around the slash are
// read as the fractions they are, not refused as a second translation.
TEST(TypedThirdsWindow, FractionsWithBlanksAroundTheSlash) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeCell(w, {"10", "10", "30", "90", "90", "120"}));
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField9")),
             {QStringLiteral("x, y, z"), QStringLiteral("x + 1 / 3, y + 2 / 3, z + 2 / 3"),
              QStringLiteral("x + 2/ 3, y + 1 /3, z + 1 / 3")});
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10")), {QStringLiteral("C1, 0.1, 0.2, 0.3")});
    Press(w, "PushButton1");  // Interpret
    EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown[0].message;
    ExpectThirds(m);
}
