// A crystallographer's road through one structure after another in one
// session: import, choose, grow, distances, angles, best plane, out-of-plane
// distances, plot, save, load. Each structure must give what it gives when
// imported alone into a freshly started program: nothing of the one before
// may reach its numbers, its plot or its saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Model.h"
#include "editors/logic/ParamForm.h"
#include "files/CifImport.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "plot/StructurePlot.h"
#include "selection/logic/RunCommands.h"
#include "support/RecordingSurface.h"
#include "support/Recorders.h"
#include "views/logic/BestPlane.h"

using namespace ovalyx;

namespace {

struct Session {
    Model m;
    ParamForm form;
    test::RecordingReportSink report;
    test::RecordingMessages messages;
    test::RecordingRepaint repaint;

    Session() {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
        m.Repaint = &repaint;
    }
};

// Everything the road shows the user, step by step, as text.
std::vector<std::string> Road(Session& s, const std::string& cif) {
    std::vector<std::string> seen;
    auto take = [&](const std::string& step) {
        seen.push_back("== " + step);
        for (const auto& r : s.report.rows) seen.push_back(r);
        for (const auto& msg : s.messages.shown) seen.push_back("message: " + msg.message + " | " + msg.explanation);
        s.report.rows.clear();
        s.messages.shown.clear();
    };
    Model& m = s.m;
    EXPECT_TRUE(ImportCifFile(m, s.form, std::string(OVALYX_TEST_DATA) + "/cif/" + cif)) << cif;
    take("import");
    const std::string last = std::to_string(m.AtomCount);

    RunAtomRunCommand(m, "Plane", "1", last);
    take("plane as imported");
    RunAtomRunCommand(m, "Choose", "1", last);
    take("choose");
    m.CommandMode = "Grow";
    RunOriginTargetCommand(m, {"1", last, "1", last, "1.7"});
    take("grow");
    m.CommandMode = "Distances";
    RunOriginTargetCommand(m, {"1", last, "1", last, "2.0"});
    take("distances");
    m.CommandMode = "Angles";
    RunOriginTargetCommand(m, {"1", last, "1", last, "1.6"});
    take("angles");
    BestPlane(m, 0);
    take("best plane");
    RunAtomRunCommand(m, "Plane", "1", last);
    take("plane");

    test::RecordingSurface surface(700, 500);
    DrawStructurePlot(m, surface, StructurePlotOptions{true, false, false, false});
    for (const auto& c : surface.drawingCalls())
        seen.push_back("plot: " + std::to_string(int(c.op)) + " " + std::to_string(c.a) + " " + std::to_string(c.b) +
                       " " + std::to_string(c.c) + " " + std::to_string(c.d) + " " + c.text + " " +
                       std::to_string(c.points.size()));
    take("plot");

    const std::string saved = ComposeStructureFile(m);
    for (std::size_t at = 0, end; at < saved.size(); at = end + 1) {
        end = saved.find('\n', at);
        if (end == std::string::npos) end = saved.size();
        seen.push_back("saved: " + saved.substr(at, end - at));
    }
    EXPECT_TRUE(LoadStructureText(m, saved, "road.zel"));
    take("load");
    EXPECT_TRUE(ComposeStructureFile(m) == saved) << cif << ": the loaded file saves otherwise than it was saved";
    m.CommandMode = "Distances";
    RunOriginTargetCommand(m, {"1", last, "1", last, "2.0"});
    take("distances after load");
    return seen;
}

TEST(OneStructureAfterAnother, EachStructureGivesWhatItGivesAloneInAFreshProgram) {
    const std::vector<std::string> files = {"lidocainementhol.cif", "caffeine.cif", "thpp.cif",
                                            "paracetamol_monomethanolate.cif"};
    Session oneSession;
    for (const auto& cif : files) {
        // The scale factors are settings of the session, not of a structure:
        // they stay across an import (and the load on the road rounds the
        // ellipsoid scale to three decimals), so the fresh program gets them.
        Session fresh;
        fresh.m.ProbabilityScale = oneSession.m.ProbabilityScale;
        fresh.m.ScaleFill = oneSession.m.ScaleFill;
        fresh.m.HydrogenScale = oneSession.m.HydrogenScale;
        fresh.m.PrintScale = oneSession.m.PrintScale;
        fresh.m.LineWidth = oneSession.m.LineWidth;
        fresh.m.StereoAngle = oneSession.m.StereoAngle;
        const auto alone = Road(fresh, cif);
        const auto after = Road(oneSession, cif);
        // The first line that differs, with the step it belongs to.
        std::string step;
        for (std::size_t i = 0; i < std::max(alone.size(), after.size()); ++i) {
            const std::string a = i < alone.size() ? alone[i] : "(nothing)";
            const std::string b = i < after.size() ? after[i] : "(nothing)";
            if (a.rfind("== ", 0) == 0) step = a;
            if (a == b) continue;
            ADD_FAILURE() << cif << " (" << step << "), after the structures before it:\n  " << b
                          << "\nalone:\n  " << a;
            break;
        }
    }
}

}  // namespace
