#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class Entity;
class CharacterController;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Bit flags; combine with |.
namespace RigidbodyConstraints {
enum : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
}

// Where a character controller's last Move touched something; bit flags.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Any(CollisionFlags f) { return int(f) != 0; }

const std::vector<std::pair<std::string, ForceMode>>& EnumNames(ForceMode);
const std::vector<std::pair<std::string, QueryTriggerInteraction>>& EnumNames(QueryTriggerInteraction);
const std::vector<std::pair<std::string, CollisionDetectionMode>>& EnumNames(CollisionDetectionMode);
const std::vector<std::pair<std::string, RigidbodyInterpolation>>& EnumNames(RigidbodyInterpolation);

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // The triangle of a mesh collider, -1 otherwise.
    int triangleIndex = -1;
    Vector2 textureCoord;
    Entity* entity() const;
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points out of the other collider, towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative when penetrating
};

// What an object is told about a contact: the other collider, its body, the velocity of the
// other relative to this one just before the step, and the contact points. Valid during the call.
class Collision {
public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    Vector3 impulse;  // what the solver applied to this side at the contacts in the step
    Entity& entity() const;
    Transform& transform() const;
    int contactCount() const { return int(contacts.size()); }
    ContactPoint GetContact(int i) const;
};

// What a character controller hit during a Move.
class ControllerColliderHit {
public:
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;
    float moveLength = 0;
    Entity& entity() const;
    Transform& transform() const;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine
