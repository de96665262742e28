/*
 * Checks the state that resetToStartup leaves in a Model, the report and message seams that
 * callers plug in, and the index range of its tables. Most tests build the model on the heap and
 * write to it directly before reading it back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Model.h"
#include "support/Recorders.h"

using namespace ovalyx;

TEST(Model, StartupState) {
    auto m = std::make_unique<Model>();
    // Values are dirtied first so that the checks below prove a reset. The coordinate of atom 7
    // must be cleared too, not just hidden by an AtomCount of 0.
    m->AtomCount = 7;
    m->AtomXYZ(1, 7) = 3.0f;
    m->CommandMode = "Grow";
    m->WindowVectorOpen = true;
    m->resetToStartup();

    EXPECT_EQ(m->AtomCount, 0);
    EXPECT_EQ(m->SymCount, 0);
    EXPECT_EQ(m->ListCount, 0);
    EXPECT_EQ(m->BondInstrCount, 0);
    EXPECT_EQ(m->AtomXYZ(1, 7), 0.0f);
    EXPECT_EQ(m->CommandMode, "");
    EXPECT_FALSE(m->WindowVectorOpen);

    EXPECT_EQ(m->ProbabilityScale, 1.5382f);
    EXPECT_EQ(m->ScaleFill, 0.85f);
    EXPECT_EQ(m->HydrogenScale, 1.0f);
    EXPECT_EQ(m->PrintScale, 4.0f);
    EXPECT_EQ(m->LineWidth, 1.0f);
    EXPECT_EQ(m->StereoAngle, 1.0f);
    EXPECT_EQ(m->GraphSizePreset, 1);
    EXPECT_EQ(m->PanelCount, 1);
    EXPECT_EQ(m->PanelIndex, 0);
    EXPECT_EQ(m->CanvasScale, 1.0f);
    EXPECT_EQ(m->AutoScale, 0);
    EXPECT_EQ(m->ParamFillMode, 0);
    EXPECT_EQ(m->SearchMaxDistance, 0.0f);
    EXPECT_EQ(m->LengthUnitLabel, "\u00C5 (100 pm)");
    EXPECT_EQ(m->DegreeSign, "\u00B0");
    EXPECT_EQ(m->LineTerminator, "\r\n");
    EXPECT_EQ(m->ProgramName, "Ovalyx");
    EXPECT_EQ(m->VersionText, "3.42 August 9, 2022");
    // An empty string must stop the test here, because back() on it is undefined.
    ASSERT_FALSE(m->UpdateBaseURL.empty());
    EXPECT_EQ(m->UpdateBaseURL.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(m->UpdateBaseURL.rfind("https://", 0), 0u);

    const Rgb expected[10] = {{0, 0, 0},       {0, 0, 0},     {255, 51, 51},  {0, 200, 0},   {51, 51, 255},
                              {255, 255, 0},   {255, 125, 0}, {153, 0, 153},  {0, 225, 225}, {125, 125, 125}};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m->Palette(i), expected[i]) << "entry " << i;
}

TEST(Model, ResetKeepsSeamsAndWindowFlagsFollowCloseOrder) {
    auto m = std::make_unique<Model>();
    test::RecordingReportSink sink;
    // Plugged in before the reset: the row arrives only if resetToStartup leaves the pointer
    // alone.
    m->Report = &sink;
    m->resetToStartup();
    m->report().addRow("row");
    EXPECT_EQ(sink.rows.size(), 1u);

    // windowOpen returns a reference to the flag itself, so writing through the enum changes the
    // named member.
    m->windowOpen(ToolWindow::Choose) = true;
    m->windowOpen(ToolWindow::Param) = true;
    EXPECT_TRUE(m->WindowChooseOpen);
    EXPECT_TRUE(m->WindowParamOpen);

    Model bare;  // no seams plugged in: silent stand-ins
    bare.report().addRow("ignored");
    EXPECT_EQ(bare.messages().askThreeButtons("m", "e", "a", "b", "c"), 0);
}

TEST(Model, TablesAreOneBasedWithSlotZeroAndItemLast) {
    auto m = std::make_unique<Model>();
    m->AtomXYZ(3, MaxAtoms) = 1.5f;
    m->AtomXYZ(0, 0) = 2.5f;
    EXPECT_EQ(m->AtomXYZ(3, MaxAtoms), 1.5f);
    EXPECT_EQ(m->AtomXYZ(0, 0), 2.5f);
    m->BondInstr(MaxBondInstr, 9) = 19.0f;
    EXPECT_EQ(m->BondInstr(MaxBondInstr, 9), 19.0f);
    m->SymRot(1, 3, MaxSymOps) = -1.0f;
    EXPECT_EQ(m->SymRot(1, 3, MaxSymOps), -1.0f);
    // The transposed element must still be 0, which shows that the first two indices are not
    // swapped.
    EXPECT_EQ(m->SymRot(3, 1, MaxSymOps), 0.0f);
}

#if OVALYX_BOUNDS_CHECK
TEST(ModelDeathTest, IndexPastCapacityAborts) {
    auto m = std::make_unique<Model>();
    // The write runs in a child process, and the empty pattern accepts any message.
    EXPECT_DEATH(m->AtomXYZ(1, MaxAtoms + 1) = 1.0f, "");
    EXPECT_DEATH(m->ListADC(-1) = 1, "");
}
#endif
