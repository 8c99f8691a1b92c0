/*
 * Moves a character controller about a small yard and checks where it ends up, which sides it
 * reports as touched and which contacts its ContactLog noted. Walk is the usual driver: one
 * SimpleMove and one world step per frame. SimpleMove takes a speed and brings its own fall,
 * whereas Move takes the displacement for that one call. The expected positions follow from the
 * yard's sizes, a radius of 0.5 and a skin of 0.08.
 */
#include <gtest/gtest.h>

#include "PhysicsTestBehaviours.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace phystest;

namespace {
// Ground at y = 0, a wall across x = 3, a 0.2 m step at z from 2 to 6 and a 0.6 m ledge at z from -6 to -2.
const char* kYard = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "position": [3.5, 1, 0], "scale": [1, 4, 40], "components": [{"type": "BoxCollider"}]},
    {"name": "Step", "position": [0, 0.1, 4], "scale": [2, 0.2, 4], "components": [{"type": "BoxCollider"}]},
    {"name": "Ledge", "position": [0, 0.3, -4], "scale": [2, 0.6, 4], "components": [{"type": "BoxCollider"}]},
    {"name": "Hero", "position": [0, 1.2, 0], "components": [
        {"type": "CharacterController", "stepOffset": 0.3}, {"type": "ContactLog"}]}]})";

CharacterController* Hero() { return Find("Hero")->GetComponent<CharacterController>(); }
// The position is the middle of a body 2 m high, so the feet are 1 m below it; the hero starts at
// 1.2 with its feet 0.2 above the ground.
float Feet() { return Find("Hero")->transform().Position().y - 1; }

void Walk(World& w, Vector3 speed, int frames) {
    for (int i = 0; i < frames; ++i) {
        Hero()->SimpleMove(speed);
        w.Step();
    }
}
}  // namespace

TEST(CharacterController, SettlesOnTheGroundAndStaysGrounded) {
    World w;
    Load(w, kYard);
    // Even with no speed the calls are needed, as it is SimpleMove that lets the hero fall.
    Walk(w, {}, 30);
    EXPECT_TRUE(Hero()->isGrounded());
    EXPECT_NEAR(Feet(), 0.08f, 0.03f);  // a skin width above the ground
    EXPECT_GT(LogOf("Hero")->Count("ControllerHit:Ground"), 0);
    // A controller reports what it touches as a ControllerHit, not as a collision.
    EXPECT_EQ(LogOf("Hero")->Count("CollisionEnter:Ground"), 0);
    Walk(w, {1, 5, 0}, 30);  // the vertical part of a simple move is ignored
    EXPECT_TRUE(Hero()->isGrounded());
    // 30 frames of 1/60 s at 1 m/s make 0.5 m.
    EXPECT_NEAR(Find("Hero")->transform().Position().x, 0.5f, 0.05f);
    EXPECT_NEAR(Hero()->velocity().x, 1.0f, 0.05f);
}

TEST(CharacterController, SlidesAlongAWallWithSideFlags) {
    World w;
    Load(w, kYard);
    Walk(w, {}, 10);
    // Puts the hero 1 m from the wall face, at its settled height. Unhindered, 40 moves of 0.1
    // would carry it 4 m, so it is bound to meet the wall.
    Find("Hero")->transform().SetPosition({2, Find("Hero")->transform().Position().y, -1});
    CollisionFlags flags = CollisionFlags::None;
    for (int i = 0; i < 40; ++i) {
        // The small downward part keeps pressing it on the ground, which sets Below. The flags are
        // those of the last move only.
        flags = Hero()->Move(Vector3(0.1f, -0.05f, 0.02f));
        w.Step();
    }
    Vector3 p = Find("Hero")->transform().Position();
    EXPECT_NEAR(p.x, 3 - 0.5f - 0.08f, 0.03f);  // radius and skin from the wall face
    EXPECT_NEAR(p.z, -1 + 40 * 0.02f, 0.05f);    // the along-wall part is kept
    EXPECT_TRUE(Any(flags & CollisionFlags::Sides));
    EXPECT_TRUE(Any(flags & CollisionFlags::Below));
    EXPECT_GT(LogOf("Hero")->Count("ControllerHit:Wall"), 0);
}

TEST(CharacterController, ClimbsAStepButNotALedge) {
    World w;
    Load(w, kYard);
    Walk(w, {}, 10);
    // The step offset of 0.3 lies between the two heights: 0.2 is climbed, 0.6 is not.
    Walk(w, {0, 0, 2}, 120);  // 4 m forwards: onto the 0.2 m step
    EXPECT_GT(Find("Hero")->transform().Position().z, 3.0f);
    EXPECT_NEAR(Feet(), 0.2f + 0.08f, 0.04f);
    EXPECT_TRUE(Hero()->isGrounded());

    World w2;
    Load(w2, kYard);
    Walk(w2, {}, 10);
    Walk(w2, {0, 0, -2}, 120);  // 4 m backwards: the 0.6 m ledge blocks
    EXPECT_NEAR(Find("Hero")->transform().Position().z, -2 + 0.5f + 0.08f, 0.05f);
    EXPECT_NEAR(Feet(), 0.08f, 0.03f);
    EXPECT_TRUE(Any(Hero()->collisionFlags() & CollisionFlags::Sides));
}

TEST(CharacterController, MoveReportsAboveUnderACeilingAndRefusesBadInput) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ceiling", "position": [0, 3, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
        {"name": "Hero", "position": [0, 1, 0], "components": [{"type": "CharacterController"}]}]})");
    // Move acts at once, with no world step. The ceiling's underside is at 2.5 and the head at 2,
    // so only about 0.42 of the 2 m is possible.
    CollisionFlags f = Hero()->Move({0, 2, 0});
    EXPECT_TRUE(Any(f & CollisionFlags::Above));
    EXPECT_NEAR(Find("Hero")->transform().Position().y, 2.5f - 1 - 0.08f, 0.03f);
    // Captured from here on, so each of the two refused moves accounts for one line.
    LogCapture log;
    EXPECT_EQ(Hero()->Move({NAN, 0, 0}), CollisionFlags::None);
    Hero()->SetEnabled(false);
    EXPECT_EQ(Hero()->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(log.Count("inactive controller"), 1);
    EXPECT_EQ(log.Count("not finite"), 1);
}
