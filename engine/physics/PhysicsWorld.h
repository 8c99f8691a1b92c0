#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace detail {
struct ColliderState;
struct BodyState;
struct BulletWorld;
class QueryTree;
}  // namespace detail

// The simulation of one world, on Bullet. Each fixed step it pushes transforms that changed
// (static and trigger colliders, kinematic bodies, controllers, teleported dynamic bodies)
// into Bullet, steps once by the fixed delta, pulls the dynamic bodies' poses back into their
// transforms and reports contacts: trigger and collision enter/stay/exit, once per step.
//
// Contact rules: a pair reports only when one side moves with a rigid body (kinematic
// included) or is a character controller; two static colliders never meet. Triggers tell both
// sides OnTrigger*(other collider); solid pairs tell both sides OnCollision*(Collision), except
// pairs with a character controller, which gets OnControllerColliderHit from its moves instead.
// Events go to the collider's object and, when different, to its rigid body's object, to
// disabled behaviours too. A collider that is disabled or destroyed, or whose object is
// deactivated, ends its contacts at once with the exit events (the other side is told, and
// the collider's own object if it is still active); nothing refers to it afterwards.
//
// Trigger overlaps of boxes, spheres and capsules are tested exactly by our own code instead of
// Bullet's contact generation. Rays and sphere overlaps run on two trees of our own (static
// colliders, rebuilt when they come or go and refitted when they move; moving ones, rebuilt
// after each step when queried); sphere and capsule casts use Bullet's. The character
// controller's sweeps meet boxes, spheres and capsules in closed form and leave only meshes to
// Bullet. A step re-reads only the colliders whose transform (or one above it) or fields changed.
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    // A scene's "physics" block: {"gravity": [x, y, z]}. Every single load sets the gravity to
    // the block's, or back to the default when the scene has none, so one scene's gravity never
    // tips the next; additive loads leave it as it is. It is set before the scene's objects
    // wake, so their creation hooks may still change it.
    void ReadSceneBlock(const nlohmann::json& block, LoadContext& ctx);

    // Layer pairs that neither collide nor report contacts.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Brings every collider and body in line with its transform and fields now. Queries do it
    // by themselves once per frame and fixed step; call it after moving objects by their
    // transforms when a query in the same frame must see the move.
    void SyncTransforms();
    // Syncs unless it happened already in this frame and fixed step.
    void SyncIfStale();

    // Queries; see the Physics namespace.
    bool Raycast(const Vector3& origin, const Vector3& dir, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q);
    // A sphere or capsule (segment p0-p1, radius) swept along dir.
    bool ShapeCast(const Vector3& p0, const Vector3& p1, float radius, const Vector3& dir, RaycastHit& hit,
                   float maxDistance, int layerMask, QueryTriggerInteraction q);

    // Registration, from the components' enable and disable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    // Drops a component's state without events (its destructor, as a last resort).
    void ForgetCollider(Collider& c);
    void ForgetBody(Rigidbody& b);
    // After a collider's shape fields changed (mesh swap): rebuilds it now.
    void RebuildCollider(Collider& c);
    // Re-reads one collider's pose (a controller after its move).
    void SyncCollider(Collider& c);

    // Capsule sweeps for the character controller: solid colliders only, never `self`, and
    // only surfaces that face against the motion.
    struct SweepHit {
        bool hit = false;
        float distance = 0;
        Vector3 point, normal;
        Collider* collider = nullptr;
    };
    SweepHit SweepCapsule(const Collider* self, float radius, float halfHeight, const Vector3& center,
                          const Vector3& delta);
    // Pushes the capsule out of the solid colliders it overlaps; returns the corrected centre.
    Vector3 Depenetrate(const Collider* self, float radius, float halfHeight, Vector3 center);

    // Body access for the Rigidbody component.
    void ApplyForce(Rigidbody& b, const Vector3& f, ForceMode mode, const Vector3* at);
    void ApplyTorque(Rigidbody& b, const Vector3& t, ForceMode mode);
    void Teleport(Rigidbody& b, const Vector3* pos, const Quaternion* rot);
    void SetBodyVelocity(Rigidbody& b, const Vector3* v, const Vector3* w);
    void SetSleeping(Rigidbody& b, bool sleep);

    detail::BulletWorld& Bullet() { return *bullet_; }
    int ColliderCount() const { return int(colliders_.size()); }
    int ContactPairCount() const { return int(pairs_.size()); }
    int64_t StepCount() const { return steps_; }

    void OnAttach(World& w) override;
    void FixedStep() override;
    void Shutdown() override;
    int Order() const override { return -10; }

private:
    struct Pair {
        ObjectHandle a, b;
        Collider* ca = nullptr;
        Collider* cb = nullptr;
        bool trigger = false;
        int64_t seen = 0;
    };
    struct Event;
    void Push(float dt, bool stepping);
    void Pull();
    void Contacts();
    void Deliver(std::vector<Event>& events);
    void EndPairsOf(Collider& c);
    void Attach(detail::ColliderState& s);
    void Detach(detail::ColliderState& s);
    void RebuildBody(detail::BodyState& b);
    void ConfigureBody(detail::BodyState& b);
    void TakeKinematicSwitch(detail::BodyState& b);
    bool SyncOne(detail::ColliderState& s);
    void ReattachSubtree(Entity& root);
    // Describes the collider from its fields and transform, noting what it read.
    void Read(detail::ColliderState& s);
    void ErasePair(std::unordered_map<uint64_t, Pair>::iterator it);
    // Rebuilds or refits the query trees after changes.
    void PrepareTrees();
    Rigidbody* ResolveBody(const Collider& c) const;

    World* world_ = nullptr;
    std::unique_ptr<detail::BulletWorld> bullet_;
    std::vector<detail::ColliderState*> colliders_;
    std::vector<detail::ColliderState*> polled_;
    std::vector<Transform*> movedScratch_;  // kept between steps: no allocation per step
    std::vector<ObjectHandle> syncScratch_;
    std::vector<detail::BodyState*> bodies_;
    std::vector<detail::ColliderState*> moving_;  // moving colliders with an object of their own
    std::unordered_map<uint64_t, Pair> pairs_;
    std::vector<std::pair<detail::ColliderState*, detail::ColliderState*>> triggerPairs_;
    std::unique_ptr<detail::QueryTree> staticTree_, movingTree_;
    bool staticDirty_ = true, staticRefit_ = false, movingDirty_ = true, movingRefit_ = false;
    int movingRefits_ = 0;  // since the moving tree was last built
    void OnSceneLoaded(LoadMode mode);

    Vector3 gravity_ = kDefaultGravity;
    std::optional<Vector3> sceneGravity_;  // read from the block of the scene being loaded
    uint64_t sceneLoadedListener_ = 0;
    uint32_t ignoreLayers_[32] = {};
    int64_t steps_ = 0;
    int64_t syncedFrame_ = -1, syncedFixed_ = -1;
    bool shutdown_ = false;
};

}  // namespace engine
