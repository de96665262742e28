#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NumberText.h"
#include "support/Recorders.h"
#include "views/logic/ScaleAdjust.h"

using namespace ovalyx;

namespace {
Model StartupModel() {
    Model m;
    m.resetToStartup();
    return m;
}
}  // namespace

TEST(ScaleAdjust, AdjustStoresTheFourFieldsAndReplacesZeroHydrogenAndStereo) {
    struct Case {
        const char *ellipsoid, *overall, *hydrogen, *stereo;
        float probability, fill, h, stereoAngle;
    };
    const Case cases[] = {
        {"2.1544", "0.9", "0.5", "3", 2.1544f, 0.9f, 0.5f, 3.0f},
        {"1.5", "0.85", "", "0", 1.5f, 0.85f, 1.0f, 1.0f},        // empty and zero become 1.0
        {" 3e-1 ", "2", "1e-50", "-2", 0.3f, 2.0f, 1.0f, -2.0f},  // 0 as a 32-bit real counts as 0
        {"1", "1", "-0.5", "x", 1.0f, 1.0f, -0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        Model m = StartupModel();
        EXPECT_TRUE(AdjustScales(m, c.ellipsoid, c.overall, c.hydrogen, c.stereo));
        EXPECT_EQ(m.ProbabilityScale, c.probability) << c.ellipsoid;
        EXPECT_EQ(m.ScaleFill, c.fill) << c.overall;
        EXPECT_EQ(m.HydrogenScale, c.h) << c.hydrogen;
        EXPECT_EQ(m.StereoAngle, c.stereoAngle) << c.stereo;
        EXPECT_EQ(m.LineWidth, 1.0f);
        EXPECT_EQ(m.PrintScale, 4.0f);
    }
}

TEST(ScaleAdjust, CloseStoresThreeFieldsAsReadAndDefaultLeavesSizesAlone) {
    Model m = StartupModel();
    m.StereoAngle = 2.5f;
    EXPECT_TRUE(StoreScalesOnClose(m, "1.2", "0.5", "0"));
    EXPECT_EQ(m.ProbabilityScale, 1.2f);
    EXPECT_EQ(m.ScaleFill, 0.5f);
    EXPECT_EQ(m.HydrogenScale, 0.0f);  // no zero rule here
    EXPECT_EQ(m.StereoAngle, 2.5f);

    m.LineWidth = 3.0f;
    m.PrintScale = 0.5f;
    m.GraphSizePreset = 6;
    DefaultScales(m);
    EXPECT_EQ(m.ProbabilityScale, 1.5382f);
    EXPECT_EQ(m.ScaleFill, 0.85f);
    EXPECT_EQ(m.HydrogenScale, 1.0f);
    EXPECT_EQ(m.LineWidth, 1.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(m.PrintScale, 0.5f);
    EXPECT_EQ(m.GraphSizePreset, 6);
}

// A scale that draws nothing is refused by "Adjust" and "Close" alike, with a
// message naming the field; no setting changes.
TEST(ScaleAdjust, EllipsoidAndOverallScalesTakeOnlyANumberAboveZero) {
    const std::string ellipsoid = "The \"Ellipsoid scale factor\" takes a number greater than 0.";
    const std::string overall = "The \"Overall scale factor\" takes a number greater than 0.";
    struct Case {
        const char *ellipsoid, *overall;
        const std::string* message;
    };
    const Case cases[] = {
        {"0", "0.9", &ellipsoid},      {"-1.5", "0.9", &ellipsoid}, {"abc", "0.9", &ellipsoid},
        {"", "0.9", &ellipsoid},       {"1.5(2)", "0.9", &ellipsoid}, {"1e-50", "0.9", &ellipsoid},
        {"inf", "0.9", &ellipsoid},    {"2", "0", &overall},        {"2", "-0.85", &overall},
        {"2", "x0.85", &overall},      {"2", " ", &overall},        {"0", "0", &ellipsoid},
    };
    for (const Case& c : cases) {
        for (const bool close : {false, true}) {
            Model m = StartupModel();
            test::RecordingMessages messages;
            m.Messages = &messages;
            m.StereoAngle = 2.5f;
            const bool stored = close ? StoreScalesOnClose(m, c.ellipsoid, c.overall, "0.5")
                                      : AdjustScales(m, c.ellipsoid, c.overall, "0.5", "4");
            EXPECT_FALSE(stored) << c.ellipsoid << " / " << c.overall;
            ASSERT_EQ(messages.shown.size(), 1u) << c.ellipsoid << " / " << c.overall;
            EXPECT_EQ(messages.shown[0].message, *c.message);
            EXPECT_EQ(messages.shown[0].explanation, "No scale was changed.");
            EXPECT_EQ(m.ProbabilityScale, 1.5382f);
            EXPECT_EQ(m.ScaleFill, 0.85f);
            EXPECT_EQ(m.HydrogenScale, 1.0f);
            EXPECT_EQ(m.StereoAngle, 2.5f);
        }
    }
    EXPECT_EQ(ScaleFieldProblem(" 1e-3\t", "+1"), "");
}

TEST(ScaleAdjust, ChoicesMatchSettingsExactlyOrNotAtAll) {
    const std::pair<float, int> lineWidths[] = {{0.5f, 0}, {1.0f, 1}, {1.5f, 2}, {2.0f, 3}, {3.0f, 4}, {2.5f, -1}, {0.0f, -1}};
    for (const auto& [value, index] : lineWidths) EXPECT_EQ(LineWidthChoiceIndex(value), index) << value;
    const std::pair<float, int> printScales[] = {{0.5f, 0}, {1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {4.0f, 4}, {5.0f, 5}, {1.5f, -1}, {6.0f, -1}};
    for (const auto& [value, index] : printScales) EXPECT_EQ(PrintScaleChoiceIndex(value), index) << value;
}

TEST(ScaleAdjust, ProbabilityTable) {
    const std::string text = ProbabilityTableText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Enclosed probability         Scale factor");
    EXPECT_EQ(lines[1], "            10%                         0.7644");
    EXPECT_EQ(lines[5], "            50%                         1.5382");
    EXPECT_EQ(lines[8], "            80%                         2.1544");
}
