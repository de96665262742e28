// Distances from every atom of a 400-atom structure with eight operations,
// over every target within 3 Å: the neighbour search against a brute-force
// search over every operation, every translation up to four cells and every
// atom, on the same structure in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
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

}  // namespace

BENCHMARK(NeighbourSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForce)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
