/*
 * Exercises the Wqd components in scenes built from JSON: banner, camera, lights, rotating props
 * and sheet animation, then the wisps that travel over a navigation mesh between portals. Motion
 * is largely compared with formulas evaluated at the world's own time. In the wisp tests the
 * manager makes its wisps on the first Step, so a test steps before it asks Wisps() for them;
 * after that a wisp heads for a portal, teleports on reaching it and picks the next target.
 */
#include "world/decoration/Wqd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "support/ContentWorld.h"

using namespace engine;
using namespace Wrenhollow;
using namespace Wrenhollow::Gravemoss;

namespace {

// Both namespaces are opened above, so two separate types of this name would make its unqualified
// use further down ambiguous.
static_assert(std::is_same_v<Wrenhollow::Wqd_RotateableObject, Wrenhollow::Gravemoss::Wqd_RotateableObject>,
              "both namespaces name the one rotating prop");

class Wqd : public testsupport::ContentTest {};
using testsupport::RunTo;


TEST_F(Wqd, ABannerWithoutAMeshSaysSoOnceAndStaysStill) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"A","components":[{"type":"MeshFilter"},{"type":"Wqd_Banner_Movement"}]}]})",
                           "T");
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_EQ(log.Count("the mesh filter has no mesh"), 1);
    EXPECT_EQ(Find("A")->GetComponent<Wqd_Banner_Movement>()->mesh, nullptr);
}

TEST_F(Wqd, BannerOffsetsAreFixedPerVertexAndLeaveTheSharedGeneratorAlone) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"A","components":[{"type":"MeshFilter","mesh":"decoration/meshes/BannerCloth.mesh.json"},
        {"type":"Wqd_Banner_Movement"}]},
      {"name":"B","components":[{"type":"MeshFilter","mesh":"decoration/meshes/BannerCloth.mesh.json"},
        {"type":"Wqd_Banner_Movement","waveHeight":0}]}]})",
                           "T");
    auto* a = Find("A")->GetComponent<Wqd_Banner_Movement>();
    auto* b = Find("B")->GetComponent<Wqd_Banner_Movement>();
    ASSERT_EQ(a->baseHeight.Count(), 121);
    EXPECT_NE(a->mesh, b->mesh) << "each banner waves its own copy";
    // The seed itself doesn't matter; it puts the shared generator in a known state, and a draw by
    // the banners during the 40 frames would change it.
    Random::InitState(1234);
    const RandomState before = Random::GetState();
    for (int i = 0; i < 40; ++i) w.Step();
    EXPECT_EQ(Random::GetState(), before);
    // Recomputes the expected z for a few vertices at the current time. Rest positions come from
    // a's baseHeight, so a change made there by the test enters the expectation too.
    auto expectWave = [&](float offset, bool bothBanners) {
        const float t = w.time.time;
        for (int i : {0, 17, 60, 120}) {
            const Vector3 rest = a->baseHeight[i];
            const float sx = rest.x + offset, sz = rest.z + offset;
            // The seed depends on the rest position and the offset, not on the frame, so a vertex
            // gets the same two random values each time. A rest position at the origin with offset
            // 20 gives 400 + 400 = 800; with offset 7 it is 98.
            RandomGenerator g(int(sx * sx + sz * sz));
            const float r1 = g.Value(), r2 = g.Value();
            const float f = std::sin(t + rest.x + rest.z);
            const float m = std::sin(std::cos(r1) * 0.2f * std::cos(t * 5 * std::sin(r2)));
            const Vector3 now = a->mesh->vertices()[i];
            EXPECT_FLOAT_EQ(now.x, rest.x);
            EXPECT_FLOAT_EQ(now.y, rest.y);
            // The vertex moves along z alone: f * 0.1 is the wave running through the cloth and m
            // the random sway.
            EXPECT_NEAR(now.z, rest.z + f * 0.1f + m, 1e-5f) << i << " offset " << offset;
            // Without a wave the random sway alone is left, the same for both banners.
            if (bothBanners) EXPECT_NEAR(b->mesh->vertices()[i].z, rest.z + m, 1e-5f);
        }
    };
    expectWave(20, true);
    EXPECT_EQ(Find("A")->GetComponent<MeshFilter>()->mesh, a->mesh);
    // The sway follows a new offset and a moved rest position from the next frame on.
    a->noiseOffset = 7;
    a->baseHeight[17].x += 0.5f;
    w.Step();
    // Banner B still has its old offset and rest positions, so it's left out of this check.
    expectWave(7, false);
}

TEST_F(Wqd, CameraGlidesThereAndBackLegByLeg) {
    struct Case {
        float duration;
        float at;
        // Expected z, or -1 for a duration of zero or less, where either end of the path is
        // accepted.
        float z;
    } cases[] = {{2, 1, 5}, {2, 2, 10}, {2, 3, 5}, {2, 4.05f, 0}, {0, 0.5f, -1}, {-1, 0.5f, -1}};
    for (const Case& c : cases) {
        World w;
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Cam","components":[
          {"type":"Wqd_CameraMovement","targePosition":[0,0,10],"duration":)" + std::to_string(c.duration) + "}]}]}",
                               "T");
        RunTo(w, c.at);
        const Vector3 p = Find("Cam")->transform().Position();
        // A duration of 0 must not reach the position as a division by zero.
        EXPECT_TRUE(std::isfinite(p.z));
        if (c.z >= 0) {
            EXPECT_NEAR(p.z, c.z, 0.2f) << c.duration << " at " << c.at;
        } else {
            // No time a leg: at one end or the other, never between.
            EXPECT_TRUE(p.z == 0 || p.z == 10) << p.z;
        }
    }
}

TEST_F(Wqd, PulsingLightIsDarkHalfAPulseAfterEnablingAndFullAgainAfterOne) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Torch","components":[{"type":"Light","intensity":3},{"type":"Wqd_LightBounce","duration":2}]},
      {"name":"Still","components":[{"type":"Light","intensity":3},{"type":"Wqd_LightBounce","duration":0}]}]})",
                           "T");
    auto* bounce = Find("Torch")->GetComponent<Wqd_LightBounce>();
    auto* light = Find("Torch")->GetComponent<Light>();
    EXPECT_FLOAT_EQ(bounce->maxLightIntenstity, 3);
    // The pulse is counted from the moment of enabling, not from the scene's start, so the times
    // below are relative to it.
    const float enabled = bounce->activatedTime;
    RunTo(w, enabled + 1);
    EXPECT_NEAR(light->intensity, 0, 1e-3f);
    RunTo(w, enabled + 2);
    EXPECT_NEAR(light->intensity, 3, 1e-3f);
    EXPECT_FLOAT_EQ(Find("Still")->GetComponent<Light>()->intensity, 3);
    // Enabling again starts the pulse over, full.
    bounce->SetEnabled(false);
    // Without a restart this would be one and a half pulses in, where the light is dark. Full
    // intensity on the next frame therefore shows that the pulse began again.
    RunTo(w, enabled + 3);
    bounce->SetEnabled(true);
    w.Step();
    EXPECT_NEAR(light->intensity, 3, 0.01f);
}

TEST_F(Wqd, FlickeringLightRisesAlongItsCurveToItsIntensity) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Torch","components":[{"type":"Light","intensity":1},
      {"type":"Wqd_FlickeringLight","intensityToReach":4,"speed":0.5}]}]})",
                           "T");
    auto* light = Find("Torch")->GetComponent<Light>();
    w.Step();
    EXPECT_LT(light->intensity, 0.01f);
    RunTo(w, 1);
    // Curve position = speed * time. Near 1 s that is 0.5, the middle of the curve, and the light
    // stands at about 2 of 4.
    EXPECT_NEAR(light->intensity, 4 * AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.5f * w.time.time), 1e-3f);
    RunTo(w, 3);
    EXPECT_FLOAT_EQ(light->intensity, 4);
}

TEST_F(Wqd, RotatingPropsAndForwardMovers) {
    World w;
    Random::InitState(3);
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Prop","rotation":[0,90,0],"components":[{"type":"Wqd_RotateableObject","rotationAxis":2,"randomDirection":false}]},
      {"name":"Odd","components":[{"type":"Wqd_RotateableObject","randomSpeed":true,"rotationSpeed":60}]},
      {"name":"Mover","rotation":[0,90,0],"components":[{"type":"Wqd_SimpleForwardMovement"}]}]})",
                           "T");
    RunTo(w, 1);
    const float elapsed = w.time.time;
    // The prop turns about its own z at 60 degrees a second, so the turn goes to the right of its
    // start rotation.
    const Quaternion expected = Quaternion::Euler(0, 90, 0) * Quaternion::AngleAxis(60 * elapsed, Vector3::Forward());
    EXPECT_LT(Quaternion::Angle(Find("Prop")->transform().Rotation(), expected), 0.1f);
    // The speed may be negative for a turn the other way, so its magnitude is compared. It lies
    // between two thirds and four thirds of the 60 given.
    const float odd = std::abs(Find("Odd")->GetComponent<Wqd_RotateableObject>()->rotationSpeed);
    EXPECT_GE(odd, 40);
    EXPECT_LE(odd, 80);
    // A quarter turn about y points the mover's forward along world x, at 2 units a second.
    EXPECT_NEAR(Find("Mover")->transform().Position().x, 2 * w.time.time, 0.05f);
    EXPECT_NEAR(Find("Mover")->transform().Position().z, 0, 1e-4f);
}

TEST_F(Wqd, FourByTwoSheetStepsThroughItsTilesAndRepeats) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Fire","components":[{"type":"MeshFilter","mesh":"primitive:Quad"},
      {"type":"MeshRenderer","materials":["decoration/materials/Flames.mat.json"]},
      {"type":"Wqd_TextureAnimator","uvTileX":4,"uvTileY":2,"fpsNumber":10,"isNormalMapAnimated":true}]}]})",
                           "T");
    // Four columns are 0.25 wide and two rows 0.5 high. The second row is expected at y = 1, not
    // 0; on a repeating texture the two look the same.
    const Vector2 expected[] = {{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f},
                                {0, 1}, {0.25f, 1}, {0.5f, 1}, {0.75f, 1}};
    Material* m = nullptr;
    for (int step = 0; step < 16; ++step) {
        // Steps are 0.1 s long at 10 frames a second; the extra 0.05 samples the middle of one.
        // Sixteen steps go through the eight tiles twice.
        RunTo(w, step * 0.1f + 0.05f);
        m = Find("Fire")->GetComponent<Renderer>()->GetMaterial().get();
        const Vector2 o = m->GetTextureOffset("_MainTex");
        EXPECT_NEAR(o.x, expected[step % 8].x, 1e-5f) << step;
        EXPECT_NEAR(o.y, expected[step % 8].y, 1e-5f) << step;
        EXPECT_EQ(m->GetTextureOffset("_BumpMap"), o);
    }
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(0.25f, 0.5f));
    EXPECT_EQ(m->GetTextureScale("_BumpMap"), Vector2(0.25f, 0.5f));
}

// More tiles than an int counts, or a rate past what a frame count holds: the sheet still steps
// (or stays) rather than dividing by a wrapped-round tile count.
TEST_F(Wqd, HugeSheetsAndRatesStepWithoutOverflowing) {
    // In 32 bits 65536 * 65536 wraps to 0 and 2147483647 * 4 to -4, neither usable as a tile
    // count. At a rate of 1e30 the frame number after 0.35 s is far beyond an int.
    for (const char* sheet : {R"("uvTileX":65536,"uvTileY":65536,"fpsNumber":10)",
                              R"("uvTileX":2147483647,"uvTileY":4,"fpsNumber":10)",
                              R"("uvTileX":4,"uvTileY":2,"fpsNumber":1e30)"}) {
        SCOPED_TRACE(sheet);
        World w;
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"Fire","components":[{"type":"MeshFilter","mesh":"primitive:Quad"},
      {"type":"MeshRenderer","materials":["decoration/materials/Flames.mat.json"]},
      {"type":"Wqd_TextureAnimator",)") + sheet + "}]}]}",
                               "T");
        RunTo(w, 0.35f);
        EXPECT_TRUE(Find("Fire")->GetComponent<Wqd_TextureAnimator>()->Enabled());
    }
}

TEST_F(Wqd, TextureAnimatorWithoutARendererTurnsItselfOff) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Bare","components":[{"type":"Wqd_TextureAnimator","uvTileX":2}]}]})",
                           "T");
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_FALSE(Find("Bare")->GetComponent<Wqd_TextureAnimator>()->Enabled());
    EXPECT_EQ(log.Errors(), 0);
}

// A 20 x 20 walkable floor, portals at its corners (ids 11 to 13) and a manager whose portal
// list and wisp count are given.
std::string WispScene(const std::string& portals, int wisps, const std::string& extra = "",
                      const char* prefab = R"({"template":"Wqd_Wisp"})") {
    // A plane of 10 x 10 scaled by 2 gives the 20 x 20 floor. portals and prefab are spliced in as
    // JSON, and extra has to be empty or begin with a comma.
    return R"({"objects":[
      {"name":"Floor","scale":[2,1,2],"components":[{"type":"MeshFilter","mesh":"primitive:Plane"},{"type":"NavMeshSource"}]},
      {"id":11,"name":"P1","position":[-7,1,-7]},{"id":12,"name":"P2","position":[7,1,-7]},{"id":13,"name":"P3","position":[0,1,7]},
      {"name":"Manager","components":[{"type":"Wqd_WispsManager","portals":)" + portals +
           R"(,"numberOfWispsToBeSpawned":)" + std::to_string(wisps) + R"(,"wispPrefab":)" + prefab +
           R"(,"randomizeWispSpeed":false}]})" + extra + "]}";
}

std::vector<Wqd_WispBehaviour*> Wisps() { return FindObjectsOfType<Wqd_WispBehaviour>(); }

TEST_F(Wqd, WispsTravelVanishAtPortalsAndReappearAtAnother) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(WispScene(R"([{"ref":11},{"ref":12},{"ref":13}])", 3), "T");
    w.Step();
    ASSERT_EQ(Wisps().size(), 3u);
    // The three portals differ in x, so a rounded x is enough to tell which one a wisp is at.
    const std::set<float> portalXs = {-7, 7, 0};
    for (auto* wisp : Wisps()) {
        EXPECT_TRUE(portalXs.count(std::round(wisp->transform().Position().x))) << "made at a portal";
        EXPECT_FALSE(wisp->Idle());
        // Heading for a portal (at first possibly the one it came out of: it then goes on at once).
        ASSERT_TRUE(wisp->lastPortalVisited);
        EXPECT_TRUE(portalXs.count(wisp->lastPortalVisited->Position().x));
        // On an open floor the path is a straight line, so the agent's remaining distance matches
        // the distance between the two points.
        EXPECT_NEAR(wisp->navMeshAgent->remainingDistance(),
                    Vector3::Distance(wisp->transform().Position() - Vector3(0, 1, 0),
                                      wisp->lastPortalVisited->Position() - Vector3(0, 1, 0)),
                    0.3f);
    }
    Wqd_WispBehaviour* wisp = Wisps()[0];
    // Kept before the run, since lastPortalVisited is replaced when the wisp teleports.
    const Transform* heading = wisp->lastPortalVisited.Get();
    // The limit turns a wisp that never arrives into a failed check instead of an endless loop.
    int steps = 0;
    while (wisp->teleportCount == 0 && steps++ < 600) w.Step();
    ASSERT_EQ(wisp->teleportCount, 1);
    // Out of a portal other than the one reached, heading for one other than the one reached.
    const Vector3 at = wisp->transform().Position();
    // Portals are at least 14 apart, so more than 5 from the old target rules that portal out.
    EXPECT_GT(Vector3::Distance(at, heading->Position()), 5);
    EXPECT_TRUE(portalXs.count(std::round(at.x)));
    EXPECT_NE(wisp->lastPortalVisited.Get(), heading);
    for (int i = 0; i < 1200; ++i) w.Step();
    EXPECT_GT(wisp->teleportCount, 2);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Wqd, ASecondManagerGoesAtOnceAndTheFirstStaysInCharge) {
    World w;
    w.Scenes().LoadJsonNow(WispScene(R"([{"ref":11},{"ref":12}])", 1,
                                     R"(,{"name":"Second","components":[{"type":"Wqd_WispsManager","portals":[{"ref":11},{"ref":12}],
                                         "numberOfWispsToBeSpawned":4,"wispPrefab":{"template":"Wqd_Wisp"}}]})"),
                           "T");
    // Checked before any step: the second manager must be gone as soon as loading is over.
    EXPECT_EQ(Find("Second"), nullptr);
    EXPECT_EQ(Wqd_WispsManager::singleton.Get(), Find("Manager")->GetComponent<Wqd_WispsManager>());
    w.Step();
    EXPECT_EQ(Wisps().size(), 1u);
}

TEST_F(Wqd, WithTwoPortalsTheTargetAfterATeleportIsWhereItStands) {
    World w;
    w.Scenes().LoadJsonNow(WispScene(R"([{"ref":11},{"ref":12}])", 1), "T");
    w.Step();
    Wqd_WispBehaviour* wisp = Wisps()[0];
    wisp->SetNewTarget(true);
    // Neither the exit nor the new target may be the portal just reached. Of two portals that
    // leaves one for both roles, so the wisp is already standing at its target.
    EXPECT_NEAR(Vector3::Distance(wisp->lastPortalVisited->Position(), wisp->transform().Position()), 0, 0.2f);
    EXPECT_LT(wisp->navMeshAgent->remainingDistance(), 0.2f);
}

TEST_F(Wqd, PortalDrawsEndWithDuplicatesAndEmptySlots) {
    struct Case {
        const char* portals;
        bool plays;
    } cases[] = {
        {R"([{"ref":11},{"ref":11},{"ref":12}])", true},
        {R"([{"ref":11},null,{"ref":13},null])", true},
        {R"([{"ref":11},{"ref":11},{"ref":11}])", false},
        {R"([{"ref":12},null])", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World w;
        w.Scenes().LoadJsonNow(WispScene(c.portals, 2), "T");
        // Drawing at random until another portal turns up would never end on a list holding just
        // one. The first two lists have two different portals and play; 11,11,11 and 12,null have
        // one, and no wisps are made.
        for (int i = 0; i < 600; ++i) w.Step();
        EXPECT_EQ(Wisps().size(), c.plays ? 2u : 0u) << c.portals;
        for (auto* wisp : Wisps()) EXPECT_GT(wisp->teleportCount, 0) << c.portals;
        EXPECT_EQ(log.Errors(), 0) << c.portals;
    }
}

TEST_F(Wqd, WispWithoutAManagerOrAgentSaysSoAndStaysPut) {
    struct Case {
        // Null selects the second scene below: a manager with two portals that makes no wisps, and
        // a single wisp without an agent.
        const char* scene;
        const char* line;
    } cases[] = {
        {R"({"objects":[{"name":"Lone","components":[{"type":"NavMeshAgent"},{"type":"Wqd_WispBehaviour"}]}]})",
         "You can't play with a wisp if there is not a wisp manager and it has at least 2 portals."},
        {nullptr, "no navigation agent"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World w;
        const std::string scene =
            c.scene ? c.scene
                    : WispScene(R"([{"ref":11},{"ref":12}])", 0,
                                R"(,{"name":"Lone","position":[1,1,1],"components":[{"type":"Wqd_WispBehaviour"}]})");
        w.Scenes().LoadJsonNow(scene, "T");
        for (int i = 0; i < 30; ++i) w.Step();
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(Find("Lone")->GetComponent<Wqd_WispBehaviour>()->Idle());
    }
}

TEST_F(Wqd, WispWhoseAgentWasNotSetTakesItsOwn) {
    World w;
    // The template's wisp has its agent on its object and none set in its data.
    w.Scenes().LoadJsonNow(WispScene(R"([{"ref":11},{"ref":12},{"ref":13}])", 1), "T");
    w.Step();
    Wqd_WispBehaviour* wisp = Wisps()[0];
    ASSERT_TRUE(wisp->navMeshAgent);
    EXPECT_EQ(wisp->navMeshAgent.Get(), wisp->GetComponent<NavMeshAgent>());
    const Vector3 start = wisp->transform().Position();
    for (int i = 0; i < 10; ++i) w.Step();
    EXPECT_GT(Vector3::Distance(wisp->transform().Position(), start), 0.3f);
}

TEST_F(Wqd, ManagerWithoutAWispTemplateSaysSo) {
    LogCapture log;
    World w;
    // The prefab is JSON null, so none of the three wisps asked for can be made.
    w.Scenes().LoadJsonNow(WispScene(R"([{"ref":11},{"ref":12}])", 3, "", "null"), "T");
    w.Step();
    EXPECT_EQ(log.Count("Please set the wisp prefab."), 1);
    EXPECT_EQ(Wisps().size(), 0u);
}

}  // namespace
