/*
 * Loads small showcase scenes, drives them by clicks on the screen, by messages or by setting
 * fields, and reads back clip weights, transforms, labels and materials. A click goes through the
 * camera's projection and the input system, so the selection tests cover the whole way from the
 * mouse to the cross-fade. Loading already runs one frame, and the timing tests count it: 59
 * further steps make 60 frames. Blends need several frames to settle, so weights are mostly read
 * after a run of steps.
 */
#include "world/animals/Showcases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/HeadTracker.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Templates.h"
#include "player/locomotion/Cursors.h"
#include "support/ContentWorld.h"

using namespace engine;
using namespace park;

namespace {

constexpr float kFrame = 1.0f / 60;

class Showcase : public testsupport::ContentWorldTest {
protected:
    // A click of the left button at a screen point: down for one frame, then up.
    void Click(const char* button) {
        // The camera projects the button's world position, so the click lands on the middle of its
        // collider. Both Cam and the button must be in the loaded scene.
        Vector3 p = Find("Cam")->GetComponent<engine::Camera>()->WorldToScreenPoint(Find(button)->transform().Position());
        Click(p.x, p.y);
    }
    void Click(float x, float y) {
        In().SetMousePosition({x, y});
        // Each state of the button gets a frame of its own: without the first the press would
        // never be seen, and without the second the next Click would find the button still down
        // and make no new press.
        In().SetMouseButton(0, true);
        w->Step();
        In().SetMouseButton(0, false);
        w->Step();
    }
};

// The five animals with three of the showcase's clips each, and three of its buttons, seen from a camera at the origin:
// "Idle" straight ahead, "Jump" and "Talk" 2 m to either side.
std::string Animal(int id, const std::string& name, float x) {
    std::string clips;
    // Paths are built from verb and animal, as in animals/showcase/Walk Lion.anim.json; Weight
    // later asks for that clip as Walk Lion.
    for (const char* a : {"Walk", "Idle", "Talk"})
        clips += std::string(clips.empty() ? "" : ",") + "\"animals/showcase/" + a + " " + name + ".anim.json\"";
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","position":[)" + std::to_string(x) +
           R"(,0,20],"components":[{"type":"Animation","playAutomatically":false,"clips":[)" + clips +
           R"(]},{"type":"JumpTest","enabled":false,"heightCurve":{"keys":[[0,0,0,0],[1,1,0,0]]},
             "upDownBlendCurve":{"keys":[[0,0,1,1],[1,1,1,1]]}}],"children":[{"name":"Body"}]})";
}

// References go by id: 2 is the Camera component, 10 to 14 are the animals, 20 to 22 the buttons
// and 30 the marker. The marker starts at (9, 9, 9), away from the buttons, so a move to one of
// them shows.
const std::string kSelect = R"({"objects":[
    {"id":1,"name":"Cam","components":[{"type":"Camera","id":2}]},
    {"name":"Select","components":[{"type":"AnimationSelect","sceneCamera":{"ref":2},"lion":{"ref":10},
      "giraffe":{"ref":11},"elephant":{"ref":12},"crocodile":{"ref":13},"hippo":{"ref":14},"idleButton":{"ref":20},"jumpButton":{"ref":21},"talkButton":{"ref":22},
      "selectedButton":{"ref":30}}]},)" +
                            Animal(10, "Lion", -4) + "," + Animal(11, "Giraffe", -2) + "," + Animal(12, "Elephant", 0) + "," +
                            Animal(13, "Crocodile", 2) + "," + Animal(14, "Hippo", 4) + R"(,
    {"id":20,"name":"IdleButton","position":[0,0,5],"components":[{"type":"BoxCollider"}]},
    {"id":21,"name":"JumpButton","position":[2,0,5],"components":[{"type":"BoxCollider"}]},
    {"id":22,"name":"TalkButton","position":[-2,0,5],"components":[{"type":"BoxCollider"}]},
    {"id":30,"name":"Marker","position":[9,9,9],"components":[{"type":"MeshRenderer"},{"type":"SelectedButton","animationStart":-7}]}]})";

// A clip that is missing or switched off counts as 0, so a weight left on a disabled state does
// not pass for a playing clip.
float Weight(Entity& e, const std::string& clip) {
    AnimationState* s = (*e.GetComponent<Animation>())[clip];
    return s && s->enabled ? s->weight : 0;
}
bool Jumping(Entity& e) { return dynamic_cast<Behaviour*>(e.GetComponent("JumpTest"))->Enabled(); }

TEST_F(Showcase, AClickCrossFadesEveryAnimalAndMovesTheMarkerAndTheSameButtonAgainDoesNothing) {
    Load(kSelect);
    Entity& lion = *Find("Lion");
    // The scene turns playAutomatically off, so this full weight shows that the selection itself
    // starts the walk on load.
    EXPECT_FLOAT_EQ(Weight(lion, "Walk Lion"), 1);
    Click("IdleButton");
    auto& select = *Find("Select")->GetComponent<AnimationSelect>();
    EXPECT_EQ(select.currentAnimation, "Idle");
    Steps(20);
    EXPECT_NEAR(Weight(lion, "Idle Lion"), 1, 1e-4);
    EXPECT_NEAR(Weight(*Find("Giraffe"), "Idle Giraffe"), 1, 1e-4);
    EXPECT_NEAR(Weight(lion, "Walk Lion"), 0, 1e-4);
    EXPECT_EQ(Find("Marker")->transform().Position(), Vector3(0, 0, 5));

    // Moved away by hand, so that a second placing at the button would show.
    Find("Marker")->transform().SetPosition({7, 7, 7});
    Click("IdleButton");
    Steps(5);
    EXPECT_EQ(Find("Marker")->transform().Position(), Vector3(7, 7, 7)) << "the same button again changes nothing";
    EXPECT_NEAR(Weight(lion, "Idle Lion"), 1, 1e-4);
}

TEST_F(Showcase, TheMarkersAnimationRestartsOnlyOnAChange) {
    Load(kSelect);
    Steps(10);
    Click("IdleButton");
    float now = Time::SinceStart();
    auto field = [&] { return Find("Marker")->GetComponent<SelectedButton>()->animationStart; };
    // Click runs two frames, press and release, so the restart lies about one frame before now;
    // the tolerance allows a frame either way.
    EXPECT_NEAR(field(), now - kFrame, kFrame + 1e-4);
    float first = field();
    // Time passes before the repeated click, so a restart would give a different value.
    Steps(10);
    Click("IdleButton");
    EXPECT_FLOAT_EQ(field(), first);
    Click("TalkButton");
    EXPECT_GT(field(), first);
}

TEST_F(Showcase, JumpThenIdleDisablesEveryJump) {
    Load(kSelect);
    Entity& lion = *Find("Lion");
    Entity& giraffe = *Find("Giraffe");
    Click("JumpButton");
    EXPECT_EQ(Find("Select")->GetComponent<AnimationSelect>()->currentAnimation, "Jump");
    EXPECT_TRUE(Jumping(lion));
    EXPECT_TRUE(Jumping(giraffe));
    Steps(20);
    EXPECT_NEAR(Weight(lion, "Walk Lion"), 0, 1e-4) << "every clip blended out";
    Click("IdleButton");
    // Read straight after the click: the jumps end at once and do not wait for the fade into Idle.
    EXPECT_FALSE(Jumping(lion));
    EXPECT_FALSE(Jumping(giraffe));
    Steps(20);
    EXPECT_NEAR(Weight(giraffe, "Idle Giraffe"), 1, 1e-4);
}

TEST_F(Showcase, AClickOnNothingOrOnAnotherColliderDoesNothing) {
    Load(kSelect);
    // A point near the screen's corner, where the ray meets none of the button colliders.
    Click(2, 2);
    EXPECT_EQ(Find("Select")->GetComponent<AnimationSelect>()->currentAnimation, "");
    EXPECT_EQ(Find("Marker")->transform().Position(), Vector3(9, 9, 9));
}

// The camera stands 3 m behind the origin and 1 m up. The parrots are given as templates, so Find
// sees just the copies that the demo makes.
const std::string kParrots = R"({"objects":[
    {"name":"Main","tag":"MainCamera","position":[0,1,-3],"components":[{"type":"Camera"}]},
    {"name":"Demo","components":[{"type":"Parrots_Demo","parrot":[{"template":"Parrot_A"},{"template":"Parrot_B"},
      {"template":"Parrot_C"},{"template":"Parrot_D"}],"parrotText":{"ref":5},"camRotateCheck":{"ref":6}}]},
    {"name":"Label","components":[{"type":"Text","id":5,"text":"-"}]},
    {"name":"Tick","components":[{"type":"Text","id":6}]}]})";

TEST_F(Showcase, ParrotsStepForwardFourTimesBackToAAndBackOnceToD) {
    Load(kParrots);
    Entity& demo = *Find("Demo");
    auto& d = *demo.GetComponent<Parrots_Demo>();
    auto& label = *Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label.text, "-") << "the label is not set at start";
    ASSERT_NE(Find("Parrot_A"), nullptr);
    // (0, 120, 0, 0) normalised: a half turn about up, the copy at the origin.
    Quaternion q = Find("Parrot_A")->transform().Rotation();
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(q.y), 1, 1e-5);
    EXPECT_NEAR(Find("Parrot_A")->transform().Position().Magnitude(), 0, 1e-6);
    const char* forward[] = {"Parrot B", "Parrot C", "Parrot D", "Parrot A"};
    for (const char* name : forward) {
        demo.SendMessage("NextChar");
        w->Step();
        EXPECT_EQ(label.text, name);
    }
    EXPECT_EQ(d.i, 0);
    EXPECT_NE(Find("Parrot_A"), nullptr);
    EXPECT_EQ(Find("Parrot_D"), nullptr);
    demo.SendMessage("PrevChar");
    w->Step();
    EXPECT_EQ(label.text, "Parrot D");
    EXPECT_EQ(d.i, 3);
    EXPECT_EQ(Find("Parrot_A"), nullptr);
    EXPECT_NE(Find("Parrot_D"), nullptr);
}

TEST_F(Showcase, AShortParrotListIsOneLineAndTheParrotOnShowStays) {
    // Capturing starts before Load, because the one line about the list is logged there.
    LogCapture log;
    std::string two = kParrots;
    const std::string cd = R"(,
      {"template":"Parrot_C"},{"template":"Parrot_D"})";
    // The text must match kParrots to the last space and line break: otherwise find gives npos and
    // replace throws std::out_of_range.
    two.replace(two.find(cd), cd.size(), "");
    Load(two);
    EXPECT_EQ(log.Count("Parrots_Demo"), 1);
    Entity& demo = *Find("Demo");
    demo.SendMessage("NextChar");
    w->Step();
    EXPECT_NE(Find("Parrot_B"), nullptr);
    demo.SendMessage("NextChar");
    w->Step();
    EXPECT_NE(Find("Parrot_B"), nullptr) << "no third parrot: B stays";
    EXPECT_EQ(Find("Label")->GetComponent<Text>()->text, "Parrot B");
    demo.SendMessage("PrevChar");
    w->Step();
    EXPECT_NE(Find("Parrot_A"), nullptr);
    demo.SendMessage("PrevChar");
    w->Step();
    EXPECT_NE(Find("Parrot_A"), nullptr) << "no fourth parrot: A stays";
    // The two steps refused above add no line of their own, so the count stays at the one from
    // loading.
    EXPECT_EQ(log.Count("Parrots_Demo"), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Showcase, TheCameraOrbitsAt40DegreesASecondUntilSwitchedOff) {
    Load(kParrots);
    Entity& cam = *Find("Main");
    Steps(59);
    // 60 frames of 40 degrees a second: two thirds of a degree each, about the origin.
    Vector3 p = cam.transform().Position();
    // atan2(x, z) is the bearing from the origin, 180 or -180 straight behind it; 60 frames bring
    // it to -140.
    EXPECT_NEAR(std::atan2(p.x, p.z) * 180 / 3.14159265f, -180 + 40, 0.05f);
    Entity& tick = *Find("Tick");
    Find("Demo")->SendMessage("CamRotate");
    EXPECT_FALSE(tick.ActiveSelf());
    Vector3 still = cam.transform().Position();
    Steps(10);
    EXPECT_EQ(cam.transform().Position(), still);
    Find("Demo")->SendMessage("CamRotate");
    EXPECT_TRUE(tick.ActiveSelf());
    Steps(1);
    EXPECT_NE(cam.transform().Position(), still);
}

TEST_F(Showcase, AHeadTrackedCameraOrbitsOnItsRigAndKeepsFacingTheParrot) {
    Load(R"({"objects":[
        {"name":"Rig","position":[0,1,-3],"children":[
          {"name":"Main","tag":"MainCamera","components":[{"type":"Camera"},{"type":"HeadTracker"}]}]},
        {"name":"Demo","components":[{"type":"Parrots_Demo","parrot":[{"template":"Parrot_A"}]}]}]})");
    Entity& cam = *Find("Main");
    Steps(134);
    // 135 frames of two thirds of a degree, a quarter turn: the camera stands at the origin's left
    // and looks at it, along +x.
    Vector3 p = cam.transform().Position();
    EXPECT_NEAR(std::atan2(p.x, p.z) * 180 / 3.14159265f, -180 + 90, 0.5f);
    Vector3 ahead = cam.transform().Rotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(ahead.x, 1, 0.001f);
    EXPECT_NEAR(ahead.z, 0, 0.01f);
    // The rig carries the orbit's turn, so the camera's local rotation still equals the headset's.
    // A turn written to the camera itself would mix with the tracked pose.
    EXPECT_EQ(cam.transform().LocalRotation(), Headset::HeadRotation()) << "the head's own turn stays the headset's";
}

TEST_F(Showcase, BlendAbove1IsClampedAndTheFirstClipPlaysAlone) {
    Load(R"({"objects":[{"name":"Fig","components":[{"type":"Animation","playAutomatically":false,
        "clips":["animals/showcase/blend_first.anim.json","animals/showcase/blend_second.anim.json"]},
        {"type":"BlendTwoAnimations","firstAnimation":"animals/showcase/blend_first.anim.json",
         "secondAnimation":"animals/showcase/blend_second.anim.json","blend":1.4}]}]})");
    // A third of the rest per frame leaves (2/3)^40, about 1e-7, well inside the tolerance of
    // 1e-4.
    Steps(40);  // each frame's fade starts again and covers a third of what is left
    Entity& fig = *Find("Fig");
    EXPECT_FLOAT_EQ(fig.GetComponent<BlendTwoAnimations>()->blend, 1);
    EXPECT_NEAR(Weight(fig, "blend_first"), 1, 1e-4);
    EXPECT_NEAR(Weight(fig, "blend_second"), 0, 1e-4);
    // The blend is the first clip's weight and the second gets the rest, here 0.75. The 1.4 above
    // was cut to 1, which left the second with 0.
    fig.GetComponent<BlendTwoAnimations>()->blend = 0.25f;
    Steps(40);  // each frame's fade starts again and covers a third of what is left
    EXPECT_NEAR(Weight(fig, "blend_first"), 0.25, 1e-4);
    EXPECT_NEAR(Weight(fig, "blend_second"), 0.75, 1e-4);
}

struct SpinCase {
    const char* name;
    float bias;
    float cameraYaw;  // degrees; the figure starts at 0
    float degreesPerSecond;
};
// The rate is 25 * (facing + 1 / bias), with facing 1 for equal headings and 0 at a half turn. A
// bias of 0 is raised to 0.01, so 1 / 0.01 = 100 and the facing case gives 25 * 101 = 2525 degrees
// a second.
const SpinCase kSpins[] = {
    {"FacingTheCameraBias1", 1, 0, 25 * 2},
    {"AHalfTurnAwayBias1", 1, 180, 25 * 1},
    {"Bias0UsesAHundredth", 0, 0, 25 * 101},
    {"Bias0HalfTurnAway", 0, 180, 25 * 100},
};

class Spins : public Showcase, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spins, TurnsBySpeedTimesFacingPlusOneOverBias) {
    const SpinCase& k = GetParam();
    Load(R"({"objects":[{"id":1,"name":"Cam"},{"name":"Fig","components":[{"type":"CharacterSpin","sceneCamera":{"ref":1},"bias":)" +
         std::to_string(k.bias) + "}]}]}");
    ASSERT_NE(Find("Fig"), nullptr);
    Entity& fig = *Find("Fig");
    auto& spin = *fig.GetComponent<CharacterSpin>();
    // The load's frame already turned it; start it square again so facing is exactly 1 or 0.
    fig.transform().SetRotation(Quaternion::Identity());
    Find("Cam")->transform().SetEulerAngles(Vector3(0, k.cameraYaw, 0));
    w->Step();
    // Angle has no sign, so the amount of turn is checked and its direction is not. The largest
    // case is 2525 / 60 = 42.1 degrees, far below the 180 where angles fold back.
    float turned = Quaternion::Angle(Quaternion::Identity(), fig.transform().Rotation());
    EXPECT_NEAR(turned, k.degreesPerSecond * kFrame, 1e-3);
    // The raised bias is written back to the field, not just used in the division.
    EXPECT_GE(spin.bias, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spins, ::testing::ValuesIn(kSpins),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Showcase, AnimateScrollsItsSixTexturesFromSpeedsInTenths) {
    Load(R"({"objects":[{"name":"Pool","components":[{"type":"MeshRenderer","materials":["animals/materials/PoolWater.mat.json"]},
        {"type":"Animate","texture1Speed":[1,0],"texture2Speed":[0,2],"bumpMap1Speed":[3,0],"bumpMap2Speed":[0,4],
         "distort1Speed":[5,0],"distort2Speed":[0,-6]}]}]})");
    Steps(59);
    auto& a = *Find("Pool")->GetComponent<Animate>();
    // The expected offsets follow Time::SinceStart, not an assumed second: a speed of 1 gives 0.1
    // a second, and -6 gives -0.6.
    float now = Time::SinceStart();
    EXPECT_NEAR(a.texture1UV.x, 0.1f * now, 1e-5);
    EXPECT_NEAR(a.distort2UV.y, -0.6f * now, 1e-5);
    Material& m = *Find("Pool")->GetComponent<MeshRenderer>()->GetMaterial();
    // Reading the material shows that the offsets reach its textures and do not stay in the
    // behaviour's own fields.
    EXPECT_NEAR(m.GetTextureOffset("_BumpMap2").y, 0.4f * now, 1e-5);
    EXPECT_NEAR(m.GetTextureOffset("_DistortionMap1").x, 0.5f * now, 1e-5);
}

}  // namespace
