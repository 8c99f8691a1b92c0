// The scene's "physics" block: every single load sets the gravity, to the default when the
// scene has no block, so one scene's gravity never reaches the next.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The block goes in as raw JSON text, so a case can pass an object, an array or a malformed value.
// An empty string leaves the "physics" key out altogether, which is a different input from "{}".
std::string SceneWith(const std::string& block) {
    std::string s = R"({"objects":[{"name":"Ball","components":[{"type":"SphereCollider"},{"type":"Rigidbody"}]}])";
    if (!block.empty()) s += R"(,"physics":)" + block;
    return s + "}";
}

// Y is zero here, so a result equal to this vector cannot be mistaken for a gravity that pulls
// down.
const Vector3 kForward{0, 0, 9.81f};

TEST(SceneGravity, EachSingleLoadSetsItAndAdditiveLoadsLeaveIt) {
    struct Case {
        const char* name;
        std::string block;
        LoadMode mode;
        Vector3 gravity;  // after the load
        int errors;
    } cases[] = {
        {"a block", R"({"gravity":[0,0,9.81]})", LoadMode::Single, kForward, 0},
        {"no block goes back to the default", "", LoadMode::Single, PhysicsWorld::kDefaultGravity, 0},
        {"a block again", R"({"gravity":{"x":0,"y":0,"z":9.81}})", LoadMode::Single, kForward, 0},
        {"an additive scene's block is not applied", R"({"gravity":[0,5,0]})", LoadMode::Additive, kForward, 0},
        {"an additive scene without one keeps it", "", LoadMode::Additive, kForward, 0},
        {"an empty block is the default", "{}", LoadMode::Single, PhysicsWorld::kDefaultGravity, 0},
        {"a bad gravity is reported, the default used", R"({"gravity":"down"})", LoadMode::Single,
         PhysicsWorld::kDefaultGravity, 1},
        {"a block that is no object", R"([0,0,9.81])", LoadMode::Single, PhysicsWorld::kDefaultGravity, 1},
        {"an unknown key is reported, the gravity kept", R"({"gravity":[0,0,9.81],"wind":1})", LoadMode::Single,
         kForward, 1},
    };
    // One world serves all the cases, and their order matters: the additive cases expect kForward
    // because the third case set it. Moved behind a case that ends on the default, they would
    // fail.
    World w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count covers this load alone.
        LogCapture log;
        ASSERT_TRUE(w.Scenes().LoadJsonNow(SceneWith(c.block), c.name, c.mode));
        EXPECT_EQ(log.Errors(), c.errors);
        EXPECT_TRUE(Vector3::Approximately(w.Get<PhysicsWorld>().Gravity(), c.gravity))
            << w.Get<PhysicsWorld>().Gravity().ToString();
    }
}

TEST(SceneGravity, BodiesOfTheSceneFallAlongItsGravity) {
    World w;
    w.Scenes().LoadJsonNow(SceneWith(R"({"gravity":[0,0,9.81]})"), "Lane");
    // To pass 4 at 9.81 per second squared, the 30 steps must cover more than 4 / 9.81 = 0.41
    // seconds.
    for (int i = 0; i < 30; ++i) w.Step();
    Rigidbody* ball = Find("Ball")->GetComponent<Rigidbody>();
    EXPECT_GT(ball->velocity().z, 4.0f);
    EXPECT_NEAR(ball->velocity().y, 0.0f, 1e-4f);
    // The next single load without a block: a body there falls down again.
    w.Scenes().LoadJsonNow(SceneWith(""), "Park");
    for (int i = 0; i < 30; ++i) w.Step();
    // The ball is looked up again because the load brought in another "Ball"; the pointer from the
    // first scene must not be used any more.
    ball = Find("Ball")->GetComponent<Rigidbody>();
    EXPECT_LT(ball->velocity().y, -4.0f);
    EXPECT_NEAR(ball->velocity().z, 0.0f, 1e-4f);
}

}  // namespace
