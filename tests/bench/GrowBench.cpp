// Grow and Choose by distance on a molecular crystal of 400 atoms in P-1
// until the selected-atom list is full, against Distances from the same
// atoms at the same reach in the same run. The structure is a published
// paracetamol methanol solvate (P21/c, 26 sites with hydrogens) written as
// a P-1 cell of 2 x 1 x 4 of its cells: the two molecules related by the
// screw axis in each of the eight cells, 416 atoms of which the first 400
// are kept, as an import cuts a larger file. Bonds, hydrogen bonds and
// contacts are those of the real crystal. The summary prints each time, its
// ratio to Distances and whether Grow stays under 0.1 s and 3 times
// Distances, and the processor times beside them (on a busy machine the
// wall times stretch).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/Seams.h"

namespace {

using namespace ovalyx;

constexpr float Reach = 2.84f;

struct Site {
    const char* name;
    float x, y, z;
};

// The published sites, without their standard uncertainties.
const Site Sites[] = {
    {"O1", 1.418f, 0.2012f, 0.453f},    {"H11", 1.482f, 0.1617f, 0.447f},   {"O2", 0.619f, 0.0236f, -0.131f},
    {"N3", 0.626f, 0.1452f, -0.007f},   {"C4", 0.829f, 0.1566f, 0.106f},    {"C5", 0.971f, 0.1085f, 0.094f},
    {"C6", 1.167f, 0.1244f, 0.212f},    {"C7", 1.223f, 0.1874f, 0.343f},    {"C8", 1.080f, 0.2343f, 0.358f},
    {"C9", 0.886f, 0.2188f, 0.241f},    {"C10", 0.534f, 0.0831f, -0.118f},  {"C11", 0.316f, 0.091f, -0.227f},
    {"O13", 0.351f, -0.0905f, -0.448f}, {"C12", 0.157f, -0.078f, -0.566f},  {"H51", 0.9307f, 0.0630f, -0.0005f},
    {"H61", 1.2667f, 0.0898f, 0.1991f}, {"H81", 1.1207f, 0.2785f, 0.4548f}, {"H91", 0.7856f, 0.2525f, 0.2543f},
    {"H111", 0.2747f, 0.1438f, -0.1956f}, {"H112", 0.2716f, 0.0866f, -0.3739f}, {"H113", 0.2518f, 0.0500f, -0.1792f},
    {"H31", 0.5405f, 0.1895f, -0.0019f}, {"H131", 0.4337f, -0.0522f, -0.3521f}, {"H121", 0.1026f, -0.1282f, -0.6557f},
    {"H122", 0.1286f, -0.0339f, -0.6528f}, {"H123", 0.0850f, -0.0765f, -0.4785f},
};

// Counts rows without keeping them.
class CountingReport final : public ReportSink {
public:
    std::size_t rows = 0;
    void clear() override { rows = 0; }
    void addRow(const std::string&) override { ++rows; }
    std::size_t rowCount() const override { return rows; }
    std::string row(std::size_t) const override { return {}; }
};

// Counts the messages, so that the summary can say the list was full.
class CountingMessages final : public UserMessages {
public:
    std::map<std::string, int> shown;
    void showMessage(const std::string& text, const std::string&) override { ++shown[text]; }
    int askThreeButtons(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) override {
        return 0;
    }
};

std::unique_ptr<Model> MakeCrystal() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    m->CellParams(1) = 2 * 7.63f;
    m->CellParams(2) = 17.209f;
    m->CellParams(3) = 4 * 7.371f;
    m->CellParams(7) = 90.0f;
    m->CellParams(8) = 115.52f;
    m->CellParams(9) = 90.0f;
    ComputeCellMetric(*m);
    ParseEquivalentPosition(*m, "x,y,z");
    ParseEquivalentPosition(*m, "-x,-y,-z");
    for (int a = 0; a < 2; ++a)
        for (int c = 0; c < 4; ++c)
            for (int screw = 0; screw < 2; ++screw)
                for (const Site& s : Sites) {
                    if (m->AtomCount == MaxAtoms) return m;
                    const std::int64_t n = ++m->AtomCount;
                    // -x, 1/2 + y, 1/2 - z of the original cell for the second molecule.
                    const float x = screw ? -s.x : s.x, y = screw ? 0.5f + s.y : s.y, z = screw ? 0.5f - s.z : s.z;
                    m->AtomName(n) = std::string(s.name) + (screw ? "b" : "a") + std::to_string(a * 4 + c);
                    m->AtomXYZ(1, n) = (x + static_cast<float>(a)) / 2.0f;
                    m->AtomXYZ(2, n) = y;
                    m->AtomXYZ(3, n) = (z + static_cast<float>(c)) / 4.0f;
                }
    return m;
}

// Every atom listed once, under its own code.
void ListEveryAtom(Model& m) {
    m.ListCount = 0;
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
        const std::int64_t k = ++m.ListCount;
        m.ListADC(k) = MakeADC(n, 5, 5, 5, 1);
        for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = m.AtomXYZ(j, n);
    }
}

struct Outcome {
    std::int64_t listed = 0;
    std::size_t rows = 0;
    int full = 0;  // times the full list was announced
};
std::map<std::string, Outcome> outcomes;

void Run(benchmark::State& state, const char* mode) {
    auto m = MakeCrystal();
    CountingReport report;
    CountingMessages messages;
    m->Report = &report;
    m->Messages = &messages;
    for (auto _ : state) {
        state.PauseTiming();
        if (std::string(mode) == "Distances")
            m->ListCount = 0;
        else
            ListEveryAtom(*m);
        report.clear();
        messages.shown.clear();
        m->CommandMode = mode;
        m->SearchRange(1) = MakeADC(1, 5, 5, 5, 1);
        // Choose from both images of every atom, so that its additions fill the list too.
        m->SearchRange(2) = MakeADC(m->AtomCount, 5, 5, 5, std::string(mode) == "Choose" ? 2 : 1);
        m->SearchRange(3) = 1;
        m->SearchRange(4) = m->AtomCount;
        m->SearchMaxDistance = Reach;
        state.ResumeTiming();
        RunNeighborSearch(*m);
    }
    Outcome& o = outcomes[mode];
    o.listed = m->ListCount;
    o.rows = report.rows;
    o.full = messages.shown["Maximum number of atoms in list exceeded."];
    state.counters["listed"] = static_cast<double>(o.listed);
    state.counters["rows"] = static_cast<double>(o.rows);
}
void Grow(benchmark::State& state) { Run(state, "Grow"); }
void Choose(benchmark::State& state) { Run(state, "Choose"); }
void Distances(benchmark::State& state) { Run(state, "Distances"); }

class TimeCapture : public benchmark::ConsoleReporter {
public:
    TimeCapture() : benchmark::ConsoleReporter(OO_Tabular) {}  // no colour codes in logs
    std::map<std::string, double> ms, cpuMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
                cpuMs[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(Distances)->Unit(benchmark::kMillisecond);
BENCHMARK(Grow)->Unit(benchmark::kMillisecond);
BENCHMARK(Choose)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeCapture reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.ms.find("Distances");
    if (base != reporter.ms.end() && base->second > 0.0)
        std::printf("Distances at %.2f A from 400 atoms in P-1: %.2f ms, %zu rows\n", Reach, base->second,
                    outcomes["Distances"].rows);
    for (const char* mode : {"Grow", "Choose"}) {
        const auto t = reporter.ms.find(mode);
        if (t == reporter.ms.end() || base == reporter.ms.end() || !(base->second > 0.0)) continue;
        const Outcome& o = outcomes[mode];
        const double ratio = t->second / base->second;
        std::printf("%s at %.2f A to the list's cap: %.2f ms, Distances %.2f ms, ratio %.2f (%s 0.1 s, %s 3x); "
                    "processor time %.2f ms against %.2f ms%s\n",
                    mode, Reach, t->second, base->second, ratio, t->second < 100.0 ? "under" : "OVER",
                    ratio <= 3.0 ? "within" : "OVER", reporter.cpuMs[mode], reporter.cpuMs["Distances"],
                    o.full == 1 && o.listed == 1000 ? "" : " -- the list was not full");
    }
    benchmark::Shutdown();
    return 0;
}
