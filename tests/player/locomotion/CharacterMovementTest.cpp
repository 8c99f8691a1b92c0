/*
 * Tests three movement components: a creature driven by keys and physics, an object that hops when
 * clicked, and a jump read from a height curve that blends animation clips. Each test builds a
 * scene from JSON, injects input or sets state, steps a fixed number of frames and reads back
 * speeds, heights, animator flags or clip weights. Assets must be registered before the Stage that
 * loads them is built. Most expected values rely on 60 frames a second, so a change of step length
 * changes the numbers.
 */
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Gui.h"
#include "player/locomotion/CharacterMovement.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// The names and types have to match what CharMovement reads and sets on its animator.
constexpr const char* kCreatureParameters = R"([
    {"name":"grounded","type":"Bool"},{"name":"flyMode","type":"Bool"},{"name":"death","type":"Bool"},
    {"name":"isWalk","type":"Bool"},{"name":"isJump","type":"Bool"},{"name":"isStun","type":"Bool"},
    {"name":"isWaiting","type":"Bool"},{"name":"vSpeed","type":"Float"},{"name":"attackAir","type":"Trigger"},
    {"name":"attackGround","type":"Trigger"},{"name":"damage","type":"Trigger"}])";

// A 60 kg creature standing on the ground (layer 8), its feet at the ground test sphere, and its
// animator on the model below it.
std::string CreatureScene(const std::string& body = R"({"type":"Rigidbody","mass":60,"freezeRotation":true})",
                          const std::string& position = "[0,1,0]") {
    // whatIsGround is a bit mask: 256 is 1 << 8, the ground's layer 8. The box is one unit thick
    // and centred at -0.5, so its top is at 0. The creature's centre at 1 puts both the bottom of
    // its two-unit capsule and the Feet object at that height.
    return R"({"objects":[
        {"name":"Ground","layer":8,"position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
        {"name":"Creature","position":)" + position + R"(,"components":[)" + body + R"(,
            {"type":"CapsuleCollider","height":2,"radius":0.5},
            {"type":"CharMovement","groundCheck":{"ref":2},"whatIsGround":256}],
         "children":[{"id":2,"name":"Feet","position":[0,-1,0]},
             {"name":"Model","components":[{"type":"Animator","runtimeAnimatorController":"toggles/creature.controller.json"}]}]}]})";
}

// Passes the JSON through unchanged so that it can be called inside Creature's member initialiser.
// The controller is thereby registered before Stage loads a scene that names it.
std::string WithController(const std::string& json) {
    toggletest::PutController("toggles/creature.controller.json", kCreatureParameters);
    return json;
}

struct Creature {
    Stage s;
    explicit Creature(const std::string& json) : s(WithController(json)) {}
    Animator& A() { return s.Part<Animator>("Model"); }
    Rigidbody& Rb() { return s.Part<Rigidbody>("Creature"); }
    CharMovement& M() { return s.Part<CharMovement>("Creature"); }
    // Holds the key for one frame and spends a second one released, so the next Press counts as a
    // new key-down. Callers must allow for both frames.
    void Press(KeyCode k) {
        s.In().SetKey(k, true);
        s.Step();
        s.In().SetKey(k, false);
        s.Step();
    }
};

}  // namespace

TEST(CharacterMovement, StandingCreatureIsGroundedAndStill) {
    Creature c(CreatureScene());
    // Gives the body a second to settle on the ground; without it the first contact could still
    // disturb the speed.
    c.s.Step(60);
    EXPECT_TRUE(c.M().grounded);
    EXPECT_TRUE(c.A().GetBool("grounded"));
    // the simulation leaves a resting body a jitter of well under a millimetre a second
    EXPECT_LT(std::fabs(c.Rb().velocity().y), CharMovement::kStandingSpeed);
    EXPECT_EQ(c.A().GetFloat("vSpeed"), c.M().vSpeed);
}

TEST(CharacterMovement, SpaceJumpsOnlyFromStanding) {
    Creature c(CreatureScene());
    c.s.Step(60);
    c.s.In().SetKey(KeyCode::Space, true);
    c.s.Step();
    c.s.In().SetKey(KeyCode::Space, false);
    float v = c.Rb().velocity().y;
    // 600 / 60 kg is 10 m/s. The tolerance leaves room for one step of gravity, about 0.2 m/s.
    EXPECT_NEAR(v, 600.0f / 60, 0.3f) << "an impulse of jumpSpeed on 60 kg";
    c.s.Step(2);
    // Taken before the second press. With gravity alone the speed can only drop, while another
    // impulse would add 10 m/s.
    float rising = c.Rb().velocity().y;
    c.Press(KeyCode::Space);
    EXPECT_LT(c.Rb().velocity().y, rising) << "no second jump while rising";
    EXPECT_FALSE(c.A().GetBool("isJump")) << "cleared while grounded";
}

TEST(CharacterMovement, FlyModeTogglesWithALiftOnlyWhenItStarts) {
    Creature c(CreatureScene());
    c.s.Step(60);
    c.s.In().SetKey(KeyCode::F, true);
    c.s.Step();
    c.s.In().SetKey(KeyCode::F, false);
    EXPECT_TRUE(c.A().GetBool("flyMode"));
    // The lift is a seventh of a jump: 600 / 7 / 60 is about 1.43 m/s.
    EXPECT_NEAR(c.Rb().velocity().y, 600.0f / 7 / 60, 0.3f);
    c.s.Step(30);
    float v = c.Rb().velocity().y;
    c.Press(KeyCode::F);
    EXPECT_FALSE(c.A().GetBool("flyMode"));
    // A second lift would raise the speed by 1.43 m/s; the margin only absorbs the simulation's
    // jitter.
    EXPECT_LT(c.Rb().velocity().y, v + CharMovement::kStandingSpeed) << "turning flight off gives no lift";
}

TEST(CharacterMovement, HoverIsADampedSpringTowardsItsHeight) {
    // gravity off: only the hover acts. 3 m up, 1 m below hoverHeight, falling at 2 m/s
    Creature c(CreatureScene(R"({"type":"Rigidbody","mass":1,"useGravity":false,"freezeRotation":true})", "[0,3,0]"));
    c.s.Step();
    // Sets the flag directly because pressing F would also give the lift and spoil the speed being
    // measured.
    c.A().SetBool("flyMode", true);
    c.Rb().SetVelocity({0, -2, 0});
    c.s.Step(1, 0.02f);
    // (4 - 3) x 5 + 2 x 0.5 = 6 upwards, for one 0.02 s step on 1 kg
    EXPECT_NEAR(c.Rb().velocity().y, -2 + 6 * 0.02f, 2e-3f);

    c.A().SetBool("flyMode", false);
    c.Rb().SetVelocity({0, -2, 0});
    c.s.Step(1, 0.02f);
    // With gravity off and no hover nothing acts on the body, so the speed must stay at -2. This
    // shows that the change above came from the hover alone.
    EXPECT_NEAR(c.Rb().velocity().y, -2, 1e-4f) << "no hover without flyMode";
}

// One row is one key press under given animator flags. Only the flag named in the row is checked
// afterwards.
struct KeyCase {
    const char* name;
    std::vector<const char*> setBefore;  // animator bools set first
    KeyCode key;
    const char* flag;
    bool expected;
};
class CreatureKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CreatureKeys, ChangeTheAnimatorOnlyWhenAllowed) {
    const KeyCase& k = GetParam();
    Creature c(CreatureScene());
    // Lets the creature become grounded first, which the ground attack depends on.
    c.s.Step(30);
    for (const char* b : k.setBefore) c.A().SetBool(b, true);
    c.Press(k.key);
    // Triggers are read with GetBool too, so damage and the attacks must still be set after both
    // of Press's frames.
    EXPECT_EQ(c.A().GetBool(k.flag), k.expected);
}

// Rows come in allowed and blocked pairs, so a lost condition shows up as one failing name. D and
// B act as toggles, and the same key undoes the state. In the flyMode row the creature still
// stands on the ground, so the air attack follows the flag and not the height.
INSTANTIATE_TEST_SUITE_P(
    CharacterMovement, CreatureKeys,
    ::testing::Values(KeyCase{"WWalks", {}, KeyCode::W, "isWalk", true},
                      KeyCase{"WDeadDoesNotWalk", {"death"}, KeyCode::W, "isWalk", false},
                      KeyCase{"SStops", {"isWalk"}, KeyCode::S, "isWalk", false},
                      KeyCase{"DDies", {}, KeyCode::D, "death", true},
                      KeyCase{"DTwiceRevives", {"death"}, KeyCode::D, "death", false},
                      KeyCase{"DStunnedDoesNothing", {"isStun"}, KeyCode::D, "death", false},
                      KeyCase{"DWaitingDoesNothing", {"isWaiting"}, KeyCode::D, "death", false},
                      KeyCase{"BStuns", {}, KeyCode::B, "isStun", true},
                      KeyCase{"BUnstuns", {"isStun"}, KeyCode::B, "isStun", false},
                      KeyCase{"TWaits", {}, KeyCode::T, "isWaiting", true},
                      KeyCase{"TWalkingDoesNotWait", {"isWalk"}, KeyCode::T, "isWaiting", false},
                      KeyCase{"GHurts", {}, KeyCode::G, "damage", true},
                      KeyCase{"GStunnedIsNotHurt", {"isStun"}, KeyCode::G, "damage", false},
                      KeyCase{"AAttacksOnTheGround", {}, KeyCode::A, "attackGround", true},
                      KeyCase{"AGroundedAndFlyingAttacksBoth", {"flyMode"}, KeyCode::A, "attackAir", true},
                      KeyCase{"ADeadDoesNotAttack", {"death"}, KeyCode::A, "attackGround", false}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(CharacterMovement, AirborneAttackIsOnlyTheAirOne) {
    Creature c(CreatureScene(R"({"type":"Rigidbody","mass":60,"useGravity":false,"freezeRotation":true})", "[0,8,0]"));
    c.s.Step(3);
    // Without this the test would prove nothing, since a grounded creature may also use the ground
    // attack. Gravity is off and the start is 8 m up, so it cannot land meanwhile.
    ASSERT_FALSE(c.M().grounded);
    c.A().SetBool("flyMode", true);
    c.s.Step();
    EXPECT_TRUE(c.M().grounded == false);
    // Calls the method without the key and reads the triggers before another frame can change
    // them.
    c.M().Attack();
    EXPECT_TRUE(c.A().GetBool("attackAir"));
    EXPECT_FALSE(c.A().GetBool("attackGround"));
}

// --- JumpOnClick -----------------------------------------------------------------------------

namespace {
// Stone has a collider like Frog but no JumpOnClick, so a click on it is a real hit on the wrong
// object.
constexpr const char* kHopScene = R"({"objects":[
    {"id":1,"name":"Eye","position":[0,1,-10],"components":[{"type":"Camera"}]},
    {"name":"Frog","position":[0,1,0],"components":[{"type":"BoxCollider"},{"type":"JumpOnClick","sceneCamera":{"ref":1}}]},
    {"name":"Stone","position":[3,1,0],"components":[{"type":"BoxCollider"}]}]})";

void ClickOn(Stage& s, const char* name) {
    auto& cam = s.Part<Camera>("Eye");
    // Projects the object's centre to the screen, so the click lands on it whatever the window
    // size.
    Vector3 p = cam.WorldToScreenPoint(s.Get(name).transform().Position());
    s.In().SetMousePosition({p.x, p.y});
    s.In().SetMouseButton(0, true);
    // Steps exactly one frame, so the caller sees the first frame of the hop. The release is
    // noticed on the caller's next step.
    s.Step();
    s.In().SetMouseButton(0, false);
}
}  // namespace

TEST(CharacterMovement, ClickedFrogHopsAndFallsBackUnderItsPerFrameGravity) {
    Stage s(kHopScene);
    s.Step();
    Transform& frog = s.Get("Frog").transform();
    ClickOn(s, "Frog");
    // The click frame adds the full 0.03 with no gravity taken off yet.
    EXPECT_NEAR(frog.Position().y, 1.03f, 1e-6f);
    EXPECT_FLOAT_EQ(s.Part<JumpOnClick>("Frog").ySpeed, 0.03f);
    s.Step();
    // 0.3 per second off the per-frame speed, then one frame's speed on the height
    float speed = 0.03f - 0.3f / 60;
    // 0.3 / 60 is 0.005, so the speed falls to 0.025 and the height reaches 1.055.
    EXPECT_NEAR(frog.Position().y, 1.03f + speed, 1e-6f);
    float highest = frog.Position().y;
    // Speeds of 0.03, 0.025, 0.02 and so on add up to a peak near 1.105. The fall takes about as
    // many frames again, so 120 are plenty.
    for (int i = 0; i < 120; ++i) {
        s.Step();
        highest = std::max(highest, frog.Position().y);
    }
    EXPECT_GT(highest, 1.06f);
    // Compared exactly: landing must set the height back to the ground value, not leave it a
    // fraction above or below.
    EXPECT_EQ(frog.Position().y, 1) << "back on its ground";
    EXPECT_EQ(s.Part<JumpOnClick>("Frog").ySpeed, 0);
}

TEST(CharacterMovement, ClickOnAnotherObjectDoesNotHop) {
    Stage s(kHopScene);
    s.Step();
    ClickOn(s, "Stone");
    s.Step();
    EXPECT_EQ(s.Get("Frog").transform().Position().y, 1);
}

// --- JumpTest --------------------------------------------------------------------------------

namespace {
// The curve holds the scale at 1, so the clips change nothing visible and only their weights
// matter. Looping keeps them playing for as long as a test runs.
void PutClips() {
    for (const char* name : {"hop_up", "hop_down", "hop_land", "hop_idle"}) {
        auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"length":1,"wrapMode":"Loop","curves":[
            {"path":"","property":"localScale.x","keys":[[0,1,0,0],[1,1,0,0]]}]})"),
                                            name);
        clip->name = name;
        engine::Assets::Put(typeid(AnimationClip), std::string("toggles/") + name + ".anim.json", clip);
    }
}
// Height over time: `slope` m/s from 5 m at 0 s; the blend curve passes its input through.
std::string HopScene(float slope, float startHeight = 5, bool debug = false) {
    // Both keys use the slope as their tangents and the second lies on the same line, so the curve
    // between them is straight. A slope of 10 from 5 m ends at 1005 m after 100 s, and the
    // vertical speed is constant throughout.
    std::string s = std::to_string(slope), h = std::to_string(startHeight), end = std::to_string(startHeight + 100 * slope);
    return R"({"objects":[{"name":"Hopper","components":[
        {"type":"Animation","playAutomatically":false,"clips":["toggles/hop_up.anim.json","toggles/hop_down.anim.json",
            "toggles/hop_land.anim.json","toggles/hop_idle.anim.json"]},
        {"type":"JumpTest","debug":)" + std::string(debug ? "true" : "false") + R"(,"heightCurve":{"keys":[[0,)" + h + "," + s + "," + s + "],[100," + end + "," + s + "," + s +
           R"(]]},
         "upDownBlendCurve":{"keys":[[0,0,1,1],[1,1,1,1]]},
         "upAnimation":"toggles/hop_up.anim.json","downAnimation":"toggles/hop_down.anim.json",
         "landAnimation":"toggles/hop_land.anim.json","idleAnimation":"toggles/hop_idle.anim.json"}]}]})";
}
struct BlendCase {
    const char* name;
    float slope;
    float blend;
};
class UpDownBlend : public ::testing::TestWithParam<BlendCase> {};
}  // namespace

TEST_P(UpDownBlend, FollowsTheVerticalSpeedClampedToPlusMinusFive) {
    const BlendCase& c = GetParam();
    PutClips();
    Stage s(HopScene(c.slope));
    // Speed comes from the change in height between frames, so more than one frame is needed
    // before it is meaningful.
    s.Step(3);
    auto& j = s.Part<JumpTest>("Hopper");
    EXPECT_NEAR(j.verticalSpeed, c.slope, 1e-2f);
    EXPECT_NEAR(j.upDownBlend, c.blend, 1e-3f);
    EXPECT_FALSE(j.isGrounded);
    // asked again every frame, each 0.05 s fade covers a third of what is left at 60 frames a second
    s.Step(30);
    auto& anim = s.Part<Animation>("Hopper");
    EXPECT_NEAR(anim["hop_up"]->weight, c.blend, 1e-3f);
    EXPECT_NEAR(anim["hop_down"]->weight, 1 - c.blend, 1e-3f);
    EXPECT_EQ(anim["hop_up"]->layer, 1);
    EXPECT_EQ(anim["hop_land"]->layer, 0);
}

// The blend is (speed + 5) / 10, limited to 0 to 1: a fall of 2.5 gives 0.25 and a rise of 10 is
// held at 1. Even the fastest fall here drops under 3 m in 33 frames, so the hopper stays in the
// air.
INSTANTIATE_TEST_SUITE_P(CharacterMovement, UpDownBlend,
                         ::testing::Values(BlendCase{"FastRise", 10, 1}, BlendCase{"RiseAtFive", 5, 1},
                                           BlendCase{"Level", 0, 0.5f}, BlendCase{"SlowFall", -2.5f, 0.25f},
                                           BlendCase{"FallAtFive", -5, 0}),
                         [](const ::testing::TestParamInfo<BlendCase>& i) { return std::string(i.param.name); });

TEST(CharacterMovement, LandingBlendsFromTheLandClipToIdleOverHalfASecond) {
    PutClips();
    Stage s(HopScene(-10, 0.5f));  // reaches the ground after 0.04 s
    s.Step(4);
    auto& j = s.Part<JumpTest>("Hopper");
    ASSERT_TRUE(j.isGrounded);
    EXPECT_TRUE(j.isLanding);
    float landed = j.landStartTime;
    s.Step(15);  // a quarter second on
    // Fifteen frames are 0.25 s of the 0.5 s fade, so about half is left. The first check uses the
    // recorded landing time and the second guards against both sides being wrong together.
    EXPECT_NEAR(j.idleLandBlend, 1 - (Time::SinceStart() - landed) / 0.5f, 1e-4f);
    EXPECT_NEAR(j.idleLandBlend, 0.5f, 0.05f);
    s.Step(30);
    // By now more than half a second has passed, so the blend must stop at exactly 0 and not turn
    // negative.
    EXPECT_EQ(j.idleLandBlend, 0);
    auto& anim = s.Part<Animation>("Hopper");
    EXPECT_NEAR(anim["hop_idle"]->weight, 1, 1e-3f);
    EXPECT_NEAR(anim["hop_land"]->weight, 0, 1e-3f);
    // The airborne clips must have faded out as well, or they would cover the idle pose from their
    // higher layer.
    EXPECT_NEAR(anim["hop_up"]->weight, 0, 1e-3f);
}

TEST(CharacterMovement, PausedJumpHasNoVerticalSpeed) {
    PutClips();
    Stage s(HopScene(3));
    s.Step(5);
    // A zero time scale makes the frame time zero, and a height difference divided by it would be
    // 0/0. The speed must read 0 instead, which puts the blend at its middle, 0.5.
    Time::SetTimeScale(0);
    s.Step(3);
    auto& j = s.Part<JumpTest>("Hopper");
    EXPECT_EQ(j.verticalSpeed, 0);
    EXPECT_NEAR(j.upDownBlend, 0.5f, 1e-5f);
    EXPECT_FALSE(std::isnan(s.Get("Hopper").transform().Position().y));
    Time::SetTimeScale(1);
    // Two frames with running time give two different heights again, so the speed returns to the
    // slope.
    s.Step(2);
    EXPECT_NEAR(j.verticalSpeed, 3, 1e-2f);
}

TEST(CharacterMovement, JumpTestDebugDrawsItsThreeValues) {
    PutClips();
    for (bool debug : {false, true}) {
        Stage s(HopScene(3, 5, debug));
        s.w.Get<GuiSystem>();
        s.Step(3);
        std::vector<std::string> labels;
        for (const GuiElement& e : GUI::Elements())
            if (e.kind == GuiKind::Label) labels.push_back(e.text);
        if (!debug) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.size(), 3u);
        auto value = [](const std::string& label, const std::string& prefix) {
            // Searching with rfind from position 0 matches only at the start of the label, so the
            // remainder is the bare number that stof can read.
            EXPECT_EQ(label.rfind(prefix, 0), 0u) << label;
            return std::stof(label.substr(prefix.size()));
        };
        EXPECT_NEAR(value(labels[0], "Vertical Speed: "), 3, 1e-2f);
        // (3 + 5) / 10 is 0.8. The landing blend below is still 0 because the hopper has not
        // touched the ground.
        EXPECT_NEAR(value(labels[1], "Up & Down Blend: "), 0.8f, 1e-3f);
        EXPECT_EQ(value(labels[2], "Idle & Land Blend: "), 0);
    }
}
