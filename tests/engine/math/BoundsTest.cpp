/*
 * Checks an axis-aligned box and the ray that is cast against it, using small integer boxes whose
 * faces can be worked out by hand. A box is built from a centre and a full size, holds half that
 * size as extents, and derives its minimum and maximum from the two. The growing test applies its
 * steps to one box in sequence, so each expectation depends on the calls before it.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(Bounds, SizeMinMaxAndSetMinMax) {
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // Recomputes both fields from the corners: on x the centre is (-1 + 3) / 2 = 1 and the extent
    // is (3 + 1) / 2 = 2.
    b.SetMinMax({-1, -1, -1}, {3, 1, 1});
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    EXPECT_EQ(b.extents, Vector3(2, 1, 1));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b(Vector3::Zero(), {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, -1, 0.5f}));
    EXPECT_FALSE(b.Contains({1.001f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(b.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f})));  // inside
}

TEST(Bounds, EncapsulateAndExpandGrow) {
    Bounds b(Vector3::Zero(), Vector3::Zero());
    // A box of zero size still holds its centre point, so the origin stays inside and x grows to
    // 0..2 instead of collapsing onto 2.
    b.Encapsulate(Vector3(2, -1, 0));
    EXPECT_EQ(b.Min(), Vector3(0, -1, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 0, 0));
    // The added box spans -1..1 on x and y and 4..6 on z, so z keeps its old minimum of 0.
    b.Encapsulate(Bounds({0, 0, 5}, {2, 2, 2}));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 1, 6));
    // The amount is added to the full size, so each face moves out by half of it, here 1.
    b.Expand(2);
    EXPECT_EQ(b.Min(), Vector3(-2, -2, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 2, 7));
}

TEST(Bounds, ClosestPointAndSqrDistance) {
    Bounds b(Vector3::Zero(), {2, 2, 2});
    EXPECT_EQ(b.ClosestPoint({5, 0.5f, -3}), Vector3(1, 0.5f, -1));
    EXPECT_EQ(b.ClosestPoint({0.2f, 0.3f, 0.4f}), Vector3(0.2f, 0.3f, 0.4f));
    // The nearest point is (1, 1, 0), leaving gaps of 3 and 4.
    EXPECT_NEAR(b.SqrDistance({4, 5, 0}), 9 + 16, 1e-5f);
    EXPECT_EQ(b.SqrDistance({0.5f, 0, 0}), 0.0f);
}

TEST(Bounds, IntersectRay_EntryDistance) {
    Bounds b({0, 0, 10}, {2, 2, 2});
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // The box spans z 9 to 11. The tilted ray meets z = 9 at y = 0.9, inside the face, after
    // sqrt(0.81 + 81); the steeper one is already at y = 9 there.
    const Case cases[] = {
        {Ray({0, 0, 0}, Vector3::Forward()), true, 9},
        {Ray({0, 0, 0}, {0, 0, 5}), true, 9},             // direction gets normalised
        {Ray({0, 0, 10}, Vector3::Right()), true, 0},     // starts inside
        {Ray({0, 0, 0}, Vector3::Back()), false, 0},      // box behind
        {Ray({0, 5, 0}, Vector3::Forward()), false, 0},   // parallel, outside the slab
        {Ray({0, 0.5f, 0}, Vector3::Forward()), true, 9}, // parallel, inside the slab
        {Ray({-5, 0, 10}, {1, 0, 0}), true, 4},
        {Ray({0, 0, 0}, {0, 1, 10}), true, std::sqrt(81.81f)},  // slightly tilted still hits
        {Ray({0, 0, 0}, {0, 1, 1}), false, 0},            // passes above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ray.ToString());
        float d = -1;
        EXPECT_EQ(b.IntersectRay(c.ray, d), c.hit);
        // The distance is compared only on a hit, so its value after a miss is left open.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
    }
}

TEST(Ray, NormalisesDirectionAndGetsPoints) {
    Ray r({1, 1, 1}, {0, 0, 10});
    EXPECT_EQ(r.direction, Vector3::Forward());
    EXPECT_EQ(r.GetPoint(2.5f), Vector3(1, 1, 3.5f));
}

}  // namespace
}  // namespace engine
