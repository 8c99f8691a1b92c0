/*
 * Supplies the name tables for four physics enums and lets raycast, collision and controller hit
 * records lead back to the entity they touched. The records hold plain pointers, and the accessors
 * go from the collider to its entity and from there to the transform. A missing collider gives
 * null for a raycast, but an exception for the two contact records.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"

namespace engine {

// The argument only picks the overload by its type; its value is not read. The table is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<std::pair<std::string, ForceMode>>& EnumNames(ForceMode) {
    static const std::vector<std::pair<std::string, ForceMode>> v{{"Force", ForceMode::Force},
                                                                  {"Acceleration", ForceMode::Acceleration},
                                                                  {"Impulse", ForceMode::Impulse},
                                                                  {"VelocityChange", ForceMode::VelocityChange}};
    return v;
}
const std::vector<std::pair<std::string, QueryTriggerInteraction>>& EnumNames(QueryTriggerInteraction) {
    static const std::vector<std::pair<std::string, QueryTriggerInteraction>> v{
        {"UseGlobal", QueryTriggerInteraction::UseGlobal},
        {"Ignore", QueryTriggerInteraction::Ignore},
        {"Collide", QueryTriggerInteraction::Collide}};
    return v;
}
const std::vector<std::pair<std::string, CollisionDetectionMode>>& EnumNames(CollisionDetectionMode) {
    static const std::vector<std::pair<std::string, CollisionDetectionMode>> v{
        {"Discrete", CollisionDetectionMode::Discrete},
        {"Continuous", CollisionDetectionMode::Continuous},
        {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
        {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}};
    return v;
}
const std::vector<std::pair<std::string, RigidbodyInterpolation>>& EnumNames(RigidbodyInterpolation) {
    static const std::vector<std::pair<std::string, RigidbodyInterpolation>> v{
        {"None", RigidbodyInterpolation::None},
        {"Interpolate", RigidbodyInterpolation::Interpolate},
        {"Extrapolate", RigidbodyInterpolation::Extrapolate}};
    return v;
}

// A raycast may have hit nothing, so a null collider gives null here instead of an exception.
Entity* RaycastHit::entity() const { return collider ? &collider->entity() : nullptr; }

Entity& Collision::entity() const {
    if (!collider) throw MissingReferenceError("the collision has no collider");
    return collider->entity();
}
// Throws through entity() when there is no collider.
Transform& Collision::transform() const { return entity().transform(); }
ContactPoint Collision::GetContact(int i) const {
    // With 2 contacts, 0 and 1 are accepted, while 2 and -1 throw. The sign is tested before the
    // cast to size_t below.
    if (i < 0 || i >= int(contacts.size()))
        throw MissingReferenceError("contact " + std::to_string(i) + " is out of range of " + std::to_string(contacts.size()));
    return contacts[size_t(i)];
}

Entity& ControllerColliderHit::entity() const {
    if (!collider) throw MissingReferenceError("the hit has no collider");
    return collider->entity();
}
Transform& ControllerColliderHit::transform() const { return entity().transform(); }

}  // namespace engine
