/*
 * Runs Event_Opening on a test application and checks what it leaves behind: the model's defaults,
 * the intro window on screen and the main window still hidden. Further tests leave the intro by
 * button, key or close box and compare the count of quits, or bring it back through File > About,
 * which must not touch the model. Each test builds its own TestApp, but the palette and the active
 * window belong to the whole QApplication and are shared between tests.
 */
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Menu.h"
#include "app/Placement.h"
#include "app/WindowIntro.h"

using namespace ovalyx;
using test::TestApp;

namespace {
// The complete version line in light colours; in dark mode " dark mode" comes before the full
// stop.
const char* const VersionLine = "Version 3.42 August 9, 2022 (64 bit) HiDPI.";
}

TEST(Startup, OpeningSetsTheDefaultsAndShowsTheIntroAlone) {
    TestApp t;
    t.m().AtomCount = 5;  // leftovers the opening must clear
    t.m().WindowGraphOpen = true;
    t.app->Event_Opening();

    const Model& m = t.m();
    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_EQ(m.SymCount, 0);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(m.BondInstrCount, 0);
    EXPECT_FALSE(m.WindowGraphOpen);
    const float scales[6] = {m.ProbabilityScale, m.ScaleFill, m.HydrogenScale, m.PrintScale, m.LineWidth, m.StereoAngle};
    const float expected[6] = {1.5382f, 0.85f, 1.0f, 4.0f, 1.0f, 1.0f};
    // Exact comparison works because these floats are expected to be set, not computed; a rounded
    // value would fail.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scales[i], expected[i]) << i;
    EXPECT_EQ(m.GraphSizePreset, 1);
    EXPECT_EQ(m.PanelCount, 1);
    const Rgb palette[11] = {{0, 0, 0},       {0, 0, 0},     {255, 51, 51}, {0, 200, 0},     {51, 51, 255},  {255, 255, 0},
                             {255, 125, 0},   {153, 0, 153}, {0, 225, 225}, {125, 125, 125}, {255, 255, 255}};
    // The palette is indexed from 0, so its 11 entries run to 10; entries 0 and 1 are both black.
    for (int e = 0; e <= 10; ++e) EXPECT_EQ(m.Palette(e), palette[e]) << "palette entry " << e;
    // The two escaped bytes are the UTF-8 form of the ångström letter.
    EXPECT_EQ(m.LengthUnitLabel, "\xC3\x85 (100 pm)");
    EXPECT_EQ(m.VersionText, "3.42 August 9, 2022");
    // Just the closing slash is checked, so the address itself can change without breaking this
    // test.
    EXPECT_EQ(m.UpdateBaseURL.back(), '/');
    // The seams stay plugged in through the reset.
    EXPECT_EQ(m.Report, &t.main().report());

    WindowIntro* intro = t.app->introWindow();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(t.main().isVisible());
    EXPECT_EQ(intro->windowTitle(), "Zelta");
    EXPECT_EQ(intro->size(), QSize(450, 350));
    // 450 is the intro's own width, as checked above; IntroLeft needs it to centre the window.
    EXPECT_EQ(intro->x(), IntroLeft(t.main().Left(), t.main().Width(), 450));
}

TEST(Startup, IntroTexts) {
    TestApp t;
    t.app->Event_Opening();
    WindowIntro* intro = t.app->introWindow();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Label1->text(), "Ovalyx\nA Crystallographic Plotting Program");
    EXPECT_EQ(intro->PushButton1->text(), "OK");
    EXPECT_TRUE(intro->PushButton1->isDefault());
    EXPECT_EQ(intro->PushButton2->text(), "Quit");
    EXPECT_EQ(intro->Label7->text(), "(keyboard = enter)");

    const std::string description = t.app->AboutDescription();
    const std::vector<std::string> lines = test::SplitForTest(description);
    // Stops the test here on a wrong count, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "To plot a crystal structure, enter values for");
    EXPECT_EQ(lines[1], "\xE2\x80\x93 the unit cell dimensions (axes in \xC3\x85ngstroms, angles in degrees),");
    EXPECT_EQ(lines[2], "\xE2\x80\x93 the space group symmetry (equivalent positions and centering),");
    EXPECT_EQ(lines[3], "\xE2\x80\x93 a unique name, fractional coordinates, and thermal parameters for each atom.");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(description.substr(description.size() - 2), "\r\n");  // every line ends in CR LF

    const std::string block = t.app->VersionBlock();
    const auto lineEnd = block.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    // Compares everything after the first line break, so nothing may follow the version line, not
    // even another CR LF.
    EXPECT_EQ(block.substr(lineEnd + 2), VersionLine);
    // The label has plain line feeds, so section 1 onwards is the text without its first line.
    EXPECT_EQ(intro->Label3->text().section('\n', 1), VersionLine);
    EXPECT_FALSE(intro->Label2->text().contains('\r'));  // line ends shown as line breaks
}

TEST(Startup, DarkModeShowsInTheVersionLine) {
    TestApp t;
    t.app->Event_Opening();
    const QPalette light = QApplication::palette();
    // Dark here means a window colour well below the text colour, 30 against 230.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    const std::string block = t.app->VersionBlock();
    // Put back before the checks, so that a failure cannot leave later tests running with dark
    // colours.
    QApplication::setPalette(light);
    EXPECT_EQ(block.substr(block.find("\r\n") + 2), "Version 3.42 August 9, 2022 (64 bit) HiDPI dark mode.");
    // The answer follows the current palette: once the light one is back, dark mode is off again.
    EXPECT_FALSE(App::darkMode());
}

TEST(Startup, OkShowsTheMainWindowAndClosesTheIntro) {
    for (bool byEnter : {false, true}) {
        TestApp t;
        t.app->Event_Opening();
        WindowIntro* intro = t.app->introWindow();
        ASSERT_NE(intro, nullptr);
        // Return is sent to the window, not to the button, and so depends on OK being the default
        // button.
        if (byEnter)
            QTest::keyClick(intro, Qt::Key_Return);
        else
            intro->PushButton1->click();
        EXPECT_TRUE(t.main().isVisible()) << byEnter;
        EXPECT_EQ(t.app->introWindow(), nullptr);  // gone at once
        // Closing the intro through OK must not count as a quit, unlike its close box at this
        // stage.
        EXPECT_EQ(t.quits, 0);
    }
}

TEST(Startup, QuitRoads) {
    struct Case {
        const char* road;
        std::function<void(TestApp&)> act;
        int quits;
    } cases[] = {
        {"intro Quit", [](TestApp& t) { t.app->introWindow()->PushButton2->click(); }, 1},
        {"intro close box before the main window showed", [](TestApp& t) { t.app->introWindow()->close(); }, 1},
        {"intro close box from File > About",
         [](TestApp& t) {
             // OK destroys this intro and ShowAboutText makes another, so the window is fetched
             // anew for each step; a pointer kept from before would dangle.
             t.app->introWindow()->PushButton1->click();
             t.app->ShowAboutText();
             t.app->introWindow()->close();
         },
         0},
        {"Quit from File > About",
         [](TestApp& t) {
             t.app->introWindow()->PushButton1->click();
             t.app->ShowAboutText();
             t.app->introWindow()->PushButton2->click();
         },
         1},
        {"Escape in the intro", [](TestApp& t) { QTest::keyClick(t.app->introWindow(), Qt::Key_Escape); }, 0},
        {"main window closed", [](TestApp& t) { t.main().close(); }, 1},
        {"File > Quit", [](TestApp& t) { t.app->MenuInstance().item("FileQuit")->trigger(); }, 1},
    };
    for (const auto& c : cases) {
        // A new application for each road, so the count of quits starts from zero.
        TestApp t;
        t.app->Event_Opening();
        c.act(t);
        EXPECT_EQ(t.quits, c.quits) << c.road;
    }
    // The table checks the count of quits alone; Escape must also leave the intro open, which is
    // checked here on a separate application.
    TestApp escape;
    escape.app->Event_Opening();
    QTest::keyClick(escape.app->introWindow(), Qt::Key_Escape);
    ASSERT_NE(escape.app->introWindow(), nullptr);
    EXPECT_TRUE(escape.app->introWindow()->isVisible());
}

TEST(Startup, AboutReusesTheOpenIntroAndResetsNothing) {
    TestApp t;
    t.app->Event_Opening();
    WindowIntro* intro = t.app->introWindow();
    // These values differ from the opening's defaults (0 atoms, fill 0.85, palette entry 2 at 255,
    // 51, 51), so a second reset would show.
    t.m().AtomCount = 3;
    t.m().ScaleFill = 0.5f;
    t.m().Palette(2) = {1, 2, 3};
    // The same window is reused, so this text disappears only if About fills the labels again.
    intro->Label3->setText("stale");
    t.app->MenuInstance().item("FileAbout")->trigger();
    EXPECT_EQ(t.app->introWindow(), intro);
    EXPECT_EQ(intro->Label3->text().section('\n', 1), VersionLine);
    EXPECT_EQ(t.m().AtomCount, 3);
    EXPECT_EQ(t.m().ScaleFill, 0.5f);
    EXPECT_EQ(t.m().Palette(2), (Rgb{1, 2, 3}));
}

TEST(Startup, AFreshIntroIsPlacedOnTheMainWindow) {
    TestApp t;
    t.app->Event_Opening();
    t.app->introWindow()->PushButton1->click();
    // Moved after the first intro has gone, so the new one has to be placed by the main window's
    // present position.
    t.main().move(300, 40);
    t.app->ShowAboutText();
    ASSERT_NE(t.app->introWindow(), nullptr);
    EXPECT_EQ(t.app->introWindow()->x(), IntroLeft(t.main().Left(), t.main().Width(), 450));
    // Spells out the sum that IntroLeft stands for, 225 being half the intro's width: a main
    // window 900 wide at 300 would put the intro at 300 + 450 - 225 = 525.
    EXPECT_EQ(t.app->introWindow()->x(), t.main().Left() + t.main().Width() / 2 - 225);
}

TEST(Startup, KeyboardHintOnlyWhileTheIntroIsActive) {
    TestApp t;
    t.app->Event_Opening();
    WindowIntro* intro = t.app->introWindow();
    // Activation is set directly, so the test does not wait for the desktop to hand over the
    // focus.
    QApplication::setActiveWindow(intro);
    EXPECT_TRUE(intro->Label7->isVisible());
    // OK was not pressed here, so the main window is still hidden and has to be shown before it is
    // made active.
    t.main().show();
    QApplication::setActiveWindow(&t.main());
    // The intro itself stays open; it is the loss of activation that hides the hint.
    EXPECT_FALSE(intro->Label7->isVisible());
}
