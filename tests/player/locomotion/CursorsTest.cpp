/*
 * Small scenes built from JSON are driven with simulated mouse and key input, and the results are
 * read back from a transform, a material's texture and the global cursor visibility. Input set on
 * the Stage is picked up by the following Step. Sixty steps make one second, so waiting times
 * appear as frame counts. The strip test takes its starts and speeds from a table of cases.
 */
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "player/locomotion/Cursors.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// The asset is stored under the base type Texture and the same path the scene text names, so the
// returned pointer can be compared by identity with what the material shows.
std::shared_ptr<Texture> PutTexture(const std::string& name) {
    auto t = std::make_shared<Texture2D>(4, 4);
    engine::Assets::Put(typeid(Texture), "toggles/" + name + ".tex.json", t);
    return t;
}

// Member order matters: arrow and hand are initialised before s, so both textures are in place
// when the scene naming them is loaded.
struct Pointer {
    std::shared_ptr<Texture> arrow = PutTexture("arrow");
    std::shared_ptr<Texture> hand = PutTexture("hand");
    Stage s{R"({"objects":[
        {"id":1,"name":"Eye","position":[0,1,0],"rotation":[0,90,0],"components":[{"type":"Camera"}]},
        {"name":"Cursor","components":[{"type":"MeshRenderer"},
            {"type":"Cursor","sceneCamera":{"ref":1},"offset":[0.1,-0.2],
             "defaultTexture":"toggles/arrow.tex.json","clickTexture":"toggles/hand.tex.json"}]}]})"};
    std::shared_ptr<Texture> Shown() { return s.Part<MeshRenderer>("Cursor").GetMaterial()->mainTexture(); }
};

}  // namespace

TEST(Cursors, CursorFollowsThePointerOneUnitInFrontOfTheCamera) {
    Pointer p;
    p.s.In().SetMousePosition({200, 500});
    p.s.Step();
    auto& cam = p.s.Part<Camera>("Eye");
    Vector3 at = p.s.Get("Cursor").transform().Position();
    // Taking the offset off again leaves the bare pointer position, which must project back to
    // pixel (200, 500) at depth 1.
    Vector3 unshifted = at - cam.transform().TransformDirection({0.1f, -0.2f, 0});
    Vector3 screen = cam.WorldToScreenPoint(unshifted);
    EXPECT_NEAR(screen.x, 200, 1e-2f);
    EXPECT_NEAR(screen.y, 500, 1e-2f);
    EXPECT_NEAR(screen.z, 1, 1e-4f);
    // the offset is in the camera's screen plane: the camera looks along +x, its right is -z
    EXPECT_LT(Vector3::Distance(at - unshifted, {0, -0.2f, -0.1f}), 1e-5f);
}

TEST(Cursors, ClickPictureShowsForAboutThreeFramesAfterEachClick) {
    LogCapture log;
    Pointer p;
    p.s.Step(10);
    EXPECT_EQ(p.Shown(), p.arrow) << "no click picture before the first click";
    for (int round = 0; round < 2; ++round) {
        p.s.In().SetMouseButton(0, true);
        p.s.Step();
        p.s.In().SetMouseButton(0, false);
        EXPECT_EQ(p.Shown(), p.hand);
        p.s.Step(2);
        EXPECT_EQ(p.Shown(), p.hand) << "0.033 s after the click";
        p.s.Step(2);
        EXPECT_EQ(p.Shown(), p.arrow) << "0.067 s after the click";
        // The idle frames separate the rounds, so the second click starts from the plain picture.
        p.s.Step(20);
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Cursors, HideCursorHidesThePointerUntilEscape) {
    // Visibility is global and outlives a test, so it is set here instead of being inherited from
    // whichever test ran before.
    CursorState::SetVisible(true);
    Stage s(R"({"objects":[{"name":"Hider","components":[{"type":"HideCursor"}]}]})");
    s.Step(3);
    EXPECT_FALSE(CursorState::Visible());
    s.In().SetKey(KeyCode::Escape, true);
    s.Step();
    s.In().SetKey(KeyCode::Escape, false);
    s.Step(3);
    EXPECT_TRUE(CursorState::Visible()) << "and stays shown";
}

// The expected frame is the whole part of startAgo times speed, held within 0 to 5: 1.25 s at
// speed 2 gives 2.5, so frame 2, while -3 s gives 0.
struct StripCase {
    const char* name;
    float startAgo;  // seconds before now; negative is in the future
    float speed;
    int frame;
};
class SpriteStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(SpriteStrip, ShowsTheFrameOfTheTimeSinceItsStart) {
    const StripCase& c = GetParam();
    Stage s(R"({"objects":[{"name":"Button","components":[{"type":"MeshRenderer"},
        {"type":"SelectedButton","animationSpeed":)" +
            std::to_string(c.speed) + "}]}]}");
    s.Step(300);  // 5 s in
    auto& b = s.Part<SelectedButton>("Button");
    ASSERT_TRUE(s.Get("Button").SendMessage("SetAnimationStart", Value{Time::SinceStart() - c.startAgo}));
    // The message itself leaves frame 0 in place; the next step picks the frame. That step adds
    // about 0.017 s, too little to push 2.5 past 3.
    EXPECT_EQ(b.currentFrame, 0);
    s.Step();
    EXPECT_EQ(b.currentFrame, c.frame);
    // One frame is a sixth of the texture's width, so frame 2 shifts it by 0.333.
    EXPECT_FLOAT_EQ(b.textureOffset, c.frame / 6.0f);
    Vector2 offset = s.Part<MeshRenderer>("Button").GetMaterial()->GetTextureOffset("_MainTex");
    EXPECT_FLOAT_EQ(offset.x, c.frame / 6.0f);
    EXPECT_EQ(offset.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Cursors, SpriteStrip,
                         ::testing::Values(StripCase{"TwoAndAHalfSecondsShowsFrame2", 2.5f, 1, 2},
                                           StripCase{"FiveSecondsStopsOnTheLast", 5, 1, 5},
                                           StripCase{"LongAfterStaysOnTheLast", 60, 1, 5},
                                           StripCase{"FutureStartShowsTheFirst", -3, 1, 0},
                                           StripCase{"TwiceAsFast", 1.25f, 2, 2}),
                         [](const ::testing::TestParamInfo<StripCase>& i) { return std::string(i.param.name); });
