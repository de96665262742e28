// Distances from every atom of a 400-atom structure with eight operations,
// over every target within 3 Å: the neighbour search against a brute-force
// search over every operation, every translation up to four cells and every
// atom, on the same structure in the same run. Beside it, in the same run,
// the searches whose reach goes far beyond the structure against ordinary
// ones: Distances and Angles at 1e30 Å (the 100 nearest of each origin),
// Remove at 1e30 Å with a listed atom no target reaches, Grow and Choose
// by distance on a small structure of many operations whose places never
// fill the list, Distances and Angles from 1000 origins at 2 Å, and
// Distances from 384 origins of a small cell of 48 operations. The
// summary after the table prints each ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/SelectedList.h"
#include "core/Vector.h"

namespace {

using namespace ovalyx;

constexpr float MaxDistance = 3.0f;

// Counts rows without keeping them, so the report costs no more than it must;
// the neighbour rows are those that give a distance.
class CountingReport final : public ReportSink {
public:
    std::size_t rows = 0;
    std::size_t neighbours = 0;
    void clear() override { rows = neighbours = 0; }
    void addRow(const std::string& text) override {
        ++rows;
        if (text.find(" is ") != std::string::npos) ++neighbours;
    }
    std::size_t rowCount() const override { return rows; }
    std::string row(std::size_t) const override { return {}; }
};

// An orthorhombic cell with the eight operations of a centrosymmetric
// primitive group and 400 atoms at random places: about 18 Å³ per atom, as
// in a molecular crystal.
std::unique_ptr<Model> MakeStructure() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    m->CellParams(1) = 36.0f;
    m->CellParams(2) = 40.0f;
    m->CellParams(3) = 40.0f;
    m->CellParams(7) = m->CellParams(8) = m->CellParams(9) = 90.0f;
    ComputeCellMetric(*m);
    for (const char* card : {"x,y,z", "1/2-x,-y,1/2+z", "-x,1/2+y,1/2-z", "1/2+x,1/2-y,-z", "-x,-y,-z",
                             "1/2+x,y,1/2-z", "x,1/2-y,1/2+z", "1/2-x,1/2+y,z"})
        ParseEquivalentPosition(*m, card);
    std::mt19937 random(20220809);
    for (std::int64_t n = 1; n <= MaxAtoms; ++n) {
        m->AtomCount = n;
        m->AtomName(n) = "C" + std::to_string(n);
        for (int j = 1; j <= 3; ++j) m->AtomXYZ(j, n) = static_cast<float>(random() % 100000) / 100000.0f;
    }
    m->CommandMode = "Distances";
    m->SearchRange(1) = 155501;
    m->SearchRange(2) = MakeADC(MaxAtoms, 5, 5, 5, 1);
    m->SearchRange(3) = 1;
    m->SearchRange(4) = MaxAtoms;
    m->SearchMaxDistance = MaxDistance;
    return m;
}

void NeighbourSearch(benchmark::State& state) {
    auto m = MakeStructure();
    CountingReport report;
    m->Report = &report;
    for (auto _ : state) {
        report.clear();
        RunNeighborSearch(*m);
        benchmark::DoNotOptimize(report.rows);
    }
    state.counters["rows"] = static_cast<double>(report.rows);
    state.counters["images"] = static_cast<double>(report.neighbours);  // to set beside the brute force's
}

// Every operation, every translation from -4 to +4 along each axis and every
// target atom for each origin, counting the images within reach.
void BruteForce(benchmark::State& state) {
    auto m = MakeStructure();
    std::int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::int64_t origin = 1; origin <= m->AtomCount; ++origin) {
            Vec3 o{};
            ADCToFractional(*m, origin, o);
            for (std::int64_t s = 1; s <= m->SymCount; ++s)
                for (int ta = 4; ta >= -4; --ta)
                    for (int tb = 4; tb >= -4; --tb)
                        for (int tc = 4; tc >= -4; --tc) {
                            const float t[4] = {0.0f, static_cast<float>(ta), static_cast<float>(tb),
                                                static_cast<float>(tc)};
                            for (std::int64_t n = 1; n <= m->AtomCount; ++n) {
                                Vec3 v{};
                                for (int k = 1; k <= 3; ++k)
                                    v[k] = m->SymRot(1, k, s) * m->AtomXYZ(1, n) +
                                           m->SymRot(2, k, s) * m->AtomXYZ(2, n) +
                                           m->SymRot(3, k, s) * m->AtomXYZ(3, n) + m->SymTrans(k, s) + t[k] - o[k];
                                const float d = static_cast<float>(std::sqrt(static_cast<double>(MetricDot(*m, v, v))));
                                if (d > 0.0001f && d < MaxDistance) ++found;
                            }
                        }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["images"] = static_cast<double>(found);
}

// ---- Far beyond the structure --------------------------------------------------

// The 400-atom structure with the 48 operations of a cubic holohedry in a
// cube of 60 Å (as many images per Å^3 as the eight operations give), or
// with the eight of MakeStructure.
std::unique_ptr<Model> MakeDenseStructure(bool cubic) {
    auto m = MakeStructure();
    if (!cubic) return m;
    m->CellParams(1) = m->CellParams(2) = m->CellParams(3) = 60.0f;
    ComputeCellMetric(*m);
    m->SymCount = 0;
    const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    for (const auto& perm : perms)
        for (int signs = 0; signs < 8; ++signs) {
            const std::int64_t s = ++m->SymCount;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m->SymRot(j + 1, i + 1, s) = 0.0f;
                m->SymRot(perm[i] + 1, i + 1, s) = (signs >> i) & 1 ? -1.0f : 1.0f;
                m->SymTrans(i + 1, s) = 0.0f;
            }
        }
    return m;
}

// Times the report command the model is set up for, counting its rows.
void TimeReport(benchmark::State& state, Model& m) {
    CountingReport report;
    m.Report = &report;
    for (auto _ : state) {
        report.clear();
        RunNeighborSearch(m);
        benchmark::DoNotOptimize(report.rows);
    }
    state.counters["rows"] = static_cast<double>(report.rows);
    state.counters["neighbours"] = static_cast<double>(report.neighbours);
}

// Distances or Angles from every atom of the 400 at the given distance.
void Report(benchmark::State& state, const char* mode, float distance, bool cubic) {
    auto m = MakeDenseStructure(cubic);
    m->CommandMode = mode;
    m->SearchMaxDistance = distance;
    TimeReport(state, *m);
}
void Distances2(benchmark::State& state) { Report(state, "Distances", 2.0f, false); }
void DistancesFar(benchmark::State& state) { Report(state, "Distances", 1e30f, false); }
void Angles2(benchmark::State& state) { Report(state, "Angles", 2.0f, false); }
void AnglesFar(benchmark::State& state) { Report(state, "Angles", 1e30f, false); }
void Distances2Cubic(benchmark::State& state) { Report(state, "Distances", 2.0f, true); }
void DistancesFarCubic(benchmark::State& state) { Report(state, "Distances", 1e30f, true); }

// Distances or Angles at 2 A from 1000 origins: atoms 1 to 250 under
// operations 1 to 4, the longest run a command takes.
void ThousandOrigins(benchmark::State& state, const char* mode) {
    auto m = MakeStructure();
    m->CommandMode = mode;
    m->SearchRange(1) = MakeADC(1, 5, 5, 5, 1);
    m->SearchRange(2) = MakeADC(250, 5, 5, 5, 4);
    m->SearchMaxDistance = 2.0f;
    TimeReport(state, *m);
}
void Distances1000Origins(benchmark::State& state) { ThousandOrigins(state, "Distances"); }
void Angles1000Origins(benchmark::State& state) { ThousandOrigins(state, "Angles"); }

// Remove by distance around every atom of the 400 with four operations, the
// list holding images of targets 1 to 399 and atom 400, which is no target:
// nothing empties the list.
void RemoveAround(benchmark::State& state, float distance) {
    auto m = MakeStructure();
    m->SymCount = 4;
    m->CommandMode = "Remove";
    m->SearchRange(4) = MaxAtoms - 1;
    m->SearchMaxDistance = distance;
    std::int64_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m->ListCount = 0;
        for (std::int64_t n = 1; n <= MaxAtoms; ++n)
            for (std::int64_t s = 1; s <= 2; ++s) {
                const std::int64_t code = MakeADC(n, 5, 4 + s, 5, s);
                Vec3 p{};
                ADCToFractional(*m, code, p);
                AddOrRemoveListAtom(*m, code, p);
            }
        state.ResumeTiming();
        RunNeighborSearch(*m);
        left = m->ListCount;
    }
    state.counters["left"] = static_cast<double>(left);
}
void Remove2(benchmark::State& state) { RemoveAround(state, 2.0f); }
void RemoveFar(benchmark::State& state) { RemoveAround(state, 1e30f); }

// A rock-salt cell typed as 4 atoms with the 48 operations of its point
// group (a = 5.64 Å). Grow and Choose search around Na1 alone, on a site of
// its own: 729 places within four cells, fewer than the list holds, so no
// full list ends the search.
std::unique_ptr<Model> MakeSmallCubic() {
    auto m = MakeDenseStructure(true);
    m->CellParams(1) = m->CellParams(2) = m->CellParams(3) = 5.64f;
    ComputeCellMetric(*m);
    const float places[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, 0, 0}};
    const char* names[4] = {"Na1", "Cl2", "Na3", "Cl4"};
    m->AtomCount = 4;
    for (int n = 1; n <= 4; ++n) {
        m->AtomName(n) = names[n - 1];
        for (int j = 1; j <= 3; ++j) m->AtomXYZ(j, n) = places[n - 1][j - 1];
    }
    m->SearchRange(3) = 1;
    m->SearchRange(4) = 1;
    return m;
}

// Grow from one listed Na1 over every code of Na1, at the given distance.
void GrowSmall(benchmark::State& state, float distance) {
    auto m = MakeSmallCubic();
    for (auto _ : state) {
        m->ListCount = 1;
        m->ListADC(1) = 155501;
        for (int j = 1; j <= 3; ++j) m->ListXYZ(j, 1) = 0.0f;
        m->CommandMode = "Grow";
        m->SearchRange(1) = 111101;
        m->SearchRange(2) = 199999;
        m->SearchMaxDistance = distance;
        RunNeighborSearch(*m);
    }
    state.counters["listed"] = static_cast<double>(m->ListCount);
}
void GrowSmall50(benchmark::State& state) { GrowSmall(state, 50.0f); }
void GrowSmallFar(benchmark::State& state) { GrowSmall(state, 166699.0f); }

// Choose at 1e8 Å from every code of Na1 under every operation at
// translations a and b from 4 to 6 and c from 4 to 5: 48 x 18 origins, within
// the 1000 codes a run may hold.
void ChooseWideRun(benchmark::State& state) {
    auto m = MakeSmallCubic();
    for (auto _ : state) {
        m->ListCount = 0;
        m->CommandMode = "Choose";
        m->SearchRange(1) = MakeADC(1, 4, 4, 4, 1);
        m->SearchRange(2) = MakeADC(1, 6, 6, 5, 48);
        m->SearchMaxDistance = 1e8f;
        RunNeighborSearch(*m);
    }
    state.counters["listed"] = static_cast<double>(m->ListCount);
}

// Distances from 1 to 166699 (atom 1 under every operation, translations 5
// to 6 along each axis: 384 origins) to all four atoms of a face-centred
// cell typed as 4 atoms with 48 operations (a = 5.56 Å, four places a
// cell): many origins on a small cell of many operations, where the nearest
// hundred lie more than two cells out.
void ManyOriginsSmallCell(benchmark::State& state, float distance, std::int64_t first = 1,
                          std::int64_t last = 166699) {
    auto m = MakeSmallCubic();
    m->CellParams(1) = m->CellParams(2) = m->CellParams(3) = 5.56f;
    ComputeCellMetric(*m);
    const float places[4][3] = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    for (int n = 1; n <= 4; ++n) {
        m->AtomName(n) = "Cu" + std::to_string(n);
        for (int j = 1; j <= 3; ++j) m->AtomXYZ(j, n) = places[n - 1][j - 1];
    }
    m->CommandMode = "Distances";
    m->SearchRange(1) = first;
    m->SearchRange(2) = last;
    m->SearchRange(4) = 4;
    m->SearchMaxDistance = distance;
    TimeReport(state, *m);
}
void SmallCell10(benchmark::State& state) { ManyOriginsSmallCell(state, 10.0f); }
void SmallCell20(benchmark::State& state) { ManyOriginsSmallCell(state, 20.0f); }
void SmallCell50(benchmark::State& state) { ManyOriginsSmallCell(state, 50.0f); }
// The same at 20 Å from 108 origins at as many places: atoms 1 to 4 under
// operation 1 at translations 4 to 6 along each axis (144401 to 466601).
void SmallCell20Places(benchmark::State& state) { ManyOriginsSmallCell(state, 20.0f, 144401, 466601); }

// An ordinary Grow: from atom 1 of the 400 (eight operations) at 2 Å.
void GrowOrdinary(benchmark::State& state) {
    auto m = MakeStructure();
    for (auto _ : state) {
        m->ListCount = 1;
        m->ListADC(1) = 155501;
        for (int j = 1; j <= 3; ++j) m->ListXYZ(j, 1) = m->AtomXYZ(j, 1);
        m->CommandMode = "Grow";
        m->SearchRange(1) = 111101;
        m->SearchRange(2) = MakeADC(MaxAtoms, 9, 9, 9, 99);
        m->SearchMaxDistance = 2.0f;
        RunNeighborSearch(*m);
    }
    state.counters["listed"] = static_cast<double>(m->ListCount);
}

class TimeCapture : public benchmark::ConsoleReporter {
public:
    TimeCapture() : benchmark::ConsoleReporter(OO_Tabular) {}  // no colour codes in logs
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(NeighbourSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForce)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Distances2)->Unit(benchmark::kMillisecond);
BENCHMARK(DistancesFar)->Unit(benchmark::kMillisecond);
BENCHMARK(Angles2)->Unit(benchmark::kMillisecond);
BENCHMARK(AnglesFar)->Unit(benchmark::kMillisecond);
BENCHMARK(Distances1000Origins)->Unit(benchmark::kMillisecond);
BENCHMARK(Angles1000Origins)->Unit(benchmark::kMillisecond);
BENCHMARK(Distances2Cubic)->Unit(benchmark::kMillisecond);
BENCHMARK(DistancesFarCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(Remove2)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveFar)->Unit(benchmark::kMillisecond);
BENCHMARK(GrowOrdinary)->Unit(benchmark::kMillisecond);
BENCHMARK(GrowSmall50)->Unit(benchmark::kMillisecond);
BENCHMARK(GrowSmallFar)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooseWideRun)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallCell10)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallCell20)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallCell50)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallCell20Places)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeCapture reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* what, const char* slow, const char* ordinary) {
        const auto a = reporter.ms.find(slow), b = reporter.ms.find(ordinary);
        if (a == reporter.ms.end() || b == reporter.ms.end() || !(b->second > 0.0)) return;
        std::printf("%s: %.2f ms, %s %.2f ms, ratio %.2f (%s a second)\n", what, a->second, ordinary, b->second,
                    a->second / b->second, a->second < 1000.0 ? "under" : "OVER");
    };
    ratio("Distances at 1e30 A, 400 atoms, 8 operations", "DistancesFar", "Distances2");
    ratio("Angles at 1e30 A, 400 atoms, 8 operations", "AnglesFar", "Angles2");
    ratio("Distances at 2 A from 1000 origins, 400 atoms, 8 operations", "Distances1000Origins", "Distances2");
    ratio("Angles at 2 A from 1000 origins, 400 atoms, 8 operations", "Angles1000Origins", "Angles2");
    ratio("Distances at 1e30 A, 400 atoms, 48 operations", "DistancesFarCubic", "Distances2Cubic");
    ratio("Remove at 1e30 A, an atom no target reaches, 4 operations", "RemoveFar", "Remove2");
    ratio("Grow at 50 A, 4 atoms, 48 operations", "GrowSmall50", "GrowOrdinary");
    ratio("Grow at 166699 A, 4 atoms, 48 operations", "GrowSmallFar", "GrowOrdinary");
    ratio("Choose at 1e8 A from 864 origins, 4 atoms, 48 operations", "ChooseWideRun", "GrowOrdinary");
    ratio("Distances at 10 A from 384 origins, 4 atoms, 48 operations", "SmallCell10", "Distances2");
    ratio("Distances at 20 A from 384 origins, 4 atoms, 48 operations", "SmallCell20", "Distances2");
    ratio("Distances at 50 A from 384 origins, 4 atoms, 48 operations", "SmallCell50", "Distances2");
    ratio("Distances at 20 A from 108 origins at 108 places, 4 atoms, 48 operations", "SmallCell20Places", "Distances2");
    benchmark::Shutdown();
    return 0;
}
