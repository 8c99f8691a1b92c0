// The gaze demo's props over small scenes: the keypad's code and its reset, the lever's swing
// and reports, the light switch's table, the sliding door's slides, and the pickups.
#include "games/demos/Props.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "games/demos/Zapper.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// Sixty frames a second, which turns the frame counts below into times: 30 frames are half a
// second, 600 are ten.
constexpr float kFrame = 1.0f / 60.0f;

class PropsTest : public ::testing::Test {
protected:
    void Frames(int n) { testsupport::Frames(w, n, kFrame); }
    World w;
    LogCapture log;
};

// ---- Keypad ----

// The keypad window (id 1) with ten keys under KEYS and `blocks` answer blocks (ids 10 on).
std::string KeypadScene(int blocks, const std::string& extraKey = "") {
    // The window component refers to object 1, the keypad itself, so closing the window hides the
    // keypad along with its keys and blocks. An extra key or a block brings its own leading comma,
    // since it always follows another child.
    std::string keys, blockObjs, refs;
    for (int d = 0; d < 10; ++d)
        keys += fmt::format(R"({}{{"name":"Key{}","components":[{{"type":"BoxCollider"}},{{"type":"ZUB_ZapperAction"}}]}})",
                            d ? "," : "", d);
    keys += extraKey;
    for (int i = 0; i < blocks; ++i) {
        blockObjs += fmt::format(R"(,{{"id":{},"name":"Block{}","components":[{{"type":"SpriteRenderer"}}]}})", 10 + i, i);
        refs += fmt::format(R"({}{{"ref":{}}})", i ? "," : "", 10 + i);
    }
    return fmt::format(R"({{"objects":[{{"id":1,"name":"KeypadGroupExample","components":[
        {{"type":"ZUB_KeypadExample","emptyKeyAnswerBlocks":[{}]}},
        {{"type":"ZUB_HideShowWindow","windowToShowOrHide":{{"ref":1}}}}],
        "children":[{{"name":"KEYS","children":[{}]}}{}]}}]}})",
                       refs, keys, blockObjs);
}

class KeypadTest : public PropsTest {
protected:
    // The load already runs Start, so the keypad starts with no sprites and gets them, with the
    // empty block's picture, only afterwards. Fewer than ten sprites leave the higher digits
    // without a picture.
    void Load(int blocks, int sprites = 10, const std::string& extraKey = "") {
        LoadAndStart(w, KeypadScene(blocks, extraKey));
        kp = On<ZUB_KeypadExample>("KeypadGroupExample");
        for (int d = 0; d < sprites; ++d) digits.push_back(std::make_shared<Sprite>());
        kp->KeyedAnswerSprites.assign(digits.begin(), digits.end());
        kp->emptyAnswerBlock = empty;
    }
    // Goes through Any so that keys can also be pressed while the keypad is hidden.
    void Press(int d) { Any("KeypadGroupExample")->SendMessage(fmt::format("pressed{}", d)); }
    void PressAll(std::initializer_list<int> ds) {
        for (int d : ds) Press(d);
    }
    // Returns the bare pointer to compare identity with the test's sprites; null means the block
    // has not been given a picture yet.
    Sprite* BlockSprite(int i) { return Any(fmt::format("KeypadGroupExample/Block{}", i))->GetComponent<SpriteRenderer>()->sprite.get(); }
    ZUB_ZapperAction& Key(int d) { return *Any(fmt::format("KeypadGroupExample/KEYS/Key{}", d))->GetComponent<ZUB_ZapperAction>(); }
    int Cracked() { return log.Count("YOU CRACKED THE CODE YOU SMARTY PANTS!"); }

    ZUB_KeypadExample* kp = nullptr;
    std::vector<std::shared_ptr<Sprite>> digits;
    std::shared_ptr<Sprite> empty = std::make_shared<Sprite>();
};

TEST_F(KeypadTest, WrongDigitsBetweenLeaveNoTraceAndTheCodeResetsAtTheNextFrame) {
    Load(5);
    EXPECT_EQ(kp->correctAnswer, (List<int>{3, 1, 4, 1, 5}));
    EXPECT_EQ(kp->maxKey, 5);
    // Only the digit due next is taken: 3 counts, 9 does not, 1 counts, both zeros do not, 4
    // counts, 2 does not, 1 counts and 8 does not. That leaves 3, 1, 4, 1 and the index at 4.
    PressAll({3, 9, 1, 0, 0, 4, 2, 1, 8});
    EXPECT_EQ(kp->currentAnswer, (List<int>{3, 1, 4, 1}));
    EXPECT_EQ(kp->keyIndex, 4);
    EXPECT_EQ(BlockSprite(0), digits[3].get());
    EXPECT_EQ(BlockSprite(2), digits[4].get());
    EXPECT_EQ(BlockSprite(4), nullptr) << "a wrong digit shows nothing";
    // Disarms a few keys of the code, so that the check after the reset proves they were armed
    // again.
    for (int d : {1, 3, 4}) {
        Key(d).canActivate = false;
        Key(d).isActivated = true;
    }
    Press(5);
    EXPECT_EQ(BlockSprite(4), digits[5].get());
    EXPECT_EQ(Cracked(), 0) << "the reset waits for the keypad's frame";
    Frames(1);
    EXPECT_EQ(Cracked(), 1);
    EXPECT_TRUE(kp->currentAnswer.empty());
    EXPECT_EQ(kp->keyIndex, 0);
    // The reset shows the empty picture in each block, including those that had no sprite at all
    // before.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BlockSprite(i), empty.get()) << i;
    for (int d = 0; d < 10; ++d) {
        EXPECT_TRUE(Key(d).canActivate) << d;
        EXPECT_FALSE(Key(d).isActivated) << d;
    }
    EXPECT_FALSE(Any("KeypadGroupExample")->ActiveInHierarchy()) << "the window open at start is closed";
    // Further frames must not repeat the reset or its line.
    Frames(2);
    EXPECT_EQ(Cracked(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(KeypadTest, DigitsWhileHiddenAfterAFullCodeAreIgnoredAndTheResetComesOnReturn) {
    Load(5);
    // An inactive keypad still receives messages but has no frames of its own, so the code can be
    // completed while the reset that follows it has to wait.
    Any("KeypadGroupExample")->SetActive(false);
    PressAll({3, 1, 4, 1, 5});
    // Past the code: the next digit has no position of the code nor block to go to.
    PressAll({3, 1, 5});
    EXPECT_EQ(kp->currentAnswer, (List<int>{3, 1, 4, 1, 5}));
    EXPECT_EQ(kp->keyIndex, 5);
    Frames(3);
    EXPECT_EQ(Cracked(), 0) << "no reset while hidden";
    EXPECT_EQ(log.Errors(), 0);
    Any("KeypadGroupExample")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Cracked(), 1);
    EXPECT_EQ(kp->keyIndex, 0);
    // After the reset the first digit of the code is the one due again.
    Press(3);
    EXPECT_EQ(kp->currentAnswer, (List<int>{3}));
}

struct BlocksCase {
    int blocks;
    int completesAfter;  // correct digits
};

class KeypadBlocksTest : public KeypadTest, public ::testing::WithParamInterface<BlocksCase> {};

// The code is complete after as many digits as there are both code positions and blocks for: 3
// blocks end it after 3, 1, 4, while 7 blocks still end it after all five digits.
TEST_P(KeypadBlocksTest, TheShorterOfCodeAndBlocksCompletesTheCode) {
    const BlocksCase& c = GetParam();
    Load(c.blocks);
    const int code[] = {3, 1, 4, 1, 5};
    for (int i = 0; i < c.completesAfter - 1; ++i) Press(code[i]);
    // A frame with one digit missing shows that the code is not taken as complete too early.
    Frames(1);
    EXPECT_EQ(Cracked(), 0);
    Press(code[c.completesAfter - 1]);
    // With 3 blocks this is code[3], a 1, which the full code would want next: it is refused
    // because there is no block left for it. With 5 digits entered the index wraps to 0.
    Press(code[c.completesAfter % 5]);  // one more, past the end
    EXPECT_EQ(kp->currentAnswer.Count(), c.completesAfter);
    Frames(1);
    EXPECT_EQ(Cracked(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, KeypadBlocksTest,
                         ::testing::Values(BlocksCase{5, 5}, BlocksCase{3, 3}, BlocksCase{7, 5}, BlocksCase{1, 1}));

TEST_F(KeypadTest, FewSpritesAndAKeyWithoutActionAreReportedOnceAndSkipped) {
    Load(5, 0, R"(,{"name":"Plain"})");
    // Start ran before the sprites were given: it saw none.
    EXPECT_EQ(log.Count("0 digit sprites for ten digits", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("key 'KeypadGroupExample/KEYS/Plain' has no ZUB_ZapperAction", LogLevel::Warning), 1);
    kp->KeyedAnswerSprites.assign(digits.begin(), digits.begin() + 0);
    kp->KeyedAnswerSprites.push_back(std::make_shared<Sprite>());  // only 0 has a picture
    // Digits are judged without regard to their pictures, so the code completes although none of
    // its digits has one.
    PressAll({3, 1, 4, 1, 5});
    EXPECT_EQ(BlockSprite(0), nullptr) << "3 has no picture";
    Frames(1);
    EXPECT_EQ(Cracked(), 1);
    EXPECT_EQ(Key(3).canActivate, true);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count("has no ZUB_ZapperAction"), 1) << "the reset skips the key quietly";
}

// ---- Lever ----

class LeverTest : public PropsTest {
protected:
    // Angle and positionUp are set separately, so a test can start the lever at an angle that does
    // not go with its flag. Both callbacks go to the one probe, and `receiver` can replace it with
    // a component that answers neither.
    void Load(float z, bool up, const std::string& receiver = R"({"type":"GazeProbe"})") {
        LoadAndStart(w, fmt::format(R"({{"objects":[
          {{"id":1,"name":"Probe","components":[{}]}},
          {{"name":"Lever","rotation":[0,0,{}],"components":[{{"type":"ZUB_Lever","leverSpeed":30,"positionUp":{},
            "callbackOnFlipDown":{{"ref":1}},"callbackOnFlipUp":{{"ref":1}}}}]}}]}})",
                                    receiver, z, up ? "true" : "false"));
        lever = On<ZUB_Lever>("Lever");
    }
    float Z() { return Find("Lever")->transform().EulerAngles().z; }
    // Frames until the swing ends, at most `limit`.
    int Run(int limit = 600) {
        // The limit keeps a swing that never ends from hanging the test; a result equal to it
        // means the swing was still going on.
        int n = 0;
        while (lever->isFlipping && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    ZUB_Lever* lever = nullptr;
};

struct SwingCase {
    const char* name;
    float startZ;
    bool up;        // positionUp at start
    bool down;      // leverDown, else leverUp
    float endZ;     // read back in [0, 360)
    const char* report;
};

class LeverSwingTest : public LeverTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(LeverSwingTest, SwingEndsAtItsAngleAndReportsOnce) {
    const SwingCase& c = GetParam();
    Load(c.startZ, c.up);
    if (c.down) lever->leverDown();
    else lever->leverUp();
    int n = Run();
    EXPECT_LT(n, 600) << "the swing never ended";
    // Compares by the shortest way round: a lever that stops at 359.95 is 0.05 from 0, not almost
    // a full turn.
    EXPECT_NEAR(Mathf::DeltaAngle(Z(), c.endZ), 0, 0.11);
    EXPECT_FALSE(lever->isFlipping);
    EXPECT_TRUE(lever->canFlip);
    // The flag agrees with the report: up after FlippedUp, down after FlippedDown.
    EXPECT_EQ(lever->positionUp, std::string(c.report) == "FlippedUp");
    EXPECT_EQ(Heard()[c.report], 1);
    // One entry means that the opposite report was not heard.
    EXPECT_EQ(Heard().size(), 1u);
    Frames(30);
    EXPECT_EQ(Heard()[c.report], 1) << "a report per swing";
}

// leverDown adds 90 degrees and leverUp takes 90 away. From 300 down that gives 390, read back as
// 30; from 30 up it gives -60, read back as 300.
INSTANTIATE_TEST_SUITE_P(
    Swings, LeverSwingTest,
    ::testing::Values(SwingCase{"Down", 0, true, true, 90, "FlippedDown"}, SwingCase{"Up", 90, false, false, 0, "FlippedUp"},
                      // Ends outside [0, 360): reached through the wrap.
                      SwingCase{"DownPast360", 300, true, true, 30, "FlippedDown"},
                      SwingCase{"UpBelow0", 30, false, false, 300, "FlippedUp"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LeverTest, TheStepFollowsPositionUpNotTheOperation) {
    Load(90, true);
    lever->leverUp();  // towards 0, but the lever is up: the downward step ends at once
    Frames(1);
    EXPECT_FALSE(lever->isFlipping);
    // positionUp picks the direction and the report, so leverUp on a lever that counts as up
    // finishes as a flip down.
    EXPECT_FALSE(lever->positionUp);
    EXPECT_EQ(Heard()["FlippedDown"], 1);
}

TEST_F(LeverTest, ARestartedSwingRestartsItsTimingAndAimsNinetyBeyondWhereItIs) {
    Load(0, true);
    lever->leverDown();
    Frames(20);
    float mid = Z();
    // The rest makes sense only if the swing is really interrupted on its way, so these two stop
    // the test otherwise.
    ASSERT_GT(mid, 1);
    ASSERT_LT(mid, 89);
    lever->leverDown();
    // The new goal is measured from the present angle: interrupted at 20 degrees, the lever would
    // go on to 110 and not stop at 90.
    EXPECT_NEAR(lever->endRot.z, mid + 90, 1e-3);
    EXPECT_FLOAT_EQ(lever->startTime, Time::SinceStart());
    Run();
    EXPECT_NEAR(Mathf::DeltaAngle(Z(), mid + 90), 0, 0.11);
    // The first swing never reached its end, so the two orders make one report.
    EXPECT_EQ(Heard()["FlippedDown"], 1);
}

// The probe object has only a collider here, so nothing answers FlippedDown. The error is logged,
// and the swing is still finished with the lever down.
TEST_F(LeverTest, AReportNobodyAnswersIsAnError) {
    Load(0, true, R"({"type":"BoxCollider"})");
    lever->leverDown();
    Run();
    EXPECT_EQ(log.Count("SendMessage FlippedDown has no receiver!", LogLevel::Error), 1);
    EXPECT_FALSE(lever->positionUp);
}

// ---- Light switch ----

struct LightCase {
    const char* name;
    std::vector<float> start;
    std::vector<const char*> calls;
    std::vector<float> end;
    bool isOn;
};

class LightSwitchTest : public PropsTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightSwitchTest, FullLightsDimAndDimLightsLightWithTheFlagCarriedAlong) {
    const LightCase& c = GetParam();
    std::string lights, refs;
    for (size_t i = 0; i < c.start.size(); ++i) {
        lights += fmt::format(R"(,{{"name":"L{}","components":[{{"type":"Light","id":{},"intensity":{}}}]}})", i, 10 + i,
                              c.start[i]);
        refs += fmt::format(R"({}{{"ref":{}}})", i ? "," : "", 10 + i);
    }
    // The array lists lights by component id in the order of `start`, so each light keeps the same
    // index in the table, the array and its name.
    LoadAndStart(w, fmt::format(R"({{"objects":[{{"name":"S","components":[{{"type":"ZUB_LightSwitchDemo","LightArray":[{}]}}]}}{}]}})",
                                refs, lights));
    for (const char* call : c.calls) Find("S")->SendMessage(call);
    for (size_t i = 0; i < c.end.size(); ++i)
        EXPECT_FLOAT_EQ(Find(fmt::format("L{}", i))->GetComponent<Light>()->intensity, c.end[i]) << i;
    // The flag belongs to the switch and not to a light: it is false after a last call of
    // FlippedDown and true after FlippedUp, even when no light changed.
    EXPECT_EQ(On<ZUB_LightSwitchDemo>("S")->isOn, c.isOn);
}

// FlippedDown takes lights from 1 to 0.05 and FlippedUp takes them from 0.05 to 1; lights at other
// levels keep theirs in every row. So {0.5, 1, 0.05} flipped down becomes {0.5, 0.05, 0.05}.
INSTANTIATE_TEST_SUITE_P(
    Calls, LightSwitchTest,
    ::testing::Values(LightCase{"DownFirst", {1, 0.5f, 1}, {"FlippedDown"}, {0.05f, 0.5f, 0.05f}, false},
                      LightCase{"DownThenUp", {1, 0.5f, 1}, {"FlippedDown", "FlippedUp"}, {1, 0.5f, 1}, true},
                      LightCase{"UpFirstLeavesFullLights", {1, 0.5f, 1}, {"FlippedUp"}, {1, 0.5f, 1}, true},
                      LightCase{"UpFirstThenDown", {1, 0.5f, 1}, {"FlippedUp", "FlippedDown"}, {0.05f, 0.5f, 0.05f}, false},
                      LightCase{"OtherLevelsFollowTheFlag", {0.5f, 1, 0.05f}, {"FlippedDown"}, {0.5f, 0.05f, 0.05f}, false},
                      LightCase{"UpLightsAnOtherLevelAfterADimOne", {0.05f, 0.3f}, {"FlippedUp"}, {1, 0.3f}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Sliding door ----

class DoorTest : public PropsTest {
protected:
    // The default distance takes the door from y 2.55 down to -2.55.
    void Load(float distance = 5.1f) {
        LoadAndStart(w, fmt::format(R"({{"objects":[{{"name":"Door","position":[1,2.55,3],
            "components":[{{"type":"ZUB_SlidingDoor","moveDistance":{},"openSpeed":1}}]}}]}})",
                                    distance));
        door = On<ZUB_SlidingDoor>("Door");
    }
    Vector3 Pos() { return Find("Door")->transform().Position(); }
    // Takes the flag by reference to see the door change it between frames. The limit of 1200
    // frames is 20 seconds, well beyond what 5.1 units should need at openSpeed 1; reaching it
    // means the flag was never set.
    int RunUntil(bool& flag, int limit = 1200) {
        int n = 0;
        while (!flag && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    ZUB_SlidingDoor* door = nullptr;
};

TEST_F(DoorTest, OpensDownAndClosesBackToExactlyItsStart) {
    Load();
    EXPECT_EQ(door->endPos, Vector3(1, 2.55f - 5.1f, 3));
    door->OpenDoor();
    EXPECT_FLOAT_EQ(door->journeylength, 5.1f);
    EXPECT_LT(RunUntil(door->isOpen), 1200);
    EXPECT_EQ(Pos(), door->endPos);
    // The flags change sides when the slide ends: an open door accepts only closing, and a closed
    // one only opening.
    EXPECT_FALSE(door->isClosed);
    EXPECT_FALSE(door->canOpen);
    EXPECT_TRUE(door->canClose);
    EXPECT_FALSE(door->isOpening);
    door->CloseDoor();
    EXPECT_LT(RunUntil(door->isClosed), 1200);
    EXPECT_EQ(Pos(), door->startPos);
    EXPECT_FALSE(door->isOpen);
    EXPECT_TRUE(door->canOpen);
    EXPECT_FALSE(door->canClose);
    EXPECT_FALSE(door->isClosing);
    door->OpenDoor();
    Frames(10);
    EXPECT_LT(Pos().y, door->startPos.y) << "a new open is accepted";
}

// Until a slide has ended, the door keeps the state it started from. Here it still counts as
// closed, so CloseDoor halts it and starts no slide back.
TEST_F(DoorTest, AReversalMidSlideStopsTheDoorAndTheFirstOrderResumesIt) {
    Load();
    door->OpenDoor();
    Frames(30);
    Vector3 mid = Pos();
    // The door must be strictly between its ends, or there would be no slide to interrupt.
    ASSERT_LT(mid.y, door->startPos.y);
    ASSERT_GT(mid.y, door->endPos.y);
    door->CloseDoor();  // still closed as far as the door knows: it stops
    Frames(30);
    EXPECT_EQ(Pos(), mid);
    door->OpenDoor();
    // The length is measured again from where the door stands, so the resumed slide covers only
    // what is left of the 5.1 units.
    EXPECT_FLOAT_EQ(door->journeylength, Vector3::Distance(mid, door->endPos));
    EXPECT_LT(RunUntil(door->isOpen), 1200);
    EXPECT_EQ(Pos(), door->endPos);
}

// With a moveDistance of 0 both ends are the same point. A share of the way worked out over a
// length of 0 would be 0/0, a NaN that spoils the position, so the slide has to end in its first
// frame with the door unmoved.
TEST_F(DoorTest, NoDistanceEndsTheSlideAtOnceWithoutNaN) {
    Load(0);
    door->OpenDoor();
    EXPECT_EQ(door->journeylength, 0);
    Frames(1);
    EXPECT_TRUE(door->isOpen);
    EXPECT_FALSE(door->isOpening);
    EXPECT_EQ(Pos(), Vector3(1, 2.55f, 3));
    EXPECT_FALSE(std::isnan(Pos().y));
    door->CloseDoor();
    Frames(1);
    EXPECT_TRUE(door->isClosed);
    EXPECT_EQ(Pos(), Vector3(1, 2.55f, 3));
}

// ---- Pickups ----

class PickupTest : public PropsTest {
protected:
    // The gun (id 2) and the ammo (id 3) are gaze buttons that take themselves; the eye looks at the gun.
    void Load() {
        // Each button sends its call to its own object, where the pickup component answers it. The
        // ammo has respawnMe and 5 seconds; the gun has neither and is gone for good.
        LoadAndStart(w, R"({"objects":[
          {"name":"Eye","components":[{"type":"ZUB_Zapper","rayLength":10}]},
          {"id":2,"name":"Gun","position":[0,0,3],"components":[{"type":"BoxCollider","size":[1,1,0.1]},
            {"type":"ZUB_ZapperAction","CallFunctionOnActivate":"doGun","GameObjectToActivate":{"ref":2},"resetOnActivate":true},
            {"type":"ZUB_PickupObject"}]},
          {"id":3,"name":"Ammo","position":[3,0,3],"components":[{"type":"BoxCollider","size":[1,1,0.1]},
            {"type":"ZUB_ZapperAction","CallFunctionOnActivate":"doAmmo","GameObjectToActivate":{"ref":3},"resetOnActivate":true},
            {"type":"ZUB_PickupObject","respawnMe":true,"respawnTime":5}]}]})");
    }
    // Yaw 0 points at the gun, 3 units ahead. Yaw 45 points at the ammo at (3, 0, 3), about 4.24
    // units away and so within the ray length of 10.
    void Look(float yaw) { Find("Eye")->transform().SetEulerAngles({0, yaw, 0}); }
};

TEST_F(PickupTest, TheGunGoesAtOnceAndGazeGoesOnWorkingOnTheNextButton) {
    Load();
    Look(0);
    // Gives the gaze up to 120 frames, two seconds, to fire.
    int n = 0;
    while (!log.Contains("YOU PICKED UP A SWEEEEET GUN, YO!") && n++ < 120) Frames(1);
    ASSERT_TRUE(log.Contains("YOU PICKED UP A SWEEEEET GUN, YO!"));
    EXPECT_EQ(Any("Gun"), nullptr) << "destroyed at the end of its firing frame";
    // One frame with the eye still turned to where the gun was: the zapper has to get over a
    // target that no longer exists.
    Frames(1);
    Look(45);
    // 70 frames are about 1.17 seconds: enough for the gaze to fire on the ammo, which must be
    // picked up just once.
    Frames(70);
    EXPECT_EQ(log.Count("YOU PICKED UP SOME AMMO!"), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PickupTest, TheAmmoComesBackToItsPlaceAfterItsTime) {
    Load();
    // The reference stays good for the whole test because the ammo is moved away and not
    // destroyed.
    Entity& ammo = *Find("Ammo");
    ammo.SendMessage("doAmmo");
    EXPECT_TRUE(log.Contains("YOU PICKED UP SOME AMMO!"));
    // While it waits, the ammo is parked at a height of 1000 above its place, with x and z
    // unchanged.
    EXPECT_EQ(ammo.transform().Position(), Vector3(3, 1000, 3));
    Frames(290);  // 4.83 s
    EXPECT_EQ(ammo.transform().Position(), Vector3(3, 1000, 3));
    // Brings the total to 302 frames, about 5.03 seconds and so just past the respawn time of 5.
    Frames(12);
    EXPECT_EQ(ammo.transform().Position(), Vector3(3, 0, 3));
    // The remembered place is still the one from the scene, not the parking height.
    EXPECT_EQ(On<ZUB_PickupObject>("Ammo")->ogPos, Vector3(3, 0, 3));
}

}  // namespace
