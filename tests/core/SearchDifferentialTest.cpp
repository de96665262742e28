// Random structures (seeded) and runs of Choose, Grow, Remove, Distances and
// Angles on each. The commands that change the list are checked against a
// plain search: every image in the walk's order through the list's linear
// routine. Everything the commands leave (list, run, messages, report rows)
// is also folded into one digest per structure and compared with the
// digests the search gave before its indexes were reworked, so that no
// faster path changes a list, an order, a row or a message.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/ImageWalk.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/SelectedList.h"
#include "core/Text.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

// The run is compared with the search message by message, so this text has to equal what the
// search itself shows when the list is full.
const char* const FullListMessage = "Maximum number of atoms in list exceeded.";

// Whether, after an origin's walk, an adding command left out a place within
// reach beyond four cells: every translation of every image within a
// generous box of reach, those past four cells along some axis tried, and a
// place counted when it is not the origin's and no entry lies there.
bool PlainFarPlace(const Model& m, const Vec3& o, std::int64_t first, std::int64_t last, std::int64_t ops,
                   const double (&bound)[4]) {
    // Has to run after the origin's walk, because it reads the list as the walk left it: a far
    // place that coincides with an entry is then no loss. It stops at the first place found, since
    // only the fact is reported, not the number.
    for (std::int64_t s = 1; s <= ops; ++s)
        for (std::int64_t n = first; n <= last; ++n) {
            float base[4] = {};
            std::int64_t lo[4] = {}, hi[4] = {};
            bool inside = true;
            for (int k = 1; k <= 3; ++k) {
                base[k] = ImageCoordinate(m, s, n, k);
                // The window is rounded outwards, so no reachable translation falls outside it.
                // With o 0.5, base 0.1 and bound 4.2 it runs from floor(-3.8) = -4 to ceil(4.6) =
                // 5, and the 5 makes this image worth a look. When all three windows stay within
                // four cells, the walk has covered the image and it is skipped.
                lo[k] = static_cast<std::int64_t>(std::floor(o[k] - base[k] - bound[k]));
                hi[k] = static_cast<std::int64_t>(std::ceil(o[k] - base[k] + bound[k]));
                inside = inside && lo[k] >= -4 && hi[k] <= 4;
            }
            if (inside) continue;
            for (std::int64_t ta = lo[1]; ta <= hi[1]; ++ta)
                for (std::int64_t tb = lo[2]; tb <= hi[2]; ++tb)
                    for (std::int64_t tc = lo[3]; tc <= hi[3]; ++tc) {
                        const std::int64_t t[4] = {0, ta, tb, tc};
                        // One axis past four is enough to make a translation far; those with all
                        // three within four were tried by the walk itself.
                        if (std::abs(ta) <= 4 && std::abs(tb) <= 4 && std::abs(tc) <= 4) continue;
                        Vec3 v{}, p{};
                        for (int k = 1; k <= 3; ++k) {
                            v[k] = ImageOffset(base[k], t[k], o[k]);
                            p[k] = base[k] + static_cast<float>(t[k]);
                        }
                        const float d = DistanceOf(m, v);
                        // Written as a negated conjunction so that a distance that is not a number
                        // is rejected too. The lower limit drops the origin itself, and SamePlace
                        // drops other images that lie on the origin within the list's tolerance.
                        if (!(d > 0.0001f && d < m.SearchMaxDistance) || SamePlace(p, o)) continue;
                        bool listed = false;
                        // The position decides, not the code, so a place counts as listed even
                        // when another atom or operation put it there.
                        for (std::int64_t i = 1; i <= m.ListCount && !listed; ++i)
                            listed = SamePlace(Vec3{0, m.ListXYZ(1, i), m.ListXYZ(2, i), m.ListXYZ(3, i)}, p);
                        if (!listed) return true;
                    }
        }
    return false;
}

// The plain search for Choose, Remove and Grow: every operation, every
// translation from 4 down to -4 and every target atom, in the walk's order,
// skipping only blocks of translations that a generous box shows to be out
// of reach. Returns whether an addition was refused.
bool PlainSearch(Model& m) {
    // Any mode other than Grow or Choose is treated as a removal here, so callers must pass only
    // those three commands.
    const bool grow = EqualsNoCase(m.CommandMode, "Grow");
    const bool adding = grow || EqualsNoCase(m.CommandMode, "Choose");
    // Grow accepts bare atom numbers and turns them into full codes for the untranslated atom
    // under the first operation. The result is written back to the model on purpose: the test
    // compares the range afterwards, and the digests include it.
    if (grow)
        for (int e = 1; e <= 2; ++e)
            if (m.SearchRange(e) < FirstFullADC) m.SearchRange(e) = MakeADC(m.SearchRange(e), 5, 5, 5, 1);
    // Clamping keeps the target loop on existing atoms. If nothing remains between first and last,
    // the extents below keep their starting values of 1e30 and -1e30 and every block is skipped.
    const std::int64_t first = std::max<std::int64_t>(m.SearchRange(3), 1);
    const std::int64_t last = std::min(m.SearchRange(4), m.AtomCount);
    const std::int64_t ops = std::min<std::int64_t>(m.SymCount, 99);
    const float maxDistance = m.SearchMaxDistance;
    // A sphere of radius d extends d times the square root of the reciprocal metric's diagonal
    // element along a fractional axis. The added 5% and 0.01 absorb rounding, so a block is not
    // skipped by a hair. With an element of 0.01 and a distance of 3 the bound is 3 * 0.1 * 1.05 +
    // 0.01 = 0.325.
    double bound[4];
    for (int k = 1; k <= 3; ++k)
        bound[k] = maxDistance * std::sqrt(static_cast<double>(m.ReciprocalMetric(k, k))) * 1.05 + 0.01;

    // Once an addition is refused the whole command ends, not just the current origin. Entries
    // added before that stay in the list.
    bool refused = false;
    bool far = false;
    const auto walk = [&](const Vec3& o) {
        for (std::int64_t s = 1; s <= ops && !refused; ++s) {
            // The extent of all target atoms under this operation, per axis, lets one test dismiss
            // a translation for all of them together.
            double low[4], high[4];
            for (int k = 1; k <= 3; ++k) {
                low[k] = 1e30;
                high[k] = -1e30;
                for (std::int64_t n = first; n <= last; ++n) {
                    const double b = ImageCoordinate(m, s, n, k);
                    low[k] = std::min(low[k], b);
                    high[k] = std::max(high[k], b);
                }
            }
            // The order matters beyond the sequence of entries: among images at one place the
            // first met gives the entry its code, and in a nearly full list it decides which
            // images still get in.
            for (std::int64_t ta = 4; ta >= -4; --ta)
                for (std::int64_t tb = 4; tb >= -4; --tb)
                    for (std::int64_t tc = 4; tc >= -4; --tc) {
                        const std::int64_t t[4] = {0, ta, tb, tc};
                        bool out = false;
                        // With low 0.1, high 0.9, origin 0.5 and bound 0.325, translation 1 puts
                        // the nearest atom 0.6 away and the block is out, while translation 0
                        // spans -0.4 to 0.4 and is kept. One axis out of reach is enough.
                        for (int k = 1; k <= 3; ++k)
                            out = out || high[k] + t[k] - o[k] < -bound[k] || low[k] + t[k] - o[k] > bound[k];
                        if (out) continue;
                        for (std::int64_t n = first; n <= last; ++n) {
                            if (!adding && m.ListCount == 0) return;  // nothing left to remove
                            const Image image = ImageOf(m, o, s, ta, tb, tc, n);
                            const float d = DistanceOf(m, image.v);
                            if (!(d > 0.0001f && d < maxDistance)) continue;
                            Vec3 p{};
                            // The position is decoded from the code, not taken from the offset
                            // used for the distance, so the stored coordinates are exactly those
                            // the code stands for. The test later compares them bit by bit.
                            ADCToFractional(m, image.code, p);
                            if (SamePlace(p, o)) continue;
                            // The sign of the code selects the action: a positive one adds, a
                            // negative one removes whatever entry lies at the position.
                            if (AddOrRemoveListAtom(m, adding ? image.code : -image.code, p) == ListChange::Refused) {
                                refused = true;
                                return;
                            }
                        }
                    }
        }
    };
    const auto around = [&](std::int64_t originCode) {
        Vec3 o{};
        ADCToFractional(m, originCode, o);
        walk(o);
        // Far places matter only to commands that add, and a refusal is reported on its own. Once
        // one origin has shown a far place, later origins skip this costly look, since the message
        // appears once per command.
        if (adding && !refused && !far) far = PlainFarPlace(m, o, first, last, ops, bound);
    };
    if (grow) {
        // Grow compares only atom numbers, so the translation and symmetry parts of its range do
        // not restrict which entries serve as origins.
        const std::int64_t lowAtom = ADCAtomNumber(m.SearchRange(1)), highAtom = ADCAtomNumber(m.SearchRange(2));
        // ListCount is read anew on each pass, and the walk appends to the same list. Entries
        // added by one origin therefore become origins in turn, and growth goes on until no
        // qualifying entry is left or the list refuses one.
        for (std::int64_t k = 1; k <= m.ListCount && !refused; ++k) {
            const std::int64_t c = m.ListADC(k), n = ADCAtomNumber(c);
            if (lowAtom <= n && n <= highAtom && ADCNamesAtom(m, c)) around(c);
        }
    } else {
        const StructureRun run = RunWithinStructure(m, m.SearchRange(1), m.SearchRange(2));
        // The expansion offers no way to stop early, so after a refusal the remaining codes are
        // passed over one by one.
        ExpandADCRun(run.first, run.last, [&](std::int64_t code) {
            if (!refused && ADCNamesAtom(m, code)) around(code);
        });
    }
    // Both messages can appear in one command, when an earlier origin had a far place and a later
    // one met the full list. They are compared by position, so this order has to stay.
    if (refused) m.messages().showMessage(FullListMessage);
    if (far) m.messages().showMessage(FarPlacesLeftOutMessage);
    return refused;
}

// Operation sets of real groups: none, inversion, a screw axis and glide,
// mirrors with special positions, a three-fold axis, the 48 of a cube.
std::vector<std::string> Operations(int kind) {
    // Each set opens with the identity. The kind also decides which cell shape MakeStructure
    // builds, so the two have to be changed together.
    switch (kind) {
        case 0: return {"x,y,z"};
        case 1: return {"x,y,z", "-x,-y,-z"};
        case 2: return {"x,y,z", "-x,1/2+y,1/2-z", "-x,-y,-z", "x,1/2-y,1/2+z"};
        case 3: return {"x,y,z", "-x,y,z", "x,-y,z", "x,y,-z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x,-y,-z"};
        case 4: return {"x,y,z", "-y,x-y,z", "-x+y,-x,z"};
        default: break;
    }
    std::vector<std::string> cubic;
    const char* axes[6][3] = {{"x", "y", "z"}, {"y", "z", "x"}, {"z", "x", "y"},
                              {"y", "x", "z"}, {"x", "z", "y"}, {"z", "y", "x"}};
    // Six orders of the axes times eight sign patterns give the 48 cards. Bit i of signs negates
    // the i-th term: with the order y, z, x and signs 5, the card is "-y,z,-x".
    for (const auto& perm : axes)
        for (int signs = 0; signs < 8; ++signs) {
            std::string card;
            for (int i = 0; i < 3; ++i) card += std::string(i ? "," : "") + ((signs >> i) & 1 ? "-" : "") + perm[i];
            cubic.push_back(card);
        }
    return cubic;
}

// All structures, lists and commands draw from one engine in sequence. Adding, removing or
// reordering a single draw changes everything drawn after it, and with that the digests of all
// later structures. The recorders belong to the fixture, and the models only point to them, so a
// model and its copy report to the same place.
class SearchDifferentialTest : public ::testing::Test {
protected:
    std::mt19937 random{20240917};
    test::RecordingReportSink report;
    test::RecordingMessages messages;

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    std::int64_t Integer(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

    // A structure: small cells of many operations, where reaches go past
    // two cells, and larger ones; atoms on special positions, at one place
    // twice, within the list's tolerance of each other, and far out.
    std::unique_ptr<Model> MakeStructure() {
        auto m = std::make_unique<Model>();
        m->resetToStartup();
        m->Report = &report;
        m->Messages = &messages;
        const int kind = static_cast<int>(Integer(0, 5));
        const bool small = Chance(0.3);
        for (int k = 1; k <= 3; ++k) m->CellParams(k) = static_cast<float>(small ? Uniform(3.0, 6.0) : Uniform(5.0, 16.0));
        for (int k = 7; k <= 9; ++k) m->CellParams(k) = 90.0f;
        // An operation keeps distances only if the cell has its symmetry. The three-fold axis
        // needs two equal edges at 120 degrees and the cubic set three equal edges; kinds 0 to 2
        // allow a free second angle, and only 0 and 1 allow all three to vary. Kind 3 keeps right
        // angles with free edges.
        if (kind == 4) {
            m->CellParams(2) = m->CellParams(1);
            m->CellParams(9) = 120.0f;
        } else if (kind == 5) {
            m->CellParams(2) = m->CellParams(3) = m->CellParams(1);
        } else if (kind <= 2) {
            m->CellParams(8) = static_cast<float>(Uniform(95.0, 120.0));
            if (kind <= 1) {
                m->CellParams(7) = static_cast<float>(Uniform(80.0, 100.0));
                m->CellParams(9) = static_cast<float>(Uniform(80.0, 100.0));
            }
        }
        // Has to follow the last change to the cell, because distances and search bounds rest on
        // the metric.
        ComputeCellMetric(*m);
        for (const std::string& card : Operations(kind)) ParseEquivalentPosition(*m, card);
        // With 48 operations even four atoms give 192 images per translation, so the cubic cells
        // get few atoms to keep the plain search affordable.
        const std::int64_t atoms = kind == 5 ? Integer(1, 4) : Integer(1, small ? 8 : 30);
        const float specials[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.3333f, 0.6667f};
        for (std::int64_t n = 1; n <= atoms; ++n) {
            m->AtomCount = n;
            m->AtomName(n) = "A" + std::to_string(n);
            const bool copy = n > 1 && Chance(0.1);
            const std::int64_t from = copy ? Integer(1, n - 1) : 0;
            for (int j = 1; j <= 3; ++j) {
                float x = 0.0f;
                // Decided per axis, so a copy may coincide exactly or be shifted along some axes.
                // A shift of 0.0007 stays within the list's tolerance of 0.001, which makes both
                // atoms one place to the list.
                if (copy)
                    x = m->AtomXYZ(j, from) + (Chance(0.5) ? 0.0f : 0.0007f);
                else if (Chance(0.3))
                    x = specials[Integer(0, 5)];
                else
                    x = static_cast<float>(std::round(Uniform(-0.2, 1.2) * 10000.0) / 10000.0);
                // Such an atom needs a translation of about 300 cells to come near the others, far
                // past the four the walk tries, which exercises the message on places left out.
                if (Chance(0.01)) x += 300.0f;
                m->AtomXYZ(j, n) = x;
            }
        }
        return m;
    }

    // Count is the number of attempts, not of entries: images at a place already listed merge, and
    // a full list refuses the rest.
    void ListImages(Model& m, std::int64_t count) {
        m.ListCount = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            // Drawn last to first, the order the digests below were made
            // in; arguments would be drawn in an order each compiler chooses.
            const std::int64_t symmetry = Integer(1, m.SymCount);
            const std::int64_t tz = Integer(4, 6), ty = Integer(4, 6), tx = Integer(4, 6);
            const std::int64_t code = MakeADC(Integer(1, m.AtomCount), tx, ty, tz, symmetry);
            Vec3 p{};
            ADCToFractional(m, code, p);
            AddOrRemoveListAtom(m, code, p);
        }
    }

    // A command within what each command takes, so that none is refused
    // for its run.
    void SetCommand(Model& m, const char* mode) {
        m.CommandMode = mode;
        // The second number is drawn from the first upwards, so the run never goes backwards.
        // Declarators in one declaration are evaluated in order, which makes it sound to use a
        // here.
        const std::int64_t a = Integer(1, m.AtomCount), b = Integer(a, m.AtomCount);
        if (std::string(mode) == "Grow") {
            // Both forms of a Grow range are drawn, so the expansion of bare numbers and the use
            // of only the atom part of a full code are tested.
            m.SearchRange(1) = Chance(0.5) ? a : MakeADC(a, 5, 5, 5, 1);
            m.SearchRange(2) = Chance(0.5) ? b : MakeADC(b, 6, 6, 6, m.SymCount);
        } else {
            const std::int64_t t = Chance(0.3) ? 4 : 5;
            m.SearchRange(1) = MakeADC(a, t, t, t, 1);
            m.SearchRange(2) = MakeADC(b, 5, 5, 5, m.SymCount);
            // Many operations and atoms can make the run longer than a command accepts; ending it
            // at the first operation shortens it.
            if (RunWithinStructure(m, m.SearchRange(1), m.SearchRange(2)).count > MaxRunCodes)
                m.SearchRange(2) = MakeADC(b, 5, 5, 5, 1);
        }
        m.SearchRange(3) = Chance(0.8) ? 1 : Integer(1, m.AtomCount);
        m.SearchRange(4) = Chance(0.8) ? m.AtomCount : Integer(m.SearchRange(3), m.AtomCount);
        const double edge = std::min({m.CellParams(1), m.CellParams(2), m.CellParams(3)});
        // One in five reaches spans more than two of the shortest edges: an edge of 4 gives 8.0 to
        // 10.4. Only the chosen branch draws a number.
        m.SearchMaxDistance = static_cast<float>(Chance(0.2) ? Uniform(2.0, 2.6) * edge : Uniform(0.5, 5.0));
    }
};

// Folds the value byte by byte, lowest first, by shifting, so the digest does not depend on the
// machine's byte order.
std::uint64_t Fold(std::uint64_t h, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return h;
}
// The length is folded in last to mark where a string ends; otherwise "ab" followed by "c" would
// mix in the same text bytes as "a" followed by "bc".
std::uint64_t Fold(std::uint64_t h, const std::string& s) {
    for (const unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
    return Fold(h, s.size());
}

// What the search gave before its indexes were reworked, one digest per
// structure.
const std::uint64_t Golden[] = {
    0x3C959E14131052D9ull, 0xA6AD5B3C798C2777ull, 0xACB757109E35363Bull,
    0xFECDB99C06489E20ull, 0x08CF813A7C2D0A20ull, 0xEE402D59AE124CA9ull,
    0xA45647E37582CED3ull, 0x89FB139B1588FAC2ull, 0xBAEF471E9C21CC42ull,
    0x20C8AA8D72B871BEull, 0x43CBF56134DD7E83ull, 0x67328A54CE3D101Cull,
    0x8DB3181572377B36ull, 0x44A2524107C4DD04ull, 0xAEDF2BF8E40F0DB1ull,
    0x8F746CB973580DE5ull, 0x7A558B30904A95C5ull, 0x8458750A67D8C994ull,
    0x5A0447F433D51F7Full, 0x1CD936650D57A854ull, 0x802F7510F4F1DA75ull,
    0xBE4708D9232BF144ull, 0xB3D6DB37C132DFC7ull, 0xFFFF26C1E33C3252ull,
    0x8B74C60D815F87DDull, 0xB8B019D0E7D5099Aull, 0xCE1D04A709779769ull,
    0x991E213F9AE617CEull, 0x2AF7EC7297FAAE99ull, 0xCF19DC482770B775ull,
    0xC53AECC2D7B4E6D6ull, 0x0ADB824AB7FDAACAull, 0x60EB8FDCCBB12CFDull,
    0x26CDDD4FA2FA248Aull, 0x4C49818CA6F4D17Cull, 0xDE0BCCC05019563Dull,
    0x4A6DCF4521DEA96Cull, 0x1BFB2A1B96745EF2ull, 0xD84D1229ACB4B0D9ull,
    0xD8225262F2C86212ull, 0xBE6A4730F889DFFBull, 0x11B288AA4B32B1D4ull,
    0x7A95FA624D35063Eull, 0xC5BC785B0751D314ull, 0x19FD27638E049320ull,
    0xA9283B24899C0F14ull, 0x6F71D578EB4D3575ull, 0xAF58D722CE5C9120ull,
    0x13DAEA9A2CEFC6A7ull, 0xCF35F001572173A8ull, 0xB1E9DC58F5E3CFC8ull,
    0x4662641322C452DDull, 0xD53777DBEBED70E7ull, 0xB46BAF4A36CB75D4ull,
    0x148EAEF7CCC667BFull, 0xB43A47CE6A9BC5B2ull, 0xE06639486D3120CAull,
    0x125EE35F99D3409Cull, 0xA7BAE9A71D4471A3ull, 0x0A86ECC75923C39Cull,
    0xAC7E19CAF6BFCBDCull, 0x14A05F55C2724CF6ull, 0x7133D7FA0044331Cull,
    0x76166EB58E27C524ull, 0xF0BF4DAAEDB1A53Dull, 0xA9BC227B5F0AC1C6ull,
    0x10E1C160220550C2ull, 0x727B03F8409FD3EDull, 0x5F200A41C96EE69Eull,
    0xBA23A399759EC45Cull, 0x486BBEA442F01CBFull, 0x8A88240D55167BACull,
    0xA2DEF86ADE93C73Aull, 0xA90D6614B92D6A1Bull, 0xA435865FFF3C56AFull,
    0x7A4275AA140C66D2ull, 0x5E3E3BA1DFBE4EE5ull, 0x63AD60FA1503309Aull,
    0x4456F3E995141572ull, 0x90F97A2B6ED9B262ull,
};

TEST_F(SearchDifferentialTest, ListsRowsAndMessagesStayAsThePlainSearchAndTheEarlierSearchGaveThem) {
    // Grow stands twice and is drawn twice as often. Angles comes last because only the final step
    // draws from the whole array.
    const char* const modes[] = {"Choose", "Grow", "Remove", "Distances", "Grow", "Angles"};
    const int structures = 80;
    std::vector<std::uint64_t> digests;
    for (int c = 0; c < structures; ++c) {
        auto m = MakeStructure();
        ListImages(*m, Integer(0, 5));
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (int step = 0; step < 5; ++step) {
            const char* mode = modes[Integer(0, step == 4 ? 5 : 4)];
            SetCommand(*m, mode);
            if (step == 3 && Chance(0.3)) ListImages(*m, 1000);  // a full list
            report.rows.clear();
            messages.shown.clear();
            const bool changes = std::string(mode) == "Choose" || std::string(mode) == "Grow" ||
                                 std::string(mode) == "Remove";
            std::unique_ptr<Model> plain;
            // The copy has to be taken after the command and list are set and before the search
            // runs, since the search changes both the list and the range.
            if (changes) plain = std::make_unique<Model>(*m);
            RunNeighborSearch(*m);
            // Copied by value, because the plain search writes to the same recorder, which is
            // cleared for it.
            const auto shown = messages.shown;
            if (changes) {
                messages.shown.clear();
                PlainSearch(*plain);
                SCOPED_TRACE("structure " + std::to_string(c) + ", step " + std::to_string(step) + ", " + mode);
                ASSERT_EQ(m->ListCount, plain->ListCount);
                for (std::int64_t i = 1; i <= m->ListCount; ++i) {
                    ASSERT_EQ(m->ListADC(i), plain->ListADC(i)) << "entry " << i;
                    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as
                    // different.
                    for (int j = 1; j <= 3; ++j)
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(m->ListXYZ(j, i)),
                                  std::bit_cast<std::uint32_t>(plain->ListXYZ(j, i)));
                }
                ASSERT_EQ(m->SearchRange(1), plain->SearchRange(1));
                ASSERT_EQ(m->SearchRange(2), plain->SearchRange(2));
                ASSERT_EQ(shown.size(), messages.shown.size());
                for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i].message, messages.shown[i].message);
            }
            // The order of these folds is part of the digests, so moving or adding one invalidates
            // the whole table. Distances and Angles have no plain counterpart and are checked
            // through the digest alone.
            h = Fold(h, std::string(mode));
            h = Fold(h, static_cast<std::uint64_t>(m->ListCount));
            for (std::int64_t i = 1; i <= m->ListCount; ++i) {
                h = Fold(h, static_cast<std::uint64_t>(m->ListADC(i)));
                for (int j = 1; j <= 3; ++j) h = Fold(h, std::bit_cast<std::uint32_t>(m->ListXYZ(j, i)));
            }
            h = Fold(h, static_cast<std::uint64_t>(m->SearchRange(1)));
            h = Fold(h, static_cast<std::uint64_t>(m->SearchRange(2)));
            // The digests are of the search before it told of places beyond
            // four cells; that message is checked against the plain search.
            for (const auto& s : shown)
                if (s.message != FarPlacesLeftOutMessage) h = Fold(h, s.message);
            for (const std::string& row : report.rows) h = Fold(h, row);
        }
        digests.push_back(h);
    }
    // Prints the digests in the layout of the table, three to a line, and leaves before comparing
    // with it. The checks against the plain search have already run by then.
    if (std::getenv("OVALYX_PRINT_SEARCH_DIGESTS") != nullptr) {
        for (std::size_t i = 0; i < digests.size(); ++i)
            std::printf("    0x%016llXull,%s", static_cast<unsigned long long>(digests[i]), i % 3 == 2 ? "\n" : "");
        std::printf("\n");
        return;
    }
    // Stops here if the table and the number of structures disagree, so the loop below cannot read
    // past the table. Within the loop a mismatch does not end the test, so every differing
    // structure is named.
    ASSERT_EQ(std::size(Golden), digests.size());
    for (std::size_t i = 0; i < digests.size(); ++i) EXPECT_EQ(Golden[i], digests[i]) << "structure " << i;
}

}  // namespace
