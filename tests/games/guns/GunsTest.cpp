// The hand gun's cadence and inputs, the bullets and explosions that remove themselves, the
// turret's flash chains and the two collider switches, over real scenes and physics steps.
#include "games/guns/Guns.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

int Bullets() { return int(FindObjectsOfType<Bullet>(true).size()) - 1; }  // less the template

// A gun on the rig with its viewer; "Proto" is the bullet template, out of the way.
std::string GunScene(bool canShoot, bool withCB, bool protoBody) {
    return fmt::format(R"({{"objects":[
      {{"id":1,"name":"Proto","position":[0,500,0],"components":[{{"type":"SphereCollider","radius":0.05}},
        {}{{"type":"Bullet"}}]}},
      {{"name":"Rig","components":[{{"type":"HeadsetViewer","id":2}},
        {{"type":"PlayerShooting","bullet":{{"ref":1}},"refNozzle":{{"ref":3}},"bulletSpeed":10,
          "canShoot":{}{}}}],
        "children":[{{"id":3,"name":"Nozzle","position":[0,1,0],"rotation":[-90,0,0]}}]}}]}})",
                       protoBody ? R"({"type":"Rigidbody","useGravity":false},)" : "", canShoot,
                       withCB ? R"(,"CB":{"ref":2})" : "");
}

struct Range {
    World w;
    InputSystem& in = w.Get<InputSystem>();
    explicit Range(const std::string& scene, float frame = 1.0f / 60) {
        w.SetClock(ClockMode::Virtual, frame);
        w.Scenes().LoadJsonNow(scene, "Range");
        w.Step();
    }
    // The fixed step counts at which the bullet count went up, over `frames` frames.
    std::vector<int64_t> Run(int frames) {
        std::vector<int64_t> shots;
        int before = Bullets();
        for (int i = 0; i < frames; ++i) {
            w.Step();
            for (int n = Bullets(); before < n; ++before) shots.push_back(w.time.fixedStepCount);
        }
        return shots;
    }
};

}  // namespace

TEST(PlayerShooting, PlayerShooting_HeldFire1FiresEveryEightStepsAlongTheNozzleTurnedAQuarter) {
    Range r(GunScene(true, true, true));
    r.in.SetButton("Fire1", true);
    std::vector<int64_t> shots = r.Run(70);
    ASSERT_GE(shots.size(), 7u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 8) << i;
    // The copy: at the nozzle, its rotation turned 90 degrees about its own vertical, flying along
    // the nozzle's forward axis (straight up here).
    Entity* proto = Find("Proto");
    Entity* copy = nullptr;
    for (Bullet* b : FindObjectsOfType<Bullet>()) if (&b->entity() != proto) copy = &b->entity();
    ASSERT_TRUE(copy);
    Rigidbody* rb = copy->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->velocity().y, 10, 1e-3f);
    Quaternion want = Quaternion::Euler(-90, 0, 0) * Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(copy->transform().Rotation(), want), 0, 0.01f);
}

TEST(PlayerShooting, PlayerShooting_InputsThatFireAndThatDoNot) {
    struct Case {
        const char* what;
        bool canShoot, withCB, protoBody;
        bool tap;          // a viewer tap in a frame that runs no step, instead of a held "Fire1"
        float timeScale;
        size_t shots;
        int errors;
        int resumeAfter = 0;  // frames after which the time scale is back to 1 (0: never)
    } cases[] = {
        {"a tap in a frame without a step is kept for the next step", true, true, true, true, 1, 1, 0},
        {"without the viewer that tap is lost", true, false, true, true, 1, 0, 0},
        {"without the viewer a held Fire1 fires", true, false, true, false, 1, 4, 0},  // 25 steps
        {"paused: nothing", true, true, true, false, 0, 0, 0},
        {"paused, tapped: nothing", true, true, true, true, 0, 0, 0},
        {"tapped while paused: nothing once resumed", true, true, true, true, 0, 0, 0, 3},
        {"before the pickup: nothing", false, true, true, false, 1, 0, 0},
        {"a template without a body: no shot, one line", true, true, false, false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // 0.01 s frames: every other frame runs a step.
        Range r(GunScene(c.canShoot, c.withCB, c.protoBody), 0.01f);
        for (int i = 0; i < 30; ++i) r.w.Step();  // past timeBetweenBullets
        r.w.time.timeScale = c.timeScale;
        int64_t before = r.w.time.fixedStepCount;
        r.w.Step();
        if (c.timeScale > 0 && r.w.time.fixedStepCount == before) r.w.Step();  // the next frame runs none
        if (c.tap) {
            r.in.SetTrigger(true);
            r.in.SetTrigger(false);
        } else {
            r.in.SetButton("Fire1", true);
        }
        size_t shots = 0;
        if (c.resumeAfter > 0) {
            shots += r.Run(c.resumeAfter).size();
            r.w.time.timeScale = 1;
        }
        shots += r.Run(50).size();
        EXPECT_EQ(shots, c.shots) << c.what;
        EXPECT_EQ(log.Errors(), c.errors) << c.what;
    }
}

TEST(Bullet, Bullet_GoesHalfASecondAfterItsFirstContactAndOneTouchingNothingStays) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[10,1,10]}]},
      {"name":"Falling","position":[0,0.3,0],"components":[{"type":"SphereCollider","radius":0.1},
        {"type":"Rigidbody"},{"type":"Bullet"}]},
      {"name":"Flying","position":[0,50,0],"components":[{"type":"SphereCollider","radius":0.1},
        {"type":"Rigidbody","useGravity":false},{"type":"Bullet"}]}]})",
                           "B");
    float touched = -1;
    for (int i = 0; i < 240 && Find("Falling"); ++i) {
        w.Step();
        if (touched < 0 && Find("Falling")->transform().Position().y < 0.11f) touched = w.time.time;
    }
    ASSERT_GT(touched, 0);
    EXPECT_EQ(Find("Falling"), nullptr);
    EXPECT_NEAR(w.time.time - touched, 0.5f, 0.05f);
    for (int i = 0; i < 300; ++i) w.Step();
    EXPECT_NE(Find("Flying"), nullptr);
}

TEST(ExplosionController, ExplosionController_GoesOneSecondAfterItShows) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Boom","active":false,"components":[{"type":"ExplosionController"}]}]})", "E");
    for (int i = 0; i < 120; ++i) w.Step();
    Entity* boom = nullptr;
    for (Entity* e : AllEntities()) if (e->name == "Boom") boom = e;
    ASSERT_TRUE(boom);  // nothing runs while it is hidden
    boom->SetActive(true);
    float shown = w.time.time;
    while (Find("Boom") && w.time.time - shown < 2) w.Step();
    // Its start comes with the next frame; whole frames round the wait up.
    EXPECT_NEAR(w.time.time - shown, 1.0f, 0.05f);
}

namespace {

struct Turret {
    World w;
    GatelingGun* gun;
    Entity* flash;
    explicit Turret(const char* gunFields = R"("barrel":{"ref":2},"flash":{"ref":3})") {
        w.SetClock(ClockMode::Virtual, 1.0f / 60);
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{{"name":"Turret","components":[
          {{"type":"GatelingGun","gunFiring":true,"spinSpeed":90,"fireSpeed":0.1,{}}}],
          "children":[{{"id":2,"name":"Barrel","children":[{{"id":3,"name":"Flash","active":false}}]}}]}}]}})",
                                           gunFields),
                               "T");
        gun = Find("Turret")->GetComponent<GatelingGun>();
        flash = nullptr;
        for (Entity* e : AllEntities()) if (e->name == "Flash") flash = e;
    }
    // Frames at which the flash came on, and the frames it was on, over n frames.
    std::pair<std::vector<int>, int> Watch(int n) {
        std::vector<int> ons;
        int onFrames = 0;
        bool was = flash && flash->ActiveSelf();
        for (int i = 0; i < n; ++i) {
            w.Step();
            bool now = flash && flash->ActiveSelf();
            if (now) ++onFrames;
            if (now && !was) ons.push_back(i);
            was = now;
        }
        return {ons, onFrames};
    }
};

}  // namespace

TEST(GatelingGun, GatelingGun_FlashesFor005EveryFireSpeedPlus005WhileFiringAndSpins) {
    Turret t;
    EXPECT_TRUE(t.flash->ActiveSelf());  // flashing from its creation
    auto [ons, onFrames] = t.Watch(90);  // 1.5 s
    // 0.15 s apart (9 frames), each shown for 0.05 s (3 frames); each wait ends on the first
    // frame at or after its time, which may add a frame to each of the two.
    ASSERT_GE(ons.size(), 7u);
    for (size_t i = 1; i < ons.size(); ++i) {
        EXPECT_GE(ons[i] - ons[i - 1], 9) << i;
        EXPECT_LE(ons[i] - ons[i - 1], 11) << i;
    }
    EXPECT_GE(onFrames, int(ons.size()) * 3);
    EXPECT_LE(onFrames, int(ons.size() + 1) * 4);
    float spun = Find("Turret/Barrel")->transform().LocalEulerAngles().z;
    EXPECT_NEAR(spun, 90 * 91 / 60.0f, 1.5f);
    // Off: no flash, no spin.
    t.gun->gunFiring = false;
    t.w.Step();
    auto [offOns, offFrames] = t.Watch(60);
    EXPECT_TRUE(offOns.empty());
    EXPECT_LE(offFrames, 3);
    EXPECT_NEAR(Find("Turret/Barrel")->transform().LocalEulerAngles().z, spun + 1.5f, 1.6f);
    EXPECT_TRUE(t.gun->startGunFiring);
}

TEST(GatelingGun, GatelingGun_AQuickOffAndOnStartsASecondChain) {
    Turret single;
    auto one = single.Watch(60).first.size();
    Turret twice;
    twice.w.Step();
    twice.gun->gunFiring = false;
    twice.w.Step();
    twice.gun->gunFiring = true;
    // The first chain's wait was not over: both chains now flash.
    auto two = twice.Watch(60).first.size();
    EXPECT_GT(two, one + one / 2);
}

TEST(GatelingGun, GatelingGun_WithoutBarrelOrFlashSkipsThatPartWithOneLine) {
    struct Case {
        const char* fields;
        const char* said;
    } cases[] = {{R"("flash":{"ref":3})", "no barrel"}, {R"("barrel":{"ref":2})", "no flash"}};
    for (const Case& c : cases) {
        LogCapture log;
        Turret t(c.fields);
        t.Watch(60);
        EXPECT_EQ(log.Errors(), 1) << c.fields;
        EXPECT_EQ(log.Count(c.said), 1) << c.fields;
    }
}

TEST(ColliderManager, ColliderManager_BothSwitchesAsATable) {
    struct Case {
        const char* type;
        const char* op;
        bool collider, hidden, fixe, talk;
    } cases[] = {
        {"ColliderManager", "DisableCollider", false, false, false, true},
        {"ColliderManager", "EnableCollider", true, true, true, false},
        {"ColliderManagerSimple", "DisableCollider", false, false, true, false},
        {"ColliderManagerSimple", "EnableCollider", true, true, true, false},
    };
    for (const Case& c : cases) {
        World w;
        // Everything starts the other way round from the enabled state, so each switch shows.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"name":"Keeper","components":[{{"type":"BoxCollider","id":1,"enabled":{}}},
            {{"type":"{}","MyCollider":{{"ref":1}},"objectToHide":{{"ref":2}},"PersoFixe":{{"ref":3}},"PersoTalk":{{"ref":4}}}}]}},
          {{"id":2,"name":"Hint","active":{}}},{{"id":3,"name":"Fixe"}},{{"id":4,"name":"Talk","active":false}}]}})",
                                           !c.collider, c.type, !c.hidden),
                               "C");
        w.Step();
        Find("Keeper")->SendMessage(c.op);
        auto active = [](const char* name) {
            for (Entity* e : AllEntities()) if (e->name == name) return e->ActiveInHierarchy();
            return false;
        };
        EXPECT_EQ(Find("Keeper")->GetComponent<BoxCollider>()->Enabled(), c.collider) << c.type << c.op;
        EXPECT_EQ(active("Hint"), c.hidden) << c.type << c.op;
        EXPECT_EQ(active("Fixe"), c.fixe) << c.type << c.op;
        EXPECT_EQ(active("Talk"), c.talk) << c.type << c.op;
    }
}
