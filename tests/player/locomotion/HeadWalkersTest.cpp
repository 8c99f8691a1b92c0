/*
 * Walker components are put on a body from a shared rig, fed with button, stick or head input, and
 * judged by how far the body travels. Walk does the setup: it loads the rig, adds the component by
 * its registered name, levels the head and lets the body settle. Look takes yaw before pitch, with
 * positive pitch downwards. Steps run at sixty to the second, so 30 of them at 3 m/s cover 1.5 m.
 * The last test runs two worlds side by side and has to choose the current one before using the
 * global calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Templates.h"
#include "player/locomotion/HeadWalkers.h"
#include "tests/player/locomotion/NvrBodyTestSupport.h"

using namespace engine;
using namespace park;
using namespace locotest;

namespace {

struct Walk {
    World w;
    Entity* body = nullptr;
    Behaviour* walker = nullptr;
    explicit Walk(const char* type) {
        LoadFixture(w, "walk_rig.json");
        body = Find("Body");
        const TypeInfo* t = Registry::Find(type);
        // An unknown type name leaves walker null, so the table test can report it by name instead
        // of failing here.
        if (t) walker = static_cast<Behaviour*>(body->AddComponent(*t));
        Look(w, 0, 0);
        Steps(w, 10);  // settle on the ground
    }
    Vector3 Pos() const { return body->transform().Position(); }
    template <class T>
    T& As() {
        // The cast is unchecked: T has to be the class registered under the name given to the
        // constructor.
        return *static_cast<T*>(walker);
    }
};

// Height is left out, so settling, falling or jumping does not count as walking.
float Horizontal(const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

using Feed = void (*)(World&);
// Toggling walkers take the same press as start and stop; walkers driven by a held input take a
// pair that sets it and then clears it.
struct WalkCase {
    const char* type;
    Feed start, stop;
};

void PressFire(World& w) { Press(w, "Fire1"); }
void HoldFire(World& w) { Hold(w, "Fire1", true); }
void ReleaseFire(World& w) { Hold(w, "Fire1", false); }
// 15 degrees lies inside the pitch band in which the look walker walks; level lies outside it.
void TipHeadDown(World& w) { Look(w, 0, 15); }
void LevelHead(World& w) { Look(w, 0, 0); }
// The override stays in force over the following frames until StickCentred clears it.
void StickForward(World& w) { w.Get<InputSystem>().SetAxisOverride("Vertical", 1); }
void StickCentred(World& w) { w.Get<InputSystem>().ClearAxisOverride("Vertical"); }

class HeadWalkerStartStop : public testing::TestWithParam<WalkCase> {};

// Each walker walks forward after its start input (whether or not the input is still held)
// and stands still right after its stop input.
TEST_P(HeadWalkerStartStop, StartsAndStopsOnItsInput) {
    const WalkCase& c = GetParam();
    LogCapture log;
    Walk k(c.type);
    ASSERT_NE(k.walker, nullptr) << c.type << " is not registered";
    Vector3 a = k.Pos();
    // Idle frames before the input catch a walker that sets off by itself.
    Steps(k.w, 20);
    EXPECT_LT(Horizontal(a, k.Pos()), 1e-3) << "walks before its start input";

    c.start(k.w);
    a = k.Pos();
    Steps(k.w, 30);
    Vector3 b = k.Pos();
    // Only a lower bound: 3 m/s gives about 1.5 m, less a little for the tipped head, and the
    // flyer at 10 m/s goes much farther.
    EXPECT_GT(b.z - a.z, 1.2f) << "half a second at about 3 m/s along the head";
    EXPECT_NEAR(b.x - a.x, 0, 1e-3);

    c.stop(k.w);
    // Two frames let the stop input take effect before the position is noted.
    Steps(k.w, 2);
    a = k.Pos();
    Steps(k.w, 30);
    EXPECT_LT(Horizontal(a, k.Pos()), 1e-3) << "still walks after its stop input";
    EXPECT_EQ(log.Errors(), 0) << FirstError(log);
}

const WalkCase kWalkers[] = {
    {"VRAutowalk", PressFire, PressFire},
    {"VRAutowalk2", HoldFire, ReleaseFire},
    {"VRAutowalkController", HoldFire, ReleaseFire},
    {"VRAutofly", PressFire, PressFire},
    {"VRAdvancedWalk", PressFire, PressFire},
    {"VRLookWalk2", TipHeadDown, LevelHead},
    {"VRBluetoothController", StickForward, StickCentred},
    {"DemoAutowalk", HoldFire, ReleaseFire},
};
INSTANTIATE_TEST_SUITE_P(Table, HeadWalkerStartStop, testing::ValuesIn(kWalkers),
                         [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.type); });

TEST(HeadWalkers, ToggleStopsTheBodyInTheFrameOfThePress) {
    Walk k("VRAutowalk");
    PressFire(k.w);
    Steps(k.w, 10);
    EXPECT_TRUE(k.As<VRAutowalk>().moveForward);
    PressFire(k.w);
    Vector3 a = k.Pos();
    // A single frame, compared exactly: the press must be handled before the move of that same
    // frame, or the body would go one step farther.
    k.w.Step();
    EXPECT_FALSE(k.As<VRAutowalk>().moveForward);
    EXPECT_EQ(k.Pos(), a);  // no move at all while off
}

TEST(HeadWalkers, LookingStraightDownGivesNoHorizontalWalk) {
    Walk k("VRAutowalk2");
    Look(k.w, 0, 90);
    HoldFire(k.w);
    Vector3 a = k.Pos();
    Steps(k.w, 30);
    EXPECT_LT(Horizontal(a, k.Pos()), 1e-3);
    // The head's direction is flattened without being stretched back to full length, so the speed
    // is 3 x cos 60 = 1.5 m/s. Straight down the cosine is 0 and nothing is left.
    Look(k.w, 0, 60);  // sixty degrees down halves the speed
    Steps(k.w, 2);
    a = k.Pos();
    Steps(k.w, 60);
    EXPECT_NEAR(Horizontal(a, k.Pos()), 1.5f, 0.05f);
}

TEST(HeadWalkers, FlyerRisesWhereTheHeadLooksAndHangsWhenSwitchedOff) {
    Walk k("VRAutofly");
    // The flyer follows the whole direction, height included: 10 x sin 30 = 5 up and 10 x cos 30 =
    // 8.66 ahead in a second.
    Look(k.w, 0, -30);
    PressFire(k.w);
    Vector3 a = k.Pos();
    Steps(k.w, 60);
    Vector3 b = k.Pos();
    EXPECT_NEAR(b.y - a.y, 10 * 0.5f, 0.05f);  // a second at 10 m/s, half of it upwards
    EXPECT_NEAR(b.z - a.z, 10 * 0.8660254f, 0.05f);
    PressFire(k.w);
    Steps(k.w, 2);
    float hang = k.Pos().y;
    Steps(k.w, 60);
    EXPECT_EQ(k.Pos().y, hang);  // no gravity from the flyer
}

TEST(HeadWalkers, LookWalkerWalksOnlyInItsPitchBand) {
    struct {
        // The cases lie half a degree to a degree either side of the band's edges, near 10 and 25.
        // Looking up is tried as well, since a negative pitch must not count as tipped down.
        float pitch;
        bool walks;
    } cases[] = {{9, false}, {10.5f, true}, {24.5f, true}, {25.5f, false}, {-20, false}, {0, false}};
    for (auto c : cases) {
        // A new rig for each pitch, so moveForward can't carry over from the case before.
        Walk k("VRLookWalk2");
        Look(k.w, 0, c.pitch);
        Steps(k.w, 2);
        Vector3 a = k.Pos();
        Steps(k.w, 20);
        EXPECT_EQ(k.As<VRLookWalk2>().moveForward, c.walks) << "pitch " << c.pitch;
        EXPECT_EQ(Horizontal(a, k.Pos()) > 0.5f, c.walks) << "pitch " << c.pitch;
    }
}

TEST(HeadWalkers, ControllerStrafesAlongTheCameraRight) {
    Walk k("VRBluetoothController");
    Look(k.w, 90, 0);  // facing +x: right is -z
    k.w.Get<InputSystem>().SetAxisOverride("Horizontal", 1);
    Steps(k.w, 2);
    Vector3 a = k.Pos();
    Steps(k.w, 30);
    // Half a second at 3 m/s along -z, with no drift along the direction of view.
    EXPECT_NEAR(k.Pos().z - a.z, -1.5f, 0.05f);
    EXPECT_NEAR(k.Pos().x - a.x, 0, 1e-3);
}

TEST(HeadWalkers, DemoWalkerFallsUnderGravityWhileStanding) {
    for (const char* type : {"DemoAutowalk", "VRAutowalk2"}) {
        Walk k(type);
        // Both bodies are lifted off the ground with no button held, so any loss of height comes
        // from the walker moving the body by itself.
        k.body->transform().SetPosition({0, 3, 0});
        Steps(k.w, 90);
        if (std::string(type) == "DemoAutowalk") {
            EXPECT_LT(k.Pos().y, 0.1f) << type;
        } else {
            EXPECT_EQ(k.Pos().y, 3) << type;  // no move is made while the button is up
        }
    }
}

TEST(HeadWalkers, AdvancedWalkerObeysAllowedToMove) {
    Walk k("VRAdvancedWalk");
    auto& adv = k.As<VRAdvancedWalk>();
    adv.AllowedToMove(false);
    PressFire(k.w);
    Steps(k.w, 5);
    EXPECT_FALSE(adv.moveForward) << "the button is ignored while not allowed";

    adv.AllowedToMove(true);
    // One press starts the walk, which shows that the earlier press was dropped: had it been kept,
    // this one would have switched walking off again.
    PressFire(k.w);
    Steps(k.w, 5);
    ASSERT_TRUE(adv.moveForward);
    adv.AllowedToMove(false);
    // No step lies between the call and this check, so AllowedToMove itself has to clear the flag.
    EXPECT_FALSE(adv.moveForward);  // stops at once
    Vector3 a = k.Pos();
    Steps(k.w, 20);
    EXPECT_LT(Horizontal(a, k.Pos()), 1e-3);
    adv.AllowedToMove(true);
    Steps(k.w, 5);
    EXPECT_FALSE(adv.moveForward);  // and is not restarted
}

TEST(HeadWalkers, AdvancedWalkerJumpsOnEveryLandingWithTheHeadLifted) {
    Walk k("VRAdvancedWalk");
    Look(k.w, 0, -45);  // read back as pitch 315, inside 300..330
    float top = 0;
    int takeOffs = 0;
    bool wasUp = false;
    for (int i = 0; i < 300; ++i) {
        k.w.Step();
        float y = k.Pos().y;
        top = std::max(top, y);
        bool up = y > 0.5f;
        // A take-off is counted once, when the height passes 0.5 on the way up. With g = 9.81 a
        // jump lasts about 2 s and peaks near 5.1 m, so 300 frames have room for at least two.
        if (up && !wasUp) ++takeOffs;
        wasUp = up;
    }
    float g = -Physics::Gravity().y;
    EXPECT_NEAR(top, 10 * 10 / (2 * g), 0.3f);  // 10 m/s straight up
    EXPECT_GE(takeOffs, 2);
}

TEST(HeadWalkers, AdvancedWalkerWithoutJumpingDoesNotGatherFallSpeedOnTheGround) {
    Walk k("VRAdvancedWalk");
    auto& adv = k.As<VRAdvancedWalk>();
    adv.jumpEnabled = false;
    // Gravity added up over ten seconds would reach about -98 m/s at g = 9.81. The bound of -1
    // requires the fall speed to be held back while the body stands.
    Steps(k.w, 600);  // ten seconds standing
    EXPECT_GT(adv.vSpeed, -1.0f);
    // Walking off the ground's edge still falls.
    k.body->transform().SetPosition({0, 50, 0});
    // Half a second of free fall gives about -4.9 m/s, so the speed must gather again once the
    // ground is gone.
    Steps(k.w, 30);
    EXPECT_LT(adv.vSpeed, -4.0f);
}

TEST(HeadWalkers, WalkerWithoutControllerReportsEachFrameAndGoesOn) {
    LogCapture log;
    Walk k("VRAutowalk2");
    // Removed after the setup, so the ten settling frames still had a controller and the errors
    // counted come from the three steps below.
    DestroyImmediate(k.body->GetComponent<CharacterController>());
    HoldFire(k.w);
    Steps(k.w, 3);
    EXPECT_EQ(log.Errors(), 3) << FirstError(log);
    // The flag still follows the button although the move fails.
    EXPECT_TRUE(k.As<VRAutowalk2>().moveForward);
}

TEST(HeadWalkers, AnimatedWalkersSetIsWalkingWhileHeld) {
    for (const char* type : {"VRAutowalkController", "HeroWalk"}) {
        Walk k(type);
        auto* anim = k.body->GetComponent<Animator>();
        HoldFire(k.w);
        // Both buttons are held for both types, so IsHappy tells them apart: HeroWalk sets it and
        // VRAutowalkController leaves it alone.
        Hold(k.w, "Fire2", true);
        Steps(k.w, 2);
        EXPECT_TRUE(anim->GetBool("IsWalking")) << type;
        EXPECT_EQ(anim->GetBool("IsHappy"), std::string(type) == "HeroWalk") << type;
        ReleaseFire(k.w);
        Hold(k.w, "Fire2", false);
        Steps(k.w, 2);
        EXPECT_FALSE(anim->GetBool("IsWalking")) << type;
        EXPECT_FALSE(anim->GetBool("IsHappy")) << type;
    }
}

TEST(HeadWalkers, HeroWalkWithoutAnimatorSkipsQuietly) {
    LogCapture log;
    Walk k("HeroWalk");
    DestroyImmediate(k.body->GetComponent<Animator>());
    HoldFire(k.w);
    Steps(k.w, 3);
    // Unlike the missing controller above, a missing animator logs nothing.
    EXPECT_EQ(log.Errors(), 0) << FirstError(log);
}

// Two apps in one loopback room: each drives the animator of its own copy only.
TEST(HeadWalkers, HeroWalkLeavesOtherUsersCopiesToTheirOwner) {
    UseBodyController();
    struct App {
        World w;
        App() {
            // The template is added in each app before its room is loaded, so either side can
            // build a Hero by name.
            w.Get<TemplateStore>().AddFromJson("Hero", R"({"name":"Hero","components":[
                {"type":"Animator","runtimeAnimatorController":"player/VRBodyAnimController.controller.json"},
                {"type":"HeroWalk"}]})");
            w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Controller","components":[
                {"type":"NetworkController","roomName":"HeroWalkRoom"}]}]})",
                                   "Room");
        }
        void Step(int n) {
            for (int i = 0; i < n; ++i) {
                // Both worlds share one process and calls such as Find, Net and Hold's owner
                // checks depend on context, so each step first makes its own world the current
                // one.
                w.MakeCurrent();
                w.Step();
            }
        }
    };
    App a, b;
    a.Step(2);
    b.Step(2);
    a.w.MakeCurrent();
    Entity* mine = Net::Instantiate("Hero", {0, 0, 0}, Quaternion::Identity());
    ASSERT_NE(mine, nullptr);
    // The sender steps before the receiver, so the new object has been sent by the time b looks
    // for its copy.
    a.Step(2);
    b.Step(2);
    b.w.MakeCurrent();
    Entity* copy = Find("Hero (remote)");
    ASSERT_NE(copy, nullptr);
    // Confirms that b is in the room, so the false result below comes from a connected user
    // holding the button on a copy it does not own.
    ASSERT_TRUE(Net::IsConnected());
    Hold(b.w, "Fire1", true);
    b.Step(3);
    EXPECT_FALSE(copy->GetComponent<Animator>()->GetBool("IsWalking"));
    Hold(a.w, "Fire1", true);
    a.Step(3);
    a.w.MakeCurrent();
    EXPECT_TRUE(mine->GetComponent<Animator>()->GetBool("IsWalking"));
}

}  // namespace
