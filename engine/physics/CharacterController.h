#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule moved only by Move/SimpleMove: it collides with solid colliders and
// slides along them, climbs steps up to stepOffset and slopes up to slopeLimit, and keeps
// skinWidth away from what it touches. Triggers see it as a moving body.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    Vector3 center;
    float slopeLimit = 45;   // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;
    bool detectCollisions = true;

    // Moves by the displacement, sliding along what it meets.
    CollisionFlags Move(const Vector3& motion);
    // Moves at speed (units per second) along the ground: the vertical part is ignored and
    // gravity is added; returns isGrounded.
    bool SimpleMove(const Vector3& speed);
    bool isGrounded() const { return grounded_; }
    // The last move's displacement over its frame's delta time; zero from the frame after one
    // in which it was not moved, so a body that stops reads as standing.
    Vector3 velocity() const;
    CollisionFlags collisionFlags() const { return flags_; }

    void Describe(detail::ShapeDesc& out) const override;
    uint64_t FieldStamp() const override;
    bool ReadsPlainFields() const override { return true; }

    REFLECT(CharacterController) {
        c.Base<Collider>()
            .FIELD(radius)
            .FIELD(height)
            .FIELD(center)
            .FIELD(slopeLimit)
            .FIELD(stepOffset)
            .FIELD(skinWidth)
            .FIELD(minMoveDistance)
            .FIELD(detectCollisions);
    }

private:
    bool grounded_ = false;
    Vector3 velocity_;
    int64_t movedFrame_ = -2;
    float fallSpeed_ = 0;
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace engine
