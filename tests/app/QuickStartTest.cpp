#include <QPushButton>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Menu.h"
#include "core/Listings.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::FakeWindows;
using test::TestApp;

namespace {

// Questions go into the windows' journal too, so that their place among the
// openings and closings shows.
struct JournalMessages : test::RecordingMessages {
    int askThreeButtons(const std::string& message, const std::string& explanation, const std::string& action,
                        const std::string& alternate, const std::string& cancel) override {
        FakeToolWindow::journal().push_back("ask");
        return RecordingMessages::askThreeButtons(message, explanation, action, alternate, cancel);
    }
    void showMessage(const std::string& message, const std::string& explanation) override {
        FakeToolWindow::journal().push_back("message " + message);
        RecordingMessages::showMessage(message, explanation);
    }
};

// Three atoms; operation 1 the identity, operation 2 the inversion. The
// orientation window's Best Plane is a recording fake.
struct QuickRig {
    FakeWindows fakes;
    JournalMessages messages;  // outlives the application
    TestApp t;

    QuickRig() {
        RegisterToolWindow(ToolWindow::Orient, [](App& app) {
            auto* w = new FakeToolWindow(app, ToolWindow::Orient);
            auto* bestPlane = new QPushButton(QStringLiteral("Best Plane"), w);
            bestPlane->setObjectName(QStringLiteral("PushButton3"));
            QObject::connect(bestPlane, &QPushButton::clicked, w,
                             [] { FakeToolWindow::journal().push_back("press Orient.3"); });
            return w;
        });
        Model& m = t.m();
        m.resetToStartup();
        m.Messages = &messages;
        m.AtomCount = 3;
        const float xyz[3][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.1f, 0.2f}, {0.25f, 0.35f, 0.05f}};
        for (int n = 1; n <= 3; ++n) {
            m.AtomName(n) = "C" + std::to_string(n);
            for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = xyz[n - 1][j - 1];
        }
        m.SymCount = 2;
        for (int i = 1; i <= 3; ++i) {
            m.SymRot(i, i, 1) = 1.0f;
            m.SymRot(i, i, 2) = -1.0f;
        }
        // Five bond instructions, a selection with a symmetry image and atom 2
        // at its own position, and an earlier report.
        m.BondInstrCount = 5;
        for (int k = 1; k <= 5; ++k)
            for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = static_cast<float>(10 * k + c);
        m.ListCount = 2;
        m.ListADC(1) = 155502;
        m.ListXYZ(1, 1) = -0.1f, m.ListXYZ(2, 1) = -0.2f, m.ListXYZ(3, 1) = -0.3f;
        m.ListADC(2) = 255501;
        m.ListXYZ(1, 2) = 0.4f, m.ListXYZ(2, 2) = 0.1f, m.ListXYZ(3, 2) = 0.2f;
        m.SearchRange(1) = 255501, m.SearchRange(2) = 255501, m.SearchRange(3) = 2, m.SearchRange(4) = 2;
        m.SearchMaxDistance = 3.5f;
        m.CommandMode = "Remove";
        t.main().report().clear();
        t.main().report().addRow("an earlier report");
    }
    void press(int answer) {
        messages.answers.push_back(answer);
        t.main().PushButtonQuick->click();
    }
};

}  // namespace

TEST(QuickStart, AnyAnswerButOKOnlyClosesTheToolWindows) {
    for (int answer : {1, 0, 2}) {
        QuickRig rig;
        Model& m = rig.t.m();
        rig.t.app->registry().show(ToolWindow::Kind);
        rig.t.app->registry().show(ToolWindow::Graph);
        FakeToolWindow::journal().clear();
        rig.press(answer);

        EXPECT_EQ(FakeToolWindow::journal(), (std::vector<std::string>{"close Kind", "close Graph", "ask"})) << answer;
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        const test::RecordedMessage& q = rig.messages.shown[0];
        EXPECT_EQ(q.message, "Reset all Choose, Orient, and Bond commands?");
        EXPECT_EQ(q.explanation, "Quickstart selects default settings for these commands.");
        EXPECT_EQ(q.action, "Cancel");
        EXPECT_EQ(q.alternate, "");
        EXPECT_EQ(q.cancel, "OK");

        EXPECT_EQ(m.ListCount, 2) << answer;
        EXPECT_EQ(m.BondInstrCount, 5) << answer;
        EXPECT_EQ(m.SearchRange(1), 255501) << answer;
        EXPECT_EQ(m.SearchMaxDistance, 3.5f) << answer;
        EXPECT_EQ(m.CommandMode, "Remove") << answer;
        EXPECT_EQ(test::Rows(rig.t.main().report()), std::vector<std::string>{"an earlier report"}) << answer;
    }
}

TEST(QuickStart, OKChoosesTheAsymmetricUnitTurnsToTheBestPlaneAndDraws) {
    QuickRig rig;
    Model& m = rig.t.m();
    rig.t.app->registry().show(ToolWindow::Graph);
    FakeToolWindow::journal().clear();
    rig.press(3);

    // Closed before the question; Best Plane in a fresh orientation window,
    // which is closed again; the plot window opens anew.
    EXPECT_EQ(FakeToolWindow::journal(), (std::vector<std::string>{"close Graph", "ask", "open Orient",
                                                                   "press Orient.3", "close Orient", "open Graph"}));
    EXPECT_FALSE(m.WindowOrientOpen);
    EXPECT_TRUE(m.WindowGraphOpen);

    // The search instruction that the selection dialogs show next.
    EXPECT_EQ(m.SearchRange(1), 155501);
    EXPECT_EQ(m.SearchRange(2), 355501);
    EXPECT_EQ(m.SearchRange(3), 1);
    EXPECT_EQ(m.SearchRange(4), 3);
    EXPECT_EQ(m.SearchMaxDistance, 2.0f);

    // Earlier entries stay; atom 2 is not listed twice.
    ASSERT_EQ(m.ListCount, 4);
    EXPECT_EQ(m.ListADC(1), 155502);
    EXPECT_EQ(m.ListADC(2), 255501);
    EXPECT_EQ(m.ListADC(3), 155501);
    EXPECT_EQ(m.ListADC(4), 355501);
    EXPECT_EQ(m.ListXYZ(1, 4), 0.25f);

    // One default bond instruction; the other four are no longer counted.
    ASSERT_EQ(m.BondInstrCount, 1);
    const float expected[9] = {1, 3, 1, 3, 1.7f, 0.9f, 0.04f, 5, 1};
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(m.BondInstr(1, c), expected[c - 1]) << "column " << c;

    // The report starts afresh with the selection and that instruction.
    test::RecordingReportSink listing;
    ListSelectedAtoms(m, listing);
    ListBondInstructions(m, listing);
    EXPECT_EQ(test::Rows(rig.t.main().report()), listing.rows);
    EXPECT_EQ(listing.rows.front(), "Selected atoms:");
    EXPECT_EQ(listing.rows.size(), 5u);

    EXPECT_EQ(m.CommandMode, "graph");
    EXPECT_EQ(rig.messages.shown.size(), 1u);  // the question only
}

TEST(QuickStart, AFullSelectedAtomListIsAnnouncedAndTheRestStillRuns) {
    QuickRig rig;
    Model& m = rig.t.m();
    m.ListCount = MaxListAtoms - 1;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) {
        m.ListADC(i) = 155502;
        m.ListXYZ(1, i) = 5.0f + 0.01f * static_cast<float>(i);
    }
    FakeToolWindow::journal().clear();
    rig.press(3);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.ListADC(MaxListAtoms), 155501);  // atom 1 fitted, 2 and 3 did not
    EXPECT_EQ(FakeToolWindow::journal(),
              (std::vector<std::string>{"ask", "message Maximum number of atoms in list exceeded.", "open Orient",
                                        "press Orient.3", "close Orient", "open Graph"}));
    EXPECT_EQ(m.BondInstrCount, 1);
    EXPECT_EQ(m.CommandMode, "graph");
}

// Best Plane's advice to choose first would lead nowhere after Quick Start
// has chosen every atom, unless the atoms' images give a plane: a structure
// of fewer than three atoms whose images give fewer than three places is
// told so, and Best Plane is not pressed. Images chosen before still count.
TEST(QuickStart, TooFewAtomsForAPlaneAreToldAsTheStructures) {
    const std::string tooFew =
        "message The structure has fewer than 3 atoms, too few to define a plane. The view stays as it was.";
    const std::string choose = "message  At least 3 atoms are needed to define a plane. Use CHOOSE first.";
    struct Case {
        std::int64_t atoms, listed;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {0, 0, {"ask", "message The structure has no atoms.", "open Graph"}},  // said once
        {1, 0, {"ask", tooFew, "open Graph"}},    // atom 1 and its inversion image
        {2, 0, {"ask", choose, "open Graph"}},    // two atoms and their inversion images
        {1, 1, {"ask", tooFew, "open Graph"}},  // the image and atom 1: two places
        {2, 1, {"ask", "open Orient", "press Orient.3", "close Orient", "open Graph"}},  // three
        {3, 0, {"ask", "open Orient", "press Orient.3", "close Orient", "open Graph"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atoms) + " atoms, " + std::to_string(c.listed) + " listed");
        QuickRig rig;
        Model& m = rig.t.m();
        m.AtomCount = c.atoms;
        m.ListCount = c.listed;  // the rig lists an image of atom 1 and atom 2
        FakeToolWindow::journal().clear();
        rig.press(3);
        EXPECT_EQ(FakeToolWindow::journal(), c.journal);
        EXPECT_EQ(m.BondInstrCount, 1);
        EXPECT_EQ(m.CommandMode, "graph");
    }
}

TEST(QuickStart, TheMenuItemPressesTheButton) {
    QuickRig rig;
    rig.t.main().refreshMenuEnabling();
    rig.messages.answers.push_back(3);
    FakeToolWindow::journal().clear();
    rig.t.app->MenuInstance().item("DrawQuickStart")->trigger();
    EXPECT_EQ(rig.t.m().CommandMode, "graph");
    EXPECT_TRUE(rig.t.m().WindowGraphOpen);
}
