#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PhysicsTestBehaviours.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace phystest;

namespace {
std::string Fixture(const char* name) {
    std::ifstream in(std::string(VRPARK_SOURCE_DIR "/tests/fixtures/physics/") + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// A kinematic box slides through a trigger at 1 m per fixed step; frames run at 60 fps with a
// 0.02 s step, so steps and frames do not line up and a per-frame stay would show.
TEST(Contacts, TriggerEnterStayExitOncePerFixedStep) {
    World w;
    Load(w, Fixture("trigger_pass.json"));
    Entity* mover = Find("Mover");
    ContactLog* zone = LogOf("Zone");
    ContactLog* self = LogOf("Mover");
    ASSERT_TRUE(mover && zone && self);
    int steps = 0, insideSteps = 0;
    int64_t lastStep = w.time.fixedStepCount;
    for (int frame = 0; frame < 90 && steps < 12; ++frame) {
        w.Step();
        for (; lastStep < w.time.fixedStepCount; ++lastStep) ++steps;
        // move in Update, as a behaviour would; the next fixed step sees it
        mover->transform().SetPosition({-6.0f + steps * 1.0f, 0, 0});
    }
    // the zone spans x in [-2, 2] and the mover is 1 m wide: it overlaps at x = -2 .. 2 -> 5 steps
    insideSteps = zone->Count("TriggerEnter:Mover") + zone->Count("TriggerStay:Mover");
    EXPECT_EQ(zone->Count("TriggerEnter:Mover"), 1);
    EXPECT_EQ(zone->Count("TriggerExit:Mover"), 1);
    EXPECT_EQ(insideSteps, 5);
    EXPECT_EQ(self->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(self->Count("TriggerStay:Zone"), zone->Count("TriggerStay:Mover"));
    EXPECT_EQ(self->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(zone->order.front(), "TriggerEnter:Mover");
    EXPECT_EQ(zone->order.back(), "TriggerExit:Mover");
}

TEST(Contacts, TwoStaticTriggersNeverReportButABodyMakesThemReport) {
    World w;
    Load(w, R"({"objects": [
        {"name": "A", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ContactLog"}]},
        {"name": "B", "position": [0.5, 0, 0], "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "ContactLog"}]},
        {"name": "C", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactLog"}]}]})");
    for (int i = 0; i < 10; ++i) w.Step();
    EXPECT_TRUE(LogOf("A")->counts.empty());
    EXPECT_TRUE(LogOf("B")->counts.empty());
    EXPECT_TRUE(LogOf("C")->counts.empty());
    auto* rb = Find("B")->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    w.Step(0.02f);
    EXPECT_EQ(LogOf("A")->Count("TriggerEnter:B"), 1);
    EXPECT_EQ(LogOf("B")->Count("TriggerEnter:A"), 1);
    EXPECT_EQ(LogOf("C")->Count("TriggerEnter:B"), 1);
    EXPECT_EQ(LogOf("A")->Count("TriggerEnter:C"), 0);
}

TEST(Contacts, FallingBodyEntersCollisionOnceWithImpactVelocity) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ground", "scale": [20, 1, 20], "position": [0, -0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactLog", "enabled": false}]},
        {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})");
    ContactLog* ball = LogOf("Ball");
    ContactLog* ground = LogOf("Ground");
    for (int i = 0; i < 120; ++i) w.Step();
    EXPECT_EQ(ball->Count("CollisionEnter:Ground"), 1);
    EXPECT_EQ(ground->Count("CollisionEnter:Ball"), 1);  // disabled behaviours are told too
    EXPECT_GT(ball->Count("CollisionStay:Ground"), 10);
    EXPECT_EQ(ball->Count("CollisionExit:Ground"), 0);
    // dropped 2.5 m: about 7 m/s, the ground coming up at it
    EXPECT_NEAR(ball->lastRelativeVelocity.y, 7.0f, 0.6f);
    ASSERT_FALSE(ball->lastContacts.empty());
    EXPECT_NEAR(ball->lastContacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(ball->lastContacts[0].point.y, 0.0f, 0.15f);  // one step of fall may sink in
    EXPECT_NEAR(ground->lastContacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_GT(ball->lastImpulse.y, 0.0f);  // the ground pushed the ball up at impact
    EXPECT_LT(ground->lastImpulse.y, 0.0f);
    EXPECT_NEAR(Find("Ball")->transform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(Find("Ball")->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST(Contacts, DestroyingOrDisablingAColliderMidContactEndsItCleanly) {
    struct Case {
        const char* how;
        bool expectExitOnZone;
    } cases[] = {{"destroy", true}, {"disable", true}, {"deactivate", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        World w;
        LogCapture log;
        Load(w, R"({"objects": [
            {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "ContactLog"}]},
            {"name": "Body", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactLog"}]}]})");
        for (int i = 0; i < 5; ++i) w.Step();
        ContactLog* zone = LogOf("Zone");
        EXPECT_EQ(zone->Count("TriggerEnter:Body"), 1);
        Entity* body = Find("Body");
        std::string how = c.how;
        if (how == "destroy") Destroy(body);
        else if (how == "disable") body->GetComponent<SphereCollider>()->SetEnabled(false);
        else body->SetActive(false);
        w.Step();
        EXPECT_EQ(zone->Count("TriggerExit:Body"), 1);
        EXPECT_EQ(w.Get<PhysicsWorld>().ContactPairCount(), 0);
        int stays = zone->Count("TriggerStay:Body");
        for (int i = 0; i < 5; ++i) w.Step();
        EXPECT_EQ(zone->Count("TriggerStay:Body"), stays);
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST(Contacts, TriggerHandlerDestroyingTheOtherSideIsSafe) {
    World w;
    LogCapture log;
    Load(w, R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "ContactLog", "onEnter": "destroy"}]},
        {"name": "A", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactLog"}]},
        {"name": "B", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactLog"}]}]})");
    for (int i = 0; i < 5; ++i) w.Step();
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("B"), nullptr);
    EXPECT_EQ(LogOf("Zone")->Count("TriggerEnter:A"), 1);
    EXPECT_EQ(LogOf("Zone")->Count("TriggerStay:A"), 0);
    EXPECT_EQ(w.Get<PhysicsWorld>().ContactPairCount(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Contacts, ChildColliderJoinsItsParentsBody) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
        {"name": "Cart", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "ContactLog"}],
         "children": [{"name": "Wheel", "position": [0, -0.5, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]}]})");
    Entity* cart = Find("Cart");
    Collider* wheel = Find("Wheel")->GetComponent<Collider>();
    EXPECT_EQ(wheel->AttachedRigidbody(), cart->GetComponent<Rigidbody>());
    for (int i = 0; i < 90; ++i) w.Step();
    // the wheel's bottom rests on the ground: the cart is 1 m above it
    EXPECT_NEAR(cart->transform().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(LogOf("Cart")->Count("CollisionEnter:Ground"), 1);
    cart->GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(wheel->AttachedRigidbody(), nullptr);
}

TEST(Contacts, RigidbodyForcesModesAndConstraints) {
    World w;
    Load(w, R"({"objects": [{"name": "B", "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "useGravity": false, "mass": 2, "constraints": 4}]}]})");
    auto* rb = Find("B")->GetComponent<Rigidbody>();
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one step of 0.02 s with a push of 10 along X
    } cases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f}, {ForceMode::Acceleration, 10 * 0.02f},
                 {ForceMode::Impulse, 10 / 2.0f}, {ForceMode::VelocityChange, 10}};
    for (const Case& c : cases) {
        rb->SetVelocity({});
        rb->AddForce({10, 10, 0}, c.mode);
        w.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << int(c.mode);
        EXPECT_EQ(rb->velocity().y, 0.0f);  // frozen
    }
    rb->SetVelocity({});
    rb->SetPosition({0, 0, 0});
    rb->AddExplosionForce(100, {-1, 0, 0}, 4, 0, ForceMode::Impulse);
    w.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, 100 * 0.75f / 2, 1e-2f);
    LogCapture log;
    rb->AddForce({NAN, 0, 0});
    rb->SetVelocity({0, INFINITY, 0});
    EXPECT_EQ(log.Errors(), 2);
}

// Touching reports a collision only when something in it can be pushed: a kinematic body
// sliding over a static or kinematic collider reports none, over a trigger still a trigger.
TEST(Contacts, OnlyPairsWithAPushedBodyReportCollisions) {
    struct Case {
        const char* name;
        const char* ground;  // the components of the collider under the slider
        const char* slider;
        const char* expected;  // what the slider's log reads, or "" for nothing
    } cases[] = {
        {"kinematic over static", R"({"type":"BoxCollider"})", R"({"type":"Rigidbody","isKinematic":true})", ""},
        {"kinematic over kinematic", R"({"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true})",
         R"({"type":"Rigidbody","isKinematic":true})", ""},
        {"dynamic over static", R"({"type":"BoxCollider"})", R"({"type":"Rigidbody","useGravity":false})", "CollisionEnter:Ground"},
        {"kinematic over dynamic", R"({"type":"BoxCollider"},{"type":"Rigidbody","useGravity":false})",
         R"({"type":"Rigidbody","isKinematic":true})", "CollisionEnter:Ground"},
        {"kinematic over trigger", R"({"type":"BoxCollider","isTrigger":true})", R"({"type":"Rigidbody","isKinematic":true})",
         "TriggerEnter:Ground"},
    };
    for (const Case& c : cases) {
        World w;
        Load(w, std::string(R"({"objects": [
            {"name": "Ground", "scale": [20, 1, 20], "position": [0, -0.5, 0], "components": [)") + c.ground + R"(]},
            {"name": "Slider", "position": [-3, 0.45, 0], "components": [{"type": "BoxCollider"}, )" + c.slider +
                 R"(, {"type": "ContactLog"}]}]})");
        auto* rb = Find("Slider")->GetComponent<Rigidbody>();
        for (int i = 1; i <= 20; ++i) {
            if (rb->isKinematic) rb->MovePosition({-3 + 0.3f * i, 0.45f, 0});
            else rb->SetVelocity({15, 0, 0});
            w.Step(0.02f);
        }
        const auto& order = LogOf("Slider")->order;
        if (*c.expected) {
            ASSERT_FALSE(order.empty()) << c.name;
            EXPECT_EQ(order.front(), c.expected) << c.name;
        } else {
            EXPECT_TRUE(order.empty()) << c.name << ": " << (order.empty() ? "" : order.front());
        }
    }
}

// The step refreshes the boxes of the bodies only, not of the still scenery: bodies that stay
// after others left, or that came later, still land on the ground.
TEST(Contacts, BodiesLandAfterOthersLeftOrCameLater) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ground", "scale": [40, 1, 40], "position": [0, -0.5, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "A", "position": [-4, 3, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]},
        {"name": "B", "position": [0, 3, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]},
        {"name": "C", "position": [4, 3, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})");
    w.Step(0.02f);
    DestroyImmediate(Find("A"));
    Entity* late = Instantiate(*Find("B"), Vector3(8, 3, 0), Quaternion::Identity());
    late->name = "Late";
    for (int i = 0; i < 120; ++i) w.Step(0.02f);
    for (const char* name : {"B", "C", "Late"}) {
        EXPECT_EQ(LogOf(name)->Count("CollisionEnter:Ground"), 1) << name;
        EXPECT_NEAR(Find(name)->transform().Position().y, 0.5f, 0.05f) << name;
    }
}

// A body resting on the ground and made kinematic leaves the contact: it ends with an exit,
// and no stay is told of afterwards.
TEST(Contacts, ABodyMadeKinematicOnTheGroundLeavesTheContact) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ground", "scale": [20, 1, 20], "position": [0, -0.5, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})");
    for (int i = 0; i < 20; ++i) w.Step(0.02f);
    ContactLog* crate = LogOf("Crate");
    ASSERT_EQ(crate->Count("CollisionEnter:Ground"), 1);
    ASSERT_GT(crate->Count("CollisionStay:Ground"), 0);
    Find("Crate")->GetComponent<Rigidbody>()->isKinematic = true;
    w.Step(0.02f);
    w.Step(0.02f);
    const int stays = crate->Count("CollisionStay:Ground");
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_EQ(crate->Count("CollisionExit:Ground"), 1);
    EXPECT_EQ(crate->Count("CollisionStay:Ground"), stays);
}

// A world of kinematic bodies and still colliders has nothing to solve; the first body that
// can be pushed, added later or let go, is solved from its first step on.
TEST(Contacts, ABodyToPushStartsTheSolverInAWorldOfKinematicOnes) {
    struct Case {
        const char* name;
        void (*drop)(World&);
    } cases[] = {
        {"a body added", [](World&) { Find("Ball")->AddComponent<Rigidbody>(); }},
        {"a kinematic body let go", [](World&) { Find("Keeper")->GetComponent<Rigidbody>()->isKinematic = false; }},
    };
    for (const Case& c : cases) {
        World w;
        Load(w, R"({"objects": [
            {"name": "Ground", "scale": [40, 1, 40], "position": [0, -0.5, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Keeper", "position": [3, 2, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
            {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "SphereCollider"}]}]})");
        for (int i = 0; i < 10; ++i) w.Step(0.02f);
        c.drop(w);
        Entity* fallen = Find("Ball")->GetComponent<Rigidbody>() ? Find("Ball") : Find("Keeper");
        for (int i = 0; i < 120; ++i) w.Step(0.02f);
        EXPECT_NEAR(fallen->transform().Position().y, 0.5f, 0.05f) << c.name;
    }
}

TEST(Contacts, KinematicMovePositionPushesAndGravityIsSettable) {
    World w;
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    Load(w, R"({"objects": [
        {"name": "Pusher", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Crate", "position": [1.2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})");
    // after the load: a single load sets the gravity of its scene
    Physics::SetGravity({0, 0, 0});
    auto* pusher = Find("Pusher")->GetComponent<Rigidbody>();
    for (int i = 1; i <= 20; ++i) {
        pusher->MovePosition({0.05f * i, 0, 0});
        w.Step(0.02f);
    }
    EXPECT_NEAR(Find("Pusher")->transform().Position().x, 1.0f, 1e-4f);
    EXPECT_GT(Find("Crate")->transform().Position().x, 1.9f);
    EXPECT_NEAR(Find("Crate")->transform().Position().y, 0.0f, 1e-3f);  // no gravity
    // made kinematic at run time: it stops where it is and is no longer pushed
    auto* crate = Find("Crate")->GetComponent<Rigidbody>();
    crate->isKinematic = true;
    w.Step(0.02f);
    float x = Find("Crate")->transform().Position().x;
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_FLOAT_EQ(Find("Crate")->transform().Position().x, x);
    crate->isKinematic = false;
    Physics::SetGravity({0, -9.81f, 0});
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_LT(Find("Crate")->transform().Position().y, -0.1f);
}

// A body let go (made dynamic) and pushed or given a velocity in the same frame flies; a body
// still kinematic ignores both.
TEST(Contacts, BodyMadeDynamicTakesAPushInTheSameFrame) {
    struct Case {
        const char* what;
        bool letGo;
        int how;  // 0: velocity change, 1: set velocity, 2: torque (angular)
        float expected;
    } cases[] = {
        {"pushed as it is let go", true, 0, 5},
        {"given a velocity as it is let go", true, 1, 5},
        {"spun as it is let go", true, 2, 5},
        {"still kinematic: pushed in vain", false, 0, 0},
    };
    for (const Case& c : cases) {
        World w;
        Load(w, R"({"objects": [{"name": "B", "components": [{"type": "BoxCollider"},
            {"type": "Rigidbody", "useGravity": false, "isKinematic": true, "angularDrag": 0}]}]})");
        auto* rb = Find("B")->GetComponent<Rigidbody>();
        w.Step(0.02f);
        if (c.letGo) rb->isKinematic = false;
        if (c.how == 0) rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
        if (c.how == 1) rb->SetVelocity({5, 0, 0});
        if (c.how == 2) rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
        w.Step(0.02f);
        float got = c.how == 2 ? rb->angularVelocity().y : rb->velocity().x;
        EXPECT_NEAR(got, c.expected, 1e-3f) << c.what;
    }
}
