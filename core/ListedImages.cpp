#include "core/ListedImages.h"

#include <algorithm>
#include <cmath>

#include "core/ADC.h"

namespace ovalyx {

namespace {

int BucketOf(float x) {
    const double f = x - std::floor(static_cast<double>(x));
    return std::min(255, static_cast<int>(f * 256.0));
}

}  // namespace

bool ListedImages::Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation) {
    keys_.clear();
    const std::int64_t count = std::min(m.ListCount, MaxListAtoms);
    // Listed places by the fraction of their x; the rest are tried
    // against every image.
    constexpr int buckets = 256;
    std::vector<std::vector<std::int64_t>> byFraction(buckets);
    std::vector<std::int64_t> everywhere;
    for (std::int64_t i = 1; i <= count; ++i) {
        const float x = m.ListXYZ(1, i);
        if (std::fabs(x) < 1024.0f)
            byFraction[static_cast<std::size_t>(BucketOf(x))].push_back(i);
        else
            everywhere.push_back(i);
    }
    std::vector<std::int64_t> entries;
    for (std::int64_t s = 1; s <= lastOperation; ++s)
        for (std::int64_t n = first; n <= last; ++n) {
            float sum[4];
            for (int k = 1; k <= 3; ++k) sum[k] = UntranslatedCoordinate(m, n, s, k);
            entries = everywhere;
            if (std::fabs(sum[1]) < 1024.0f) {
                // Near the listed x, an image's x differs from the sum
                // plus its translation by far less than 0.002.
                const double f = sum[1] - std::floor(static_cast<double>(sum[1]));
                const int low = static_cast<int>(std::floor((f - 0.002) * buckets));
                const int high = static_cast<int>(std::floor((f + 0.002) * buckets));
                for (int b = low; b <= high; ++b) {
                    const auto& bucket = byFraction[static_cast<std::size_t>((b + buckets) % buckets)];
                    entries.insert(entries.end(), bucket.begin(), bucket.end());
                }
            } else {
                for (const auto& bucket : byFraction) entries.insert(entries.end(), bucket.begin(), bucket.end());
            }
            for (const std::int64_t i : entries)
                if (!AddMatches(m, s, n, sum, i)) return false;
        }
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
        if (a.op != b.op) return a.op < b.op;
        for (int k = 1; k <= 3; ++k)
            if (a.t[k] != b.t[k]) return a.t[k] > b.t[k];
        return a.n < b.n;
    });
    keys_.erase(std::unique(keys_.begin(), keys_.end(),
                            [](const Key& a, const Key& b) {
                                return a.op == b.op && a.n == b.n && a.t[1] == b.t[1] && a.t[2] == b.t[2] &&
                                       a.t[3] == b.t[3];
                            }),
                keys_.end());
    return true;
}

// Adds the translations of atom n under operation s that put it at entry i
// (each coordinate within 0.001, the list's own test, of the position
// ADCToFractional gives); false when there are too many to be worth it.
bool ListedImages::AddMatches(const Model& m, std::int64_t s, std::int64_t n, const float sum[4], std::int64_t i) {
    std::int64_t found[4][9];
    std::int64_t counts[4] = {};
    for (int k = 1; k <= 3; ++k) {
        const float listed = m.ListXYZ(k, i);
        std::int64_t low = -4, high = 4;
        // Below 2^22 the translated sum is exact to a quarter, so only
        // the nearest whole shift and its neighbours can match.
        if (std::fabs(sum[k]) < 4194304.0f && std::isfinite(listed)) {
            const double d = std::nearbyint(static_cast<double>(listed) - sum[k]);
            low = static_cast<std::int64_t>(std::clamp(d - 1.0, -5.0, 5.0));
            high = static_cast<std::int64_t>(std::clamp(d + 1.0, -5.0, 5.0));
            low = std::max<std::int64_t>(low, -4);
            high = std::min<std::int64_t>(high, 4);
        }
        for (std::int64_t t = high; t >= low; --t)
            if (!(std::fabs(TranslatedCoordinate(sum[k], t + 5) - listed) > 0.001f)) found[k][counts[k]++] = t;
        if (counts[k] == 0) return true;
    }
    for (std::int64_t a = 0; a < counts[1]; ++a)
        for (std::int64_t b = 0; b < counts[2]; ++b)
            for (std::int64_t c = 0; c < counts[3]; ++c)
                keys_.push_back({static_cast<std::int32_t>(s), static_cast<std::int32_t>(n),
                                 {0, static_cast<std::int8_t>(found[1][a]), static_cast<std::int8_t>(found[2][b]),
                                  static_cast<std::int8_t>(found[3][c])}});
    return keys_.size() <= MaxListedImages;
}

}  // namespace ovalyx
