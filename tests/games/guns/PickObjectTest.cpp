// The floating gun: its bob and spin by physics time, and its pickup by a "Player" collider,
// also in a frame that runs two physics steps, and with parts of the scene data missing.
#include "games/guns/PickObject.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// The gun floats at (0, 1, 0); the player's kinematic ball waits at x = 10 to be moved into it.
std::string PickScene(const char* refs = R"("refPosition":{"ref":3},"head":{"ref":2},"shoot":{"ref":4})") {
    // Doubled braces come out of fmt::format as single ones, and the one bare pair takes the
    // reference fields, so a test can leave some of them out. Hold sits inside Head, which is
    // turned by 30 degrees, so its world pose differs from Head's in both place and rotation.
    return fmt::format(R"({{"objects":[
      {{"name":"Player","tag":"Player","position":[10,1,0],"components":[{{"type":"SphereCollider","radius":0.3}},
        {{"type":"Rigidbody","isKinematic":true,"useGravity":false}},{{"type":"PlayerShooting","id":4}}],
        "children":[{{"id":2,"name":"Head","position":[0,0.7,0],"rotation":[0,30,0],
          "children":[{{"id":3,"name":"Hold","position":[0.2,-0.2,0.4]}}]}}]}},
      {{"name":"Gun","position":[0,1,0],"components":[{{"type":"BoxCollider","isTrigger":true,"size":[0.5,0.5,0.5]}},
        {{"type":"PickObject","rotatingSpeed":30,"ampli":0.2,{}}}]}}]}})",
                       refs);
}

// Looks the gun up by name at any depth, because a pickup moves it from the scene root to under
// Player/Head.
Entity* Gun() {
    for (Entity* e : AllEntities()) if (e->name == "Gun") return e;
    return nullptr;
}

}  // namespace

TEST(PickObject, PickObject_FloatsAndSpinsByPhysicsTime) {
    World w;
    w.Scenes().LoadJsonNow(PickScene(), "P");
    for (int i = 0; i < 100; ++i) w.Step();
    // The expected pose follows the physics clock, so the time is read after the last step and not
    // counted in frames.
    float t = w.time.fixedTime;
    Transform& g = Gun()->transform();
    // With rotatingSpeed 30 the phase grows by 30 / 5 = 6 radians a second. At t = 1 the height is
    // 1 + 0.2 * sin(6), about 0.944.
    EXPECT_NEAR(g.Position().y, 1 + 0.2f * std::sin(t * 30 / 5), 1e-4f);
    // At 30 degrees a second a full turn takes 12 s; fmod keeps the expected angle below 360
    // beyond that.
    EXPECT_NEAR(g.EulerAngles().y, std::fmod(t * 30, 360.0f), 1e-2f);
}

TEST(PickObject, PickObject_TakenInAFrameOfTwoStepsStaysAtTheHand) {
    World w;
    w.Scenes().LoadJsonNow(PickScene(), "P");
    for (int i = 0; i < 10; ++i) w.Step();
    // The bob shifts the gun by at most 0.2, less than the box's half size plus the ball's radius
    // (0.25 + 0.3), so the two overlap at any phase.
    Find("Player")->transform().SetPosition({0, 1, 0});
    w.Step(0.04f);  // two steps: the enter in the first, then one more before the frame ends
    Entity* gun = Gun();
    Transform* hold = &Find("Player/Head/Hold")->transform();
    // The parent is Head, while the pose is that of Hold. Both hang from Head, so they move
    // together afterwards.
    EXPECT_EQ(gun->transform().Parent(), &Find("Player/Head")->transform());
    EXPECT_TRUE(Vector3::Approximately(gun->transform().Position(), hold->Position()));
    EXPECT_TRUE(gun->transform().Rotation() == hold->Rotation());
    EXPECT_TRUE(Find("Player")->GetComponent<PlayerShooting>()->canShoot);
    EXPECT_EQ(gun->GetComponent<PickObject>(), nullptr);  // gone at the end of that frame
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_TRUE(Vector3::Approximately(gun->transform().Position(), hold->Position()));
}

TEST(PickObject, PickObject_OnlyThePlayerTakesIt) {
    World w;
    w.Scenes().LoadJsonNow(PickScene(), "P");
    // The tag is the only thing changed: the same collider still enters the trigger below.
    Find("Player")->tag = "Untagged";
    w.Step();
    Find("Player")->transform().SetPosition({0, 1, 0});
    for (int i = 0; i < 10; ++i) w.Step();
    EXPECT_NE(Gun()->GetComponent<PickObject>(), nullptr);
    EXPECT_EQ(Gun()->transform().Parent(), nullptr);
}

TEST(PickObject, PickObject_MissingPartsTakenWithWhatIsSetAndOneLine) {
    struct Case {
        const char* refs;
        const char* missing;
        bool parented, placed, canShoot;
    } cases[] = {
        {R"("refPosition":{"ref":3},"head":{"ref":2})", "shoot", true, true, false},
        {R"("refPosition":{"ref":3},"shoot":{"ref":4})", "head", false, true, true},
        {R"("head":{"ref":2},"shoot":{"ref":4})", "refPosition", true, false, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World w;
        w.Scenes().LoadJsonNow(PickScene(c.refs), "P");
        w.Step();
        Find("Player")->transform().SetPosition({0, 1, 0});
        for (int i = 0; i < 5; ++i) w.Step();
        Entity* gun = Gun();
        // The player stays inside the trigger for all five frames, so a single error also shows
        // that the pickup does not run again.
        EXPECT_EQ(log.Errors(), 1) << c.missing;
        EXPECT_EQ(log.Count(fmt::format("taken without {}", c.missing)), 1) << c.missing;
        EXPECT_EQ(gun->transform().Parent() != nullptr, c.parented) << c.missing;
        // Hold ends up at height 1 + 0.7 - 0.2 = 1.5, while a floating gun reaches 1.2 at most, so
        // an unplaced gun cannot match by chance.
        EXPECT_EQ(Vector3::Approximately(gun->transform().Position(), Find("Player/Head/Hold")->transform().Position()),
                  c.placed)
            << c.missing;
        EXPECT_EQ(Find("Player")->GetComponent<PlayerShooting>()->canShoot, c.canShoot) << c.missing;
        EXPECT_EQ(gun->GetComponent<PickObject>(), nullptr) << c.missing;
    }
}
