/*
 * Checks how cameras map between world, viewport and screen, which camera is the main one, what
 * they see, and when their callbacks run. The conversion tests use round numbers that can be
 * worked out by hand. The callback tests load a scene, step the world and compare the lines that
 * probe components append to one shared list, so both the set of calls and their order are tested.
 * That list lives as long as the process, which is why the tests that read it clear it before they
 * load.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {
// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The tag is what makes the camera a candidate for Camera::Main(). The entity belongs to the
// world, so the pointer is good only as long as the world is.
Camera* MakeCamera(World& w, const char* name = "Cam") {
    Entity* e = w.CreateEntity(name);
    e->tag = "MainCamera";
    return e->AddComponent<Camera>();
}

// A function-local static, returned by reference so that callers can append, compare and clear the
// same list.
std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

// Writes one line per hook, as label, hook and camera, for example "box.WillRender:Early". The two
// visibility hooks get no camera, since they report on the pass as a whole, and so their lines end
// after the hook.
class RenderProbe : public Behaviour {
public:
    std::string label;
    void OnPreCull(Camera& c) { Calls().push_back(label + ".PreCull:" + c.entity().name); }
    void OnPreRender(Camera& c) { Calls().push_back(label + ".PreRender:" + c.entity().name); }
    void OnPostRender(Camera& c) { Calls().push_back(label + ".PostRender:" + c.entity().name); }
    void OnWillRenderObject(Camera& c) { Calls().push_back(label + ".WillRender:" + c.entity().name); }
    void OnBecameVisible() { Calls().push_back(label + ".Visible"); }
    void OnBecameInvisible() { Calls().push_back(label + ".Invisible"); }
    REFLECT(RenderProbe) { c.FIELD(label); }
};
REGISTER(RenderProbe);
}  // namespace

TEST(Camera, ConversionsWithKnownValues) {
    World w;
    Screen::SetResolution(200, 100, false);
    Camera* cam = MakeCamera(w);
    // Half of 90 degrees is 45, whose tangent is 1, so half the view's height equals the depth.
    // The aspect of 2 doubles that for the width.
    cam->fieldOfView = 90;
    cam->transform().SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    EXPECT_EQ(cam->PixelWidth(), 200);
    // at depth 10 with a 90 degree vertical view, the view is 20 high and 40 wide
    ExpectNear(cam->WorldToViewportPoint({1, 2, 13}), {0.5f, 0.5f, 10});
    // 20 to the right and 10 up at depth 10 is the top right corner, viewport (1, 1); the opposite
    // offset below gives screen pixel (0, 0).
    ExpectNear(cam->WorldToViewportPoint({1 + 20, 2 + 10, 13}), {1, 1, 10});
    ExpectNear(cam->WorldToScreenPoint({1 - 20, 2 - 10, 13}), {0, 0, 10});
    // The offset from the middle times the size of the view: (0.75 - 0.5) * 40 = 10 and (0.25 -
    // 0.5) * 20 = -5. Pixel (150, 25) on the 200 by 100 screen is the same viewport point.
    ExpectNear(cam->ViewportToWorldPoint({0.75f, 0.25f, 10}), {1 + 10, 2 - 5, 13});
    ExpectNear(cam->ScreenToWorldPoint({150, 25, 10}), {1 + 10, 2 - 5, 13});
    Ray r = cam->ScreenPointToRay({200, 100, 0});
    // The ray starts on the near plane, 0.3 ahead, not at the camera. There the view's corner is
    // 0.6 to the right and 0.3 up.
    ExpectNear(r.origin, {1 + 0.3f * 2, 2 + 0.3f, 3 + 0.3f});
    ExpectNear(r.direction, Vector3(2, 1, 1).Normalized());
    // turned to look along +X: the right of the screen is -Z
    cam->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Depth is now measured along X, so 10 along X is the depth and 20 towards -Z is the right
    // edge.
    ExpectNear(cam->WorldToViewportPoint({1 + 10, 2, 3 - 20}), {1, 0.5f, 10});
    // a world point goes to the screen and back
    Vector3 p(4, -1, -7);
    // The point lies 3 ahead and 10 to the right, outside the view's half width of 6: the round
    // trip must hold off the screen too.
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
}

TEST(Camera, OrthographicViewportAndRect) {
    World w;
    Screen::SetResolution(200, 100, false);
    Camera* cam = MakeCamera(w);
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The aspect comes from this part of the screen, not from the whole: 100 / 100 = 1. With a
    // half height of 5 the half width is 5 as well, and pixels start at x = 100, so the middle is
    // at 150.
    cam->rect = Rect(0.5f, 0, 0.5f, 1);  // right half: 100 x 100 pixels
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    ExpectNear(cam->WorldToScreenPoint({5, 5, 2}), {200, 100, 2});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 2}), {150, 50, 2});
    // Without perspective the start moves with the viewport point, here to the lower left corner,
    // while the direction stays straight ahead.
    Ray r = cam->ViewportPointToRay({0, 0, 0});
    ExpectNear(r.origin, {-5, -5, 0.3f});
    ExpectNear(r.direction, {0, 0, 1});
    // the projection matrix agrees with the conversion
    Vector3 clip = cam->ProjectionMatrix().MultiplyPoint(cam->WorldToCameraMatrix().MultiplyPoint({2.5f, -5, 2}));
    // Clip space runs from -1 to 1 over the half size of 5: 2.5 / 5 = 0.5 and -5 / 5 = -1.
    EXPECT_NEAR(clip.x, 0.5f, 1e-4f);
    EXPECT_NEAR(clip.y, -1.0f, 1e-4f);
}

TEST(Camera, MainIsFirstEnabledTaggedCamera) {
    World w;
    Camera* a = MakeCamera(w, "A");
    Camera* b = MakeCamera(w, "B");
    Entity* other = w.CreateEntity("Other");
    other->AddComponent<Camera>();
    // A and B both carry the tag and A was created first. Other has no tag, so it adds to the
    // count but never becomes the main camera, not even when it is the last one active.
    EXPECT_EQ(Camera::Main(), a);
    EXPECT_EQ(Camera::AllCamerasCount(), 3);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    // Switches the whole entity off where the step before disabled the component: either way the
    // camera is passed over.
    b->entity().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, CallbacksInDepthOrderAndOnlyForSeenRenderers) {
    World w;
    Screen::SetResolution(100, 100, false);
    Calls().clear();
    // "Late" comes before "Early" in the scene, so order of creation would give the wrong
    // sequence. Both cameras look along +Z from -10, which leaves "Behind" at -50 out of view. The
    // culling mask 1 holds layer 0 alone, so Early skips the object on layer 8 and Late does not.
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"name": "Late", "position": [0, 0, -10], "components": [{"type": "Camera", "depth": 2}, {"type": "RenderProbe", "label": "late"}]},
        {"name": "Early", "position": [0, 0, -10], "components": [{"type": "Camera", "depth": -1, "cullingMask": 1}, {"type": "RenderProbe", "label": "early"}]},
        {"name": "Box", "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer"}, {"type": "RenderProbe", "label": "box"}]},
        {"name": "Behind", "position": [0, 0, -50], "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer"}, {"type": "RenderProbe", "label": "behind"}]},
        {"name": "Layer8", "layer": 8, "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer"}, {"type": "RenderProbe", "label": "l8"}]}
    ]})", "Render");
    w.Step();
    // Visibility is told after the last camera, once per renderer: Box is drawn for by two cameras
    // but becomes visible once.
    std::vector<std::string> want{"early.PreCull:Early", "box.WillRender:Early", "early.PreRender:Early",
                                  "early.PostRender:Early", "late.PreCull:Late", "box.WillRender:Late",
                                  "l8.WillRender:Late", "late.PreRender:Late", "late.PostRender:Late",
                                  "box.Visible", "l8.Visible"};
    EXPECT_EQ(Calls(), want);
    Calls().clear();
    Find("Box")->transform().SetPosition({0, 0, -30});  // behind both cameras now
    w.Step();
    // The camera hooks still run in this frame, so the list is searched for the one line instead
    // of compared as a whole.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "box.Invisible"), 1);
    EXPECT_FALSE(Find("Box")->GetComponent<MeshRenderer>()->isVisible());
}

// Renderers whose objects answer no visibility hook are not culled in the pass, but still
// report what the pass's cameras saw; a hook added later is called from the next frame on.
TEST(Camera, QuietRenderersReportVisibilityAndALateListenerIsCalled) {
    World w;
    Screen::SetResolution(100, 100, false);
    Calls().clear();
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Front", "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer"}]},
        {"name": "Behind", "position": [0, 0, -50], "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"}, {"type": "MeshRenderer"}]}
    ]})", "Render");
    auto* front = Find("Front")->GetComponent<MeshRenderer>();
    auto* behind = Find("Behind")->GetComponent<MeshRenderer>();
    EXPECT_FALSE(front->isVisible());  // no pass yet
    w.Step();
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    // A disabled renderer reports not visible at once, with no step between.
    front->SetEnabled(false);
    EXPECT_FALSE(front->isVisible());
    front->SetEnabled(true);
    // From -40 and turned round, the camera sees the object at -50 and has the one at 0 at its
    // back.
    Find("Cam")->transform().SetPositionAndRotation({0, 0, -40}, Quaternion::Euler(0, 180, 0));  // facing the other one
    w.Step();
    EXPECT_TRUE(behind->isVisible());
    EXPECT_FALSE(front->isVisible());
    // There are no probes in the scene yet, so the two renderers changed their visibility without
    // a call.
    EXPECT_TRUE(Calls().empty());
    // Seen by the last pass already: the new listener is drawn for, not told it became visible.
    Find("Behind")->AddComponent<RenderProbe>()->label = "late";
    Find("Front")->AddComponent<RenderProbe>()->label = "front";
    w.Step();
    // Front was out of view before the probe came and still is, so it hears nothing at all.
    std::vector<std::string> want{"late.WillRender:Cam"};
    EXPECT_EQ(Calls(), want);
    EXPECT_TRUE(behind->isVisible());
    Calls().clear();
    // Back to the first view, which swaps the two again; now both have listeners and both changes
    // are told.
    Find("Cam")->transform().SetPositionAndRotation({0, 0, -10}, Quaternion::Identity());
    w.Step();
    // The draw hook runs during the camera's pass, the visibility changes after it.
    want = {"front.WillRender:Cam", "late.Invisible", "front.Visible"};
    EXPECT_EQ(Calls(), want);
}

TEST(Camera, ProcessWideCullCallbacksRunForEachCameraBeforeItsOwnPreCull) {
    World w;
    Calls().clear();
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"name": "A", "components": [{"type": "Camera", "depth": 0}, {"type": "RenderProbe", "label": "a"}]},
        {"name": "B", "components": [{"type": "Camera", "depth": 1}, {"type": "RenderProbe", "label": "b"}]}
    ]})", "Cull");
    // This list belongs to the process, not to the world: callbacks left in it would run in later
    // tests, hence the removals at the end.
    auto& all = Camera::OnPreCullAll();
    uint64_t late = 0;
    // The first call adds a second listener and removes itself: changes inside a call wait for
    // the next camera, and neither breaks the walk.
    uint64_t first = 0;
    // Holds its own id by reference: the id is assigned when Add returns, and the callback reads
    // it later, during the step.
    first = all.Add([&](Camera* c) {
        Calls().push_back("first:" + c->entity().name);
        late = Camera::OnPreCullAll().Add([](Camera* c2) { Calls().push_back("late:" + c2->entity().name); });
        Camera::OnPreCullAll().Remove(first);
    });
    uint64_t each = all.Add([](Camera* c) { Calls().push_back("each:" + c->entity().name); });
    w.Step();
    // At camera A the new listener is not called yet, and "each" still gets its turn although the
    // callback before it removed itself. At B the first is gone and the late one runs after
    // "each".
    std::vector<std::string> frame1{"first:A", "each:A", "a.PreCull:A", "a.PreRender:A", "a.PostRender:A",
                                    "each:B", "late:B", "b.PreCull:B", "b.PreRender:B", "b.PostRender:B"};
    EXPECT_EQ(Calls(), frame1);
    Calls().clear();
    w.Step();
    // Counts calls and leaves their order alone: "each" and "late" must both be told about A and
    // about B, which makes two per camera.
    int perCamera[2] = {0, 0};
    for (const std::string& c : Calls()) {
        if (c == "each:A" || c == "late:A") ++perCamera[0];
        if (c == "each:B" || c == "late:B") ++perCamera[1];
    }
    EXPECT_EQ(perCamera[0], 2);  // two callbacks a frame, each told its own camera
    EXPECT_EQ(perCamera[1], 2);
    all.Remove(each);
    all.Remove(late);
    // Zero because the first callback already removed itself during the first step.
    EXPECT_EQ(all.Count(), 0);
}

TEST(Camera, LayerCullDistanceHidesFarRenderers) {
    World w;
    Screen::SetResolution(100, 100, false);
    Camera* cam = MakeCamera(w);
    Entity* box = w.CreateEntity("Box");
    box->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* r = box->AddComponent<MeshRenderer>();
    box->transform().SetPosition({0, 0, 20});
    auto& rs = w.Get<RenderSystem>();
    // The box is 20 ahead and in range of the camera's initial far plane, which shows that the
    // later refusals come from the changed distances.
    EXPECT_TRUE(rs.Sees(*cam, *r));
    // The index is the layer; the box was left on layer 0. A limit of 10 is nearer than the box at
    // 20.
    cam->layerCullDistances[0] = 10;
    EXPECT_FALSE(rs.Sees(*cam, *r));
    cam->layerCullDistances[0] = 0;
    // Now the far plane itself, at 5, lies in front of the box.
    cam->farClipPlane = 5;
    EXPECT_FALSE(rs.Sees(*cam, *r));
}

TEST(Camera, BadSceneValuesAreLoggedNotFatal) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "C", "components": [
        {"type": "Camera", "layerCullDistances": [1, 2], "clearFlags": "Sky"}]}]})", "Bad");
    Camera* cam = Find("C")->GetComponent<Camera>();
    // The two-entry array from the scene must not shrink the list: code that indexes it by layer
    // needs all 32 entries.
    EXPECT_EQ(cam->layerCullDistances.size(), 32u);
    EXPECT_EQ(log.Count("unknown value 'Sky'"), 1);
    EXPECT_EQ(log.Count("layerCullDistances has 2 entries"), 1);
    // A negative aspect set from code is reported in the log too, like the bad scene values.
    cam->SetAspect(-1);
    EXPECT_EQ(log.Count("aspect -1"), 1);
}
