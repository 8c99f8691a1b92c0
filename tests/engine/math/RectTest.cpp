/*
 * Checks a rectangle given as x, y, width and height: its derived edges, containment and overlap.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Rect, EdgesCentreAndMinMaxRect) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.XMin(), 10.0f);
    EXPECT_EQ(r.XMax(), 40.0f);
    EXPECT_EQ(r.YMin(), 20.0f);
    EXPECT_EQ(r.YMax(), 60.0f);
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_EQ(r.Size(), Vector2(30, 40));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
    // Moving the left edge keeps the right one at 40, so the width grows from 30 to 40.
    r.SetXMin(0);
    EXPECT_EQ(r.XMax(), 40.0f);
    EXPECT_EQ(r.width, 40.0f);
}

TEST(Rect, ContainsIsHalfOpen) {
    Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},  {{9.99f, 4.99f}, true}, {{10, 2}, false},
                          {{5, 5}, false}, {{-0.01f, 1}, false},   {{5, 2.5f}, true}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    // A negative size spans x 0 to 10 and y 0 to 5 backwards; such a rectangle contains points
    // only when the extra flag is true.
    Rect inverted(10, 5, -10, -5);
    EXPECT_FALSE(inverted.Contains({5, 2}));
    EXPECT_TRUE(inverted.Contains({5, 2}, true));
}

TEST(Rect, OverlapsNeedsSharedArea) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Overlaps({5, 5, 10, 10}));
    EXPECT_TRUE(a.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(a.Overlaps({10, 0, 5, 5}));  // touching edge
    // This one ends at y = -1, one unit below a.
    EXPECT_FALSE(a.Overlaps({0, -6, 10, 5}));
}

}  // namespace
}  // namespace engine
