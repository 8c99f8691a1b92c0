/*
 * Puts one character in a world of its own and checks how a frame's input becomes a state, a
 * heading and a movement. The fixture runs the first frame, so its tests begin with Start done and
 * the character at the origin, facing +X, with no input held. They set input, step the world, and
 * then read the controller's fields, the position or the Animator's Estado. The last two tests do
 * without the fixture: one checks MotionOf with no world at all, the other a character that has no
 * Animator.
 */
#include "world/animals/ControladorDePersonagem.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

constexpr float kFrame = 1.0f / 60;

class Character : public ::testing::Test {
protected:
    void SetUp() override {
        Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/sensors");
        w = std::make_unique<World>();
        // The scene gives state 4, a block and a heading of 12, none of which fits a fresh start.
        // The first frame has to replace them: the state goes to 0, the block to false and the
        // heading to the transform's yaw of 90.
        w->Scenes().LoadJsonNow(R"({"objects":[{"name":"Puppet","rotation":[0,90,0],"components":[
            {"type":"ControladorDePersonagem","estado":4,"bloqueiaControle":true,"horizontal":12}],
            "children":[{"name":"Skin","components":[
              {"type":"Animator","runtimeAnimatorController":"sensors/puppet.controller.json"}]}]}]})",
                                "Test");
        w->Step();
        puppet = Find("Puppet");
        c = puppet->GetComponent<ControladorDePersonagem>();
    }
    void TearDown() override {
        // The world goes first, while the content folder it was loaded from is still open.
        w.reset();
        Content::Close();
    }
    InputSystem& In() { return w->Get<InputSystem>(); }
    Vector3 Position() const { return puppet->transform().Position(); }
    int AnimatorEstado() { return puppet->transform().Find("Skin")->entity().GetComponent<Animator>()->GetInteger("Estado"); }

    // Owns the puppet and its components; the two raw pointers below are valid only until it is
    // reset.
    std::unique_ptr<World> w;
    Entity* puppet = nullptr;
    ControladorDePersonagem* c = nullptr;
};

TEST_F(Character, StartResetsTheStateAndTakesTheYawAndTheAnimatorBelow) {
    EXPECT_EQ(c->estado, 0);
    EXPECT_FALSE(c->bloqueiaControle);
    EXPECT_NEAR(c->horizontal, 90, 1e-3);
    EXPECT_NE(c->animacao.Get(), nullptr);
    EXPECT_EQ(CursorState::LockState(), CursorLockMode::Locked);
    EXPECT_FALSE(CursorState::Visible());
}

TEST_F(Character, Fire1HeldWalksForwardThreeUnitsASecondAndStopsTheFrameAfterRelease) {
    In().SetButton("Fire1", true);
    // 60 frames of 3 / 60 units make 3 units. Walking moves along the local +Z, which at this yaw
    // is the world's +X.
    for (int i = 0; i < 60; ++i) w->Step();
    // Facing +X (yaw 90).
    EXPECT_NEAR(Position().x, 3.0f, 1e-3);
    EXPECT_NEAR(Position().z, 0.0f, 1e-3);
    EXPECT_EQ(c->estado, 1);
    EXPECT_EQ(AnimatorEstado(), 1);
    In().SetButton("Fire1", false);
    w->Step();
    // Taken after the release frame: the state must be 0 in that frame already, and the next one
    // must add no movement.
    const Vector3 stopped = Position();
    EXPECT_EQ(c->estado, 0);
    w->Step();
    EXPECT_EQ(Position(), stopped);
}

TEST_F(Character, PressingSAloneStepsBackOneFrameAndShowsThreeForThatFrameOnly) {
    In().SetKey(KeyCode::S, true);
    w->Step();
    EXPECT_EQ(c->estado, 3);
    EXPECT_EQ(AnimatorEstado(), 3);
    EXPECT_NEAR(Position().x, -1.0f * kFrame, 1e-5);
    // S is still down but no longer newly pressed, so the state returns to 0 and the position
    // stays at -1 / 60 = -0.0167.
    w->Step();
    EXPECT_EQ(c->estado, 0);
    EXPECT_EQ(AnimatorEstado(), 0);
    EXPECT_NEAR(Position().x, -1.0f * kFrame, 1e-5);
}

TEST_F(Character, BlockedItStillTurnsWithTheMouseAndKeepsTheLastMotion) {
    c->bloqueiaControle = true;
    c->estado = 2;
    In().SetAxisOverride("Mouse X", 1.5f);
    In().SetButton("Fire1", true);  // ignored while blocked
    // Nine frames turn the heading to 90 + 54 = 144 degrees and the tenth, measured alone, to 150;
    // its movement has to follow the new heading, not the old one six degrees off.
    for (int i = 0; i < 9; ++i) w->Step();
    const Vector3 before = Position();
    w->Step();
    EXPECT_EQ(c->estado, 2);
    EXPECT_NEAR(c->horizontal, 90 + 10 * 1.5f * 4, 1e-3);
    EXPECT_NEAR(puppet->transform().EulerAngles().y, 150, 1e-2);
    // Running: five units a second along the new heading.
    const Vector3 step = Position() - before;
    EXPECT_NEAR(step.Magnitude(), 5 * kFrame, 1e-4);
    EXPECT_NEAR(Vector3::Angle(step, puppet->transform().Forward()), 0, 0.1);
}

TEST_F(Character, HeadingKeepsTheSignOfTheSumModulo360) {
    In().SetAxisOverride("Mouse X", -30.0f);  // -120 degrees a frame
    w->Step();
    EXPECT_NEAR(c->horizontal, -30, 1e-3);
    // The sums run 90 - 120 = -30, then -150, then -270; the fourth is -390, whose remainder by
    // 360 is -30.
    w->Step();
    w->Step();
    EXPECT_NEAR(c->horizontal, -270, 1e-3);  // not 90: the remainder keeps the sign
    w->Step();
    EXPECT_NEAR(c->horizontal, -30, 1e-3);  // -390 wraps
}

// One frame of input after a frame that set up the held keys.
struct ControlCase {
    const char* name;
    std::function<void(InputSystem&)> before;  // fed and sampled one frame earlier
    std::function<void(InputSystem&)> now;
    int estado;
    bool mirando;
};

class ControleCases : public Character, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControleCases, Controle_ReadsTheFramesInputInOrder) {
    const ControlCase& k = GetParam();
    k.before(In());
    w->Step();
    // What is set here is a new press or release for the second frame, while the input from before
    // is merely held.
    k.now(In());
    w->Step();
    EXPECT_EQ(c->estado, k.estado);
    EXPECT_EQ(c->mirando, k.mirando);
    EXPECT_EQ(AnimatorEstado(), k.estado);
    EXPECT_EQ(c->RetornaMirando(), k.mirando);
}

auto Fire = [](InputSystem& in) { in.SetButton("Fire1", true); };
auto None = [](InputSystem&) {};

const ControlCase kControlCases[] = {
    {"ShiftWhileWalkingRuns", Fire, [](InputSystem& in) { in.SetKey(KeyCode::LeftShift, true); }, 2, false},
    {"RunningLastsOnlyTheFrameOfTheShiftPress",
     [](InputSystem& in) {
         in.SetButton("Fire1", true);
         in.SetKey(KeyCode::LeftShift, true);
     },
     None, 1, false},
    {"RightMouseWhileRunningAimsAndWalks", Fire,
     [](InputSystem& in) {
         in.SetKey(KeyCode::LeftShift, true);
         // Aiming wins over running in the same frame: mirando is on, and the state is 1 where
         // Shift alone gives 2.
         in.SetMouseButton(1, true);
     },
     1, true},
    {"RightMouseReleaseStopsAiming", [](InputSystem& in) { in.SetMouseButton(1, true); },
     [](InputSystem& in) { in.SetMouseButton(1, false); }, 0, false},
    {"WReleasedWhileWalkingWithSHeldStepsBack",
     [](InputSystem& in) {
         in.SetButton("Fire1", true);
         in.SetKey(KeyCode::W, true);
         in.SetKey(KeyCode::S, true);
     },
     [](InputSystem& in) { in.SetKey(KeyCode::W, false); }, 3, false},
    {"WReleasedWhileWalkingWithAAndDHeldTakesTheLast",
     [](InputSystem& in) {
         in.SetButton("Fire1", true);
         in.SetKey(KeyCode::W, true);
         in.SetKey(KeyCode::A, true);
         in.SetKey(KeyCode::D, true);
     },
     [](InputSystem& in) { in.SetKey(KeyCode::W, false); }, 4, false},
    {"DPressedStepsRight", None, [](InputSystem& in) { in.SetKey(KeyCode::D, true); }, 4, false},
    {"APressedAfterDInTheSameFrameStepsLeft", None,
     [](InputSystem& in) {
         // With both pressed in one frame A's state 5 wins; with both held at the release of W,
         // D's state 4 does.
         in.SetKey(KeyCode::D, true);
         in.SetKey(KeyCode::A, true);
     },
     5, false},
    {"SReleasedWhileWalkingKeepsWalking",
     [](InputSystem& in) {
         in.SetButton("Fire1", true);
         in.SetKey(KeyCode::W, true);
         in.SetKey(KeyCode::S, true);
     },
     [](InputSystem& in) { in.SetKey(KeyCode::S, false); }, 1, false},
    {"HoldingAKeyAloneDoesNotMove", [](InputSystem& in) { in.SetKey(KeyCode::D, true); }, None, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, ControleCases, ::testing::ValuesIn(kControlCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Units per second for each state, before the heading turns them; a number outside 0 to 5, such as
// 9, gives no movement.
TEST(ControladorDePersonagemMotion, EachStateMovesAlongItsLocalAxis) {
    EXPECT_EQ(ControladorDePersonagem::MotionOf(0), Vector3(0, 0, 0));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(1), Vector3(0, 0, 3));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(2), Vector3(0, 0, 5));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(3), Vector3(0, 0, -1));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(4), Vector3(1, 0, 0));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(5), Vector3(-1, 0, 0));
    EXPECT_EQ(ControladorDePersonagem::MotionOf(9), Vector3(0, 0, 0));
}

TEST(ControladorDePersonagemAnimator, WithoutAnAnimatorEachFrameLogsAndTheCharacterStillMoves) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Bare","components":[{"type":"ControladorDePersonagem"}]}]})", "T");
    w.Step();
    auto* c = Find("Bare")->GetComponent<ControladorDePersonagem>();
    // Set after the first frame, since Start clears the block; it then keeps estado at 1 without
    // any input.
    c->bloqueiaControle = true;
    c->estado = 1;
    // Capturing starts here, so two frames give two lines, and the position still reaches 2 * 3 /
    // 60 = 0.1.
    LogCapture log;
    w.Step();
    w.Step();
    EXPECT_EQ(log.Count("MissingReferenceException in Update"), 2);
    EXPECT_NEAR(Find("Bare")->transform().Position().z, 2 * 3 * kFrame, 1e-5);
}

}  // namespace
