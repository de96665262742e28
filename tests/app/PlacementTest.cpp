/*
 * Checks the arithmetic that places windows and report parts, the declared file types with their
 * dialog filters, and the loading of the project pictures. The placement and file type checks call
 * plain functions with numbers or names. The picture tests first need the Qt application and the
 * resources folder, and each sets up both itself, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/FileTypes.h"
#include "app/Pictures.h"
#include "app/Placement.h"

using namespace ovalyx;

TEST(Placement, DockedBesideTheMainWindowWithinTheFirstScreen) {
    // The left edge is the smaller of left + width and screen - own. For the second case that is
    // 900 against 1000 - 300 = 700, so 700.
    struct Case {
        int left, width, screen, own, expected;
    } cases[] = {
        {100, 800, 1920, 300, 900},   // room enough: against the right edge
        {100, 800, 1000, 300, 700},   // pulled left to end at the screen's edge
        {0, 800, 1100, 300, 800},     // exactly fits
        {1500, 800, 1920, 300, 1620}, // main window partly off screen
        {-50, 800, 1920, 300, 750},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DockedLeft(c.left, c.width, c.screen, c.own), c.expected) << c.left << " " << c.screen;
}

TEST(Placement, IntroCentredOnTheMainWindowNeverLeftOfZero) {
    // The result is left + (width - own) / 2, raised to 0 if negative: -400 + 175 gives -225 and
    // so 0.
    struct Case {
        int left, width, own, expected;
    } cases[] = {
        {0, 800, 450, 175},
        {100, 800, 450, 275},
        {0, 801, 450, 175},   // 175.5 cut toward zero
        {-100, 800, 450, 75},
        {-400, 800, 450, 0},  // would be negative
        {0, 300, 450, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IntroLeft(c.left, c.width, c.own), c.expected) << c.left << " " << c.width;
}

TEST(Placement, ReportListAndHintFollowTheWindowSize) {
    // The list is 30 narrower and 80 lower than the window. A height of 64 would give -16, which
    // becomes 0.
    EXPECT_EQ(ReportListSize(800, 600), (PixelSize{770, 520}));
    EXPECT_EQ(ReportListSize(1000, 700), (PixelSize{970, 620}));
    EXPECT_EQ(ReportListSize(64, 64), (PixelSize{34, 0}));  // never negative
    // The hint moves by the full change in size: 200 wider and 100 higher shift it by (200, 100).
    EXPECT_EQ(HintLabelPosition(800, 600), (PixelPoint{123, 21}));
    EXPECT_EQ(HintLabelPosition(1000, 700), (PixelPoint{323, 121}));
}

TEST(FileTypes, TextThenImage) {
    const auto& types = DeclaredFileTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "text");
    EXPECT_EQ(types[0].extensions, (QStringList{"zel", "dav", "txt", "cif"}));
    EXPECT_TRUE(types[0].imported);
    EXPECT_EQ(types[1].name, "image");
    EXPECT_EQ(types[1].extensions, QStringList{"png"});
    EXPECT_EQ(types[1].macCreator, "prvw");
    EXPECT_EQ(FileTypeFilter("text"), "text (*.zel *.dav *.txt *.cif)");
    EXPECT_EQ(FileTypeFilter("image"), "image (*.png)");
    // An undeclared type gives an empty filter.
    EXPECT_EQ(FileTypeFilter("none"), "");
}

TEST(Pictures, ProjectPicturesLoadFromTheResourcesFolder) {
    test::qtApp();
    SetResourcesFolder(test::SourceResources());
    EXPECT_FALSE(LogoPicture().isNull());
    EXPECT_EQ(kindjpg().size(), QSize(318, 80));
    EXPECT_EQ(VodOzudAlignmentImage().size(), QSize(800, 560));
}

TEST(Pictures, ReadOnceAndRetriedWhileMissing) {
    test::qtApp();
    SetResourcesFolder(test::SourceResources());
    PictureCache present(QString::fromLatin1(LogoPictureFile));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(present.picture().isNull());
    EXPECT_EQ(present.loadAttempts(), 1);

    PictureCache missing(QStringLiteral("no-such-picture.png"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(missing.picture().isNull());
    // A failed load is not remembered, so each of the three calls tries the file again.
    EXPECT_EQ(missing.loadAttempts(), 3);
}
