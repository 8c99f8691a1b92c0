/*
 * Checks where rectangles end up, in world units and in screen pixels, for given anchors, pivots,
 * canvases and grid layouts. Most tests load a small scene from JSON, change a field or a
 * transform, and read the rectangle again. Those reads come with no World step in between, so a
 * placement has to be brought up to date when it is asked for. Rectangles are given by their lower
 * left corner with y upwards, and the expected numbers follow from the parent's size.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.width, want.width, 1e-3f);
    EXPECT_NEAR(r.height, want.height, 1e-3f);
}

// The path goes down through child names separated by slashes. Both the entity and its
// RectTransform must exist, as the result is used directly.
RectTransform* Rt(const char* path) { return Find(path)->GetComponent<RectTransform>(); }

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        // Relative to the parent's centre, whose rectangle runs from -200 to 200 and from -100 to
        // 100. In "top left" the anchor is (-200, 100) and the offset puts the pivot at (-195,
        // 95); the pivot is the top left corner, so the bottom is 95 - 50 = 45. In "stretch" the
        // size is added to the anchored span: 400 - 20 = 380 wide.
        Rect world;
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 30}, {-15, 5, 50, 30}},
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}},
        {"top left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 50}, {-195, 45, 100, 50}},
        {"right edge", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {60, 0}, {140, -100, 60, 200}},
        {"pivot corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {40, 40}, {-40, -40, 40, 40}},
    };
    World w;
    Entity* root = CreateEntity("Root");
    auto* parent = root->AddComponent<RectTransform>();
    parent->SetSizeDelta({400, 200});
    // Moving the parent off the origin shows that WorldRect gives world positions and not
    // positions within the parent.
    root->transform().SetPosition({1000, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* e = CreateEntity(c.name);
        e->transform().SetParent(&root->transform(), false);
        auto* r = e->AddComponent<RectTransform>();
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.pos);
        r->SetSizeDelta(c.size);
        Rect world = r->WorldRect();
        ExpectRect(world, {c.world.x + 1000, c.world.y, c.world.width, c.world.height});
        // The entity's own position is its pivot point: for "centre" it lies 25 to the right of
        // the left edge, half of the width of 50.
        EXPECT_NEAR(e->transform().Position().x - 1000 - c.world.x, c.pivot.x * c.world.width, 1e-3f);  // the pivot
    }
}

TEST(RectTransform, OverlayCanvasesAreInScreenPixelsAndScaleToTheReference) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"C","components":[{"type":"Canvas"},
        {"type":"CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[640,360]}],
        "children":[{"name":"Corner","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
            "pivot":[0,0],"anchoredPosition":[10,20],"sizeDelta":[100,50]}]}]}]})",
                           "T");
    ExpectRect(Rt("C/Corner")->ScreenRect(), {20, 40, 200, 100});  // 1280 x 720 is twice the reference
    ExpectRect(Rt("C")->ScreenRect(), {0, 0, 1280, 720});
    w.Get<InputSystem>().SetResolution(1920, 1080, false);
    // 1920 / 640 makes the scale 3, so the offset (10, 20) becomes (30, 60) and the size 300 by
    // 150.
    ExpectRect(Rt("C/Corner")->ScreenRect(), {30, 60, 300, 150});
    // With the scaler off, one canvas unit is one pixel again. The resolution is still 1920 x
    // 1080, but the corner is anchored at the bottom left and does not depend on it.
    Find("C")->GetComponent<CanvasScaler>()->SetEnabled(false);
    ExpectRect(Rt("C/Corner")->ScreenRect(), {10, 20, 100, 50});
    EXPECT_TRUE(Rt("C/Corner")->ContainsScreenPoint({10, 20}));
    EXPECT_FALSE(Rt("C/Corner")->ContainsScreenPoint({110, 20}));  // the far edges are outside
}

TEST(RectTransform, WorldCanvasCornersFollowItsTransform) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sign","position":[0,0,5],"rotation":[0,90,0],
        "scale":[0.01,0.01,0.01],"components":[{"type":"RectTransform","sizeDelta":[200,100]},
        {"type":"Canvas","renderMode":"WorldSpace"}]}]})",
                           "T");
    auto c = Rt("Sign")->WorldCorners();
    // The order is bottom left, top left, top right, bottom right. The canvas is 2 by 1 world
    // units after scaling, and the quarter turn about y points its local right towards -z, so the
    // left corners are at z 5 + 1 = 6 and the right ones at 4.
    const Vector3 want[4] = {{0, -0.5f, 6}, {0, 0.5f, 6}, {0, 0.5f, 4}, {0, -0.5f, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(c[i].y, want[i].y, 1e-4f) << i;
        EXPECT_NEAR(c[i].z, want[i].z, 1e-4f) << i;
    }
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"C","components":[{"type":"Canvas"}],
        "children":[{"name":"Box","components":[{"type":"RectTransform","anchoredPosition":[0,0],"sizeDelta":[10,10]}]}]}]})",
                           "T");
    RectTransform* box = Rt("C/Box");
    ExpectRect(box->ScreenRect(), {635, 355, 10, 10});
    // The move bypasses the RectTransform's fields, and the anchored position must take up the
    // difference. Without a scaler, one unit here is one pixel.
    box->transform().SetPosition(box->transform().Position() + Vector3(50, -5, 0));  // as a tween would
    ExpectRect(box->ScreenRect(), {685, 350, 10, 10});
    EXPECT_NEAR(box->AnchoredPosition().x, 50, 1e-4f);
    EXPECT_NEAR(box->AnchoredPosition().y, -5, 1e-4f);
    box->SetAnchoredPosition({0, 0});  // and the fields still place it
    ExpectRect(box->ScreenRect(), {635, 355, 10, 10});
}

TEST(GridLayoutGroup, PlacesActiveChildrenInCellsFromItsCorner) {
    struct Case {
        const char* corner;
        // The grid's left edge is -160 and its top 100, so padding puts the first upper left cell
        // at x -155 and y 100 - 5 - 50 = 45. Three columns would need 320 of the 315 left after
        // padding, so two fit and the third child wraps to y 45 - 60 = -15. The start corner
        // changes the order in which cells are filled, not where the block of cells lies. The
        // inactive child takes no cell.
        Rect first, second, third;
    } cases[] = {
        {"UpperLeft", {-155, 45, 100, 50}, {-45, 45, 100, 50}, {-155, -15, 100, 50}},
        {"UpperRight", {-45, 45, 100, 50}, {-155, 45, 100, 50}, {-45, -15, 100, 50}},
        {"LowerLeft", {-155, -15, 100, 50}, {-45, -15, 100, 50}, {-155, 45, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        World w;
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"Grid","components":[
            {"type":"RectTransform","sizeDelta":[320,200]},
            {"type":"GridLayoutGroup","cellSize":[100,50],"spacing":[10,10],"padding":{"left":5,"top":5},
             "startCorner":")") + c.corner + R"("}],
            "children":[{"name":"A","components":[{"type":"RectTransform"}]},
                        {"name":"Hidden","active":false,"components":[{"type":"RectTransform"}]},
                        {"name":"B","components":[{"type":"RectTransform","pivot":[0,0]}]},
                        {"name":"C","components":[{"type":"RectTransform"}]}]}]})",
                               "T");
        ExpectRect(Rt("Grid/A")->WorldRect(), c.first);
        ExpectRect(Rt("Grid/B")->WorldRect(), c.second);  // its own pivot does not move the cell
        ExpectRect(Rt("Grid/C")->WorldRect(), c.third);
    }
}

}  // namespace

// Placements are kept until something they come from changes: a field written directly, a
// parent's size or place, or a move from outside, at any level above.
TEST(RectTransform, KeptPlacementsFollowEveryChangeAbove) {
    struct Case {
        const char* name;
        // The changes capture nothing and look their objects up by path when they run, because
        // each case loads a world of its own.
        void (*change)();
        Rect dot;
    } cases[] = {
        {"nothing", [] {}, {180, 85, 10, 10}},
        {"the panel's size field", [] { Rt("Panel")->SetSizeDelta({600, 200}); }, {280, 85, 10, 10}},
        {"the panel's transform", [] { Find("Panel")->transform().SetPosition({0, 50, 0}); }, {180, 135, 10, 10}},
        {"the fill's anchors", [] { Rt("Panel/Fill")->SetAnchorMax({0.5f, 1}); }, {-20, 85, 10, 10}},
        {"the fill moved from outside", [] { Find("Panel/Fill")->transform().SetLocalPosition({5, 0, 0}); },
         {185, 85, 10, 10}},
        {"the dot's own size", [] { Rt("Panel/Fill/Dot")->SetSizeDelta({20, 20}); }, {170, 75, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Panel","components":[{"type":"RectTransform","sizeDelta":[400,200]}],
            "children":[{"name":"Fill","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],
                "sizeDelta":[-20,-10]}],
              "children":[{"name":"Dot","components":[{"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],
                "pivot":[1,1],"sizeDelta":[10,10]}]}]}]}]})",
                               "T");
        RectTransform* dot = Rt("Panel/Fill/Dot");
        // Fill is the panel less 20 by 10, so its top right corner is at (190, 95). The dot hangs
        // from that corner by its own top right pivot, which gives (180, 85). Reading it before
        // the change matters, as otherwise there would be no kept placement to go stale.
        ExpectRect(dot->WorldRect(), {180, 85, 10, 10});  // placed once, kept from here on
        Bounds before = dot->WorldBounds();
        EXPECT_NEAR(before.center.x, 185, 1e-3f);
        c.change();
        ExpectRect(dot->WorldRect(), c.dot);
        Bounds b = dot->WorldBounds();
        EXPECT_NEAR(b.center.x, c.dot.x + c.dot.width / 2, 1e-3f);
        EXPECT_NEAR(b.center.y, c.dot.y + c.dot.height / 2, 1e-3f);
    }
}

TEST(GridLayoutGroup, KeptCellsFollowTheGridsFieldsAndItsActiveChildren) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Rows","components":[{"type":"RectTransform","sizeDelta":[100,100]},
        {"type":"GridLayoutGroup","cellSize":[100,20],"spacing":[0,5],"constraint":"FixedColumnCount","constraintCount":1}],
        "children":[{"name":"A","components":[{"type":"RectTransform"}]},{"name":"B","components":[{"type":"RectTransform"}]}]}]})",
                           "T");
    // The grid's top is at 50. A's centre is half a cell down, at 40, and B's is one cell and one
    // gap further, at 40 - 25 = 15.
    auto y = [](const char* path) { return Rt(path)->WorldBounds().center.y; };
    EXPECT_NEAR(y("Rows/A"), 40, 1e-3f);
    EXPECT_NEAR(y("Rows/B"), 15, 1e-3f);
    // A plain field write with no setter call, so the grid has to notice the new value on the next
    // read. With cells 30 high, the centres become 50 - 15 = 35 and 35 - 35 = 0.
    Find("Rows")->GetComponent<GridLayoutGroup>()->cellSize = {100, 30};
    EXPECT_NEAR(y("Rows/A"), 35, 1e-3f);
    EXPECT_NEAR(y("Rows/B"), 0, 1e-3f);
    Find("Rows/A")->SetActive(false);  // B moves up into the first cell
    EXPECT_NEAR(y("Rows/B"), 35, 1e-3f);
}
