// The rig companions: the controller toggle's set-up, freeze and release; the spin demo's
// messages and turn; the teleport. Each rig carries a probe that counts what it is sent.
#include "games/demos/CharacterControllers.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// The four rigs (ids 1 to 4: VR, Dive, Cardboard, non-VR), `active` naming the active ones.
std::string Rigs(const std::string& active) {
    const char* names[] = {"Player for VR", "VR Player for Durovis Dive", "VR Player for Google Cardboard", "NON VR PLAYER"};
    std::string out;
    // The digits in `active` are rig ids: "14" makes the first and the fourth active. Each rig
    // ends with a comma, so a scene must put at least one more object after them.
    for (int i = 0; i < 4; ++i)
        out += fmt::format(R"({{"id":{},"name":"{}","active":{},"components":[{{"type":"CharacterController"}},{{"type":"GazeProbe"}}],
            "children":[{{"name":"UI ELEMENTS","children":[{{"name":"walkBtn"}}]}}]}},)",
                           i + 1, names[i], active.find(char('0' + i + 1)) != std::string::npos ? "true" : "false");
    return out;
}

class CharacterControllersTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = 1.0f / 60.0f) { testsupport::Frames(w, n, dt); }
    World w;
    LogCapture log;
};

TEST_F(CharacterControllersTest, SetupRunsOnceAndWaitsForARig) {
    LoadAndStart(w, fmt::format(R"({{"objects":[{}
      {{"name":"Zap","components":[{{"type":"ZUB_Zapper","rayLength":7}}]}},
      {{"name":"T","components":[{{"type":"ZUB_ToggleCharacterController"}}]}}]}})",
                                Rigs("")));
    auto& t = *On<ZUB_ToggleCharacterController>("T");
    t.setupCC();
    EXPECT_EQ(log.Count("No Active Player Found on this Scene. Please activate one of the Players (NON VR PLAYER or Player "
                        "for VR)",
                        LogLevel::Error),
              1);
    // A failed set-up leaves doOnce at 0, so a later call can try again once a rig is active.
    EXPECT_EQ(t.doOnce, 0);
    Any("VR Player for Google Cardboard")->SetActive(true);
    // Cleared so that the line count at the end covers the successful set-up alone.
    log.Clear();
    t.setupCC();
    EXPECT_EQ(t.doOnce, 1);
    EXPECT_EQ(ZUB_ToggleCharacterController::Player.Get(), Find("VR Player for Google Cardboard"));
    EXPECT_EQ(ZUB_ToggleCharacterController::walkButton.Get(), Find("VR Player for Google Cardboard/UI ELEMENTS/walkBtn"));
    // The zapper's ray length is remembered at set-up; enabling the player later puts it back.
    EXPECT_FLOAT_EQ(ZUB_ToggleCharacterController::ogRay, 7);
    t.setupCC();
    EXPECT_EQ(t.doOnce, 1);
    // The first successful call wrote the one line; the repeat returned without adding to it.
    EXPECT_EQ(log.Lines().size(), 1u) << "a second set-up writes nothing";
}

TEST_F(CharacterControllersTest, FreezeAndReleaseWithoutSetupOnlyFlipTheFlag) {
    LoadAndStart(w, fmt::format(R"({{"objects":[{}
      {{"name":"Zap","components":[{{"type":"ZUB_Zapper","rayLength":7}}]}},
      {{"name":"T","components":[{{"type":"ZUB_ToggleCharacterController"}}]}}]}})",
                                Rigs("1")));
    auto& t = *On<ZUB_ToggleCharacterController>("T");
    // The button is a static and may still be set from an earlier test, so it is emptied to give
    // the state before any set-up.
    ZUB_ToggleCharacterController::walkButton = nullptr;
    t.disablePlayer();
    EXPECT_FALSE(t.isEnabled);
    EXPECT_TRUE(log.Contains("DISABLING PLAYER CONTROLLER"));
    EXPECT_EQ(log.Count("disablePlayer before any player was set up; only isEnabled changed", LogLevel::Warning), 1);
    // After a set-up, disabling shortens the ray to 5, as the teleport test shows; without one it
    // has to stay at 7.
    EXPECT_FLOAT_EQ(On<ZUB_Zapper>("Zap")->rayLength, 7);
    t.enablePlayer();
    EXPECT_TRUE(t.isEnabled);
    EXPECT_EQ(log.Count("enablePlayer before any player was set up; only isEnabled changed", LogLevel::Warning), 1);
    EXPECT_EQ(log.Errors(), 0);
}

// The turn is 200 degrees over 50 frames of 0.02 s, 4 degrees each. After 49 frames it stands at
// 196 and still turns; the fiftieth ends it and puts totalRot back to 0.
TEST_F(CharacterControllersTest, SpinTurnsTheRigAboutTwoHundredDegreesInFiftySteps) {
    struct Case {
        const char* name;
        const char* active;
        const char* spun;
        int jumps, disables, enables;
    };
    const Case cases[] = {
        {"VR rig", "1", "Player for VR", 1, 1, 1},
        {"non-VR rig: no disableC and no enableC", "4", "NON VR PLAYER", 1, 0, 0},
        {"Cardboard rig: only enableC, as it is no VRPlayer", "3", "VR Player for Google Cardboard", 0, 0, 1},
        {"both VR and non-VR active: the non-VR one, no messages", "14", "NON VR PLAYER", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows reuse the same rig names, so the old scene is unloaded and a step run before
        // the next load; otherwise a search by name could find a rig of the previous row.
        w.Scenes().UnloadAll();
        w.Step();
        log.Clear();
        LoadAndStart(w, fmt::format(R"({{"objects":[{}
          {{"name":"Spin","components":[{{"type":"ZUB_charControllerDemo","VRPlayer":{{"ref":1}},"DiveVRPlayer":{{"ref":2}},
            "CardboardVRPlayer":{{"ref":3}},"nonVRPlayer":{{"ref":4}}}}]}}]}})",
                                    Rigs(c.active)));
        auto& spin = *On<ZUB_charControllerDemo>("Spin");
        ASSERT_EQ(spin.Player.Get(), Find(c.spun));
        Find("Spin")->SendMessage("jumpAndSpin");
        EXPECT_EQ(Heard()["jumpAndSpin"], c.jumps);
        // disableC is sent as the spin begins, so it is checked before any frame runs, while
        // enableC is checked after the turn has ended.
        EXPECT_EQ(Heard()["disableC"], c.disables);
        Frames(49, 0.02f);
        EXPECT_TRUE(spin.shouldRotate);
        Frames(1, 0.02f);
        EXPECT_FALSE(spin.shouldRotate);
        EXPECT_EQ(spin.totalRot, 0);
        EXPECT_NEAR(Find(c.spun)->transform().EulerAngles().y, 200, 0.01);
        EXPECT_EQ(Heard()["enableC"], c.enables);
        EXPECT_EQ(log.Errors(), 0);
    }
}

// Here the demo sits on the very rig it would forward to. Passing the message on would bring it
// straight back to its own jumpAndSpin, again and again, so it logs an error instead and still
// starts the turn.
TEST_F(CharacterControllersTest, SpinRefusesToResendToItsOwnRig) {
    LoadAndStart(w, R"({"objects":[{"id":1,"name":"Player for VR","components":[{"type":"GazeProbe"},
      {"type":"ZUB_charControllerDemo","VRPlayer":{"ref":1}}]}]})");
    Find("Player for VR")->SendMessage("jumpAndSpin");
    EXPECT_EQ(Heard()["jumpAndSpin"], 1) << "the probe heard the test's message only";
    EXPECT_EQ(log.Count("sits on the rig it sends \"jumpAndSpin\" to; not re-sent", LogLevel::Error), 1);
    EXPECT_TRUE(On<ZUB_charControllerDemo>("Player for VR")->shouldRotate);
}

TEST_F(CharacterControllersTest, NoActiveRigIsReported) {
    LoadAndStart(w, fmt::format(R"({{"objects":[{}
      {{"name":"Spin","components":[{{"type":"ZUB_charControllerDemo","VRPlayer":{{"ref":1}},"nonVRPlayer":{{"ref":4}}}}]}}]}})",
                                Rigs("")));
    EXPECT_EQ(log.Count("NO ACTIVE PLAYER. Character Controller demo will not function.", LogLevel::Warning), 1);
    // With no rig chosen, the message and the frames after it must pass without an error.
    Find("Spin")->SendMessage("jumpAndSpin");
    Frames(60, 0.02f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(CharacterControllersTest, TeleportMovesFreesAndClosesTheMenu) {
    LoadAndStart(w, fmt::format(R"({{"objects":[{}
      {{"name":"Zap","components":[{{"type":"ZUB_Zapper","rayLength":7}}]}},
      {{"id":5,"name":"T","components":[{{"type":"ZUB_ToggleCharacterController"}}]}},
      {{"id":6,"name":"Mark","position":[3,0,4]}},
      {{"id":7,"name":"Sign"}},
      {{"name":"Pad","components":[{{"type":"demoTeleport","newPos":{{"ref":6}},"Player":{{"ref":1}},
        "ReferenceToToggleCharController":{{"ref":5}},"menuToClose":{{"ref":7}}}}]}}]}})",
                                Rigs("1")));
    auto& t = *On<ZUB_ToggleCharacterController>("T");
    // Set-up has to come first, so that the original length of 7 is stored before disabling cuts
    // the ray to 5; the teleport then has something to restore.
    t.setupCC();
    t.disablePlayer();
    EXPECT_FLOAT_EQ(On<ZUB_Zapper>("Zap")->rayLength, 5);
    Find("Pad")->SendMessage("teleport");
    // The rig takes the place of the object referenced by newPos, here Mark at (3, 0, 4).
    EXPECT_EQ(Find("Player for VR")->transform().Position(), Vector3(3, 0, 4));
    EXPECT_TRUE(t.isEnabled);
    EXPECT_FLOAT_EQ(On<ZUB_Zapper>("Zap")->rayLength, 7);
    // The closed menu is inactive, and a search by name no longer finds it.
    EXPECT_FALSE(Find("Sign"));
}

}  // namespace
