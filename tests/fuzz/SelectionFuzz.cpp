// A randomised run of the selection dialogs' logic on a 400-atom structure
// with 100 symmetry operations: random typed runs, target runs, maximum
// distances, cell centres, angle codes and command modes, passed to the
// same functions the dialogs' OK buttons call. Every input must finish
// within the time limit; the program lists each one that does not and then
// exits with 1.
//
//   selection_fuzz [--seed N] [--count N] [--limit-ms N] [--verbose]
//
// The same seed gives the same inputs. Set-up (the structure and the
// selection an input starts from) is not timed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "selection/logic/AngleDialog.h"
#include "selection/logic/RunCommands.h"
#include "selection/logic/UnitCellCommand.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

using Rng = std::mt19937_64;

std::int64_t Uniform(Rng& rng, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
}
double Real(Rng& rng, double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
bool Chance(Rng& rng, double p) { return Real(rng, 0.0, 1.0) < p; }
template <class T>
const T& Pick(Rng& rng, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Uniform(rng, 0, static_cast<std::int64_t>(items.size()) - 1))];
}

// The structure: a cell of the seed's shape, the 48 signed permutations
// with and without a body-centring shift and four more shifted copies
// (100 operations), and 400 atoms spread over the cell.
void BuildStructure(Model& m, Rng& rng) {
    m.resetToStartup();
    struct Shape {
        float a, b, c, alpha, beta, gamma;
    };
    const std::vector<Shape> shapes = {{40, 40, 40, 90, 90, 90},
                                       {31.5f, 38.2f, 44.9f, 90, 103.5f, 90},
                                       {27.1f, 33.4f, 36.8f, 78.2f, 83.9f, 71.4f},
                                       {8.5f, 9.1f, 10.2f, 90, 90, 90}};
    const Shape s = Pick(rng, shapes);
    m.CellParams(1) = s.a;
    m.CellParams(2) = s.b;
    m.CellParams(3) = s.c;
    m.CellParams(7) = s.alpha;
    m.CellParams(8) = s.beta;
    m.CellParams(9) = s.gamma;
    ComputeCellMetric(m);

    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const float shifts[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}};
    std::int64_t s_ = 0;
    for (int shift = 0; shift < 4; ++shift)
        for (const auto& p : perms)
            for (int signs = 0; signs < 8; ++signs) {
                if (s_ == MaxSymOps) break;  // the 48 with both shifts, then four more
                ++s_;
                for (int i = 1; i <= 3; ++i) {
                    for (int j = 1; j <= 3; ++j) m.SymRot(j, i, s_) = 0.0f;
                    m.SymRot(p[i - 1] + 1, i, s_) = (signs >> (i - 1) & 1) ? -1.0f : 1.0f;
                    m.SymTrans(i, s_) = shifts[shift][i - 1];
                }
            }
    m.SymCount = s_;

    m.AtomCount = MaxAtoms;
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
        m.AtomName(n) = "A" + std::to_string(n);
        for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = static_cast<float>(Real(rng, -0.2, 1.2));
    }
    m.SearchRange(1) = 1;
    m.SearchRange(2) = m.AtomCount;
    m.SearchRange(3) = 1;
    m.SearchRange(4) = m.AtomCount;
}

// A code as a user might type it: bare atom numbers, full codes with any
// translation digits and operation numbers, absurd numbers and text that
// is no number at all.
std::string TypedCode(Rng& rng) {
    switch (Uniform(rng, 0, 9)) {
        case 0: return std::to_string(Uniform(rng, 0, 450));
        case 1: return std::to_string(Uniform(rng, -5, 0));
        case 2: return Pick<std::string>(rng, {"", "abc", "1e40", "-1e40", "12.9", "3,5", "99999999999999999999",
                                               "9223372036854775807", "0x10", " 7 ", "+3", "1e5"});
        case 3: return std::to_string(Uniform(rng, 0, 999999999));
        default: {
            const std::int64_t n = Chance(rng, 0.9) ? Uniform(rng, 1, 400) : Uniform(rng, 0, 100000);
            // Drawn last to first, as the seeds' inputs always were.
            const std::int64_t symmetry = Uniform(rng, 0, 99);
            const std::int64_t tz = Uniform(rng, 0, 9), ty = Uniform(rng, 0, 9), tx = Uniform(rng, 0, 9);
            return std::to_string(MakeADC(n, tx, ty, tz, symmetry));
        }
    }
}

// Two ends of a run: mostly runs a user means (atom numbers, or full codes
// a few steps apart in each field, near the 1000-code limit), otherwise two
// codes typed at random.
std::pair<std::string, std::string> TypedRun(Rng& rng) {
    const std::int64_t kind = Uniform(rng, 0, 9);
    if (kind <= 3) {
        const std::int64_t first = Uniform(rng, 0, 400);
        return {std::to_string(first), std::to_string(Chance(rng, 0.2) ? 0 : Uniform(rng, first, 400))};
    }
    if (kind <= 6) {
        const std::int64_t n = Uniform(rng, 1, 400), a = Uniform(rng, 0, 9), b = Uniform(rng, 0, 9),
                           c = Uniform(rng, 0, 9), s = Uniform(rng, 0, 99);
        const auto step = [&](std::int64_t v, std::int64_t top, std::int64_t most) {
            return std::min(top, v + Uniform(rng, 0, most));
        };
        return {std::to_string(MakeADC(n, a, b, c, s)),
                std::to_string(MakeADC(step(n, 400, 60), step(a, 9, 2), step(b, 9, 2), step(c, 9, 2),
                                       step(s, 99, 8)))};
    }
    return {TypedCode(rng), TypedCode(rng)};
}

std::string TypedDistance(Rng& rng) {
    if (Chance(rng, 0.2))
        return Pick<std::string>(rng, {"", "abc", "0", "-1", "3,5", "1e39", "1e30", "1e6", "1000", "100", "50",
                                       "1e-30", "nan", "2.5x"});
    return PlainNumberText(static_cast<float>(Real(rng, 0.1, Chance(rng, 0.8) ? 4.0 : 25.0)));
}

std::string TypedCentre(Rng& rng) {
    if (Chance(rng, 0.15))
        return Pick<std::string>(rng, {"", "abc", "0.5", "0.5,0.5", "1e38,1e38,1e38", "-1e38 0 0", "0.5;0.5;0.5",
                                       "nan,0,0", "0.5,0.5,0.5,0.5"});
    const char* separators[] = {",", " ", ", ", "\t"};
    const char* sep = separators[Uniform(rng, 0, 3)];
    std::string text;
    for (int k = 0; k < 3; ++k) {
        if (k) text += sep;
        text += PlainNumberText(static_cast<float>(Real(rng, -3.0, 4.0)));
    }
    return text;
}

// The selection an input starts from: none, a few, or nearly or quite full.
void Preselect(Model& m, Rng& rng) {
    m.ListCount = 0;
    const std::int64_t want = Pick<std::int64_t>(rng, {0, 1, 5, 50, 400, 990, MaxListAtoms});
    for (std::int64_t tries = 0; m.ListCount < want && tries < 20 * MaxListAtoms; ++tries) {
        const std::int64_t symmetry = Uniform(rng, 1, std::min<std::int64_t>(m.SymCount, 99));
        const std::int64_t tz = Uniform(rng, 3, 7), ty = Uniform(rng, 3, 7), tx = Uniform(rng, 3, 7);
        const std::int64_t code = MakeADC(Uniform(rng, 1, m.AtomCount), tx, ty, tz, symmetry);
        Vec3 p{};
        ADCToFractional(m, code, p);
        AddOrRemoveListAtom(m, code, p);
    }
}

// The report rows kept as the program's report list keeps them, one after
// another in large blocks, so that a report of millions of rows is timed for
// the search that writes it rather than for one string per row. Blocks of a
// fixed size and a deque of row places never move what is already written:
// one buffer that doubled would copy every row again at each step, and on
// fresh pages, which costs more than writing the rows.
class BufferedReport final : public ReportSink {
public:
    void clear() override {
        // Keeps the blocks, as a list that is cleared keeps its storage.
        for (std::string& b : blocks_) b.clear();
        current_ = 0;
        rows_.clear();
    }
    void addRow(const std::string& text) override {
        if (blocks_.empty()) NewBlock(text.size());
        while (blocks_[current_].capacity() - blocks_[current_].size() < text.size()) {
            if (++current_ == blocks_.size()) NewBlock(text.size());
            blocks_[current_].clear();
        }
        std::string& b = blocks_[current_];
        b += text;
        rows_.push_back({static_cast<std::uint32_t>(current_), static_cast<std::uint32_t>(b.size())});
    }
    std::size_t rowCount() const override { return rows_.size(); }
    std::string row(std::size_t index) const override {
        if (index >= rows_.size()) return {};
        const Place& p = rows_[index];
        const bool follows = index > 0 && rows_[index - 1].block == p.block;
        const std::size_t begin = follows ? rows_[index - 1].end : 0;
        return blocks_[p.block].substr(begin, p.end - begin);
    }

private:
    // A row ends at `end` in its block and begins where the row before it
    // ended, or at the block's start.
    struct Place {
        std::uint32_t block, end;
    };
    static constexpr std::size_t BlockBytes = std::size_t{1} << 22;
    void NewBlock(std::size_t atLeast) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(BlockBytes, atLeast));
    }
    std::vector<std::string> blocks_;
    std::size_t current_ = 0;
    std::deque<Place> rows_;
};

struct Outcome {
    std::string input;
    double ms = 0;
};

// One random dialog input on `m`; returns what was typed.
std::string RunOneInput(Model& m, Rng& rng) {
    const std::int64_t dialog = Uniform(rng, 0, 9);
    if (dialog <= 4) {  // the origin and target-run dialog
        m.CommandMode = Pick<std::string>(rng, {"Distances", "Angles", "Choose", "Remove", "Grow"});
        const auto [o1, o2] = TypedRun(rng);
        const auto [t1, t2] = TypedRun(rng);
        const std::string t[5] = {o1, o2, t1, t2, TypedDistance(rng)};
        RunOriginTargetCommand(m, {t[0], t[1], t[2], t[3], t[4]});
        return "ORGTAR " + m.CommandMode + " [" + t[0] + "] [" + t[1] + "] [" + t[2] + "] [" + t[3] + "] [" + t[4] +
               "]";
    }
    if (dialog <= 6) {  // the atom-run dialog
        const std::string command = Pick<std::string>(rng, {"Choose", "Remove", "Plane"});
        const auto [first, last] = TypedRun(rng);
        RunAtomRunCommand(m, command, first, last);
        return "ORG " + command + " [" + first + "] [" + last + "]";
    }
    if (dialog <= 8) {  // the unit-cell dialog
        const std::string command = Chance(rng, 0.7) ? "Choose Unit Cell" : "Remove Unit Cell";
        const bool keep = command == "Choose Unit Cell" && Chance(rng, 0.3);
        // The dialog's atom needs a free slot: leave one now and then.
        if (Chance(rng, 0.5)) m.AtomCount = MaxAtoms - 1;
        const std::string centre = TypedCentre(rng);
        RunUnitCellCommand(m, command, centre, keep);
        return "Cell " + command + (keep ? " +origin" : "") + " [" + centre + "] atoms " +
               std::to_string(m.AtomCount);
    }
    // The angle dialog reads its seven fields as the window does.
    const AngleMode mode = Pick<AngleMode>(rng, {AngleMode::Dihedral, AngleMode::Torsion, AngleMode::TwoVectors});
    AngleCodes codes{};
    std::string typed = "Angle " + std::to_string(static_cast<int>(mode));
    for (int k = 2; k <= 8; ++k) {
        const std::string text = TypedCode(rng);
        codes[static_cast<std::size_t>(k)] = ReadInteger(text);
        typed += " [" + text + "]";
    }
    ComputeAngleText(m, mode, codes);
    return typed;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::int64_t count = 200;
    double limitMs = 1000.0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--count" && hasValue) {
            count = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--limit-ms" && hasValue) {
            limitMs = std::strtod(argv[++i], nullptr);
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seed N] [--count N] [--limit-ms N] [--verbose]\n", argv[0]);
            return 2;
        }
    }

    Rng rng(seed);
    auto base = std::make_unique<Model>();
    BuildStructure(*base, rng);
    auto m = std::make_unique<Model>();
    BufferedReport report;
    test::RecordingMessages messages;
    test::RecordingRepaint repaint;

    std::vector<Outcome> slow;
    Outcome slowest;
    for (std::int64_t i = 1; i <= count; ++i) {
        *m = *base;
        m->Report = &report;
        m->Messages = &messages;
        m->Repaint = &repaint;
        report.clear();
        messages.shown.clear();
        Preselect(*m, rng);
        const std::int64_t listed = m->ListCount;

        const auto start = std::chrono::steady_clock::now();
        std::string input = RunOneInput(*m, rng);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        input += " (listed " + std::to_string(listed) + ")";
        if (verbose)
            std::printf("%6lld %9.1f ms  %s  -> %zu rows, %zu messages\n", static_cast<long long>(i), ms,
                        input.c_str(), report.rowCount(), messages.shown.size());
        if (ms > slowest.ms) slowest = {input, ms};
        if (ms > limitMs) {
            slow.push_back({input, ms});
            std::printf("SLOW %.1f ms (input %lld): %s\n", ms, static_cast<long long>(i), input.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("seed %llu: %lld inputs, slowest %.1f ms: %s\n", static_cast<unsigned long long>(seed),
                static_cast<long long>(count), slowest.ms, slowest.input.c_str());
    std::printf("%lld within %.0f ms, %zu over\n", static_cast<long long>(count - static_cast<std::int64_t>(slow.size())),
                limitMs, slow.size());
    return slow.empty() ? 0 : 1;
}
