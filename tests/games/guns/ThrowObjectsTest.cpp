// The holder and its holdables over real bodies and rays: taking near, pulling from afar,
// throwing, dropping, refusals, and the ends of a pull and of a hold that would hang for good.
#include "games/guns/ThrowObjects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneSteps.h"

using namespace engine;
using namespace park;
using namespace park::ThrowObjects;

namespace {

// The right button takes or pulls, the left one throws and E drops.
constexpr KeyCode kRight = KeyCode::Mouse1, kLeft = KeyCode::Mouse0, kE = KeyCode::E;

// One hand and one crate per test, in a world of its own. The member w has to stay declared before
// in, because members are initialised in that order and in is fetched from w. The three text
// arguments are spliced into the JSON behind existing fields or objects, so each one that is not
// empty must begin with a comma.
struct Yard {
    World w;
    InputSystem& in = w.Get<InputSystem>();
    Holder* holder = nullptr;
    // The hand at (0, 1, 0) looks along +z; the crate, child of "Shelf", stands at z.
    Yard(float z, float mass, const char* holderFields = "", const char* crateBody = "", const char* extra = "") {
        // A fixed frame length turns frame counts into times: 60 frames are one second.
        w.SetClock(ClockMode::Virtual, 1.0f / 60);
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"name":"Hand","tag":"holder","position":[0,1,0],"components":[{{"type":"Holder"{}}}]}},
          {{"name":"Shelf","children":[{{"name":"Crate","position":[0,1,{}],"scale":[0.5,0.5,0.5],
            "components":[{{"type":"BoxCollider"}},{{"type":"Rigidbody","useGravity":false,"mass":{}{}}},{{"type":"Holdable"}}]}}]}}
          {}]}})",
                                           holderFields, z, mass, crateBody, extra),
                               "Y");
        w.Step();
        holder = Find("Hand")->GetComponent<Holder>();
    }
    // Down in one frame, up in the next.
    void Press(KeyCode k) {
        // Both key changes are set before the steps; two steps then follow, so the frame with the
        // key down and the one with it up have both run before a test looks.
        in.SetKey(k, true);
        in.SetKey(k, false);
        w.Step();
        w.Step();
    }
    void Frames(int n) { testsupport::Frames(w, n); }
    // Searched by name alone, since taking the crate moves it from Shelf to Hand and so changes
    // its path.
    Entity* Crate() {
        for (Entity* e : AllEntities()) if (e->name == "Crate") return e;
        return nullptr;
    }
    Rigidbody* Body() { return Crate()->GetComponent<Rigidbody>(); }
    // Reads the hierarchy and not the holder's own flag, so tests can check that the two agree.
    bool Held() { return Crate()->transform().Parent() == &Find("Hand")->transform(); }
};

constexpr const char* kPull = R"(,"canPull":true)";

}  // namespace

TEST(Holder, Holder_TakesNearUpToMaxMassOnly) {
    struct Case {
        float mass;
        bool taken;
    } cases[] = {{10, true}, {80, true}, {80.01f, false}};
    for (const Case& c : cases) {
        Yard y(1.5f, c.mass);
        y.Press(kRight);
        EXPECT_EQ(y.holder->isHolding, c.taken) << c.mass;
        EXPECT_EQ(y.Held(), c.taken) << c.mass;
        // A held body is kinematic, so physics does not carry it away from the hand; a refused one
        // stays dynamic.
        EXPECT_EQ(y.Body()->isKinematic, c.taken) << c.mass;
    }
}

TEST(Holder, Holder_TakenCrateComesTowardTheHandByTheHitDistance) {
    Yard y(1.5f, 10);
    y.Press(kRight);
    // The local position below is measured from the hand only if the hand is the parent, so that
    // is settled first.
    ASSERT_TRUE(y.Held());
    // The ray met the crate's face at 1.25: its centre moves from 1.5 to 0.25 in front.
    EXPECT_TRUE(Vector3::Approximately(y.Crate()->transform().LocalPosition(), {0, 0, 0.25f}));
}

TEST(Holder, Holder_PullNearerThanMaxHoldDistTakesAtOnce) {
    Yard y(1.5f, 10, kPull);
    y.Press(kRight);
    EXPECT_TRUE(y.holder->isHolding);
    EXPECT_FALSE(y.Crate()->GetComponent<Holdable>()->isPulling);
    // No pull was started on the way, so nothing is remembered as pulled.
    EXPECT_FALSE(y.holder->lastPulled);
}

TEST(Holder, Holder_PullsFromAfarWithoutGravityAndTakesItNear) {
    // The crate's near face is at 7.75, out of reach for a direct take, and its mass is exactly
    // the limit.
    Yard y(8, 80, kPull);
    y.Press(kRight);
    EXPECT_FALSE(y.holder->isHolding);
    EXPECT_TRUE(y.Crate()->GetComponent<Holdable>()->isPulling);
    EXPECT_FALSE(y.Body()->useGravity);
    y.Frames(40);
    EXPECT_TRUE(y.holder->isHolding);
    EXPECT_TRUE(y.Held());
    // The scene data has gravity off for this crate, so the value comes from the take itself and
    // is not the body's starting value.
    EXPECT_TRUE(y.Body()->useGravity);  // switched back when taken
}

TEST(Holder, Holder_APulledBodyTouchingAnythingFalls) {
    // A post beside the ray, in the crate's way.
    Yard y(8, 10, kPull, "",
           R"(,{"name":"Post","position":[0.35,1,4],"components":[{"type":"BoxCollider","size":[0.4,4,0.4]}]})");
    // The post spans x from 0.15 to 0.55 and the crate from -0.25 to 0.25. The ray at x = 0
    // therefore passes the post and hits the crate, which then catches on the post by 0.1.
    y.Press(kRight);
    Holdable* h = y.Crate()->GetComponent<Holdable>();
    ASSERT_TRUE(h->isPulling);
    y.Frames(60);
    EXPECT_FALSE(h->isPulling);
    EXPECT_TRUE(y.Body()->useGravity);
    EXPECT_FALSE(y.holder->isHolding);
    // It started at height 1 and the scene has no floor, so once gravity is on nothing below holds
    // it up.
    EXPECT_LT(y.Crate()->transform().Position().y, 0.5f);  // fallen
}

TEST(Holder, Holder_ThrowRestoresTheParentAndALaterDropDoesNothing) {
    // Pulling has to be on here, because the left button throws only then.
    Yard y(1.5f, 10, kPull);
    y.Press(kRight);
    ASSERT_TRUE(y.Held());
    y.Press(kLeft);
    EXPECT_FALSE(y.holder->isHolding);
    EXPECT_EQ(y.Crate()->transform().Parent(), &Find("Shelf")->transform());
    EXPECT_FALSE(y.Body()->isKinematic);
    // These frames give physics time to run a step, so that the throw shows in the velocity.
    y.Frames(2);
    EXPECT_NEAR(y.Body()->velocity().z, 20, 1e-2f);
    // The drop key below thus still has an object it could act on; it must do nothing because
    // nothing is being held.
    EXPECT_TRUE(y.holder->lastHoldable);  // thrown, still the last one
    y.Press(kE);
    EXPECT_EQ(y.Crate()->transform().Parent(), &Find("Shelf")->transform());
    // An unchanged speed shows that the late drop did not touch the flying body.
    EXPECT_NEAR(y.Body()->velocity().z, 20, 1e-2f);
}

TEST(Holder, Holder_WithoutPullThePushKeyDoesNothingAndTheDropKeyDrops) {
    Yard y(1.5f, 10);
    y.Press(kRight);
    ASSERT_TRUE(y.Held());
    y.Press(kLeft);
    EXPECT_TRUE(y.Held());
    y.Press(kE);
    EXPECT_FALSE(y.holder->isHolding);
    // Unlike a throw, a drop also forgets the last object.
    EXPECT_FALSE(y.holder->lastHoldable);
    EXPECT_EQ(y.Crate()->transform().Parent(), &Find("Shelf")->transform());
    EXPECT_FALSE(y.Body()->isKinematic);
    EXPECT_TRUE(y.Body()->useGravity);
}

TEST(Holder, Holder_AHeldObjectDestroyedFreesTheHolder) {
    Yard y(1.5f, 10, "", "",
           R"(,{"name":"Other","position":[0,1,1.5],"active":false,"scale":[0.5,0.5,0.5],
               "components":[{"type":"BoxCollider"},{"type":"Rigidbody","useGravity":false},{"type":"Holdable"}]})");
    // Other stands at the same place but is inactive, so the ray can only meet the crate.
    y.Press(kRight);
    ASSERT_TRUE(y.holder->isHolding);
    Destroy(y.Crate());
    // The destroyed crate has to be gone before Other appears, or it could still be in front of
    // the hand.
    y.Frames(1);
    for (Entity* e : AllEntities()) if (e->name == "Other") e->SetActive(true);
    y.Frames(2);
    // No key was pressed since the destruction: the holder notices the loss by itself.
    EXPECT_FALSE(y.holder->isHolding);
    y.Press(kRight);
    EXPECT_TRUE(y.holder->isHolding);
    EXPECT_EQ(y.holder->lastHoldable.Get(), Find("Other"));
}

TEST(Holder, Holder_APulledBodyAtRestIsLetGo) {
    // Drag stops it short of the hand, touching nothing.
    Yard y(8, 10, kPull, R"(,"drag":20)");
    y.Press(kRight);
    Holdable* h = y.Crate()->GetComponent<Holdable>();
    ASSERT_TRUE(h->isPulling);
    // Two seconds leave the strongly damped crate time to come to rest and the pull time to end
    // without any contact.
    y.Frames(120);
    EXPECT_FALSE(h->isPulling);
    EXPECT_TRUE(y.Body()->useGravity);
    EXPECT_FALSE(y.holder->isHolding);
}

TEST(Holder, Holder_ANewPullEndsThePreviousOne) {
    Yard y(8, 10, kPull, R"(,"drag":1)",
           R"(,{"name":"Second","position":[3,1,8],"scale":[0.5,0.5,0.5],
               "components":[{"type":"BoxCollider"},{"type":"Rigidbody","useGravity":false},{"type":"Holdable"}]})");
    y.Press(kRight);
    Holdable* first = y.Crate()->GetComponent<Holdable>();
    ASSERT_TRUE(first->isPulling);
    // Second is at the hand's height, so this is a pure turn sideways, by atan(3 / 8) or about 21
    // degrees, which takes the ray off the first crate.
    Find("Hand")->transform().LookAt(Find("Second")->transform().Position());
    y.Press(kRight);
    EXPECT_TRUE(Find("Second")->GetComponent<Holdable>()->isPulling);
    EXPECT_FALSE(first->isPulling);
    // The abandoned crate gets gravity back, so it does not drift on weightless.
    EXPECT_TRUE(y.Body()->useGravity);
}

TEST(Holder, Holder_ErrorsForAHoldableWithoutBodyAndWithoutHolder) {
    {
        LogCapture log;
        World w;
        // Ghost has a collider, so the ray does find it; only the body is missing.
        w.Scenes().LoadJsonNow(R"({"objects":[
          {"name":"Hand","tag":"holder","position":[0,1,0],"components":[{"type":"Holder"}]},
          {"name":"Ghost","position":[0,1,1.5],"components":[{"type":"BoxCollider"},{"type":"Holdable"}]}]})",
                               "G");
        w.Step();
        InputSystem& in = w.Get<InputSystem>();
        in.SetKey(kRight, true);
        in.SetKey(kRight, false);
        w.Step();
        EXPECT_EQ(log.Count("Rigidbody not found!", LogLevel::Error), 1);
        EXPECT_FALSE(Find("Hand")->GetComponent<Holder>()->isHolding);
    }
    {
        LogCapture log;
        World w;
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Box","components":[{"type":"BoxCollider"},
          {"type":"Rigidbody"},{"type":"Holdable"}]}]})",
                               "G");
        // No key is needed here: the search for an object tagged "holder" already fails as the
        // scene starts up.
        w.Step();
        EXPECT_EQ(log.Count("Not found holder!", LogLevel::Error), 1);
    }
}

TEST(Holdable, Holdable_CalledByNameWithoutABodySaysSoAndStaysPut) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Hand","tag":"holder","components":[{"type":"Holder"}]},
      {"name":"Ghost","position":[0,0,1],"components":[{"type":"BoxCollider"},{"type":"Holdable"}]}]})",
                           "G");
    w.Step();
    Entity* ghost = Find("Ghost");
    // Messages by name go round the holder and its checks, so each of the three methods has to
    // look for the body itself.
    ghost->SendMessage("Take", 0.5f);
    ghost->SendMessage("Push", 3.0f);
    ghost->SendMessage("Drop");
    // One line for each call; the startup adds none.
    EXPECT_EQ(log.Count("Rigidbody not found!", LogLevel::Error), 3);
    EXPECT_EQ(ghost->transform().Parent(), nullptr);
    EXPECT_TRUE(Vector3::Approximately(ghost->transform().Position(), {0, 0, 1}));
}
