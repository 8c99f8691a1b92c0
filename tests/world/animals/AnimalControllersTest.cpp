/*
 * Runs the animal controllers and the animation scripts in small worlds built from inline JSON and
 * checks them through transforms, Animator parameters, the camera and the cursor. Loading a scene
 * also runs its first frame, so Start is done before a test feeds input, sends messages or sets
 * fields. Held input stays as set until the test changes it, which makes a press new in one frame
 * only. Where tests differ just in their data, a table holds the cases and its rows name the
 * generated tests.
 */
#include "world/animals/AnimalControllers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "world/animals/ControladorDePersonagem.h"
#include "support/ContentWorld.h"

using namespace engine;
using namespace park;

namespace {

constexpr float kFrame = 1.0f / 60;

class ContentWorld : public testsupport::ContentWorldTest {};

struct InputCase {
    const char* name;
    std::function<void(InputSystem&)> before;  // fed and run one frame earlier
    std::function<void(InputSystem&)> now;
    bool blocked;  // the controller is blocked in the frame of `now`, in state 2
    int estado;
    bool mirando;
    float yaw;  // after "Mouse X" reads 0 everywhere but in the blocked case
};

auto None = [](InputSystem&) {};
// The states are those of MotionOf: 0 stands, 1 walks, 2 runs, 3 steps back. The blocked row feeds
// S and the mouse together: the state stays 2 although S would give 3, while the yaw still moves
// by 2.5 * 4 = 10 degrees.
const InputCase kInputs[] = {
    {"Fire1HeldWalks", None, [](InputSystem& in) { in.SetButton("Fire1", true); }, false, 1, false, 0},
    {"Fire1LetGoStops", [](InputSystem& in) { in.SetButton("Fire1", true); },
     [](InputSystem& in) { in.SetButton("Fire1", false); }, false, 0, false, 0},
    {"SPressedAloneStepsBack", None, [](InputSystem& in) { in.SetKey(KeyCode::S, true); }, false, 3, false, 0},
    {"LeftShiftWhileWalkingRuns", [](InputSystem& in) { in.SetButton("Fire1", true); },
     [](InputSystem& in) { in.SetKey(KeyCode::LeftShift, true); }, false, 2, false, 0},
    {"RightMouseAims", None, [](InputSystem& in) { in.SetMouseButton(1, true); }, false, 0, true, 0},
    {"BlockedKeepsItsStateAndStillTurns", None,
     [](InputSystem& in) {
         in.SetKey(KeyCode::S, true);
         in.SetAxisOverride("Mouse X", 2.5f);
     },
     true, 2, false, 10},
};

// Crosses three controller types with six input rows, so 18 tests run and a new row is checked
// against each type.
class ControllerInputs : public ContentWorld,
                         public ::testing::WithParamInterface<std::tuple<const char*, InputCase>> {};

TEST_P(ControllerInputs, EachControllerReadsTheFramesInputAlike) {
    const auto& [type, k] = GetParam();
    Load(std::string(R"({"objects":[{"name":"Beast","components":[{"type":")") + type +
         R"("}],"children":[{"name":"Skin","components":[
           {"type":"Animator","runtimeAnimatorController":"sensors/puppet.controller.json"}]}]}]})");
    Entity& beast = *Find("Beast");
    // The three share the character's controls.
    ControladorDePersonagem& c = *beast.GetComponent<ControladorDePersonagem>();
    // This frame uses up the presses made by before: LeftShift only makes a character run that is
    // already walking, and Fire1 can only be let go after a frame in which it was down.
    k.before(In());
    w->Step();
    if (k.blocked) {
        // Set after the earlier frames, because Start clears both fields. None of this row's input
        // leads to state 2, so finding it again shows that the keys were not acted on.
        c.bloqueiaControle = true;
        c.estado = 2;
    }
    k.now(In());
    // Taken after the earlier frame, so the distance below covers one frame: 5 / 60 = 0.083 units
    // along +Z in the run row.
    Vector3 from = beast.transform().Position();
    w->Step();
    EXPECT_EQ(c.estado, k.estado);
    EXPECT_EQ(c.mirando, k.mirando);
    Animator& anim = *beast.GetComponentInChildren<Animator>();
    EXPECT_EQ(anim.GetInteger("Estado"), k.estado);
    EXPECT_NEAR(beast.transform().EulerAngles().y, k.yaw, 1e-3);
    // One frame of the state's motion, along the heading.
    Vector3 step = Quaternion::AngleAxis(k.yaw, Vector3::Up()) * ControladorDePersonagem::MotionOf(k.estado) * kFrame;
    EXPECT_NEAR(Vector3::Distance(beast.transform().Position(), from + step), 0, 1e-4);
    if (!k.blocked) {
        EXPECT_EQ(CursorState::LockState(), CursorLockMode::Locked);
        EXPECT_FALSE(CursorState::Visible());
    }
}

// Names join type and row, as in CrocoAnimController_RightMouseAims; gtest wants them unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Controllers, ControllerInputs,
    ::testing::Combine(::testing::Values("ControladorDePersonagem", "CrocoAnimController", "Crocodile_Controller"),
                       ::testing::ValuesIn(kInputs)),
    [](const auto& c) { return std::string(std::get<0>(c.param)) + "_" + std::get<1>(c.param).name; });

TEST_F(ContentWorld, BlockedFromTheStartTheCursorIsLeftAlone) {
    Load(R"({"objects":[{"name":"Beast","components":[{"type":"CrocoAnimController"}],"children":[
        {"name":"Skin","components":[{"type":"Animator","runtimeAnimatorController":"sensors/puppet.controller.json"}]}]}]})");
    // Load's frame has already run the controller unblocked, so the cursor is first put back by
    // hand. The block follows before another frame can run, and three frames then show that a
    // blocked controller does not take the cursor.
    CursorState::SetVisible(true);
    CursorState::SetLockState(CursorLockMode::None);
    Find("Beast")->GetComponent<CrocoAnimController>()->bloqueiaControle = true;
    Steps(3);
    EXPECT_TRUE(CursorState::Visible());
    EXPECT_EQ(CursorState::LockState(), CursorLockMode::None);
}

TEST_F(ContentWorld, CrocodileCameraZoomsFrom60To37InAboutAThirdOfASecondAndBack) {
    Load(R"({"objects":[{"name":"Croc","components":[{"type":"Crocodile_Controller","camera":{"ref":2}}],"children":[
        {"name":"Skin","components":[{"type":"Animator","runtimeAnimatorController":"sensors/puppet.controller.json"}]},
        {"name":"Cam","components":[{"type":"Camera","id":2,"fieldOfView":60}]}]}]})");
    auto& cam = *Find("Cam")->GetComponent<engine::Camera>();
    auto& croc = *Find("Croc")->GetComponent<Crocodile_Controller>();
    In().SetMouseButton(1, true);
    int frames = 0;
    // The limit of 100 frames ends the loop if the zoom never arrives; the count below then fails
    // and the test does not hang.
    while (cam.fieldOfView > 37 && frames < 100) {
        w->Step();
        ++frames;
    }
    EXPECT_TRUE(croc.RetornaMirando());
    // 23 degrees at 65 a second: 0.354 s, 22 frames at 60 a second.
    EXPECT_EQ(frames, 22);
    // A step is 65 / 60 = 1.083 degrees, so 22 of them end near 60 - 23.83 = 36.17. The view may
    // pass 37 by less than one step, which puts the bound at 35.92.
    EXPECT_GT(cam.fieldOfView, 37 - 65 * kFrame);
    Steps(5);
    EXPECT_LE(cam.fieldOfView, 37) << "it stops once below 37";
    EXPECT_GT(cam.fieldOfView, 37 - 65 * kFrame);
    In().SetMouseButton(1, false);
    // The way back takes 22 or 23 frames; the rest of the 40 show that it also stops, less than
    // one step beyond 60.
    Steps(40);
    EXPECT_GE(cam.fieldOfView, 60);
    EXPECT_LT(cam.fieldOfView, 60 + 65 * kFrame);
}

constexpr const char* kCharacter = R"({"objects":[{"name":"Hero","components":[
    {"type":"Animator","runtimeAnimatorController":"animals/character.controller.json"},
    {"type":"control_script"},{"type":"anims_controls"}]}]})";

const char* const kBools[] = {"isWalk", "isRun", "isAnother", "Attack", "LowKick",
                              "isDeath", "isDeath2", "HitStrike", "isDamage"};

struct ToggleCase {
    const char* name;
    std::vector<const char*> ops;  // control_script operations, in order, in one frame
    std::vector<const char*> on;   // the bools on afterwards; all others off
};

// In the OtherIdle row five one-shots are switched on and the last operation clears them all, so
// isAnother alone remains. In the damage row Walk leaves isDamage on, so two names remain.
const ToggleCase kToggles[] = {
    {"WalkSwitchesWalkingOn", {"Walk"}, {"isWalk"}},
    {"WalkTwiceSwitchesItOffAgain", {"Walk", "Walk"}, {}},
    {"RunAfterWalkSwitchesWalkingOff", {"Walk", "Run"}, {"isRun"}},
    {"OtherIdleClearsTheOneShots", {"Attack", "LowKick", "Death", "Death2", "Strike", "OtherIdle"}, {"isAnother"}},
    {"TogglesLeaveDamageAlone", {"Damage", "Walk"}, {"isDamage", "isWalk"}},
    {"OneShotsAddToALoop", {"Run", "Attack", "LowKick", "Death", "Death2", "Strike"},
     {"isRun", "Attack", "LowKick", "isDeath", "isDeath2", "HitStrike"}},
};

class ControlScriptToggles : public ContentWorld, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ControlScriptToggles, SetsTheAnimatorsBools) {
    const ToggleCase& k = GetParam();
    Load(kCharacter);
    Entity& hero = *Find("Hero");
    // No frame runs between the operations or before the bools are read: they must take effect at
    // once, and no clip event can switch a bool off meanwhile.
    for (const char* op : k.ops) hero.SendMessage(op);
    Animator& anim = *hero.GetComponent<Animator>();
    for (const char* b : kBools) {
        // Compared as std::string, since == on two const char* would compare addresses.
        bool want = std::find_if(k.on.begin(), k.on.end(), [&](const char* o) { return std::string(o) == b; }) != k.on.end();
        EXPECT_EQ(anim.GetBool(b), want) << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlScriptToggles, ::testing::ValuesIn(kToggles),
                         [](const auto& c) { return std::string(c.param.name); });

struct EndEvent {
    const char* start;  // control_script's operation
    const char* end;    // anims_controls' operation, called by the clip's end event
    const char* param;
};
// The names within a row can all differ: Death starts the clip, its event calls DeathOver, and the
// bool is isDeath.
const EndEvent kEndEvents[] = {{"Attack", "Att", "Attack"},          {"LowKick", "KickOver", "LowKick"},
                               {"Death", "DeathOver", "isDeath"},    {"Death2", "DeathOver2", "isDeath2"},
                               {"Strike", "HitOver", "HitStrike"},   {"Damage", "DamageOver", "isDamage"}};

class EndEvents : public ContentWorld, public ::testing::WithParamInterface<EndEvent> {};

TEST_P(EndEvents, TheOneShotsClipSwitchesItOffAtItsEnd) {
    const EndEvent& k = GetParam();
    Load(kCharacter);
    Entity& hero = *Find("Hero");
    Animator& anim = *hero.GetComponent<Animator>();
    hero.SendMessage("Walk");
    hero.SendMessage(k.start);
    EXPECT_TRUE(anim.GetBool(k.param));
    // 0.1 s of transition, then the clip's event at 0.45 s.
    Steps(20);
    EXPECT_TRUE(anim.GetBool(k.param)) << "still playing";
    // The first 20 frames are 0.33 s, short of the event; 30 more make 0.83 s, past the transition
    // and the event together at 0.55 s.
    Steps(30);
    EXPECT_FALSE(anim.GetBool(k.param)) << k.end;
    EXPECT_TRUE(anim.GetBool("isWalk")) << "the loop is left alone";
    // The operation itself, called by name as the event does.
    hero.SendMessage(k.start);
    // No frame runs since the start, so the clip cannot have sent its event and this call alone
    // switches the bool off.
    hero.SendMessage(k.end);
    EXPECT_FALSE(anim.GetBool(k.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndEvents, ::testing::ValuesIn(kEndEvents),
                         [](const auto& c) { return std::string(c.param.end); });

TEST_F(ContentWorld, OwlFliesAndLands) {
    Load(R"({"objects":[{"name":"Owl","components":[
        {"type":"Animator","runtimeAnimatorController":"animals/owl.controller.json"},{"type":"OwlController"}]}]})");
    Entity& owl = *Find("Owl");
    Animator& anim = *owl.GetComponent<Animator>();
    owl.SendMessage("Fly");
    EXPECT_TRUE(anim.GetBool("isFly"));
    owl.SendMessage("Landing");
    EXPECT_FALSE(anim.GetBool("isFly"));
}

TEST_F(ContentWorld, ControlScriptWithoutAnAnimatorLogsAndGoesOn) {
    Load(R"({"objects":[{"name":"Bare","components":[{"type":"control_script"}]}]})");
    // Capturing starts after Load, so the count holds just what the message logs.
    LogCapture log;
    Find("Bare")->SendMessage("Walk");
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
