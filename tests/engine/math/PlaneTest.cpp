/*
 * Checks an infinite plane kept as a unit normal and an offset, where the signed distance of a
 * point is its dot product with the normal plus that offset. Side tests, the closest point and ray
 * hits are checked against horizontal planes, where that distance can be read off the height.
 */
#include "engine/math/Plane.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(Plane, NormalAndPointGiveSignedDistances) {
    Plane p({0, 2, 0}, {5, 3, -1});
    EXPECT_EQ(p.normal, Vector3::Up());
    // The normal is scaled to unit length first, and the offset is minus its dot product with the
    // given point, so here a distance is simply y - 3.
    EXPECT_EQ(p.distance, -3.0f);
    EXPECT_EQ(p.GetDistanceToPoint({0, 5, 0}), 2.0f);
    EXPECT_EQ(p.GetDistanceToPoint({0, 1, 0}), -2.0f);
    EXPECT_TRUE(p.GetSide({9, 4, 9}));
    EXPECT_FALSE(p.GetSide({9, 2, 9}));
    EXPECT_TRUE(p.SameSide({0, 4, 0}, {1, 9, 1}));
    EXPECT_EQ(p.ClosestPointOnPlane({1, 10, 2}), Vector3(1, 3, 2));
    // Flipping negates both normal and offset, which keeps the plane in place and swaps its sides.
    EXPECT_EQ(p.Flipped().GetDistanceToPoint({0, 5, 0}), -2.0f);
}

TEST(Plane, Set3Points_NormalFollowsTheWindingCross) {
    // The normal is the cross product of the edges from the first point to the second and third:
    // +Z with +X gives +Y. Reversing the order of the points would turn it over.
    Plane p(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_TRUE(Near(p.normal, Vector3::Up()));
    EXPECT_EQ(p.distance, 0.0f);
    Plane q(Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(0, 1, 1));
    EXPECT_TRUE(Near(q.normal, Vector3::Down()));
    EXPECT_NEAR(q.distance, 1.0f, 1e-6f);
}

TEST(Plane, Raycast_EnterDistance) {
    Plane ground(Vector3::Up(), Vector3::Zero());
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // Distances run along the unit direction, so the diagonal ray needs 5 * sqrt(2) to drop by 5.
    const Case cases[] = {
        {Ray({0, 5, 0}, Vector3::Down()), true, 5},
        {Ray({0, 5, 0}, {0, -1, 1}), true, 5 * std::sqrt(2.0f)},
        {Ray({0, -5, 0}, Vector3::Up()), true, 5},      // from below still meets it
        {Ray({0, 5, 0}, Vector3::Up()), false, -5},     // plane behind: negative enter
        {Ray({0, 5, 0}, Vector3::Right()), false, 0},   // parallel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ray.ToString());
        // The odd starting value shows that Raycast writes the distance on a miss too: negative
        // for a plane behind the ray, 0 for a parallel one.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(c.ray.GetPoint(enter).y, 0.0f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace engine
