#pragma once
// Bullet-side state of colliders and bodies; only the physics module's sources include this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsWorld;
class Transform;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

enum class ShapeKind { None, Box, Sphere, Capsule, TriangleMesh, ConvexMesh };

// A collider's shape with its object's scale baked in, and its pose in world space.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::None;
    Vector3 position;
    Quaternion rotation;
    Vector3 halfExtents;   // box
    float radius = 0;      // sphere, capsule
    float halfHeight = 0;  // capsule: half the length of the segment between the cap centres
    int axis = 1;          // capsule
    std::shared_ptr<Mesh> mesh;
    uint64_t meshVersion = 0;
    Vector3 meshScale{1, 1, 1};
    bool upright = false;  // controllers ignore the object's rotation

    // Same shape (the pose aside).
    bool SameShape(const ShapeDesc& o) const {
        return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius && halfHeight == o.halfHeight &&
               axis == o.axis && mesh == o.mesh && meshVersion == o.meshVersion && meshScale == o.meshScale;
    }
};

struct BodyState;

enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct ColliderState {
    Collider* owner = nullptr;
    PhysicsWorld* world = nullptr;
    bool trigger = false;
    bool controller = false;
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    // triangle data kept alive for Bullet's mesh shapes
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object;  // own object: static solids, triggers, controllers
    BodyState* body = nullptr;                  // the body it moves with (solid part or trigger)
    int childIndex = -1;                        // in the body's compound, for solid parts
    btTransform local = btTransform::getIdentity();  // shape pose in its Bullet object's space
    Transform* parent = nullptr;                // to notice re-parenting
    bool inWorld = false;
    int group = 0, mask = 0;
    int index = -1;        // in the world's list of colliders
    int movingIndex = -1;  // in its list of moving colliders with an object of their own
    int polledIndex = -1;  // in the list of colliders whose digest is read each step
    uint64_t seenFields = 0;  // the field digest when last read
    std::vector<uint64_t> pairKeys;  // the contact pairs it takes part in
    int64_t joinedStep = 0;  // the world's step count when it joined: contacts from the next step on
    bool validShape() const { return shape != nullptr; }
};

struct BodyState {
    Rigidbody* owner = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> placeholder;  // gives a body without solid parts a sane box
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> parts;    // solid colliders, in compound order
    bool direct = false;                  // one part at the body's origin: its shape is used as is
    std::vector<ColliderState*> triggers; // triggers that move with it
    Vector3 cachedPos;
    Quaternion cachedRot;
    bool kinematic = false;
    float mass = 1;
    bool useGravity = true;
    int constraints = 0;
    bool inWorld = false;
    std::optional<Vector3> movePos;
    std::optional<Quaternion> moveRot;
    Vector3 stepVelocity;  // linear velocity just before the last step
    int index = -1;        // in the world's list of bodies
    uint64_t seenStamp = ~uint64_t(0);  // the transform's change stamp when last read
};

struct BulletWorld {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
};

constexpr int kGroupStatic = 1;
constexpr int kGroupMoving = 2;

// Builds the Bullet shape of a description; null (with a log line) when it cannot be built.
std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s, const ShapeDesc& d, const char* where);

// Ray against one collider's shape at the given world pose: distance along dir, normal.
bool RayShape(const ColliderState& s, const btTransform& world, const btVector3& from, const btVector3& dir,
              float maxDist, float& t, btVector3& normal, int& triangle);
// Closest point of the shape to p (p itself inside); false for empty shapes.
bool ClosestOnShape(const ColliderState& s, const btTransform& world, const btVector3& p, btVector3& out);
// Sphere against shape.
bool SphereOverlapsShape(const ColliderState& s, const btTransform& world, const btVector3& c, float r);
// Exact overlap of two boxes, spheres or capsules: 1 or 0; -1 when a mesh is involved.
int ShapesOverlap(const ColliderState& a, const btTransform& wa, const ColliderState& b, const btTransform& wb);

// Closest points of the segment a-b and the core of a box, sphere or capsule (the box itself, the
// sphere's centre, the capsule's segment); `coreRadius` is what surrounds that core. False for
// meshes and empty shapes.
bool SegmentToShape(const ColliderState& s, const btTransform& world, const btVector3& a, const btVector3& b,
                    btScalar& distance, btVector3& onSegment, btVector3& onShape, btScalar& coreRadius);

// A capsule (segment a-b, radius r) swept by delta against one box, sphere or capsule, in closed
// form: the first contact as a fraction of delta, the normal towards the capsule and the point on
// the shape. Unknown when a mesh is involved or the capsule's core starts inside the shape.
enum class SweepResult { Miss, Hit, Unknown };
SweepResult SweepCapsuleAgainst(const ColliderState& s, const btTransform& world, const btVector3& a,
                                const btVector3& b, btScalar r, const btVector3& delta, btScalar& fraction,
                                btVector3& normal, btVector3& point);

}  // namespace detail
}  // namespace engine
