// The turret and its targets over small scenes: boarding and leaving with each rig of the table,
// hits and scores, a killed target letting the gaze ray through, and the set-up's failures.
#include "games/demos/Turret.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// Length of one step for this file's Frames helper, so 60 frames make one second of game time; the
// frame counts in the tests below rest on it.
constexpr float kFrame = 1.0f / 60.0f;

// The object and field names that tie a scene to one rig. The turret looks parts up by these
// names, so a test takes a part away by changing a single string and leaving the rest of the scene
// as it is.
struct RigCase {
    const char* rig;
    const char* camGroup;
    const char* seat;
    const char* respawn;
    // Used as a JSON key, not as an object name: it is the field of the turret's component that
    // gets the reference to the walk button (id 5).
    const char* walkField;
    bool spins;  // is sent "jumpAndSpin" on leaving
};

// A rig (id 1, walk button id 5) with its camera group, camera and crosshair; the seat, the
// respawn point, the quit button and the turret (id 2) with two guns (ids 3 and 4).
std::string TurretScene(const RigCase& c, const std::string& rigComponents = R"(,{"type":"GazeProbe"})",
                        const std::string& crosshair = R"({"type":"ZUB_Zapper","rayLength":8})") {
    // Doubled braces are literal JSON braces and each lone pair takes the next argument, so the
    // argument order must follow the text from top to bottom. rigComponents is spliced in right
    // after the CharacterController and has to bring its own leading comma, or be empty.
    return fmt::format(R"({{"objects":[
      {{"id":1,"name":"{}","components":[{{"type":"CharacterController"}}{}],"children":[
        {{"name":"UI ELEMENTS","children":[{{"id":5,"name":"walkBtn"}}]}},
        {{"name":"{}","position":[0,1.7,0],"children":[{{"name":"Cam","components":[{{"type":"Camera"}}],
          "children":[{{"name":"Crosshair","components":[{}]}}]}}]}}]}},
      {{"name":"{}","position":[0,0,5],"rotation":[0,30,0]}},
      {{"name":"{}","position":[-3,0,1]}},
      {{"name":"Quit Turret","position":[2,1,6]}},
      {{"id":2,"name":"Turret","position":[0,1,6],"rotation":[0,10,0],"components":[{{"type":"ZUB_TurretAction",
        "gunLeft":{{"ref":3}},"gunRight":{{"ref":4}},"{}":{{"ref":5}}}}],"children":[
        {{"id":3,"name":"GunL","children":[{{"name":"Muzzle","components":[{{"type":"ParticleSystem","main":{{"playOnAwake":false}}}}]}}]}},
        {{"id":4,"name":"GunR","components":[{{"type":"ParticleSystem","main":{{"playOnAwake":false}}}}]}}]}}]}})",
                       c.rig, rigComponents, c.camGroup, crosshair, c.seat, c.respawn, c.walkField);
}

// The one rig with spins false: leaving the turret must not send it "jumpAndSpin".
const RigCase kNonVR{"NON VR PLAYER", "CAM SYSTEM", "camtransformforturret_nonVR", "nonVRPlayerRespawnPoint",
                     "walkButtonNonVR", false};
// The failure tests copy this rig and change one name, so they differ from a working scene in just
// that part.
const RigCase kCardboard{"VR Player for Google Cardboard", "Head", "camtransformforturret_VR", "VRPlayerRespawnPoint",
                         "walkButtonCardboardVR", true};

class TurretTest : public ::testing::Test {
protected:
    // Must run before a test reads turret, which is null until then. A test that loads a second
    // scene gets turret set again here.
    void Load(const std::string& json) {
        LoadAndStart(w, json);
        turret = On<ZUB_TurretAction>("Turret");
    }
    // The qualified name is needed: inside the class a plain Frames would find this member and not
    // the helper with three arguments.
    void Frames(int n) { testsupport::Frames(w, n, kFrame); }
    // Dereferences at once, so the path must exist; a test that expects an object to be gone asks
    // Any and compares with nullptr. Inactive objects are found too, which is how the hidden quit
    // button can be checked.
    Entity& E(std::string_view path) { return *Any(path); }
    // Needs a zapper on the crosshair, so it is not for the scene that is loaded without one.
    ZUB_Zapper& Zapper() { return *Any("Crosshair")->GetComponent<ZUB_Zapper>(); }
    World w;
    LogCapture log;
    ZUB_TurretAction* turret = nullptr;
};

class TurretRigTest : public TurretTest, public ::testing::WithParamInterface<RigCase> {};

// Walks one rig through the full round: start values, boarding, leaving. What boarding changes is
// read before and after, so that leaving can be held against the scene's own numbers.
TEST_P(TurretRigTest, BoardingSeatsAndLocksAndLeavingPutsBackEvenAChangedRay) {
    const RigCase& c = GetParam();
    Load(TurretScene(c));
    Entity& rig = E(c.rig);
    Entity& group = E(c.camGroup);
    ASSERT_EQ(turret->Player.Get(), &rig);
    EXPECT_EQ(turret->CamGroup.Get(), &group);
    // The scene leaves this button active, so finding it inactive shows that the turret's start
    // hid it.
    EXPECT_FALSE(E("Quit Turret").ActiveInHierarchy());
    // The scene's rayLength of 8, copied when the turret starts. Leaving goes back to this copy.
    EXPECT_FLOAT_EQ(turret->ogRay, 8);
    // The character-controller toggle shortened the ray before boarding.
    Zapper().rayLength = 5;
    // The world pose is kept from before boarding, because the turret changes its parent twice and
    // must not appear to move either time.
    Vector3 turretPos = E("Turret").transform().Position();
    Quaternion turretRot = E("Turret").transform().Rotation();

    E("Turret").SendMessage("SetupTurret");
    EXPECT_TRUE(turret->inTurret);
    EXPECT_TRUE(E("Quit Turret").ActiveInHierarchy());
    EXPECT_FALSE(rig.GetComponent<CharacterController>()->Enabled());
    EXPECT_FALSE(E("walkBtn").ActiveInHierarchy());
    // The seat marker's position, compared exactly because the rig takes it over without
    // arithmetic that could round.
    EXPECT_EQ(rig.transform().Position(), Vector3(0, 0, 5));
    // The scene gives the camera group no rotation, so these 30 degrees can only come from the
    // seat marker.
    EXPECT_NEAR(group.transform().EulerAngles().y, 30, 1e-3);
    EXPECT_FLOAT_EQ(Zapper().rayLength, 100);
    // The group is also the parent of "Cam", so turret and camera now hang from the same
    // transform.
    EXPECT_EQ(E("Turret").transform().Parent(), &group.transform()) << "under the camera's parent";
    // Approximate, since keeping a world pose under a new parent means working out new local
    // values, which can round.
    EXPECT_TRUE(Vector3::Approximately(E("Turret").transform().Position(), turretPos));
    EXPECT_NEAR(Quaternion::Angle(E("Turret").transform().Rotation(), turretRot), 0, 1e-2);

    E("Turret").SendMessage("ExitTurret");
    EXPECT_FALSE(turret->inTurret);
    EXPECT_FALSE(E("Quit Turret").ActiveInHierarchy());
    // The respawn point's position, not the place the rig had before it boarded.
    EXPECT_EQ(rig.transform().Position(), Vector3(-3, 0, 1));
    // The seat's 30 degrees must be gone again, or the player would walk off with a turned view.
    EXPECT_NEAR(Quaternion::Angle(group.transform().Rotation(), Quaternion::Identity()), 0, 1e-2);
    // The count comes from the GazeProbe that TurretScene puts on the rig by default; a message
    // that was not heard counts as 0.
    EXPECT_EQ(Heard()["jumpAndSpin"], c.spins ? 1 : 0);
    EXPECT_TRUE(rig.GetComponent<CharacterController>()->Enabled());
    EXPECT_TRUE(E("walkBtn").ActiveInHierarchy());
    // No parent means the turret is back at the scene's root, where it began.
    EXPECT_EQ(E("Turret").transform().Parent(), nullptr);
    EXPECT_TRUE(Vector3::Approximately(E("Turret").transform().Position(), turretPos));
    // The ray was 5 when boarding began and 100 while seated. The result is 8, so the value on
    // leaving comes from ogRay and not from what the zapper held at boarding.
    EXPECT_FLOAT_EQ(Zapper().rayLength, 8) << "the ray taken at the turret's start";
    EXPECT_EQ(log.Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rigs, TurretRigTest,
    ::testing::Values(kNonVR,
                      RigCase{"Player for VR", "Dive_Camera", "camtransformforturret_VR", "VRPlayerRespawnPoint",
                              "walkButtonVR", true},
                      RigCase{"VR Player for Durovis Dive", "Dive_Camera", "camtransformforturret_VR",
                              "VRPlayerRespawnPoint", "walkButtonDiveVR", true},
                      kCardboard),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores, so the spaces are taken out:
        // "NON VR PLAYER" becomes "NONVRPLAYER". The names must also stay different from each
        // other.
        std::string n = p.param.rig;
        std::erase(n, ' ');
        return n;
    });

// The empty rigComponents leaves the rig without its GazeProbe, so nothing on it answers
// "jumpAndSpin".
TEST_F(TurretTest, AVRRigThatDoesNotAnswerTheSpinIsAnError) {
    Load(TurretScene(kCardboard, ""));
    E("Turret").SendMessage("SetupTurret");
    E("Turret").SendMessage("ExitTurret");
    EXPECT_EQ(log.Count("SendMessage jumpAndSpin has no receiver!", LogLevel::Error), 1);
    EXPECT_TRUE(E(kCardboard.rig).GetComponent<CharacterController>()->Enabled()) << "leaving goes on";
}

// Two failures of the set-up: no rig under a known name, where later messages do nothing but warn,
// and a rig whose crosshair has no zapper.
TEST_F(TurretTest, NoRigOnlyLogsAndNoCrosshairZapperStopsTheSetUp) {
    // The scene stays complete, seat and respawn point included; only the rig's name is one the
    // turret does not look for.
    RigCase none = kCardboard;
    none.rig = "Somebody";
    Load(TurretScene(none));
    EXPECT_EQ(log.Count("No Activate Player Found on this Scene. Please activate one of the Players (NON VR PLAYER or one "
                        "of the VR Players",
                        LogLevel::Error),
              1);
    // Taken before the messages, to show that neither of them moves an object that is not a known
    // rig.
    Vector3 at = E("Somebody").transform().Position();
    E("Turret").SendMessage("SetupTurret");
    E("Turret").SendMessage("ExitTurret");
    EXPECT_FALSE(turret->inTurret);
    EXPECT_EQ(E("Somebody").transform().Position(), at);
    EXPECT_FLOAT_EQ(Zapper().rayLength, 8);
    // One warning for SetupTurret and one for ExitTurret.
    EXPECT_EQ(log.Count("without a player rig; nothing moves", LogLevel::Warning), 2);
    // Still just the error from the start: the two messages add warnings but no errors.
    EXPECT_EQ(log.Errors(), 1);

    // Empties the log so that the next counts belong to the second scene alone.
    log.Clear();
    Load(TurretScene(kCardboard, R"(,{"type":"GazeProbe"})", R"({"type":"GazeProbe"})"));
    EXPECT_EQ(log.Count("It seems like you are trying to use this script but do not have the ZUB_Zapper script attached "
                        "to your 'Crosshair' game object.",
                        LogLevel::Error),
              1);
    EXPECT_TRUE(E("Quit Turret").ActiveInHierarchy()) << "the set-up stopped before the quit button";
    // No zapper was there to read, so no ray length was stored.
    EXPECT_FLOAT_EQ(turret->ogRay, 0);
}

// The two markers fail differently. A missing seat refuses boarding before anything changes, while
// a missing respawn point must not keep the player locked in.
TEST_F(TurretTest, WithoutASeatNobodyBoardsAndWithoutARespawnPointLeavingStillFreesThePlayer) {
    RigCase noSeat = kCardboard;
    noSeat.seat = "Elsewhere";
    Load(TurretScene(noSeat));
    E("Turret").SendMessage("SetupTurret");
    EXPECT_EQ(log.Count("no seat marker for 'VR Player for Google Cardboard'; not boarded", LogLevel::Warning), 1);
    EXPECT_FALSE(turret->inTurret);
    EXPECT_TRUE(E(kCardboard.rig).GetComponent<CharacterController>()->Enabled());
    // The ray is still the scene's 8 and not 100, so the refusal comes before the ray is
    // lengthened.
    EXPECT_FLOAT_EQ(Zapper().rayLength, 8);

    // Copied from kCardboard again and not from noSeat, so that boarding works and only leaving
    // lacks its marker.
    RigCase noRespawn = kCardboard;
    noRespawn.respawn = "Elsewhere";
    Load(TurretScene(noRespawn));
    E("Turret").SendMessage("SetupTurret");
    E("Turret").SendMessage("ExitTurret");
    EXPECT_EQ(log.Count("no respawn point for 'VR Player for Google Cardboard'; left where it is", LogLevel::Warning), 1);
    // With nowhere to go, the rig stays at the seat marker it was moved to on boarding.
    EXPECT_EQ(E(kCardboard.rig).transform().Position(), Vector3(0, 0, 5));
    EXPECT_TRUE(E(kCardboard.rig).GetComponent<CharacterController>()->Enabled());
    EXPECT_TRUE(E("walkBtn").ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Zapper().rayLength, 8);
    // The log was not cleared between the two loads, so this covers both: a missing marker gives
    // warnings, not errors.
    EXPECT_EQ(log.Errors(), 0);
}

// Adds a target in front of the eye and a second button behind it, which the gaze can reach only
// once the target no longer stops the ray.
class TargetTest : public TurretTest {
protected:
    // The turret's scene with the Cardboard rig, and a target (id 10) of `hp` hits in front of the eye.
    void LoadWithTarget(int hp, const std::string& turretRef = R"({"ref":2})") {
        std::string scene = TurretScene(kCardboard);
        // The last "]}" closes the scene's list of objects, so the new ones go in just before it
        // and start with a comma.
        scene.insert(scene.rfind("]}"), fmt::format(R"(,{{"id":10,"name":"Target","position":[0,1.7,3],"components":[
          {{"type":"BoxCollider","size":[1,1,0.1]}},{{"type":"SpriteRenderer"}},
          {{"type":"ZUB_ZapperAction","CallFunctionOnActivate":"doHit","GameObjectToActivate":{{"ref":10}},
            "resetOnActivate":true,"waitTime":0.5}},
          {{"type":"ZUB_TargetAction","hp":{},"TurretObject":{}}}]}},
          {{"name":"Behind","position":[0,1.7,6],"components":[{{"type":"BoxCollider","size":[3,3,0.1]}},{{"type":"GazeProbe"}},
          {{"id":11,"type":"ZUB_ZapperAction","CallFunctionOnActivate":"Ping","GameObjectToActivate":{{"ref":12}}}}]}},
          {{"id":12,"name":"PingProbe","components":[{{"type":"GazeProbe"}}]}})",
                                                    hp, turretRef));
        Load(scene);
        target = On<ZUB_TargetAction>("Target");
        // Set from code and kept in the fixture, so a test can tell by the pointer that the target
        // shows this very sprite.
        target->killSprite = kill;
        // The length that boarding would give, set directly because these tests do not board.
        Zapper().rayLength = 100;
    }
    // Searches below the object as well as on it: the left gun has its particle system on the
    // child "Muzzle", the right gun on itself.
    int Particles(const char* path) { return Any(path)->GetComponentInChildren<ParticleSystem>()->particleCount(); }
    ZUB_TargetAction* target = nullptr;
    std::shared_ptr<Sprite> kill = std::make_shared<Sprite>();
};

// Sends the hits straight to the target, without the gaze, so the frames counted below start at
// the killing hit.
TEST_F(TargetTest, ThreeHitsScoreOneFiftyAndTheTargetGoesTwoSecondsAfterTheThird) {
    LoadWithTarget(3);
    Entity& t = E("Target");
    t.SendMessage("doHit");
    t.SendMessage("doHit");
    EXPECT_EQ(target->hp, 1);
    // With hp at 1 the target is still on its first layer and can be gazed at; it changes layer
    // only at 0.
    EXPECT_EQ(t.Layer(), 0);
    t.SendMessage("doHit");
    EXPECT_EQ(target->hp, 0);
    // Three hits at 50 points each.
    EXPECT_EQ(turret->score, 150);
    EXPECT_EQ(log.Count("Score: 50"), 1);
    EXPECT_EQ(log.Count("Score: 100"), 1);
    EXPECT_EQ(log.Count("Score: 150"), 1);
    EXPECT_EQ(turret->objectBeingHit.Get(), &t);
    EXPECT_EQ(Particles("Turret/GunL"), 3) << "one particle from each gun a hit";
    EXPECT_EQ(Particles("Turret/GunR"), 3);
    EXPECT_EQ(t.Layer(), 2) << "\"Ignore Raycast\"";
    Frames(1);
    EXPECT_EQ(t.GetComponent<SpriteRenderer>()->sprite, kill);
    // With the frame before it this makes 113 frames, about 1.88 s, so the target must still
    // exist.
    Frames(112);  // 1.9 s
    EXPECT_NE(Any("Target"), nullptr);
    // Now 125 frames, about 2.08 s, which is past the two seconds.
    Frames(12);
    EXPECT_EQ(Any("Target"), nullptr);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(TargetTest, AKilledTargetLetsTheGazeRayThroughForItsLastSeconds) {
    LoadWithTarget(1);
    // Boarding would switch the controller off; this test does not board, so it does so itself.
    E(kCardboard.rig).GetComponent<CharacterController>()->SetEnabled(false);
    // Caps the wait at about two seconds, so a gaze that never fires fails at the check below and
    // does not hang the test.
    int n = 0;
    while (turret->score == 0 && n++ < 120) Frames(1);
    ASSERT_EQ(turret->score, 50);
    // About 1.17 s: long enough for the one-second gaze on the button behind, yet short of the two
    // seconds after which the target is gone.
    Frames(70);
    EXPECT_NE(Any("Target"), nullptr) << "still there";
    EXPECT_EQ(Heard()["Ping"], 1) << "the button behind it fired";
    EXPECT_EQ(turret->score, 50);
}

// Object 12 is the probe, which carries no turret component. The hits must still lower hp and
// change the layer, though nobody keeps a score.
TEST_F(TargetTest, ATargetWithoutItsTurretStillCountsDown) {
    LoadWithTarget(2, R"({"ref":12})");
    EXPECT_EQ(log.Count("ZUB_TargetAction on 'Target': no ZUB_TurretAction on its TurretObject", LogLevel::Warning), 1);
    E("Target").SendMessage("doHit");
    EXPECT_EQ(target->hp, 1);
    E("Target").SendMessage("doHit");
    EXPECT_EQ(target->hp, 0);
    EXPECT_EQ(E("Target").Layer(), 2);
    EXPECT_EQ(turret->score, 0);
    EXPECT_EQ(log.Errors(), 0);
    // A shorter piece of the same warning, counted again after the hits: it was logged once at the
    // start and not once per hit.
    EXPECT_EQ(log.Count("no ZUB_TurretAction"), 1);
}

}  // namespace
