/*
 * Runs the shooter's components in a live World and checks the state they leave after a known
 * number of steps, sixty to the second. Rig resets the shared state, loads either the RailShooter
 * level or a JSON scene, and takes the first step before a test body begins. The tests then set
 * public fields, call a method or feed input, and step on as far as the effect needs. Where a test
 * runs a table, each case gets a new world, so ammunition, health and timers don't carry over.
 * Path builds small rides for the waypoint tests.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Graphic.h"
#include "games/shooter/VNTEffects.h"
#include "games/shooter/VNTGameController.h"
#include "games/shooter/VNTPickups.h"
#include "games/shooter/VNTTargets.h"

using namespace engine;
using namespace park::Halvorine;

namespace {

// The app's content, with the level itself or a small scene of the test's own.
struct Rig {
    World w;
    Scene* scene = nullptr;
    // The order matters: content has to be open before a scene can load from it, and settings,
    // random state and volumes are reset before the load so that components starting up don't see
    // what an earlier test left. A null json selects the real level.
    explicit Rig(const char* json = nullptr) {
        Content::Open(VRPARK_SOURCE_DIR "/content");
        Settings::DeleteAll();
        Random::InitState(3);
        VNTAudioControl::currentMusicVolume = VNTAudioControl::currentSoundVolume = 1;
        scene = json ? w.Scenes().LoadJsonNow(json, "ShooterTest") : w.Scenes().LoadNow("RailShooter");
        w.Step();
    }
    // This body runs before the member world is destroyed, so the scene still exists while the
    // content closes. The time scale is global: a test ending in slow motion would otherwise slow
    // the next one.
    ~Rig() {
        Time::SetTimeScale(1);
        Content::Close();
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame, so 1.1 s gives 66 steps and
    // 0.2 s gives 12. Without it a product just under a whole number would lose a frame.
    void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) w.Step();
    }
    // This and the two finders below dereference what they find without a check, so the loaded
    // scene must contain the object and the component.
    VNTGameController& gc() { return *FindObjectOfType<VNTGameController>(); }
    VNTWeapon& weapon(const char* name) { return *Find(name)->GetComponent<VNTWeapon>(); }
    VNTPlayer& player() { return *FindObjectOfType<VNTPlayer>(); }
    // Counts the slots that are switched on, not the children of the grid; the two differ once
    // slots have been hidden.
    int SlotsOn() {
        Transform* grid = gc().HudChild("AmmoGrid");
        int n = 0;
        for (int i = 0; i < grid->ChildCount(); ++i) n += grid->GetChild(i).entity().ActiveSelf() ? 1 : 0;
        return n;
    }
    bool ReloadShown() { return gc().HudChild("ButtonReload")->entity().ActiveSelf(); }
};

// A screen point in the middle column, one pixel below the top edge of the 1280 by 720 screen, for
// pulls where only the weapon's own state is checked.
Vector3 Sky() { return {640, 719, 0}; }

TEST(VNTGameController, WeaponPullsAndReloads) {
    struct Case {
        const char* name;
        bool shotgun;       // the pickup weapon is current
        int roundsBefore;   // rounds left before the pull
        bool reload;        // reload after the pull instead of checking it
        int roundsAfter;    // of the weapon current afterwards
        bool blasterAfter;  // the blaster is current afterwards
        bool reloadShown;
    } cases[] = {
        {"a pull fires one round", false, 6, false, 5, true, false},
        {"the last cartridge shows the reload button in the same pull", false, 1, false, 0, true, true},
        {"an empty pull only shows the reload button", false, 0, false, 0, true, true},
        {"reloading an empty pickup weapon gives the default one back", true, 1, true, 6, true, false},
        {"reloading a pickup weapon with rounds refills it", true, 5, true, 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        if (c.shotgun) r.gc().SetWeapon(&r.weapon("Shotgun"));
        VNTWeapon& held = *r.player().currentWeapon;
        held.ammoCount = c.roundsBefore;
        // A value other than zero, so that the empty pull can be seen to clear it. The pulls with
        // rounds left still fire at 0.5, so Shoot itself doesn't wait for this count.
        held.fireRateCount = 0.5f;
        r.gc().Shoot(Sky());
        if (c.roundsBefore == 0) EXPECT_EQ(held.fireRateCount, 0);
        // With one round the pull empties the shotgun, and the reload hands back the blaster with
        // 6. With five the pull leaves 4, and the reload fills the same shotgun to 8.
        if (c.reload) r.gc().Reload(nullptr);
        // Fetched again because Reload may have changed the current weapon; held still refers to
        // the one that fired.
        VNTWeapon& now = *r.player().currentWeapon;
        EXPECT_EQ(&now == &r.weapon("Blaster"), c.blasterAfter);
        EXPECT_EQ(now.ammoCount, c.roundsAfter);
        EXPECT_EQ(r.ReloadShown(), c.reloadShown);
    }
}

TEST(VNTGameController, TheAmmunitionDisplayGrowsForMoreRoundsThenHidesTheExtraSlots) {
    Rig r;
    EXPECT_EQ(r.SlotsOn(), 6);
    r.gc().SetWeapon(&r.weapon("Shotgun"));
    EXPECT_EQ(r.SlotsOn(), 8);
    EXPECT_EQ(r.gc().HudChild("AmmoGrid")->ChildCount(), 8);
    r.gc().SetWeapon(&r.weapon("Blaster"));
    EXPECT_EQ(r.SlotsOn(), 6);
    // The two added slots are switched off, not removed, so the grid keeps eight children while
    // six show.
    EXPECT_EQ(r.gc().HudChild("AmmoGrid")->ChildCount(), 8);
}

TEST(VNTGameController, AnAutomaticWeaponWithoutFireRateFiresEveryFrameTheButtonIsHeld) {
    Rig r;
    r.Seconds(1.1f);  // past the start delay
    VNTWeapon& b = r.weapon("Blaster");
    b.autoFire = true;
    r.w.Get<InputSystem>().SetMousePosition({640, 719});
    r.w.Get<InputSystem>().SetKey(KeyCode::Mouse0, true);
    r.w.Step();
    // Counting starts after one step with the button already down, so the press itself is left
    // out. The blaster holds six rounds, enough for that step and the three counted ones.
    int before = b.ammoCount;
    r.w.Step();
    r.w.Step();
    r.w.Step();
    EXPECT_EQ(before - b.ammoCount, 3);
}

TEST(VNTGameController, TheAimStaysOnTheScreenAndTheRecoilFadesTowardZero) {
    // Each coordinate is clamped by itself: -50 becomes 0 and 900 becomes 720, while 2000 becomes
    // 1280 and -3 becomes 0. A pointer inside the screen passes through unchanged.
    struct Case {
        Vector2 pointer;
        Vector3 aim;
    } cases[] = {{{-50, 900}, {0, 720, 0}}, {{2000, -3}, {1280, 0, 0}}, {{300, 200}, {300, 200, 0}}};
    for (const Case& c : cases) {
        Rig r;
        r.Seconds(1.1f);
        r.w.Get<InputSystem>().SetMousePosition(c.pointer);
        r.w.Step();
        r.w.Step();
        EXPECT_TRUE(r.gc().usingMouse);
        EXPECT_NEAR(r.gc().aimPosition.x, c.aim.x, 0.5f);
        EXPECT_NEAR(r.gc().aimPosition.y, c.aim.y, 0.5f);
        EXPECT_EQ(r.gc().aimPosition.z, 0);
    }
    Rig r;
    r.Seconds(1.1f);  // no aiming before the start delay is over
    r.gc().Shoot(Sky());
    float kick = r.gc().currentRecoil.y;
    EXPECT_FLOAT_EQ(kick, 3);  // the blaster's upward recoil on an unscaled canvas
    r.Seconds(1.1f);
    // Only a bound is checked, since the recoil approaches zero gradually: from 3 it must be under
    // 0.3 after 66 steps.
    EXPECT_LT(r.gc().currentRecoil.y, kick * 0.1f);
}

TEST(VNTPlayer, HealthChangesAndTheProtectedTime) {
    struct Case {
        const char* name;
        int health;
        float protectedFor;
        std::vector<int> changes;
        int expected;
        float protectedAfter;  // > 0: the protection was (re)started
    } cases[] = {
        {"a gain at full changes nothing", 5, 0, {2}, 5, 0},
        {"a gain is capped at the maximum", 3, 0, {4}, 5, 0},
        {"a loss while protected still lowers, without a new protection", 5, 0.5f, {-1}, 4, 0.5f},
        {"a loss starts the protection", 5, 0, {-1}, 4, 1},
        {"two losses in a frame: both lower, the protection starts once", 5, 0, {-1, -1}, 3, 1},
        {"a loss to zero is death", 1, 0, {-3}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        VNTPlayer& p = r.player();
        p.health = c.health;
        p.hurtTimeCount = c.protectedFor;
        // No step runs between the changes, so they all fall in one frame and the protection timer
        // can't run down before it is compared.
        for (int change : c.changes) p.ChangeHealth(change);
        EXPECT_EQ(p.health, c.expected);
        // A protectedAfter of 0 means the timer must be untouched, so the starting value is
        // expected. For two losses in a frame the first sets it to 1 and the second only lowers
        // health, 5 to 4 to 3.
        EXPECT_FLOAT_EQ(p.hurtTimeCount, c.protectedAfter > 0 ? c.protectedAfter : c.protectedFor);
        // Death goes with a health of exactly 0: a loss of 3 from 1 stops at 0 and doesn't go
        // negative.
        EXPECT_EQ(p.isDead, c.expected == 0);
    }
}

// From a health of 10, damage 1.4 counts as 1 and 1.6 as 2. The half in 2.5 goes up to 3, not to
// the even 2, which leaves 7.
TEST(VNTGameController, DamageReachesTheTargetsRoundedToTheNearestWhole) {
    struct Case {
        float damage;
        float left;
    } cases[] = {{1.4f, 9}, {1.6f, 8}, {2.5f, 7}};
    for (const Case& c : cases) {
        Rig r;
        r.Seconds(6.5f);  // at the fight, both enemies out
        VNTEnemy& e = *Find("Enemy1")->GetComponent<VNTEnemy>();
        e.health = 10;
        r.weapon("Blaster").damage = c.damage;
        // The enemy's position is projected to the screen because Shoot takes a screen point;
        // aiming there sends the shot through the enemy wherever the ride has brought the camera.
        Vector3 at = Camera::Main()->WorldToScreenPoint(Find("Enemy1")->transform().Position());
        r.gc().Shoot({at.x, at.y, 0});
        EXPECT_FLOAT_EQ(e.health, c.left);
        EXPECT_FLOAT_EQ(e.healthMax, 10);
    }
}

// A path of the test's own: waypoints and enemies by the case.
std::string Path(const std::string& waypoints, const std::string& more = "") {
    // Doubled braces come out of fmt as single ones. Both arguments land inside the objects array,
    // so waypoints must end with a comma and more must begin with one. The waypoints must also
    // define id 101, where the ride starts; the zero startDelay lets it start at once.
    return fmt::format(R"({{"objects":[
  {{"name":"Cam","tag":"MainCamera","components":[{{"type":"Camera"}}]}},
  {{"id":1,"name":"Player","components":[{{"type":"VNTPlayer","id":11,"currentWeapon":{{"ref":21}}}}]}},
  {{"name":"Gun","components":[{{"type":"VNTWeapon","id":21}}]}},
  {}
  {{"name":"GC","components":[{{"type":"VNTGameController","playerObject":{{"ref":11}},"currentWaypoint":{{"ref":101}},"startDelay":0}}]}}
  {}]}})",
                       waypoints, more);
}

TEST(VNTGameController, UnsetWaysAndEnemiesNeverCount) {
    // One unset slot: the last waypoint, reached at once; victory 0.5 s later.
    Rig last(Path(R"({"name":"A","components":[{"type":"VNTWaypoint","id":101}]},)").c_str());
    // Already true after the single step taken by Rig. The one routine still running is the
    // delayed victory, and 0.6 s outlasts its wait.
    EXPECT_TRUE(last.gc().isGameOver);
    EXPECT_EQ(last.w.RoutineCount(last.gc()), 1);
    last.Seconds(0.6f);
    EXPECT_EQ(last.w.RoutineCount(last.gc()), 0);

    // A fight whose list holds an unset entry: one kill clears it and the ride goes on to the
    // last waypoint, past an unset way.
    Rig fight(Path(R"({"name":"A","components":[{"type":"VNTWaypoint","id":101,"nextWaypoint":[null,{"ref":102}],
        "enemies":[{"enemy":{"ref":31}},{"enemy":null}],"removeEnemiesDelay":0}]},
      {"name":"B","position":[0,0,1],"components":[{"type":"VNTWaypoint","id":102,"nextWaypoint":[null]}]},)",
                   R"(,{"name":"E","components":[{"type":"VNTEnemy","id":31,"health":1}]})")
                      .c_str());
    // The list has two entries but only the set one counts. If the null were counted, one kill
    // would leave 1 and the fight would never end.
    EXPECT_EQ(fight.gc().enemiesLeft, 1);
    fight.Seconds(0.1f);
    Find("E")->GetComponent<VNTEnemy>()->ChangeHealth(-1);
    fight.Seconds(0.5f);
    EXPECT_EQ(fight.gc().currentWaypoint->entity().name, "B");
    EXPECT_TRUE(fight.gc().isGameOver);
}

TEST(VNTGameController, ATravelThatCannotArriveSaysSoAndPutsThePlayerThere) {
    struct Case {
        const char* name;
        const char* fields;
        // Each case leaves a gap that its zero speed can't close: 5 units of distance without
        // moving, or 90 degrees of yaw without turning.
        float z, yaw;  // of the target
    } cases[] = {{"no speed", R"("moveSpeed":0)", 5, 0}, {"no turn", R"("turnSpeed":0)", 0.2f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the Rig, so that an error logged during loading or the first step is
        // captured too.
        LogCapture log;
        Rig r(Path(fmt::format(R"({{"name":"A","components":[{{"type":"VNTWaypoint","id":101,"nextWaypoint":[{{"ref":102}}],{}}}]}},
          {{"name":"B","position":[0,0,{}],"rotation":[0,{},0],"components":[{{"type":"VNTWaypoint","id":102,"nextWaypoint":[null]}}]}},)",
                               c.fields, c.z, c.yaw))
                  .c_str());
        r.Seconds(0.2f);
        // Exactly one error after more than twelve steps: the failed travel is reported once and
        // then ended by placing the player at the target, not retried each frame.
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_EQ(r.gc().currentWaypoint->entity().name, "B");
        EXPECT_TRUE(Vector3::Approximately(Find("Player")->transform().Position(), {0, 0, c.z}));
        EXPECT_LT(Quaternion::Angle(Find("Player")->transform().Rotation(), Quaternion::Euler(0, c.yaw, 0)), 0.01f);
    }
}

// Three flashes overlap, two begun in one frame and one in the next. If a later one took the red
// it found as the colour to restore, the object would stay red after the last had ended.
TEST(VNTHittable, OverlappingFlashesRestoreTheColourFromBeforeTheFirst) {
    Rig r(R"({"objects":[{"name":"T","components":[{"type":"MeshFilter","mesh":"primitive:Cube"},
        {"type":"MeshRenderer","id":2,"materials":["shooter/materials/Wall.mat.json"]},
        {"type":"VNTHittable","flashObject":{"ref":2},"hitFlashColor":[1,0,0,1]}]}]})");
    Entity& t = *Find("T");
    VNTHittable& h = *t.GetComponent<VNTHittable>();
    Renderer& mr = *t.GetComponent<Renderer>();
    Color before = mr.GetMaterial()->GetColor("_EmissionColor");
    RaycastHit hit;
    h.StartRoutine(h.HitObject(hit));
    h.StartRoutine(h.HitObject(hit));  // a second pellet of the same shot
    r.w.Step();
    h.StartRoutine(h.HitObject(hit));  // a hit the next frame, during the flash
    for (int i = 0; i < 5; ++i) r.w.Step();
    EXPECT_TRUE(Color::Approximately(mr.GetMaterial()->GetColor("_EmissionColor"), before));
    // The shared material never flashed.
    EXPECT_TRUE(Color::Approximately(mr.SharedMaterial()->GetColor("_EmissionColor"), before));
}

TEST(VNTSlowMotion, EasesDownHoldsInRealTimeAndComesBackToExactlyOne) {
    struct Case {
        float change;
        int framesToTarget;  // at most
    } cases[] = {{10, 40}, {0, 1}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Rig r(fmt::format(R"({{"objects":[{{"name":"S","active":false,"components":[{{"type":"VNTSlowMotion","targetSpeedChange":{}}}]}}]}})",
                          c.change)
                  .c_str());
        // The object is loaded inactive and switched on here, so the first step of Rig doesn't use
        // up any of the counted frames.
        r.scene->Roots()[0]->SetActive(true);
        // Stops as soon as the scale is exactly 0.5. A change of 10 may ease for up to 40 frames,
        // while 0 and -1 have to reach the target in a single step.
        for (int i = 0; i < c.framesToTarget && Time::TimeScale() != 0.5f; ++i) r.w.Step();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
        // Steps count real time whatever the scale is. The hold must still last after 90 of them
        // and be over, easing back included, after 180; measured in scaled time it would take
        // twice as many.
        r.Seconds(1.5f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
        r.Seconds(1.5f);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
    // Switching the object off in the middle of the effect must restore the scale at once, with no
    // further step, because a disabled object can't ease it back.
    Rig r(R"({"objects":[{"name":"S","components":[{"type":"VNTSlowMotion"}]}]})");
    r.Seconds(0.5f);
    Find("S")->SetActive(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(VNTBulletHole, ShrinksToZeroAndItsRoutineEnds) {
    Rig r(R"({"objects":[{"name":"H","components":[{"type":"VNTBulletHole","scaleOutDelay":0.1,"scaleOutSpeed":30}]}]})");
    VNTBulletHole& h = *Find("H")->GetComponent<VNTBulletHole>();
    r.Seconds(3);
    EXPECT_EQ(h.transform().LocalScale().x, 0);
    // Reaching zero also has to end the routine; otherwise each hole would keep one running for
    // good.
    EXPECT_EQ(r.w.RoutineCount(h), 0);
}

TEST(VNTAudioControl, LabelsFollowTheStoredVolumesAndTogglesStoreThem) {
    // A stored 0.5 reads as ON and toggles up to 1, so only a full volume toggles to 0. A missing
    // key acts as 1. A label that is neither MUSIC nor SOUND keeps its text until the toggle
    // writes one.
    struct Case {
        const char* label;
        float stored;  // < 0: no key
        const char* shown;
        const char* toggled;
        const char* key;
        float storedAfter;
    } cases[] = {
        {"MUSIC", 0.5f, "MUSIC:ON", "MUSIC:ON", "MusicVolume", 1},
        {"MUSIC", 0, "MUSIC:OFF", "MUSIC:ON", "MusicVolume", 1},
        {"MUSIC", -1, "MUSIC:ON", "MUSIC:OFF", "MusicVolume", 0},
        {"SOUND", 1, "SOUND:ON", "SOUND:OFF", "SoundVolume", 0},
        {"Volume", 1, "Volume", "MUSIC:OFF", "MusicVolume", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.key);
        // Set up by hand because Rig clears the settings itself, and the stored volume has to be
        // in place before the scene loads.
        Content::Open(VRPARK_SOURCE_DIR "/content");
        Settings::DeleteAll();
        if (c.stored >= 0) Settings::SetFloat(c.key, c.stored);
        VNTAudioControl::currentMusicVolume = VNTAudioControl::currentSoundVolume = 1;
        World w;
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
            {{"name":"Music","tag":"Music","components":[{{"type":"AudioSource"}}]}},
            {{"name":"B","components":[{{"type":"VNTAudioControl"}}],"children":[{{"name":"Text","components":[{{"type":"Text","text":"{}"}}]}}]}}]}})",
                                           c.label),
                               "ShooterTest");
        Text& label = *Find("B/Text")->GetComponent<Text>();
        EXPECT_EQ(label.text, c.shown);
        VNTAudioControl& b = *Find("B")->GetComponent<VNTAudioControl>();
        if (std::string(c.key) == "MusicVolume") b.ToggleMusic();
        else b.ToggleSound();
        EXPECT_EQ(label.text, c.toggled);
        EXPECT_EQ(Settings::GetFloat(c.key), c.storedAfter);
        if (std::string(c.key) == "MusicVolume")
            EXPECT_EQ(Find("Music")->GetComponent<AudioSource>()->volume, c.storedAfter);
        Content::Close();
    }
}

// The scene has no object tagged Music. Two toggles take the stored volume from 1 to 0 and back to
// 1, and together they log one error.
TEST(VNTAudioControl, WithoutMusicTheSwitchStillStoresAndSaysSoOnce) {
    LogCapture log;
    Rig r(R"({"objects":[{"name":"B","components":[{"type":"VNTAudioControl"}]}]})");
    VNTAudioControl& b = *Find("B")->GetComponent<VNTAudioControl>();
    b.ToggleMusic();
    b.ToggleMusic();
    EXPECT_EQ(Settings::GetFloat("MusicVolume"), 1);
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
