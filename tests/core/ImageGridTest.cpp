#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ImageGrid.h"
#include "core/ImageWalk.h"
#include "core/Model.h"
#include "support/CoreFixtures.h"

using namespace ovalyx;

// The grid gives what the plain walk accepts, 0.0001 < d < accept, and
// nothing more: an image at exactly the accepted distance is left out, as
// the walk leaves it. 0.25 of a 10 Å edge is 2.5 Å exactly in floats.
TEST(ImageGrid, AnImageAtExactlyTheAcceptedDistanceIsLeftOut) {
    auto owned = std::make_unique<Model>();
    Model& m = *owned;
    m.resetToStartup();
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    m.SymCount = 1;  // x, y, z
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
    const float atoms[][3] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.75f}, {0.5f, 0.74f, 0.5f}};  // 0, 2.5, 2.4 Å
    for (const auto& a : atoms) {
        const std::int64_t n = ++m.AtomCount;
        for (int k = 1; k <= 3; ++k) m.AtomXYZ(k, n) = a[k - 1];
    }
    const Vec3 origin{0.0f, 0.5f, 0.5f, 0.5f};
    const Vec3 reach{0.0f, 0.3f, 0.3f, 0.3f};
    std::vector<OperationRange> ranges;
    OperationRanges(m, origin, ComputeTargetBox(m, 1, 3), reach, 1, ranges);

    const struct {
        float accept;
        std::vector<std::int64_t> codes;
    } cases[] = {{2.5f, {355501}}, {2.5001f, {255501, 355501}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        ImageGrid grid(m);
        Vec3 halfWidth{};
        ASSERT_TRUE(grid.HalfWidths(c.accept, halfWidth));
        ASSERT_TRUE(ImageGrid::Serves(origin, halfWidth));
        grid.Build(m, 1, 3, 1, halfWidth);
        std::vector<Image> images;
        grid.Collect(m, origin, ranges, halfWidth, c.accept, images);
        std::vector<std::int64_t> codes;
        for (const Image& image : images) codes.push_back(image.code);
        EXPECT_EQ(codes, c.codes);
    }
}
