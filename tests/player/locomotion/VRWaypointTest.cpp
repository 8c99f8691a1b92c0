#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/services/Tween.h"
#include "engine/ui/EventTrigger.h"
#include "player/locomotion/VRWaypoint.h"
#include "tests/player/locomotion/NvrBodyTestSupport.h"

using namespace engine;
using namespace park;
using namespace locotest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Park {
    World w;
    Entity* player = nullptr;
    Park() {
        LoadFixture(w, "waypoints.json");
        player = Find("Player");
        w.Step();  // starts
    }
    Entity* Waypoint(const char* name) const { return Find(name); }
    VRWaypoint& WP(const char* name) const { return *Find(name)->GetComponent<VRWaypoint>(); }
    bool MarkerShown(const char* name) const { return Find(name)->transform().GetChild(0).entity().ActiveSelf(); }
    bool ColliderOn(const char* name) const { return Find(name)->GetComponent<Collider>()->Enabled(); }
    // Frames of game time.
    void Seconds(float s) { Steps(w, int(std::lround(s / kFrame))); }
    // Turns the head towards a point from the camera.
    void Gaze(const Vector3& at) {
        Vector3 d = at - Find("Main Camera")->transform().Position();
        float yaw = std::atan2(d.x, d.z) * 57.29578f;
        float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
        Look(w, yaw, pitch);
    }
    std::vector<std::string> Visible() const {
        std::vector<std::string> names;
        for (Entity* e : FindEntitiesWithTag("Waypoint")) names.push_back(e->name);
        return names;
    }
    bool Gliding() const { return Tween::Count(*player) > 0; }
};

TEST(VRWaypoint, GazeLeavingEarlyNeedsTheFullWaitAgain) {
    Park p;
    VRWaypoint& a = p.WP("WP_A");
    a.OnPointerEnter();
    p.Seconds(1.9f);
    EXPECT_TRUE(p.MarkerShown("WP_A"));
    a.OnPointerExit();
    EXPECT_FLOAT_EQ(a.Timer(), 2);
    a.OnPointerEnter();
    p.Seconds(1.9f);
    EXPECT_TRUE(p.MarkerShown("WP_A"));
    EXPECT_FALSE(p.Gliding());
    p.Seconds(0.15f);
    EXPECT_FALSE(p.MarkerShown("WP_A"));
    EXPECT_FALSE(p.ColliderOn("WP_A"));
    EXPECT_TRUE(p.Gliding());
    EXPECT_FALSE(a.IsGazed());
    EXPECT_FLOAT_EQ(a.Timer(), 2);  // ready for next time
}

TEST(VRWaypoint, PressWhileGazingCutsTwoSecondsOffTheWait) {
    struct {
        float gazeTimer;
        int framesBefore;  // frames without a glide after the press
    } cases[] = {{2, 0}, {5, 179}};
    for (auto c : cases) {
        Park p;
        VRWaypoint& a = p.WP("WP_A");
        a.gazeTimer = c.gazeTimer;
        a.OnPointerExit();  // takes the new wait
        a.OnPointerEnter();
        a.OnPointerDown();
        Steps(p.w, c.framesBefore);
        EXPECT_FALSE(p.Gliding()) << c.gazeTimer;
        Steps(p.w, 3);
        EXPECT_TRUE(p.Gliding()) << c.gazeTimer;
    }
}

TEST(VRWaypoint, GlideIsLinearAtPlayerSpeedAndEndsAtTheOffset) {
    Park p;
    VRWaypoint& a = p.WP("WP_A");
    a.MovePlayerTo(Vector3(0, 1, 6), 3);  // 6 m at 3 m/s
    p.Seconds(1);
    Vector3 half = p.player->transform().Position();
    EXPECT_NEAR(half.z, 3, 0.06f);
    EXPECT_NEAR(half.y, 0.5f, 0.01f);  // halfway down to 1 m below the waypoint
    p.Seconds(1.1f);
    EXPECT_NEAR(Vector3::Distance(p.player->transform().Position(), Vector3(0, 0, 6)), 0, 1e-4);
    EXPECT_FALSE(p.Gliding());
}

TEST(VRWaypoint, OneSecondIntoTheGlideOnlyTheConnectedWaypointsShow) {
    Park p;
    VRWaypoint& a = p.WP("WP_A");
    a.OnPointerEnter();
    a.OnPointerDown();
    p.Seconds(0.9f);
    EXPECT_EQ(p.Visible().size(), 5u);  // the swap waits a second
    p.Seconds(0.2f);
    EXPECT_EQ(p.Visible(), (std::vector<std::string>{"WP_B", "WP_C"}));
    EXPECT_TRUE(p.Gliding());  // the next stops show before the player is there
    // The reached waypoint is hidden with its marker and collider restored for next time.
    EXPECT_EQ(p.Waypoint("WP_A"), nullptr);
    p.WP("WP_B").OnPointerEnter();
    p.WP("WP_B").OnPointerDown();
    p.Seconds(1.1f);
    EXPECT_EQ(p.Visible(), (std::vector<std::string>{"WP_A"}));
    EXPECT_TRUE(p.MarkerShown("WP_A"));
    EXPECT_TRUE(p.ColliderOn("WP_A"));
}

TEST(VRWaypoint, EmptyOrSelfConnectionsLeaveNothingShowing) {
    for (const char* name : {"WP_C", "WP_Self"}) {
        Park p;
        p.WP(name).OnPointerEnter();
        p.WP(name).OnPointerDown();
        p.Seconds(1.2f);
        EXPECT_TRUE(p.Visible().empty()) << name;
    }
}

TEST(VRWaypoint, AnimatorShowsTheGazeWhileItRests) {
    Park p;
    auto* anim = Find("WP_A/Marker")->GetComponent<Animator>();
    p.WP("WP_A").OnPointerEnter();
    p.Seconds(0.5f);
    EXPECT_TRUE(anim->GetBool("PointerEnter"));
    p.WP("WP_A").OnPointerExit();
    EXPECT_FALSE(anim->GetBool("PointerEnter"));
}

TEST(VRWaypoint, WithoutAPlayerItStaysVisibleAndLogs) {
    LogCapture log;
    World w;
    LoadFixture(w, "waypoints.json");
    Find("Player")->tag = "Untagged";
    w.Step();
    const char* line = "Please assign Tag 'Player' to the Main VR Player gameobject.";
    EXPECT_EQ(log.Count(line), 5);  // one per waypoint, at start
    VRWaypoint& a = *Find("WP_A")->GetComponent<VRWaypoint>();
    a.OnPointerEnter();
    a.OnPointerDown();
    Steps(w, 90);
    EXPECT_EQ(log.Count(line), 6);  // and again when the glide cannot start
    EXPECT_TRUE(Find("WP_A/Marker")->ActiveSelf());
    EXPECT_TRUE(Find("WP_A")->GetComponent<Collider>()->Enabled());
    EXPECT_EQ(FindEntitiesWithTag("Waypoint").size(), 5u);
    EXPECT_FALSE(a.IsGazed());
    // A player that turns up later is found by the next trigger.
    Find("Player")->tag = "Player";
    a.OnPointerEnter();
    a.OnPointerDown();
    Steps(w, 2);
    EXPECT_GT(Tween::Count(*Find("Player")), 0);
}

TEST(VRWaypoint, RoutesPointerEventsThroughATriggerOnlyWhenTheSceneHasNone) {
    Park p;
    EXPECT_EQ(p.Waypoint("WP_A")->GetComponents<EventTrigger>().size(), 1u);
    EXPECT_EQ(p.Waypoint("WP_A")->GetComponent<EventTrigger>()->triggers.size(), 5u);
    auto* wired = p.Waypoint("WP_Wired")->GetComponent<EventTrigger>();
    EXPECT_EQ(p.Waypoint("WP_Wired")->GetComponents<EventTrigger>().size(), 1u);
    EXPECT_EQ(wired->triggers.size(), 2u);  // the scene's own, untouched
}

// The whole path: the gaze module hovers the waypoint, its timer runs, the player glides.
TEST(VRWaypoint, GazeAloneOrGazeAndPressTakesThePlayerThere) {
    {
        Park p;
        p.Gaze({0, 1, 6});
        p.Seconds(0.5f);
        EXPECT_TRUE(p.WP("WP_A").IsGazed());
        p.Seconds(1.6f);
        EXPECT_TRUE(p.Gliding());
        p.Seconds(2.1f);
        EXPECT_NEAR(Vector3::Distance(p.player->transform().Position(), Vector3(0, 0, 6)), 0, 1e-3);
        EXPECT_EQ(p.Visible(), (std::vector<std::string>{"WP_B", "WP_C"}));
    }
    {
        Park p;
        p.Gaze({6, 1, -6});  // wired by the scene data to the public operations
        p.Seconds(0.2f);
        EXPECT_TRUE(p.WP("WP_Wired").IsGazed());
        Press(p.w, "Fire1");  // the trigger has no pointer-down entry: the press cuts nothing
        p.Seconds(0.2f);
        EXPECT_FALSE(p.Gliding());
        p.Gaze({0, 1, -6});  // leaves WP_Wired (its exit resets it) for WP_Self
        p.Seconds(0.1f);
        EXPECT_FALSE(p.WP("WP_Wired").IsGazed());
        EXPECT_FLOAT_EQ(p.WP("WP_Wired").Timer(), 2);
        Press(p.w, "Fire1");
        p.Seconds(0.05f);
        EXPECT_TRUE(p.Gliding());
    }
}

}  // namespace
