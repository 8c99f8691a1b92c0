/*
 * Steps a small scene in which one component starts the shaking of another object's ObjectShake,
 * and checks the rock's offset from its resting place during the shake and after it. The first
 * Step runs Start on the starters, so the shaking begins there; a later start comes from a
 * message.
 */
#include "world/decoration/shake.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

const char* kScene = R"({"objects":[
  {"id":1,"name":"Rock","position":[2,0,5],"components":[{"type":"ObjectShake","duration":0.5,"magnitude":0.2}]},
  {"name":"Starter","components":[{"type":"shake","Obj":{"ref":1}}]},
  {"id":2,"name":"Plain"},
  {"name":"Broken","components":[{"type":"shake","Obj":{"ref":2}}]}]})";

struct Scene1 {
    // Declared first: the two pointers below refer to objects of this world, so they are valid no
    // longer than it is.
    World w;
    Entity* rock;
    ObjectShake* shaker;
    Scene1() {
        w.Scenes().LoadJsonNow(kScene, "T");
        rock = Find("Rock");
        shaker = rock->GetComponent<ObjectShake>();
    }
};

TEST(shake, StartSetsItsTargetShakingWithinItsMagnitudeAndPutsItBack) {
    LogCapture log;
    Scene1 s;
    s.w.Step();
    EXPECT_TRUE(s.shaker->IsShaking());
    const Vector3 rest(2, 0, 5);
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        s.w.Step();
        largest = std::max(largest, (s.rock->transform().Position() - rest).Magnitude());
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, 0.2f + 1e-5f);
    for (int i = 0; i < 30; ++i) s.w.Step();
    EXPECT_FALSE(s.shaker->IsShaking());
    EXPECT_EQ(s.rock->transform().Position(), rest);
    // The starter pointing at an object without a shaker logs once and does nothing else.
    EXPECT_EQ(log.Count("MissingReferenceException in Start"), 1);
}

TEST(shake, ShackerStartsItAgainFromTheSameRestingPlace) {
    Scene1 s;
    s.w.Step();
    for (int i = 0; i < 5; ++i) s.w.Step();
    // Comes in the middle of a shake, when the rock may stand off its place. Taking that spot as
    // the new resting position would leave the rock shifted at the end.
    Find("Starter")->SendMessage("shacker");
    for (int i = 0; i < 20; ++i) s.w.Step();
    EXPECT_TRUE(s.shaker->IsShaking()) << "the second start runs its whole duration";
    for (int i = 0; i < 20; ++i) s.w.Step();
    EXPECT_FALSE(s.shaker->IsShaking());
    EXPECT_EQ(s.rock->transform().Position(), Vector3(2, 0, 5));
}

TEST(ObjectShake, DeactivationCutsItShortWhereItStood) {
    Scene1 s;
    s.w.Step();
    s.w.Step();
    // Deactivation has to put the rock back at once, without another step, and activating it again
    // must not resume the shake.
    s.rock->SetActive(false);
    EXPECT_FALSE(s.shaker->IsShaking());
    EXPECT_EQ(s.rock->transform().Position(), Vector3(2, 0, 5));
    s.rock->SetActive(true);
    for (int i = 0; i < 10; ++i) s.w.Step();
    EXPECT_EQ(s.rock->transform().Position(), Vector3(2, 0, 5));
}

}  // namespace
