// Out-of-plane distances are measured from the view the plot shows, however
// that view was set: a CIF import, Best Plane, Rotate, orientation by
// vectors, a loaded file, Interpret on the form as shown, New. Each road is
// followed by the command before any drawing and compared with the rows the
// command gives once the plot has been drawn.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/AtomRuns.h"
#include "editors/logic/ParamCommands.h"
#include "editors/logic/ParamInterpret.h"
#include "files/CifImport.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "plot/StructurePlot.h"
#include "plot/ViewRotation.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"
#include "support/TrigonalCif.h"
#include "views/logic/BestPlane.h"
#include "views/logic/OrientCommands.h"

namespace ovalyx {
namespace {

std::unique_ptr<Model> FreshModel(test::RecordingMessages& messages) {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    m->Messages = &messages;
    return m;
}

// Calculate > Out-of-plane distances over every atom of the structure.
std::vector<std::string> PlaneRows(Model& m) {
    test::RecordingReportSink sink;
    ReportSink* const before = m.Report;
    m.Report = &sink;
    m.SearchRange(1) = 155501;
    m.SearchRange(2) = m.AtomCount * 100000 + 55501;
    ApplyAtomRun(m, "Plane");
    m.Report = before;
    return sink.rows;
}

// The same rows once the plot, a stereo pair, has drawn the view.
std::vector<std::string> PlaneRowsOnceDrawn(const Model& m) {
    auto drawn = std::make_unique<Model>(m);
    test::RecordingReportSink ignored;
    drawn->Report = &ignored;
    test::RecordingSurface g;
    StructurePlotOptions options;
    options.stereoPair = true;
    DrawStructurePlot(*drawn, g, options);
    return PlaneRows(*drawn);
}

TEST(PlaneDistances, EveryRoadToTheViewMeasuresFromThePlottedView) {
    test::RecordingMessages messages;
    auto owner = FreshModel(messages);
    Model& m = *owner;
    ParamForm form;
    std::istringstream cif(test::TrigonalCif);
    ASSERT_TRUE(ImportCif(m, form, cif, "trigonal.cif"));
    ASSERT_TRUE(ParseParamForm(m, form));
    ASSERT_GE(m.AtomCount, 5);
    m.SearchRange(1) = 155501;
    m.SearchRange(2) = m.AtomCount * 100000 + 55501;
    ApplyAtomRun(m, "Choose");

    std::vector<std::string> previous;
    auto road = [&](const char* name) {
        SCOPED_TRACE(name);
        const std::vector<std::string> rows = PlaneRows(m);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(m.AtomCount));
        EXPECT_EQ(rows, PlaneRowsOnceDrawn(m));
        EXPECT_NE(rows, previous) << "the road did not change the view";
        previous = rows;
    };

    road("CIF import");
    ASSERT_TRUE(BestPlane(m, 0));
    road("Best Plane");
    RotateOrientation(m, 1, 0.5f);
    SetViewOrigin(m, 2);
    road("Rotate");
    ASSERT_TRUE(OrientByVectors(m, {1, 2, 1, 3}, FramePerpendicular));
    road("Vectors");

    // Saved and loaded in a fresh program: the rows of before Save.
    const std::string saved = ComposeStructureFile(m);
    test::RecordingMessages loadedMessages;
    auto loaded = FreshModel(loadedMessages);
    ASSERT_TRUE(LoadStructureText(*loaded, saved, "trigonal.zel"));
    EXPECT_EQ(PlaneRows(*loaded), previous);
    EXPECT_EQ(PlaneRows(*loaded), PlaneRowsOnceDrawn(*loaded));

    // Loaded over a structure already drawn in another view.
    RotateOrientation(*loaded, 2, 1.0f);
    DrawStructurePlot(*loaded, *std::make_unique<test::RecordingSurface>(), {});
    ASSERT_TRUE(LoadStructureText(*loaded, saved, "trigonal.zel"));
    EXPECT_EQ(PlaneRows(*loaded), previous);

    // Interpret of the form as shown keeps the turned view.
    RotateOrientation(m, 1, 0.3f);
    FillParamForm(m, form);
    ASSERT_TRUE(ParseParamForm(m, form));
    road("Rotate, then Interpret keeping the view");

    // New, then the same cell typed with other atoms: the cell's own frame.
    NewParamStructure(m, form);
    form.TextField3 = form.TextField4 = "7.123456";
    form.TextField5 = "12.345678";
    form.TextField9 = "x, y, z";
    form.TextField8 = "120";
    form.TextField10 = "C1, 0.1, 0.2, 0.3\nC2, 0.4, 0.1, 0.2\nC3, 0.3, 0.3, 0.6\n";
    ASSERT_TRUE(ParseParamForm(m, form));
    ASSERT_EQ(m.AtomCount, 3);
    road("New");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(loadedMessages.shown.empty());
}

}  // namespace
}  // namespace ovalyx
