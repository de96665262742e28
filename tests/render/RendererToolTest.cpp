// The command-line renderer, run on the fixture structure written to a file.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/StructureFileWriter.h"
#include "support/FixtureStructure.h"

namespace ovalyx {
namespace {

// Pixels that are not white.
int InkPixels(const QImage& image) {
    int n = 0;
    // The mask drops the alpha byte, so red, green and blue alone decide whether a pixel counts.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff) ++n;
    return n;
}

TEST(RendererTool, WritesFourPicturesOfTheGivenSize) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "ovalyx_render_tool";
    // Pictures left by an earlier run would satisfy the checks below even if the tool wrote
    // nothing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "fixture.zel";
    auto m = test::MakeFixtureModel();
    ASSERT_TRUE(SaveStructureFile(*m, file));

    // Each path stands in its own quotes, because a blank in the temporary folder's name would
    // otherwise split it into two arguments.
    const std::string command = std::string("\"") + OVALYX_RENDER_TOOL + "\" \"" + file.string() + "\" \"" +
                                (dir / "out").string() + "\" 640 480";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const char* name : {"plot.png", "stereo.png", "key.png", "preview.png"}) {
        SCOPED_TRACE(name);
        const QImage image(QString::fromStdString((dir / "out" / name).string()));
        // A missing or undecodable file loads as a null image, which ends the test here.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 640);
        EXPECT_EQ(image.height(), 480);
        // A blank white picture would pass both size checks; more than 200 inked pixels out of 640
        // x 480 = 307200 shows that something was drawn.
        EXPECT_GT(InkPixels(image), 200);
    }
}

TEST(RendererTool, RefusesAMissingFileAndABadSize) {
    const std::string tool = std::string("\"") + OVALYX_RENDER_TOOL + "\"";
    const std::string dir = (std::filesystem::path(testing::TempDir()) / "ovalyx_render_none").string();
    EXPECT_NE(std::system((tool + " /nonexistent/structure.zel \"" + dir + "\"").c_str()), 0);
    EXPECT_NE(std::system((tool + " x.zel \"" + dir + "\" 0 100").c_str()), 0);
    EXPECT_NE(std::system(tool.c_str()), 0);
}

}  // namespace
}  // namespace ovalyx
