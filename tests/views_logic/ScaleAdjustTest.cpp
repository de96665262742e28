/*
 * Checks how the text of four scale fields becomes settings of the model, when it is refused, and
 * what the defaults and choice lists give. AdjustScales and StoreScalesOnClose write to the model
 * they are given, so their tests start from StartupModel and compare the settings afterwards; a
 * refusal must leave them unchanged. The last test sets the scales directly, draws a fixture on a
 * recording surface and counts visible fills, to show that the accepted ranges match what can be
 * drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NumberText.h"
#include "plot/StructurePlot.h"
#include "support/FixtureStructure.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"
#include "views/logic/ScaleAdjust.h"

using namespace ovalyx;

namespace {
// The refusal test reads the startup values 1.5382, 0.85 and 1.0 as proof that nothing was stored,
// and sets Messages itself to catch the refusal.
Model StartupModel() {
    Model m;
    m.resetToStartup();
    return m;
}
// The fills of a plot with a vertex strictly inside the canvas: atoms and
// bond cylinders that can be seen. The background, and an outline that
// covers the whole canvas (cut to its edges), do not count.
std::size_t FillsInside(const test::RecordingSurface& g) {
    std::size_t count = 0;
    // On an 800 x 600 canvas a vertex counts between 0.5 and 799.5 across and between 0.5 and
    // 599.5 down, so points cut to an edge do not.
    for (const test::SurfaceCall& call : g.callsOf(test::SurfaceOp::FillPolygon))
        for (const SurfacePoint& p : call.points)
            if (p.x > 0.5 && p.x < g.width() - 0.5 && p.y > 0.5 && p.y < g.height() - 0.5) {
                // One vertex is enough; without the break a polygon would count once for each
                // vertex inside.
                ++count;
                break;
            }
    return count;
}
}  // namespace

TEST(ScaleAdjust, AdjustStoresTheFourFieldsAndReplacesZeroHydrogenAndStereo) {
    struct Case {
        // The texts land in ProbabilityScale, ScaleFill, HydrogenScale and StereoAngle, in this
        // order.
        const char *ellipsoid, *overall, *hydrogen, *stereo;
        float probability, fill, h, stereoAngle;
    };
    const Case cases[] = {
        {"2.1544", "0.9", "0.5", "3", 2.1544f, 0.9f, 0.5f, 3.0f},
        {"1.5", "0.85", "0", "0", 1.5f, 0.85f, 1.0f, 1.0f},         // zero becomes 1.0
        {" 3e-1 ", "1", "1e-50", "-2", 0.3f, 1.0f, 1.0f, -2.0f},    // 0 as a 32-bit real counts as 0
        {"0.1", "1", "-10", "360", 0.1f, 1.0f, -10.0f, 360.0f},     // the edges of each range
        {"10", "0.1", "10", "-360", 10.0f, 0.1f, 10.0f, -360.0f},
    };
    for (const Case& c : cases) {
        Model m = StartupModel();
        EXPECT_TRUE(AdjustScales(m, c.ellipsoid, c.overall, c.hydrogen, c.stereo));
        EXPECT_EQ(m.ProbabilityScale, c.probability) << c.ellipsoid;
        EXPECT_EQ(m.ScaleFill, c.fill) << c.overall;
        EXPECT_EQ(m.HydrogenScale, c.h) << c.hydrogen;
        EXPECT_EQ(m.StereoAngle, c.stereoAngle) << c.stereo;
        // Neither setting has a field here, so both must still hold their startup values.
        EXPECT_EQ(m.LineWidth, 1.0f);
        EXPECT_EQ(m.PrintScale, 4.0f);
    }
}

TEST(ScaleAdjust, CloseStoresThreeFieldsAsReadAndDefaultLeavesSizesAlone) {
    Model m = StartupModel();
    // StoreScalesOnClose takes no stereo text; 2.5 differs from the default of 1.0, so a reset
    // would show.
    m.StereoAngle = 2.5f;
    EXPECT_TRUE(StoreScalesOnClose(m, "1.2", "0.5", "0"));
    EXPECT_EQ(m.ProbabilityScale, 1.2f);
    EXPECT_EQ(m.ScaleFill, 0.5f);
    EXPECT_EQ(m.HydrogenScale, 0.0f);  // no zero rule here
    EXPECT_EQ(m.StereoAngle, 2.5f);

    // Set away from 1.0 first, so that the checks below can tell a reset from a setting left
    // alone: LineWidth goes back, while PrintScale and GraphSizePreset stay.
    m.LineWidth = 3.0f;
    m.PrintScale = 0.5f;
    m.GraphSizePreset = 6;
    DefaultScales(m);
    // 1.5382 is also the scale factor the probability table gives for 50%.
    EXPECT_EQ(m.ProbabilityScale, 1.5382f);
    EXPECT_EQ(m.ScaleFill, 0.85f);
    EXPECT_EQ(m.HydrogenScale, 1.0f);
    EXPECT_EQ(m.LineWidth, 1.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(m.PrintScale, 0.5f);
    EXPECT_EQ(m.GraphSizePreset, 6);
}

// Every field takes one number in its range and nothing else; the first
// field that does not is named, with its range, by "Adjust" and "Close"
// alike, and no setting changes. "Close" does not read the stereo field.
TEST(ScaleAdjust, EachFieldTakesOneNumberInItsRange) {
    const std::string ellipsoid = "The \"Ellipsoid scale factor\" takes a number from 0.1 to 10.";
    const std::string overall = "The \"Overall scale factor\" takes a number from 0.1 to 1.";
    const std::string hydrogen = "The \"Hydrogen scale factor\" takes a number from -10 to 10.";
    // The string is split after \xB1 because a hex escape takes in every hex digit that follows,
    // and the d and e of "degrees" are such digits.
    const std::string stereo = "The \"Stereo rotation (\xC2\xB1" "degrees)\" takes a number from -360 to 360.";
    struct Case {
        const char *ellipsoid, *overall, *hydrogen, *stereo;
        // Points at one of the four strings above, so it also tells which field is at fault; the
        // Close branch below compares the address.
        const std::string* message;
        bool decimalComma = false;  // the hint to write a point
        const char* tooLarge = nullptr;  // a value beyond the field's bound, named so
    };
    // A value past the upper bound is named as too large, and on the two fields that run both ways
    // so is one past the lower bound (-10.01, -360.5); 0.0999 and -1.5 get the plain range. With
    // two bad fields the first is named, as in the row with 0 and 0. The comma hint needs a number
    // that would fit: 20,5 gets none, as 20.5 is above 10.
    const Case cases[] = {
        {"0", "0.9", "1", "1", &ellipsoid},       {"-1.5", "0.9", "1", "1", &ellipsoid},
        {"abc", "0.9", "1", "1", &ellipsoid},     {"", "0.9", "1", "1", &ellipsoid},
        {"1.5(2)", "0.9", "1", "1", &ellipsoid},  {"1e-50", "0.9", "1", "1", &ellipsoid},
        {"inf", "0.9", "1", "1", &ellipsoid},     {"1e30", "0.9", "1", "1", &ellipsoid, false, "The \"Ellipsoid scale factor\" takes at most 10: \"1e30\" is too large."},
        {"10.001", "0.9", "1", "1", &ellipsoid, false, "The \"Ellipsoid scale factor\" takes at most 10: \"10.001\" is too large."},  {"0.0999", "0.9", "1", "1", &ellipsoid},
        {"2", "0", "1", "1", &overall},           {"2", "-0.85", "1", "1", &overall},
        {"2", "x0.85", "1", "1", &overall},       {"2", " ", "1", "1", &overall},
        {"2", "1e30", "1", "1", &overall, false, "The \"Overall scale factor\" takes at most 1: \"1e30\" is too large."},        {"2", "1.001", "1", "1", &overall, false, "The \"Overall scale factor\" takes at most 1: \"1.001\" is too large."},
        {"2", "0.09", "1", "1", &overall},        {"0", "0", "1", "1", &ellipsoid},
        {"2", "0.9", "abc", "1", &hydrogen},      {"2", "0.9", "", "1", &hydrogen},
        {"2", "0.9", "0.5x", "1", &hydrogen},     {"2", "0.9", "1e30", "1", &hydrogen, false, "The \"Hydrogen scale factor\" takes at most 10 either way: \"1e30\" is too large."},
        {"2", "0.9", "-10.01", "1", &hydrogen, false, "The \"Hydrogen scale factor\" takes at most 10 either way: \"-10.01\" is too large."},   {"2", "0.9", "10.01", "1", &hydrogen, false, "The \"Hydrogen scale factor\" takes at most 10 either way: \"10.01\" is too large."},
        {"2", "0.9", "0.5", "abc", &stereo},      {"2", "0.9", "0.5", "", &stereo},
        {"2", "0.9", "0.5", "1e30", &stereo, false, "The \"Stereo rotation (\xC2\xB1" "degrees)\" takes at most 360 either way: \"1e30\" is too large."},     {"2", "0.9", "0.5", "-360.5", &stereo, false, "The \"Stereo rotation (\xC2\xB1" "degrees)\" takes at most 360 either way: \"-360.5\" is too large."},
        {"2", "0.9", "0.5", "3 deg", &stereo},
        {"1,5", "0.9", "1", "1", &ellipsoid, true}, {"2", "0,85", "1", "1", &overall, true},
        {"2", "0.9", "-0,5", "1", &hydrogen, true}, {"2", "0.9", "0.5", "2,5", &stereo, true},
        {"20,5", "0.9", "1", "1", &ellipsoid},      {"1,5 x", "0.9", "1", "1", &ellipsoid},
    };
    for (const Case& c : cases) {
        for (const bool close : {false, true}) {
            SCOPED_TRACE(std::string(c.ellipsoid) + " / " + c.overall + " / " + c.hydrogen + " / " + c.stereo +
                         (close ? " Close" : " Adjust"));
            Model m = StartupModel();
            test::RecordingMessages messages;
            m.Messages = &messages;
            m.StereoAngle = 2.5f;
            const bool stored = close ? StoreScalesOnClose(m, c.ellipsoid, c.overall, c.hydrogen)
                                      : AdjustScales(m, c.ellipsoid, c.overall, c.hydrogen, c.stereo);
            // In the stereo rows the other three fields are good and Close is not given the
            // fourth, so it stores them and says nothing.
            if (close && c.message == &stereo) {
                EXPECT_TRUE(stored);
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_EQ(m.StereoAngle, 2.5f);
                continue;
            }
            EXPECT_FALSE(stored);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].message, c.tooLarge ? std::string(c.tooLarge) : *c.message);
            EXPECT_EQ(messages.shown[0].explanation,
                      c.decimalComma ? "Use a point as the decimal separator, not a comma. No scale was changed."
                                     : "No scale was changed.");
            // Many rows have good fields before the bad one, such as 2 for the ellipsoid, so these
            // checks fail if a field is stored before all have been tested.
            EXPECT_EQ(m.ProbabilityScale, 1.5382f);
            EXPECT_EQ(m.ScaleFill, 0.85f);
            EXPECT_EQ(m.HydrogenScale, 1.0f);
            EXPECT_EQ(m.StereoAngle, 2.5f);
        }
    }
    // An empty string means no problem. Outer blanks, a tab, an exponent and a plus sign are
    // accepted, and both numbers sit on a bound.
    EXPECT_EQ(ScaleFieldProblem(ScaleField::Ellipsoid, " 1e-1\t"), "");
    EXPECT_EQ(ScaleFieldProblem(ScaleField::Overall, "+1"), "");
}

TEST(ScaleAdjust, ChoicesMatchSettingsExactlyOrNotAtAll) {
    // A value between two choices gives -1 and not the nearest index: 2.5 lies between 2.0 and
    // 3.0.
    const std::pair<float, int> lineWidths[] = {{0.5f, 0}, {1.0f, 1}, {1.5f, 2}, {2.0f, 3}, {3.0f, 4}, {2.5f, -1}, {0.0f, -1}};
    for (const auto& [value, index] : lineWidths) EXPECT_EQ(LineWidthChoiceIndex(value), index) << value;
    const std::pair<float, int> printScales[] = {{0.5f, 0}, {1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {4.0f, 4}, {5.0f, 5}, {1.5f, -1}, {6.0f, -1}};
    for (const auto& [value, index] : printScales) EXPECT_EQ(PrintScaleChoiceIndex(value), index) << value;
}

TEST(ScaleAdjust, ProbabilityTable) {
    const std::string text = ProbabilityTableText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Steps over the two characters of each line break. The last line ends without one and is
    // added after the loop; a trailing break would give a tenth, empty line and fail the count.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Enclosed probability         Scale factor");
    EXPECT_EQ(lines[1], "            10%                         0.7644");
    EXPECT_EQ(lines[5], "            50%                         1.5382");
    EXPECT_EQ(lines[8], "            80%                         2.1544");
}

// The ranges hold what the plot can show: at each edge the ring fixture is
// still drawn (at the small edges as small as it gets), far beyond them the
// canvas shows nothing but one atom's fill, or nothing at all.
TEST(ScaleAdjust, RangeEdgesStillDrawTheStructure) {
    struct Case {
        float probability, fill;
        bool accepted;
    };
    const Case cases[] = {
        {1.5382f, 0.85f, true}, {0.1f, 0.85f, true}, {10.0f, 0.85f, true}, {1.5382f, 0.1f, true},
        {1.5382f, 1.0f, true},  {1e30f, 0.85f, false}, {1000.0f, 0.85f, false}, {1.5382f, 1e30f, false},
        {1.5382f, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PlainNumberText(c.probability) + " / " + PlainNumberText(c.fill));
        // The floats pass through text so that the check for typed fields judges them; both must
        // be in range for the row to be accepted.
        EXPECT_EQ(ScaleFieldProblem(ScaleField::Ellipsoid, PlainNumberText(c.probability)).empty() &&
                      ScaleFieldProblem(ScaleField::Overall, PlainNumberText(c.fill)).empty(),
                  c.accepted);
        auto m = test::MakeFixtureModel();
        // Written straight to the model, since AdjustScales would refuse the rows that are out of
        // range.
        m->ProbabilityScale = c.probability;
        m->ScaleFill = c.fill;
        test::RecordingSurface g(800, 600);
        DrawStructurePlot(*m, g, {});
        const std::size_t inside = FillsInside(g);
        if (c.accepted)
            EXPECT_GE(inside, test::FixtureAtoms) << "every atom is drawn";
        else
            EXPECT_EQ(inside, 0u);
    }
}
