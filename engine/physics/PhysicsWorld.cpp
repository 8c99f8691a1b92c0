/*
 * Couples the engine's transforms, colliders and rigid bodies to a Bullet world and turns its
 * contacts into enter, stay and exit hooks. A fixed step pushes transforms and settings into
 * Bullet, simulates, pulls the poses of moved bodies back and then compares the touching pairs
 * with those of the step before. Solid colliders below a body become parts of its shape, while
 * triggers, controllers and bodiless colliders get a collision object of their own. Handlers may
 * remove colliders while they run, so events carry handles and shared lists are settled before
 * delivery. Dirty and refit flags tell the two query trees what has changed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PointerOverColliders.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/MathTraits.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

using namespace detail;

namespace {
// Contact points farther apart than this do not count as touching.
constexpr float kTouch = 0.005f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// The comparison is exact on purpose: cached poses are read back from the transform, so an
// untouched pose matches bit for bit. A NaN equals nothing and so counts as a change, which the
// callers' finite tests have to catch.
bool SamePose(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameRot(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The user index tells which type the user pointer has, so it must be tested before the cast. A
// collider object without a body gives null, as does an object of another kind.
BodyState* BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyState*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(o->getUserPointer())->body;
    return nullptr;
}

int LayerOf(const btCollisionObject* o) {
    // A body is filtered by the layer of its own entity, whatever layers the entities of its parts
    // have.
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyState*>(o->getUserPointer())->owner->entity().Layer();
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(o->getUserPointer())->owner->entity().Layer();
    // No layer is known; the pair filter lets such objects through its layer test.
    return -1;
}

// The collider of a Bullet object; for a body, its solid part at `index`.
ColliderState* Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    // The index is Bullet's child index, which equals the place in parts because RebuildBody adds
    // the children in that order.
    if (index >= 0 && index < int(b->parts.size())) return b->parts[size_t(index)];
    // A body using its single shape directly has no compound children, so the index may be -1;
    // with one part the answer is still clear.
    return b->parts.size() == 1 ? b->parts[0] : nullptr;
}

// Decides which pairs of boxes the broadphase keeps. Both masks have to agree, the two objects
// must not belong to one body, and their layers must not be set to ignore each other.
struct Filter : btOverlapFilterCallback {
    PhysicsWorld* pw = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        BodyState* b0 = BodyOf(o0);
        // A trigger attached to a body would otherwise overlap that body's own solid parts in each
        // step. The null test matters: two objects without a body would compare equal.
        if (b0 && b0 == BodyOf(o1)) return false;
        int l0 = LayerOf(o0), l1 = LayerOf(o1);
        return !(l0 >= 0 && l1 >= 0 && pw->GetIgnoreLayerCollision(l0, l1));
    }
};

// Trigger overlaps found by the near callback during a step.
thread_local std::vector<std::pair<ColliderState*, ColliderState*>>* g_triggerPairs = nullptr;

// Solid colliders and bodies both give null, so a result means that the object is a trigger and
// the pair needs no contact response.
ColliderState* TriggerOf(const btCollisionObject* o) {
    if (o->getUserIndex() != kColliderObject) return nullptr;
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    return s->trigger ? s : nullptr;
}

// Triggers push nothing, so their pairs skip Bullet's contact generation (deep overlaps would
// run its penetration solver every step): boxes, spheres and capsules are tested exactly here.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ColliderState* t = TriggerOf(o0);
    const btCollisionObject* other = o1;
    // When both objects are triggers the first one is taken as the trigger and the second as the
    // other; one recorded pair is enough, since Contacts orders the two by id.
    if (!t) {
        t = TriggerOf(o1);
        other = o0;
    }
    if (!t || !g_triggerPairs) {
        // Nothing pushes a kinematic body or a static collider, and their touching reports no
        // collision: a body carried along the ground would otherwise have its contacts worked
        // out every step for nothing.
        if (g_triggerPairs && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    const btTransform& wt = t->object->getWorldTransform();
    bool fallback = false;
    auto test = [&](ColliderState& s, const btTransform& w) {
        // A positive result is an overlap and zero is none. A negative one means that the exact
        // test does not cover these two shapes, and Bullet has to decide.
        int r = ShapesOverlap(*t, wt, s, w);
        if (r < 0) fallback = true;
        else if (r) g_triggerPairs->emplace_back(t, &s);
    };
    if (other->getUserIndex() == kColliderObject) {
        test(*static_cast<ColliderState*>(other->getUserPointer()), other->getWorldTransform());
    } else if (other->getUserIndex() == kBodyObject) {
        auto* b = static_cast<BodyState*>(other->getUserPointer());
        const btTransform& w = other->getWorldTransform();
        // A part has no collision object, so its world pose is the body's pose times its local
        // pose. Each part is tested by itself, and one trigger can therefore meet several
        // colliders of the same body.
        for (ColliderState* p : b->parts) test(*p, w * p->local);
    }
    // The whole pair goes to Bullet even if some parts were already recorded above. Contacts
    // merges the duplicates through the pair key.
    if (fallback) btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Bullet refreshes the box of every awake object each step by walking every object it holds;
// static colliders sleep and have their boxes refreshed when they move, so the step walks only
// the bodies and the moving colliders, and a park full of still scenery costs it nothing.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        // a body's flags may change while it stays in the world: every body is walked
        if (!o->isStaticObject() || btRigidBody::upcast(o)) {
            // User index 3 holds the object's place in walked_, which lets Forget remove it
            // without a search. Nothing else may write to that index while the object is in the
            // world.
            o->setUserIndex3(int(walked_.size()));
            walked_.push_back(o);
        }
    }
    void removeCollisionObject(btCollisionObject* o) override {
        // Forget comes first because the base class passes rigid bodies on to removeRigidBody,
        // which calls Forget again. The second call finds index -1 and does nothing.
        Forget(o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void removeRigidBody(btRigidBody* b) override {
        Forget(b);
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }
    void updateAabbs() override {
        for (btCollisionObject* o : walked_)
            if (o->isActive()) updateSingleAabb(o);
    }

protected:
    // Islands group the bodies the solver pushes together and put still ones to sleep; without
    // such a body (only kinematic ones, static colliders and controllers) there is nothing to
    // group or solve, though Bullet would walk every object it holds twice to find that out.
    void calculateSimulationIslands() override {
        // A skipped call leaves activation states as they are, which suits a world where no body
        // can be pushed.
        if (AnyPushed()) btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        if (AnyPushed()) btDiscreteDynamicsWorld::solveConstraints(info);
    }
    // Bullet walks every collision object for the kinematic bodies' velocities; every body is
    // among the walked ones, and a world of scenery holds many more static colliders.
    void saveKinematicState(btScalar timeStep) override {
        for (btCollisionObject* o : walked_) {
            btRigidBody* body = btRigidBody::upcast(o);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }

private:
    // True as soon as one dynamic body is in the world, asleep or not. Kinematic bodies move by
    // their transforms and do not count.
    bool AnyPushed() const {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (!m_nonStaticRigidBodies[i]->isKinematicObject()) return true;
        return false;
    }
    void Forget(btCollisionObject* o) {
        const int i = o->getUserIndex3();
        // Static colliders were not added to walked_, so a missing or stale index is normal and
        // the object at that place has to be compared too.
        if (i < 0 || i >= int(walked_.size()) || walked_[size_t(i)] != o) return;
        // The last entry fills the gap: removing A from A, B, C leaves C, B, and C now knows place
        // 0. The index of the removed object is cleared last, because it may itself have been the
        // last entry.
        walked_[size_t(i)] = walked_.back();
        walked_[size_t(i)]->setUserIndex3(i);
        walked_.pop_back();
        o->setUserIndex3(-1);
    }
    std::vector<btCollisionObject*> walked_;
};

uint64_t PairKey(const Collider* a, const Collider* b) {
    // The lower id goes into the upper half, so both orders give one key: ids 7 and 3 make (3 <<
    // 32) | 7 either way. This needs ids that fit in 32 bits.
    uint64_t x = a->InstanceId(), y = b->InstanceId();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

btTransform PoseOf(const ShapeDesc& d) { return btTransform(ToBt(d.rotation), ToBt(d.position)); }

std::string Name(const Component& c) { return c.Type().name + " on '" + c.entity().Path() + "'"; }

// Constant-time removal from a list whose items know their place in it.
template <class T>
void TakeOut(std::vector<T*>& list, T* item, int T::*place) {
    int i = item->*place;
    // An item that is not in this list is left alone, so callers need not know whether it was
    // added.
    if (i < 0 || i >= int(list.size()) || list[size_t(i)] != item) return;
    // The order of the list is not kept: the last item moves into the gap. Code that walks the
    // list must not rely on its order, nor remove items while walking.
    list[size_t(i)] = list.back();
    list[size_t(i)]->*place = i;
    list.pop_back();
    item->*place = -1;
}
template <class T>
void PutIn(std::vector<T*>& list, T* item, int T::*place) {
    item->*place = int(list.size());
    list.push_back(item);
}

void DropKey(ColliderState* s, uint64_t key) {
    // The collider may already have lost its state, in which case its key list went with it.
    if (!s) return;
    auto& k = s->pairKeys;
    auto it = std::find(k.begin(), k.end(), key);
    if (it == k.end()) return;
    *it = k.back();
    k.pop_back();
}
}  // namespace

// One hook call to be made later, for both sides of a pair. It holds handles and copied
// velocities, not states, because a handler run for an earlier event may remove either collider.
struct PhysicsWorld::Event {
    enum Kind { Enter, Stay, Exit } kind;
    uint64_t key;
    ObjectHandle ha, hb;
    bool trigger;
    Vector3 velA, velB;
    std::vector<ContactPoint> contacts;  // as seen from a: normals point towards a
    Vector3 impulse;                     // the solver's push on a
};

PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<BulletWorld>()),
      staticTree_(std::make_unique<QueryTree>()),
      movingTree_(std::make_unique<QueryTree>()) {
    BulletWorld& b = *bullet_;
    b.config = std::make_unique<btDefaultCollisionConfiguration>();
    b.dispatcher = std::make_unique<btCollisionDispatcher>(b.config.get());
    b.broadphase = std::make_unique<btDbvtBroadphase>();
    b.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    b.world = std::make_unique<SteppedWorld>(b.dispatcher.get(), b.broadphase.get(), b.solver.get(), b.config.get());
    // Bullet gives this gravity to bodies that are added later, unless they carry the flag that
    // ConfigureBody sets.
    b.world->setGravity(ToBt(gravity_));
    // This is a global of Bullet, shared by all its worlds in the process: the seconds a body must
    // stay slow before it may sleep.
    gDeactivationTime = 0.4f;
    // Bullet would otherwise refresh the boxes of sleeping objects too.
    b.world->setForceUpdateAllAabbs(false);
    auto f = std::make_unique<Filter>();
    f->pw = this;
    b.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(f.get());
    b.dispatcher->setNearCallback(NearCallback);
    // pairs of many moving bodies are found faster tree against tree, once per step
    b.broadphase->m_deferedcollide = true;
    // Bullet keeps just the raw pointer to the filter, so ownership goes to the BulletWorld, where
    // it outlives the broadphase.
    b.filter = std::move(f);
}

PhysicsWorld::~PhysicsWorld() {
    // Takes the objects out while the world still exists. The resets below then go from user to
    // used: the world holds raw pointers to the solver, broadphase, dispatcher and configuration,
    // and the pair cache points to the filter.
    Shutdown();
    BulletWorld& b = *bullet_;
    b.world.reset();
    b.solver.reset();
    b.broadphase.reset();
    b.dispatcher.reset();
    b.config.reset();
    b.filter.reset();
}

void PhysicsWorld::OnAttach(World& w) {
    world_ = &w;
    w.Get<PointerOverColliders>();
    // The returned id is kept because Shutdown needs it to remove the listener, whose lambda
    // captures this.
    sceneLoadedListener_ = w.Scenes().sceneActivating.Add([this](Scene&, LoadMode mode) { OnSceneLoaded(mode); });
}

void PhysicsWorld::ReadSceneBlock(const nlohmann::json& block, LoadContext& ctx) {
    // A value left over from an earlier block must not survive, even if this block turns out to be
    // malformed.
    sceneGravity_.reset();
    if (!block.is_object()) {
        ctx.Error("the \"physics\" block is a JSON object");
        return;
    }
    for (auto it = block.begin(); it != block.end(); ++it) {
        if (it.key() != "gravity") {
            ctx.Error("unknown key '" + it.key() + "' in the \"physics\" block");
            continue;
        }
        Vector3 g = kDefaultGravity;
        // The loader reports problems by counting them, so a raised count shows that the vector
        // was not read properly. The key is then skipped and no gravity is stored.
        int before = ctx.errors;
        FieldTraits<Vector3>::Load(g, *it, ctx);
        if (ctx.errors != before) continue;
        if (!Finite(g)) {
            ctx.Error("the gravity must be finite");
            continue;
        }
        // Stored, not applied: OnSceneLoaded decides by the load mode whether the scene may change
        // the gravity.
        sceneGravity_ = g;
    }
}

void PhysicsWorld::OnSceneLoaded(LoadMode mode) {
    // Taken out and cleared before the mode is looked at. Otherwise the gravity of an additively
    // loaded scene would wait and be applied to the next single load.
    std::optional<Vector3> g = sceneGravity_;
    sceneGravity_.reset();
    if (mode != LoadMode::Single) return;
    // A scene without a gravity of its own returns to the default, so it does not inherit that of
    // the scene before it.
    SetGravity(g.value_or(kDefaultGravity));
}

void PhysicsWorld::Shutdown() {
    // Called explicitly or from the destructor; the second call does nothing. The flag also stops
    // AddCollider, AddBody and FixedStep from working on a world that is being taken apart.
    if (shutdown_) return;
    shutdown_ = true;
    // The scene manager goes before the subsystems.
    if (world_ && sceneLoadedListener_) world_->Scenes().sceneActivating.Remove(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    // The pairs are dropped without exit events, so no handler runs during the teardown.
    pairs_.clear();
    for (ColliderState* s : colliders_) {
        // Solid parts have no object of their own and leave with their body below.
        if (s->object && s->inWorld) bullet_->world->removeCollisionObject(s->object.get());
        s->owner->transform().Unwatch();
        // The owner outlives its state here. A null phys_ turns later calls such as RemoveCollider
        // into no-ops.
        s->owner->phys_ = nullptr;
    }
    for (BodyState* b : bodies_) {
        if (b->inWorld) bullet_->world->removeRigidBody(b->body.get());
        b->owner->phys_ = nullptr;
    }
    // The trees and side lists point to the states, so they are emptied before the states are
    // deleted.
    staticTree_->Clear();
    movingTree_->Clear();
    moving_.clear();
    polled_.clear();
    for (ColliderState* s : colliders_) delete s;
    for (BodyState* b : bodies_) delete b;
    colliders_.clear();
    bodies_.clear();
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Finite(g)) {
        Log::Error("Physics gravity must be finite; the change is ignored");
        return;
    }
    gravity_ = g;
    bullet_->world->setGravity(ToBt(g));
    // Bullet hands a new world gravity to awake bodies. Sleeping ones are set here and woken too,
    // or they would go on resting under the old gravity.
    for (BodyState* b : bodies_)
        if (b->useGravity && !b->kinematic) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
    if (world_) world_->Get<RenderSystem>().gravity = g;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Errorf("IgnoreLayerCollision: layers must be between 0 and 31 (got {} and {})", a, b);
        return;
    }
    if (ignore) {
        // The table is kept symmetric: ignoring layers 3 and 5 sets bit 5 in entry 3 and bit 3 in
        // entry 5. GetIgnoreLayerCollision can then read one entry for either order.
        ignoreLayers_[a] |= 1u << b;
        ignoreLayers_[b] |= 1u << a;
    } else {
        ignoreLayers_[a] &= ~(1u << b);
        ignoreLayers_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range are not ignored, so this also keeps the shift below within 32 bits.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return ignoreLayers_[a] & (1u << b);
}

// --- registration ----------------------------------------------------------------------------

Rigidbody* PhysicsWorld::ResolveBody(const Collider& c) const {
    // A controller does not become part of a body, even when one sits above it.
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    // The search starts at the collider's own entity and goes up, so the nearest usable body wins.
    // It must have a state: RemoveBody clears phys_ before it reattaches the colliders, and they
    // then find the next body up or none.
    for (Transform* t = &c.transform(); t; t = t->Parent())
        for (Component* comp : t->entity().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->phys_ && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    // A repeated call keeps the existing state.
    if (shutdown_ || c.phys_) return;
    auto* s = new ColliderState;
    s->owner = &c;
    s->world = this;
    s->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    s->trigger = c.IsTrigger() && !s->controller;
    s->parent = c.transform().Parent();
    s->joinedStep = steps_;
    // Set before Read and Attach, since other methods recognise a registered collider by this
    // pointer.
    c.phys_ = s;
    PutIn(colliders_, s, &ColliderState::index);
    // Colliders whose plain fields can change without notice are compared by their stamp in each
    // Push; the others are noticed through the watched transform.
    if (c.ReadsPlainFields()) PutIn(polled_, s, &ColliderState::polledIndex);
    c.transform().Watch();
    Read(*s);
    Attach(*s);
}

// Expects a detached state with a fresh description and makes it part of the simulation. It either
// joins its body's parts or gets a collision object of its own, which is kinematic if it moves and
// static if not.
void PhysicsWorld::Attach(ColliderState& s) {
    Collider& c = *s.owner;
    Rigidbody* rb = ResolveBody(c);
    BodyState* body = rb ? rb->phys_ : nullptr;
    // Triggers and controllers may belong to a body but keep their own object, because a body's
    // shape holds its solid parts.
    bool part = body && !s.trigger && !s.controller;
    if (part && s.desc.kind == ShapeKind::TriangleMesh && !rb->isKinematic) {
        Log::Errorf("{}: a non-convex mesh cannot move with a dynamic rigid body; its convex hull is used", Name(c));
        // The description is changed as well, so SyncOne can tell that the hull stands for the
        // mesh and does not see a new shape.
        s.desc.kind = ShapeKind::ConvexMesh;
    }
    s.shape = BuildShape(s, s.desc, nullptr);
    s.body = body;
    if (!s.shape) return;  // takes no part until its shape can be built
    movingDirty_ = true;
    if (part) {
        body->parts.push_back(&s);
        // The body's shape, inertia and collision mask depend on its parts, so it is rebuilt for
        // each part that joins.
        RebuildBody(*body);
        return;
    }
    if (body) body->triggers.push_back(&s);
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    // Both values are needed by the callbacks above: the index says what the pointer points to.
    o.setUserPointer(&s);
    o.setUserIndex(kColliderObject);
    btTransform pose = PoseOf(s.desc);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    int flags = 0;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bool moving = body || s.controller;
    if (moving) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Such an object follows its transform, so Bullet must not put it to sleep and stop
        // refreshing its box.
        o.setActivationState(DISABLE_DEACTIVATION);
        s.group = kGroupMoving;
        s.mask = kGroupStatic | kGroupMoving;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet refreshes the box of every awake object each step, which also puts it back among
        // the broadphase's moving set where still shapes in one place meet each other in pairs:
        // a static collider's box is refreshed here when it moves, so it sleeps
        o.setActivationState(ISLAND_SLEEPING);
        s.group = kGroupStatic;
        // Static colliders look for moving ones alone, so two still shapes that overlap form no
        // pair.
        s.mask = kGroupMoving;
    }
    o.setCollisionFlags(flags);
    bullet_->world->addCollisionObject(&o, s.group, s.mask);
    s.inWorld = true;
    if (moving) PutIn(moving_, &s, &ColliderState::movingIndex);
    if (s.group == kGroupStatic) staticDirty_ = true;
}

// Undoes Attach but keeps the state and its shape. The shape must live on until RebuildBody has
// given the body a new one, so it is replaced by the next Attach and not released here.
void PhysicsWorld::Detach(ColliderState& s) {
    // the trees must never hold a collider that left
    if (s.object && s.group == kGroupStatic) staticDirty_ = true;
    else movingDirty_ = true;
    if (s.object) {
        if (s.inWorld) bullet_->world->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    s.inWorld = false;
    TakeOut(moving_, &s, &ColliderState::movingIndex);
    if (BodyState* b = s.body) {
        // Cleared before the body is rebuilt, so the state no longer claims a body whose parts do
        // not include it.
        s.body = nullptr;
        auto& t = b->triggers;
        // A collider is in at most one of the two lists; erasing it from the wrong one removes
        // nothing.
        t.erase(std::remove(t.begin(), t.end(), &s), t.end());
        auto& p = b->parts;
        auto it = std::find(p.begin(), p.end(), &s);
        if (it != p.end()) {
            // Erasing shifts the later parts down by one. RebuildBody numbers them again, which
            // keeps childIndex equal to the place in the list.
            p.erase(it);
            RebuildBody(*b);
        }
    }
    s.childIndex = -1;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState* s = c.phys_;
    if (!s) return;
    // The exit events go out while the collider is still registered, so handlers can look up its
    // body.
    EndPairsOf(c);
    s = c.phys_;  // a handler may have removed it already
    if (!s) return;
    Detach(*s);
    TakeOut(colliders_, s, &ColliderState::index);
    TakeOut(polled_, s, &ColliderState::polledIndex);
    c.transform().Unwatch();
    c.phys_ = nullptr;
    delete s;
}

// Removes the collider as RemoveCollider does, but silently: its pairs are erased without exit
// hooks.
void PhysicsWorld::ForgetCollider(Collider& c) {
    ColliderState* s = c.phys_;
    if (!s) return;
    // A copy is walked because ErasePair takes each key out of the collider's own list.
    std::vector<uint64_t> keys = s->pairKeys;
    for (uint64_t k : keys)
        if (auto it = pairs_.find(k); it != pairs_.end()) ErasePair(it);
    Detach(*s);
    TakeOut(colliders_, s, &ColliderState::index);
    TakeOut(polled_, s, &ColliderState::polledIndex);
    c.transform().Unwatch();
    c.phys_ = nullptr;
    delete s;
}

void PhysicsWorld::ErasePair(std::unordered_map<uint64_t, Pair>::iterator it) {
    // Reads both colliders through raw pointers, so a pair has to be erased before either collider
    // is destroyed. A collider without a state is fine, as DropKey ignores null.
    DropKey(it->second.ca->phys_, it->first);
    DropKey(it->second.cb->phys_, it->first);
    pairs_.erase(it);
}

void PhysicsWorld::Read(ColliderState& s) {
    Collider& c = *s.owner;
    // a clean transform is marked again by any later change above it
    s.seenFields = c.FieldStamp();
    c.Describe(s.desc);
}

// Forces a full rebuild, even where SyncOne would find the description unchanged.
void PhysicsWorld::RebuildCollider(Collider& c) {
    ColliderState* s = c.phys_;
    if (!s) return;
    Detach(*s);
    Read(*s);
    Attach(*s);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (shutdown_ || rb.phys_) return;
    auto* b = new BodyState;
    b->owner = &rb;
    b->world = this;
    // Has to be set before ReattachSubtree, because ResolveBody skips a body without a state.
    rb.phys_ = b;
    PutIn(bodies_, b, &BodyState::index);
    b->cachedPos = rb.transform().Position();
    b->cachedRot = rb.transform().Rotation();
    // Bullet needs a shape for a body without solid parts. ConfigureBody gives such a body a mask
    // of 0, so this small sphere touches nothing.
    b->placeholder = std::make_unique<btSphereShape>(0.01f);
    b->compound = std::make_unique<btCompoundShape>(false);
    b->compound->addChildShape(btTransform::getIdentity(), b->placeholder.get());
    // The mass and inertia are provisional; ConfigureBody replaces them before the body enters the
    // world.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyObject);
    btTransform pose(ToBt(b->cachedRot), ToBt(b->cachedPos));
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    // The body is not in the world yet, so RebuildBody does not configure it and the next call has
    // to.
    RebuildBody(*b);
    ConfigureBody(*b);
    if (!rb.isKinematic) {
        // The velocities kept while there was no state are restored after ConfigureBody, which
        // sets the factors. An axis frozen by the constraints has factor 0 and drops its share.
        b->body->setLinearVelocity(ToBt(rb.velocity_) * b->body->getLinearFactor());
        b->body->setAngularVelocity(ToBt(rb.angularVelocity_) * b->body->getAngularFactor());
        if (rb.sleeping_) b->body->setActivationState(ISLAND_SLEEPING);
    }
    // Colliders at and below this entity may have belonged to a body higher up or to none. They
    // are moved over now that this one can be found.
    ReattachSubtree(rb.entity());
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.phys_;
    if (!b) return;
    // Kept in the component so that a later AddBody can go on with the same motion.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    if (b->inWorld) bullet_->world->removeRigidBody(b->body.get());
    b->inWorld = false;
    rb.phys_ = nullptr;
    std::vector<ColliderState*> moved = b->parts;
    moved.insert(moved.end(), b->triggers.begin(), b->triggers.end());
    // The lists are emptied and the links cleared below, so Detach does not rebuild the shape of a
    // body about to be deleted.
    b->parts.clear();
    b->triggers.clear();
    TakeOut(bodies_, b, &BodyState::index);
    for (ColliderState* s : moved) {
        s->body = nullptr;
        s->childIndex = -1;
        Detach(*s);
        // Describes the collider afresh, so a mesh that was turned into a hull for this body is
        // judged again for its new place.
        Read(*s);
        Attach(*s);
    }
    delete b;
}

void PhysicsWorld::ForgetBody(Rigidbody& rb) {
    if (rb.phys_) RemoveBody(rb);
}

void PhysicsWorld::ReattachSubtree(Entity& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
        ColliderState* s = c->phys_;
        if (!s) continue;
        Rigidbody* want = ResolveBody(*c);
        BodyState* have = s->body;
        // Colliders below a nearer body resolve to that one and are left alone, which avoids
        // needless rebuilding.
        if ((want ? want->phys_ : nullptr) == have) continue;
        Detach(*s);
        Read(*s);
        Attach(*s);
    }
}

// Builds the body's shape from its current parts. The order matters: the body leaves the world,
// gets the new shape and only then is the old compound released, since Bullet holds a raw pointer
// to it.
void PhysicsWorld::RebuildBody(BodyState& b) {
    movingDirty_ = true;
    auto fresh = std::make_unique<btCompoundShape>(false);
    Rigidbody& rb = *b.owner;
    btTransform bodyPose(ToBt(rb.transform().Rotation()), ToBt(rb.transform().Position()));
    btTransform inv = bodyPose.inverse();
    bool placeholder = b.parts.empty();
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderState* p = b.parts[i];
        p->childIndex = int(i);
        // Gives the part's pose as seen from the body: without rotation, a body at x = 2 and a
        // collider at x = 5 give a local x of 3.
        p->local = inv * PoseOf(p->desc);
        fresh->addChildShape(p->local, p->shape.get());
    }
    if (placeholder) fresh->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    // a single part at the origin skips the compound: cheaper contacts and the same child index
    b.direct = false;
    if (b.parts.size() == 1) {
        const btTransform& l = b.parts[0]->local;
        // Squared lengths are compared, so the offset has to be below 1e-6. The tiny remainder is
        // then cleared, since the directly used shape sits exactly at the body's origin.
        b.direct = l.getOrigin().length2() < 1e-12f && (l.getRotation() - btQuaternion::getIdentity()).length2() < 1e-12f;
        if (b.direct) b.parts[0]->local.setIdentity();
    }
    bool wasIn = b.inWorld;
    if (wasIn) {
        // Bullet keeps pairs and a box for the old shape; leaving and entering the world drops
        // them.
        bullet_->world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.body) b.body->setCollisionShape(b.direct ? b.parts[0]->shape.get() : static_cast<btCollisionShape*>(fresh.get()));
    b.compound = std::move(fresh);
    // masks and inertia depend on the parts
    if (wasIn) ConfigureBody(b);
}

// Copies the component's settings to Bullet and remembers them for comparison in Push. The body is
// taken out and added again at the end, because its group, mask and kind are fixed when it is
// added.
void PhysicsWorld::ConfigureBody(BodyState& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    if (b.inWorld) {
        bullet_->world->removeRigidBody(&body);
        b.inWorld = false;
    }
    float mass = rb.mass;
    // Written as a negated test so that NaN is refused along with zero and negative masses.
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (mass != b.mass) Log::Warningf("{}: a mass of {} is not allowed; 1e-7 is used", Name(rb), mass);
        mass = 1e-7f;
    }
    // The component's own value is stored, not the replacement. With a mass of 0, Push then
    // compares 0 with 0 and neither configures the body nor warns again.
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.useGravity = rb.useGravity;
    b.constraints = rb.constraints;
    // Both flags are cleared first, since the body may have been kinematic or without parts until
    // now.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // For Bullet, mass 0 means that no force or contact can push the body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (b.parts.empty()) {
            // Without a shape to measure, the body still needs some inertia to turn: a mass of 2
            // gives 0.4 * 2 * 0.25 = 0.2 about each axis.
            float i = 0.4f * mass * 0.25f;
            inertia = btVector3(i, i, i);
        } else {
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        // resting bodies fall asleep soon and then read exactly zero velocity
        body.setSleepingThresholds(0.1f, 0.15f);
        // A body that was kinematic until now still has sleeping disabled, and an ordinary state
        // change cannot leave that state; it has to be forced.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    int c = rb.constraints;
    // Works per bit: FreezePosition is 14 = 2 + 4 + 8 and so gives 0 on the three axes, while
    // FreezePositionY alone gives (1, 0, 1).
    body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    // Bullet's damping stays off because Push applies drag itself before each step.
    body.setDamping(0, 0);
    // Has to be set before the body is added: Bullet gives the world's gravity to a dynamic body
    // on entry unless this flag forbids it.
    if (b.useGravity) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int mask = b.parts.empty() || !rb.detectCollisions ? 0 : (kGroupStatic | kGroupMoving);
    bullet_->world->addRigidBody(&body, kGroupMoving, mask);
    // Comes after setMassProps, because Bullet turns the acceleration into a force with the
    // current mass.
    body.setGravity(b.useGravity && !b.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.inWorld = true;
}

// --- the step --------------------------------------------------------------------------------

bool PhysicsWorld::SyncOne(ColliderState& s) {
    Collider& c = *s.owner;
    s.seenFields = c.FieldStamp();
    bool wantTrigger = c.IsTrigger() && !s.controller;
    Transform* parent = c.transform().Parent();
    if (wantTrigger != s.trigger || parent != s.parent) {
        // A pair remembers whether it is a trigger pair. Existing pairs therefore end with the
        // matching exit hook before the kind changes.
        if (wantTrigger != s.trigger) EndPairsOf(c);
        // A handler run by EndPairsOf may have removed the collider and deleted s, so s must not
        // be touched before this test.
        if (c.phys_ != &s) return true;
        s.parent = parent;
        s.trigger = wantTrigger;
        Detach(s);
        Read(s);
        Attach(s);
        return true;
    }
    ShapeDesc d;
    c.Describe(d);
    // Attach replaced the mesh by its hull. Without this line the two kinds would differ in each
    // sync and the shape would be rebuilt again and again.
    if (s.desc.kind == ShapeKind::ConvexMesh && d.kind == ShapeKind::TriangleMesh && s.body) d.kind = ShapeKind::ConvexMesh;
    if (!d.SameShape(s.desc) || (!s.shape && d.kind != ShapeKind::None && !(d.mesh == nullptr))) {
        if (d.SameShape(s.desc) && !s.shape) return false;  // still cannot be built
        Detach(s);
        s.desc = d;
        Attach(s);
        return true;
    }
    if (SamePose(d.position, s.desc.position) && SameRot(d.rotation, s.desc.rotation)) return false;
    // The last good pose stays in use until the transform is finite again.
    if (!Finite(d.position) || !Finite(d.rotation)) return false;
    s.desc.position = d.position;
    s.desc.rotation = d.rotation;
    if (s.object) {
        btTransform pose = PoseOf(d);
        s.object->setWorldTransform(pose);
        s.object->setInterpolationWorldTransform(pose);
        // Static colliders sleep and are not among the walked objects, so the step would not
        // refresh this box.
        if (s.inWorld) bullet_->world->updateSingleAabb(s.object.get());
        if (s.group == kGroupStatic) staticRefit_ = true;
        else movingRefit_ = true;
    } else if (s.body && s.childIndex >= 0) {
        movingRefit_ = true;
        Rigidbody& rb = *s.body->owner;
        btTransform local;
        if (&rb.entity() == &c.entity()) {
            // on the body's own object only the centre can differ
            Quaternion inv = Quaternion::Inverse(rb.transform().Rotation());
            local = btTransform(btQuaternion::getIdentity(), ToBt(inv * (d.position - rb.transform().Position())));
        } else {
            btTransform bodyPose(ToBt(rb.transform().Rotation()), ToBt(rb.transform().Position()));
            local = bodyPose.inverse() * PoseOf(d);
        }
        btVector3 dp = local.getOrigin() - s.local.getOrigin();
        btQuaternion dq = local.getRotation() - s.local.getRotation();
        // When the body itself moves, its parts move in the world but hardly at all relative to
        // it. Differences up to about 1e-5 are taken as rounding and cause no work.
        if (dp.length2() > 1e-10f || dq.length2() > 1e-10f) {
            s.local = local;
            if (s.body->direct) {
                // A directly used shape has no child transform to update, so a part that leaves
                // the origin needs the body to change to its compound.
                RebuildBody(*s.body);
            } else {
                s.body->compound->updateChildTransform(s.childIndex, local, true);
                if (s.body->inWorld) bullet_->world->updateSingleAabb(s.body->body.get());
            }
        }
    }
    return true;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    if (c.phys_) SyncOne(*c.phys_);
}

// Brings Bullet up to date with the components, bodies first because the parts are placed relative
// to them. With stepping false it serves queries: requested moves stay pending, and drag is not
// applied.
void PhysicsWorld::Push(float dt, bool stepping) {
    if (!bodies_.empty()) movingRefit_ = true;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState& b = *bodies_[i];
        Rigidbody& rb = *b.owner;
        // The settings are plain fields that may be set at any time, so they are compared with the
        // values ConfigureBody remembered.
        if (rb.mass != b.mass || rb.isKinematic != b.kinematic || rb.useGravity != b.useGravity ||
            rb.constraints != b.constraints)
            ConfigureBody(b);
        btRigidBody& body = *b.body;
        // the pose is read only when the transform changed since it was last read
        Transform& bt = rb.transform();
        bool touched = bt.ChangeStamp() != b.seenStamp;
        if (touched) {
            // Computing the matrix leaves the transform clean, so a later change above it marks it
            // again. The stamp is read afterwards for that reason.
            bt.LocalToWorldMatrix();
            b.seenStamp = bt.ChangeStamp();
        }
        Vector3 pos = touched || b.movePos || b.moveRot ? bt.Position() : b.cachedPos;
        Quaternion rot = touched || b.movePos || b.moveRot ? bt.Rotation() : b.cachedRot;
        // Taken before the step, since the solver changes the velocities that the collision hooks
        // have to report.
        b.stepVelocity = b.kinematic ? Vector3() : FromBt(body.getLinearVelocity());
        if (stepping && (b.movePos || b.moveRot)) {
            // A request for just one of the two keeps the other as it is now.
            Vector3 tp = b.movePos.value_or(pos);
            Quaternion tq = b.moveRot.value_or(rot);
            b.movePos.reset();
            b.moveRot.reset();
            btTransform t(ToBt(tq), ToBt(tp));
            body.setWorldTransform(t);
            // For a kinematic body the old interpolation pose is left in place. Bullet derives the
            // body's velocity from the distance between the two poses, and that velocity pushes
            // whatever it touches.
            if (!b.kinematic) body.setInterpolationWorldTransform(t);
            body.activate(true);
            // A move of 0.1 in a step of 0.02 s is reported as a velocity of 5.
            if (b.kinematic && dt > 0) b.stepVelocity = (tp - b.cachedPos) / dt;
            rb.transform().SetPositionAndRotation(tp, tq);
            // Read back rather than copied from the target: the way through the parent's transform
            // may round, and the next Push would take the difference for a move.
            b.cachedPos = rb.transform().Position();
            b.cachedRot = rb.transform().Rotation();
        } else if (!SamePose(pos, b.cachedPos) || !SameRot(rot, b.cachedRot)) {
            // moved by its transform: placed there without velocity from the move
            btTransform t(ToBt(rot), ToBt(pos));
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            body.activate(true);
            // a step updates active bodies' boxes itself; a sync for queries must do it here
            if (b.inWorld && !stepping) bullet_->world->updateSingleAabb(&body);
            b.cachedPos = pos;
            b.cachedRot = rot;
        }
        if (stepping && !b.kinematic && dt > 0) {
            btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
            // The division keeps the factor between 0 and 1, so even a huge drag slows the body
            // without reversing it. A drag of 1 with dt 0.02 gives 1 / 1.02, about 0.98.
            if (rb.drag > 0) v *= 1.0f / (1.0f + rb.drag * dt);
            if (rb.angularDrag > 0) w *= 1.0f / (1.0f + rb.angularDrag * dt);
            float maxW = std::max(0.0f, rb.maxAngularVelocity);
            // Scales the spin down to the limit and keeps its axis: 14 with a limit of 7 is
            // halved. A zero spin fails the test, so there is no division by zero.
            if (w.length2() > maxW * maxW) w *= maxW / w.length();
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
            // This is the velocity just before the step, with drag included, which Contacts uses
            // for relativeVelocity.
            b.stepVelocity = FromBt(v);
        }
    }
    // Only colliders whose transform moved or whose shape fields were set: the world lists the
    // watched transforms so changed, so still ones are not looked at. Kinds with plain fields
    // have their digest read. A handler run by a sync may remove colliders: they are held by
    // handle until their turn.
    syncScratch_.clear();
    world_->TakeMoved(movedScratch_);
    for (Transform* t : movedScratch_)
        for (Component* comp : t->entity().Components())
            if (auto* c = AsKind<Collider>(comp); c && c->phys_ && c->phys_->world == this)
                syncScratch_.push_back(c->Handle());
    // A collider may be listed twice, once for its transform and once for its fields. The second
    // sync then finds nothing left to do.
    for (ColliderState* s : polled_)
        if (s->owner->FieldStamp() != s->seenFields) syncScratch_.push_back(s->owner->Handle());
    // The handle gives null for a collider that is gone, and the state is tested again because one
    // may have been removed without being destroyed.
    for (ObjectHandle h : syncScratch_)
        if (auto* c = static_cast<Collider*>(h.Get()); c && c->phys_ && c->phys_->world == this) SyncOne(*c->phys_);
}

// Brings both query trees up to date with as little work as the flags allow. A change of members
// means building anew, while a change of places means refitting.
void PhysicsWorld::PrepareTrees() {
    if (staticDirty_) {
        staticTree_->Clear();
        for (ColliderState* s : colliders_)
            if (s->object && s->inWorld && s->group == kGroupStatic) staticTree_->Add(s, s->object.get());
        staticTree_->Build();
        // A build reads the current boxes, so a pending refit is settled as well.
        staticDirty_ = staticRefit_ = false;
    } else if (staticRefit_) {
        staticTree_->Refit();
        staticRefit_ = false;
    }
    // The same colliders in new places are refitted; the tree is built again when one comes or
    // goes, and now and then, since a refitted tree loosens as what it holds moves apart.
    constexpr int kRefitsPerBuild = 32;
    // After 32 refits in a row the next request builds the tree again, which also sets the count
    // back to 0.
    if (movingDirty_ || (movingRefit_ && movingRefits_ >= kRefitsPerBuild)) {
        movingRefits_ = 0;
        movingTree_->Clear();
        for (ColliderState* s : moving_)
            if (s->object && s->inWorld) movingTree_->Add(s, s->object.get());
        for (BodyState* b : bodies_)
            if (b->inWorld)
                for (ColliderState* p : b->parts) movingTree_->Add(p, b->body.get());
        movingTree_->Build();
        movingDirty_ = movingRefit_ = false;
    } else if (movingRefit_) {
        movingTree_->Refit();
        movingRefit_ = false;
        ++movingRefits_;
    }
}

void PhysicsWorld::Pull() {
    if (!bodies_.empty()) movingRefit_ = true;
    for (BodyState* bp : bodies_) {
        BodyState& b = *bp;
        // The transform leads a kinematic body and the simulation does not, and a sleeping body
        // has not moved.
        if (b.kinematic || !b.inWorld || !b.body->isActive()) continue;
        Rigidbody& rb = *b.owner;
        const btTransform& t = b.body->getWorldTransform();
        Vector3 p = FromBt(t.getOrigin());
        Quaternion q = FromBt(t.getRotation());
        if (!Finite(p) || !Finite(q)) {
            Log::Errorf("{}: the simulation gave a pose that is not finite; the body is put back", Name(rb));
            // The cached pose is the last one shared with the transform. The velocities are
            // cleared too, as they may hold the same bad values.
            btTransform back(ToBt(b.cachedRot), ToBt(b.cachedPos));
            b.body->setWorldTransform(back);
            b.body->setInterpolationWorldTransform(back);
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        Transform& bt = rb.transform();
        // Writing the pose counts as a change of the transform. Taking the stamp and the pose
        // afterwards keeps the next Push from treating it as a move by the user.
        bt.SetPositionAndRotation(p, q);
        bt.LocalToWorldMatrix();
        b.seenStamp = bt.ChangeStamp();
        b.cachedPos = bt.Position();
        b.cachedRot = bt.Rotation();
        // The body's triggers have collision objects of their own, which do not follow it in
        // Bullet.
        for (ColliderState* trig : b.triggers) SyncOne(*trig);
    }
}

void PhysicsWorld::SyncTransforms() {
    Push(0, false);
    if (world_) {
        syncedFrame_ = world_->time.frameCount;
        syncedFixed_ = world_->time.fixedStepCount;
    }
}

void PhysicsWorld::SyncIfStale() {
    // Several queries in one frame and fixed step share a single sync. Without a world there are
    // no counters to compare, so it syncs for each call.
    if (!world_ || world_->time.frameCount != syncedFrame_ || world_->time.fixedStepCount != syncedFixed_) SyncTransforms();
}

// Runs one step in a fixed order: Push, simulate, Pull, Contacts. The handlers come last, so they
// see transforms that already match the simulation.
void PhysicsWorld::FixedStep() {
    if (shutdown_) return;
    float dt = world_ ? world_->time.fixedDeltaTime : 0.02f;
    Push(dt, true);
    triggerPairs_.clear();
    // Set only around the simulation: the near callback records triggers while this is non-null
    // and otherwise leaves them to Bullet.
    g_triggerPairs = &triggerPairs_;
    // With 0 substeps Bullet advances by exactly dt in one go and saves up no remainder.
    bullet_->world->stepSimulation(dt, 0);
    g_triggerPairs = nullptr;
    Pull();
    if (world_) {
        syncedFrame_ = world_->time.frameCount;
        syncedFixed_ = world_->time.fixedStepCount;
    }
    Contacts();
}

// --- contacts --------------------------------------------------------------------------------

void PhysicsWorld::Contacts() {
    ++steps_;
    struct Current {
        ColliderState* a;
        ColliderState* b;
        bool trigger;
        std::vector<ContactPoint> points;
        Vector3 impulse;
    };
    // Both containers keep their memory between steps, and so have to be cleared here.
    static thread_local std::unordered_map<uint64_t, size_t> index;
    static thread_local std::vector<Current> cur;
    index.clear();
    cur.clear();
    for (auto [t, s] : triggerPairs_) {
        if (t == s) continue;
        bool swap = t->owner->InstanceId() > s->owner->InstanceId();
        ColliderState* a = swap ? s : t;
        ColliderState* b = swap ? t : s;
        // A pair already listed is not added again, so two overlaps found for it give one event.
        if (index.emplace(PairKey(a->owner, b->owner), cur.size()).second) cur.push_back({a, b, true, {}, {}});
    }
    btDispatcher& disp = *bullet_->dispatcher;
    const int n = disp.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points for shapes that are close but still apart. Penetration is
            // negative and passes.
            if (pt.getDistance() > kTouch) continue;
            // The indices name the touched part of a compound, which leads from the body to the
            // right collider.
            ColliderState* s0 = Resolve(o0, pt.m_index0);
            ColliderState* s1 = Resolve(o1, pt.m_index1);
            if (!s0 || !s1 || s0 == s1) continue;
            bool trigger = s0->trigger || s1->trigger;
            // Controllers take part in trigger events but not in collision events.
            if (!trigger && (s0->controller || s1->controller)) continue;
            // the pair's "a" is the collider with the lower id
            bool swap = s0->owner->InstanceId() > s1->owner->InstanceId();
            ColliderState* a = swap ? s1 : s0;
            ColliderState* b = swap ? s0 : s1;
            uint64_t key = PairKey(a->owner, b->owner);
            auto [it, fresh] = index.emplace(key, cur.size());
            if (fresh) cur.push_back({a, b, trigger, {}, {}});
            if (trigger) continue;
            Current& c = cur[it->second];
            // normalWorldOnB points from body 1 towards body 0
            btVector3 nrm = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            // Summed before the limit below: of 20 points, 16 are listed, but the impulse counts
            // all 20.
            c.impulse += FromBt(nrm * pt.getAppliedImpulse());
            if (c.points.size() >= 16) continue;
            ContactPoint cp;
            // When the order was swapped, Bullet's A is our b. The point therefore lies on b's
            // surface in both cases.
            cp.point = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            cp.normal = FromBt(nrm);
            cp.thisCollider = a->owner;
            cp.otherCollider = b->owner;
            cp.separation = pt.getDistance();
            c.points.push_back(cp);
        }
    }
    std::vector<Event> events;
    events.reserve(cur.size() + 8);
    // A collider without a body stands still. The value is copied into the event because handlers
    // may change the body later.
    auto velOf = [](ColliderState* s) { return s->body ? s->body->stepVelocity : Vector3(); };
    for (Current& c : cur) {
        uint64_t key = PairKey(c.a->owner, c.b->owner);
        auto it = pairs_.find(key);
        Event::Kind kind = Event::Stay;
        if (it == pairs_.end()) {
            Pair p;
            p.a = c.a->owner->Handle();
            p.b = c.b->owner->Handle();
            p.ca = c.a->owner;
            p.cb = c.b->owner;
            p.trigger = c.trigger;
            p.seen = steps_;
            pairs_.emplace(key, p);
            // Both colliders remember the key, so EndPairsOf finds a collider's pairs without
            // searching the whole map.
            c.a->pairKeys.push_back(key);
            c.b->pairKeys.push_back(key);
            kind = Event::Enter;
        } else {
            it->second.seen = steps_;
        }
        events.push_back({kind, key, c.a->owner->Handle(), c.b->owner->Handle(), c.trigger, velOf(c.a), velOf(c.b),
                          std::move(c.points), c.impulse});
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        // Pairs found above carry the current step number; an older number means that the contact
        // has ended.
        if (it->second.seen == steps_) {
            ++it;
            continue;
        }
        Event e{Event::Exit, it->first, it->second.a, it->second.b, it->second.trigger, {}, {}, {}, {}};
        // The handles are used here because the velocities need live colliders; a missing one
        // leaves its velocity at zero.
        auto* ca = static_cast<Collider*>(e.ha.Get());
        auto* cb = static_cast<Collider*>(e.hb.Get());
        if (ca && ca->phys_) e.velA = velOf(ca->phys_);
        if (cb && cb->phys_) e.velB = velOf(cb->phys_);
        events.push_back(std::move(e));
        // Erasing from the map invalidates just the erased iterator, so the walk moves on first.
        auto gone = it++;
        ErasePair(gone);
    }
    Deliver(events);
}

// Calls the hooks of both sides for each event. Any handler may destroy colliders or entities, so
// objects are fetched again from their handles before they are used.
void PhysicsWorld::Deliver(std::vector<Event>& events) {
    auto targets = [](Collider* c, Entity* out[2]) {
        out[0] = &c->entity();
        out[1] = nullptr;
        if (c->phys_ && c->phys_->body) {
            // A collider on a child reports to its own entity and also to the body's entity. When
            // they are the same, the hook must not run twice.
            Entity* be = &c->phys_->body->owner->entity();
            if (be != out[0]) out[1] = be;
        }
    };
    for (Event& e : events) {
        auto* a = static_cast<Collider*>(e.ha.Get());
        auto* b = static_cast<Collider*>(e.hb.Get());
        if (!a || !b) continue;
        // Such a pair has already had its exit hook from EndPairsOf, and an enter or stay after it
        // would be out of order. Exit events are exempt because their pair is erased before
        // delivery.
        if (e.kind != Event::Exit && !pairs_.count(e.key)) continue;  // ended by an earlier handler
        Hook hook;
        if (e.trigger) hook = e.kind == Event::Enter ? Hook::OnTriggerEnter : e.kind == Event::Stay ? Hook::OnTriggerStay : Hook::OnTriggerExit;
        else hook = e.kind == Event::Enter ? Hook::OnCollisionEnter : e.kind == Event::Stay ? Hook::OnCollisionStay : Hook::OnCollisionExit;
        for (int side = 0; side < 2; ++side) {
            // The handler called for side 0 may have destroyed either collider.
            a = static_cast<Collider*>(e.ha.Get());
            b = static_cast<Collider*>(e.hb.Get());
            if (!a || !b) break;
            Collider* self = side == 0 ? a : b;
            Collider* other = side == 0 ? b : a;
            ObjectHandle otherHandle = other->Handle();
            Entity* to[2];
            targets(self, to);
            ObjectHandle toHandles[2] = {to[0]->Handle(), to[1] ? to[1]->Handle() : ObjectHandle{}};
            Collision col;
            if (!e.trigger) {
                col.collider = other;
                col.rigidbody = other->phys_ && other->phys_->body ? other->phys_->body->owner : nullptr;
                // This is the other's velocity minus one's own: with a at 3 and b at -1 along x, a
                // is told -4 and b is told 4.
                col.relativeVelocity = side == 0 ? e.velB - e.velA : e.velA - e.velB;
                col.impulse = side == 0 ? e.impulse : -e.impulse;
                // Each side gets its own copy, because the normals are turned and the colliders
                // swapped for side 1.
                col.contacts = e.contacts;
                for (ContactPoint& cp : col.contacts) {
                    if (side == 1) cp.normal = -cp.normal;
                    cp.thisCollider = self;
                    cp.otherCollider = other;
                }
            }
            for (int k = 0; k < 2; ++k) {
                auto* ent = static_cast<Entity*>(toHandles[k].Get());
                // The first hook may have destroyed the second entity or the other collider, so
                // both are checked before each call.
                if (!ent || !otherHandle.Get()) continue;
                if (e.trigger) ent->DispatchHook(hook, other, true);
                else ent->DispatchHook(hook, &col, true);
            }
        }
    }
}

// Ends a collider's pairs at once and sends their exit hooks. Callers must read c.phys_ again
// afterwards, since a handler may have removed the collider.
void PhysicsWorld::EndPairsOf(Collider& c) {
    if (!c.phys_ || c.phys_->pairKeys.empty()) return;
    std::vector<Event> ev;
    // ErasePair shortens the original list, so a copy is walked. All the pairs are erased before
    // the first hook runs.
    std::vector<uint64_t> keys = c.phys_->pairKeys;
    for (uint64_t k : keys) {
        auto it = pairs_.find(k);
        if (it == pairs_.end()) continue;
        ev.push_back({Event::Exit, it->first, it->second.a, it->second.b, it->second.trigger, {}, {}, {}, {}});
        ErasePair(it);
    }
    if (!ev.empty()) Deliver(ev);
}

// --- body access -----------------------------------------------------------------------------

// A body made dynamic in this frame takes a push in this frame too (a thrown object is let go
// and pushed at once), rather than ignoring it as still kinematic until the next step.
void PhysicsWorld::TakeKinematicSwitch(BodyState& b) {
    if (b.owner->isKinematic != b.kinematic) ConfigureBody(b);
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vector3& f, ForceMode mode, const Vector3* at) {
    if (!Finite(f) || (at && !Finite(*at))) {
        Log::Errorf("{}: a force that is not finite is ignored", Name(rb));
        return;
    }
    BodyState* b = rb.phys_;
    if (!b) {
        float m = rb.mass > 0 ? rb.mass : 1e-7f;
        // Without a state there is no step to spread a force over, so Force and Acceleration have
        // no effect. The instant modes change the stored velocity that AddBody takes over: an
        // impulse of 6 on a mass of 2 adds 3.
        if (mode == ForceMode::VelocityChange) rb.velocity_ += f;
        else if (mode == ForceMode::Impulse) rb.velocity_ += f / m;
        return;
    }
    TakeKinematicSwitch(*b);
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    btVector3 F = ToBt(f);
    // Bullet expects the point relative to the centre of mass, while the caller gives it in world
    // space.
    btVector3 rel = at ? ToBt(*at) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    float m = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
    switch (mode) {
    // Multiplying by the mass cancels Bullet's division by it: an acceleration of 9 on a mass of 2
    // becomes a force of 18 and yields 9 again.
    case ForceMode::Acceleration: F *= m; [[fallthrough]];
    case ForceMode::Force:
        if (at) body.applyForce(F, rel);
        else body.applyCentralForce(F);
        break;
    // Works the same way for an instant change: 3 on a mass of 2 becomes an impulse of 6.
    case ForceMode::VelocityChange: F *= m; [[fallthrough]];
    case ForceMode::Impulse:
        if (at) body.applyImpulse(F, rel);
        else body.applyCentralImpulse(F);
        break;
    }
}

void PhysicsWorld::ApplyTorque(Rigidbody& rb, const Vector3& t, ForceMode mode) {
    if (!Finite(t)) {
        Log::Errorf("{}: a torque that is not finite is ignored", Name(rb));
        return;
    }
    BodyState* b = rb.phys_;
    if (!b) {
        // The other modes need a step or an inertia, and without a state neither exists.
        if (mode == ForceMode::VelocityChange) rb.angularVelocity_ += t;
        return;
    }
    TakeKinematicSwitch(*b);
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    btVector3 T = ToBt(t);
    switch (mode) {
    case ForceMode::Force: body.applyTorque(T); break;
    case ForceMode::Acceleration: {
        btMatrix3x3 inv = body.getInvInertiaTensorWorld();
        btScalar det = inv.determinant();
        // The torque is the inertia times the wanted angular acceleration. Bullet stores the
        // inverse tensor, so it is inverted back unless it is nearly singular.
        if (std::fabs(det) > 1e-20f) body.applyTorque(inv.inverse() * T);
        break;
    }
    case ForceMode::Impulse: body.applyTorqueImpulse(T); break;
    // Set directly, so the factor that freezes axes has to be applied here by hand.
    case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + T * body.getAngularFactor()); break;
    }
}

// Places a body at once, with null for a part of the pose that should stay. The velocities are
// kept, and no velocity comes from the jump.
void PhysicsWorld::Teleport(Rigidbody& rb, const Vector3* pos, const Quaternion* rot) {
    if ((pos && !Finite(*pos)) || (rot && !Finite(*rot))) {
        Log::Errorf("{}: a pose that is not finite is ignored", Name(rb));
        return;
    }
    Vector3 p = pos ? *pos : rb.transform().Position();
    Quaternion q = rot ? *rot : rb.transform().Rotation();
    rb.transform().SetPositionAndRotation(p, q);
    BodyState* b = rb.phys_;
    if (!b) return;
    // Read back from the transform so that the next Push finds the cached pose equal and does not
    // place the body again.
    b->cachedPos = rb.transform().Position();
    b->cachedRot = rb.transform().Rotation();
    movingRefit_ = true;
    btTransform t(ToBt(b->cachedRot), ToBt(b->cachedPos));
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    b->body->activate(true);
    // Queries may follow before the next step, which would otherwise be the one to refresh the
    // box.
    if (b->inWorld) bullet_->world->updateSingleAabb(b->body.get());
    for (ColliderState* s : b->triggers) SyncOne(*s);
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3* v, const Vector3* w) {
    if ((v && !Finite(*v)) || (w && !Finite(*w))) {
        Log::Errorf("{}: a velocity that is not finite is ignored", Name(rb));
        return;
    }
    BodyState* b = rb.phys_;
    if (!b) {
        // Without a state the values wait in the component until AddBody applies them.
        if (v) rb.velocity_ = *v;
        if (w) rb.angularVelocity_ = *w;
        return;
    }
    TakeKinematicSwitch(*b);
    if (b->kinematic) return;
    // Frozen axes have factor 0, so a velocity along them is dropped.
    if (v) b->body->setLinearVelocity(ToBt(*v) * b->body->getLinearFactor());
    if (w) b->body->setAngularVelocity(ToBt(*w) * b->body->getAngularFactor());
    b->body->activate(true);
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    BodyState* b = rb.phys_;
    if (!b) {
        rb.sleeping_ = sleep;
        return;
    }
    // Kinematic bodies have sleeping disabled, so there is nothing to switch.
    if (b->kinematic) return;
    if (sleep) {
        // The velocities are cleared first, so a body woken later starts from rest.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
    } else {
        b->body->activate(true);
    }
}

namespace {
// The variable exists for its initialiser, which registers the section handler during static
// initialisation. The handler then finds the PhysicsWorld through the scene's world.
[[maybe_unused]] const bool physicsSection = [] {
    SceneLoader::RegisterSection("physics", [](const nlohmann::json& block, Scene& scene, LoadContext& ctx) {
        scene.world().Get<PhysicsWorld>().ReadSceneBlock(block, ctx);
    });
    return true;
}();
}  // namespace

}  // namespace engine
