/*
 * Tests a camera that shows what its rays hit and hides the rest, by loading small JSON scenes and
 * stepping a World frame by frame. The scenes never list a QIMRA_Object, yet the tests find one on
 * rendered objects in layer 11, so it is attached at run time. A hit shows the renderer and stores
 * the last frame it is due to stay shown; a check on multiples of 6 hides it after that. Several
 * tests set raycastCount to 0 and call QIMRA_EnableRenderer themselves, so that the frame of the
 * hit is exact.
 */
#include "world/culling/QIMRA.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// An eye at the origin looking along +z; `extra` objects are added to the scene. Layer 11 takes
// part; the transparency layer is the built-in "Water".
std::string SceneWith(int raycastCount, const std::string& extra, const std::string& camera = "") {
    // 2048 is 1 << 11, the mask for layer 11 alone. Both `extra` and `camera` are pasted straight
    // after an existing JSON element, so a non-empty one must begin with a comma.
    return R"({"objects":[{"name":"Eye","tag":"MainCamera","components":[{"type":"Camera","farClipPlane":100},
        {"type":"QIMRA_Camera","QIMRA_Layers":2048,"QIMRA_TranparencyLayer":"Water","raycastCount":)" +
           std::to_string(raycastCount) + camera + "}]}" + extra + "]}";
}

const char* kWall = R"(,{"name":"Wall","layer":11,"position":[0,0,5],"scale":[40,40,1],
    "components":[{"type":"BoxCollider"},{"type":"MeshFilter","mesh":"primitive:Cube"},{"type":"MeshRenderer"}]})";
// Spans -1 to 1 across at a depth of 8.5 to 9.5, while the wall spans -20 to 20 at 4.5 to 5.5, so
// any line from the eye to this box crosses the wall first.
const char* kBehind = R"(,{"name":"Behind","layer":11,"position":[0,0,9],"scale":[2,2,1],
    "components":[{"type":"BoxCollider"},{"type":"MeshFilter","mesh":"primitive:Cube"},{"type":"MeshRenderer"}]})";

struct Culling {
    World w;
    explicit Culling(const std::string& scene, int width = 40, int height = 30) {
        // The resolution must be set before the scene runs, because the number of view points
        // follows from the screen size.
        Screen::SetResolution(width, height, false);
        w.Scenes().LoadJsonNow(scene, "Maze");
    }
    Renderer* R(const char* path) { return Find(path)->GetComponent<Renderer>(); }
    QIMRA_Camera* Cam() { return Find("Eye")->GetComponent<QIMRA_Camera>(); }
    // Moves forward to the given frame; if the count is already there or past it, no step is
    // taken.
    void StepTo(int64_t frame) {
        while (Time::FrameCount() < frame) w.Step();
    }
};

TEST(QIMRA_Camera, ViewPointsAreTheHaltonSequenceAndTheIndexWraps) {
    Culling c(SceneWith(7, kWall), 10, 10);
    c.w.Step();
    QIMRA_Camera* cam = c.Cam();
    // 10 x 10 pixels give 100 / 5 = 20 points.
    ASSERT_EQ(cam->pointCount, 20);
    struct Case {
        int i;
        float x, y;
    } cases[] = {{0, 0, 0}, {1, 0.5f, 1 / 3.f}, {2, 0.25f, 2 / 3.f}, {3, 0.75f, 1 / 9.f}, {4, 0.125f, 4 / 9.f}};
    // x is the index with its binary digits mirrored behind the point, y the same in base 3. Index
    // 3 is 11 in binary, so 1/2 + 1/4 = 0.75, and 10 in base 3, so 0/3 + 1/9.
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(cam->sp[size_t(k.i)].x, k.x) << k.i;
        EXPECT_FLOAT_EQ(cam->sp[size_t(k.i)].y, k.y) << k.i;
    }
    // The index moves on by one for each ray, so 7 rays in the first step leave it at 7.
    EXPECT_EQ(cam->currentPointIndex, 7);
    c.w.Step();
    c.w.Step();
    EXPECT_EQ(cam->currentPointIndex, 1) << "21 rays over 20 points";
}

// What a ray hits stays shown for maxFrameTime frames and is hidden at the next check (a frame
// that is a multiple of 6); what lies behind the wall is never hit and hides at the first check.
TEST(QIMRA_Object, AHitAtFrame100StaysShownThrough185AndHidesAt186) {
    Culling c(SceneWith(0, std::string(kWall) + kBehind));
    c.w.Step();
    // With no rays, the objects start out shown and stay so until frame 6, the first check.
    c.StepTo(6);
    EXPECT_FALSE(c.R("Wall")->Enabled()) << "nothing was hit: hidden at the first check";
    EXPECT_FALSE(c.R("Behind")->Enabled());
    c.StepTo(99);
    auto* wall = Find("Wall")->GetComponent<QIMRA_Object>();
    c.w.Step();
    ASSERT_EQ(Time::FrameCount(), 100);
    wall->QIMRA_EnableRenderer();
    // The hit stores an end frame, not a countdown: frame 100 plus 80 frames gives 180.
    EXPECT_EQ(wall->frameCountOnVisible, 180);
    EXPECT_TRUE(c.R("Wall")->Enabled());
    c.StepTo(185);
    EXPECT_TRUE(c.R("Wall")->Enabled()) << "the check at 180 is not past 180";
    // 186 is the first multiple of 6 greater than 180.
    c.StepTo(186);
    EXPECT_FALSE(c.R("Wall")->Enabled());
    EXPECT_TRUE(wall->objectHidden);
}

TEST(QIMRA_Camera, RaysShowWhatTheyHitAndNothingBehindIt) {
    Culling c(SceneWith(16, std::string(kWall) + kBehind));
    // By frame 12 the checks at 6 and 12 have both run, so a wall that is still shown owes it to a
    // ray hit.
    c.StepTo(12);
    EXPECT_TRUE(c.R("Wall")->Enabled());
    EXPECT_FALSE(c.R("Behind")->Enabled());
}

TEST(QIMRA_Camera, NoRaysWithACountOfZeroOrBelowAndNoPointsOnATinyScreen) {
    struct Case {
        // `points` is width x height / 5 in whole numbers: 40 x 30 gives 240, while 2 x 2 and 1 x
        // 4 have 4 pixels and give 0.
        int count, width, height, points;
    } cases[] = {{0, 40, 30, 240}, {-3, 40, 30, 240}, {16, 2, 2, 0}, {16, 1, 4, 0}};
    for (const Case& k : cases) {
        Culling c(SceneWith(k.count, kWall), k.width, k.height);
        c.StepTo(30);
        EXPECT_EQ(c.Cam()->pointCount, k.points);
        EXPECT_FALSE(c.R("Wall")->Enabled()) << k.count << " rays on " << k.width << "x" << k.height;
        // The index stays at 0 whether the rays or the points are lacking.
        EXPECT_EQ(c.Cam()->currentPointIndex, 0);
    }
}

// A hit on a child's collider shows the nearest ancestor with a QIMRA_Object; a collider with
// none up to its root changes nothing.
TEST(QIMRA_Camera, AChildColliderShowsItsAncestor) {
    // The renderer sits on the parent and the collider on the child, so a hit has to climb one
    // level. Loose is given no layer and has no renderer, so nothing on it can be shown.
    const char* lantern = R"(,{"name":"Lantern","layer":11,"position":[0,0,5],"components":[{"type":"MeshFilter","mesh":"primitive:Cube"},
        {"type":"MeshRenderer"}],"children":[{"name":"Glow","layer":11,"scale":[40,40,1],"components":[{"type":"BoxCollider"}]}]},
        {"name":"Loose","position":[0,0,3],"components":[{"type":"BoxCollider"}]})";
    Culling c(SceneWith(0, lantern));
    c.StepTo(7);
    EXPECT_EQ(Find("Lantern/Glow")->GetComponent<QIMRA_Object>(), nullptr) << "no renderer: it drops out";
    EXPECT_FALSE(c.R("Lantern")->Enabled());
    c.Cam()->QIMRA_EnableRenderer(&Find("Lantern/Glow")->transform());
    EXPECT_TRUE(c.R("Lantern")->Enabled());
    // These two calls have no check after them: they pass by returning, once for a root without a
    // QIMRA_Object and once for a null transform.
    c.Cam()->QIMRA_EnableRenderer(&Find("Loose")->transform());
    c.Cam()->QIMRA_EnableRenderer(nullptr);
}

// A seen transparent object moves to the transparency layer; at the first expired check it goes
// back to its own layer still shown, and the next check hides it.
TEST(QIMRA_Object, TransparentObjectsRoundTripThroughTheTransparencyLayer) {
    auto glass = std::make_shared<Material>();
    glass->SetFloat("_Mode", 3);
    Culling c(SceneWith(0, kWall));
    c.w.Step();
    auto* wall = Find("Wall")->GetComponent<QIMRA_Object>();
    EXPECT_FALSE(wall->isTransparent);
    // Without this guard a missing layer would make the later comparison one against -1.
    ASSERT_NE(Content::NameToLayer("Water"), -1);
    const int water = Content::NameToLayer("Water");
    // Set by hand because the wall has no transparent material; how the flag is found at start is
    // covered by the cases below.
    wall->isTransparent = true;
    c.StepTo(60);
    wall->QIMRA_EnableRenderer();
    EXPECT_EQ(Find("Wall")->Layer(), water);
    // The hit at 60 lasts until 140, and the next check past that is at 144. That check restores
    // the layer and leaves the hiding to the one at 150.
    c.StepTo(144);
    EXPECT_EQ(Find("Wall")->Layer(), 11);
    EXPECT_TRUE(c.R("Wall")->Enabled());
    c.StepTo(150);
    EXPECT_FALSE(c.R("Wall")->Enabled());

    // Found at start: the renderer's material, or any material below the object.
    struct Case {
        const char* json;
        bool transparent;
    } cases[] = {
        {R"(,{"name":"P","layer":11,"components":[{"type":"MeshRenderer","materials":["glass.mat.json"]}]})", true},
        {R"(,{"name":"P","layer":11,"components":[{"type":"MeshRenderer"}],"children":[{"name":"Q","components":[{"type":"MeshRenderer","materials":["glass.mat.json"]}]}]})", true},
        {R"(,{"name":"P","layer":11,"components":[{"type":"MeshRenderer","materials":["plain.mat.json"]}]})", false},
    };
    auto plain = std::make_shared<Material>();
    // Just under the 3 of the glass material, to pin the limit from below.
    plain->SetFloat("_Mode", 2.9f);
    // The materials must be stored under these names before the scenes that name them are loaded.
    Assets::Put(typeid(Material), "glass.mat.json", glass);
    Assets::Put(typeid(Material), "plain.mat.json", plain);
    for (const Case& k : cases) {
        Culling d(SceneWith(0, k.json));
        d.w.Step();
        EXPECT_EQ(Find("P")->GetComponent<QIMRA_Object>()->isTransparent, k.transparent) << k.json;
    }
    // Drops the two stored materials so that later tests don't find them.
    Assets::Clear();
}

TEST(QIMRA_Object, WithRealtimeShadowsAHiddenObjectKeepsOnlyItsShadow) {
    Culling c(SceneWith(0, kWall, R"(,"UseRealtimeShadows":true)"));
    c.StepTo(6);
    Renderer* r = c.R("Wall");
    // The renderer has to stay enabled here, since a disabled one would cast no shadow; hiding is
    // done through the shadow mode instead.
    EXPECT_TRUE(r->Enabled());
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    Find("Wall")->GetComponent<QIMRA_Object>()->QIMRA_EnableRenderer();
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::On);
}

TEST(QIMRA_Camera, ReportsAMissingCameraAndAnUnknownTransparencyLayer) {
    LogCapture log;
    Screen::SetResolution(40, 30, false);
    World w;
    // Eye has neither a Camera nor the MainCamera tag, and its layer name is unknown. The capture
    // is already open at this point, so messages logged during loading count too.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Eye","components":[{"type":"QIMRA_Camera","QIMRA_TranparencyLayer":"Nowhere","transparencyLayer":7,"raycastCount":4}]}]})",
                           "Maze");
    for (int i = 0; i < 3; ++i) w.Step();
    EXPECT_EQ(log.Count("QIMRA Error: The QIMRA_Camera component should be attached to your main camera!"), 1);
    EXPECT_EQ(log.Count("QIMRA Error: The transparent layer Nowhere does not exist."), 1);
    // An unknown name leaves the number given in the scene as it was.
    EXPECT_EQ(Find("Eye")->GetComponent<QIMRA_Camera>()->transparencyLayer, 7);
}

}  // namespace
