/*
 * Runs a world: its frame, the lists of behaviours called each frame, activation, subsystems and
 * destruction. Step sets the clock values and then drives starts, fixed steps, updates, routines,
 * subsystem phases and destroys in a fixed order. Behaviours join the frame lists once they are
 * active and started, and RunList copes with hooks that change those lists while it runs. Destroy
 * only marks and queues; FlushDestroys takes objects apart and parks them in graveyard_, so that
 * code still running on them does not return into freed memory. Hooks may destroy almost anything,
 * which is why lists of objects are carried across them as handles.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneHost.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
std::vector<World*>& LiveWorlds() {
    // Built on first use, so a world made during static initialization finds it ready.
    static std::vector<World*> w;
    return w;
}
World* g_current = nullptr;
SceneHost::Maker g_sceneHostMaker = nullptr;

constexpr int kUpdate = int(Hook::Update);
constexpr int kLate = int(Hook::LateUpdate);
constexpr int kFixed = int(Hook::FixedUpdate);
constexpr int kGui = int(Hook::OnGUI);
}  // namespace

void SceneHost::SetMaker(Maker m) { g_sceneHostMaker = m; }

std::unique_ptr<SceneHost> SceneHost::Make(World& w) {
    // Every program that makes a world links the scene module, which sets the maker.
    if (!g_sceneHostMaker) {
        Log::Error("No scene module is linked in: a world cannot be made");
        std::abort();
    }
    return g_sceneHostMaker(w);
}

namespace detail {
int NextSubsystemIndex() {
    static int next = 0;
    return next++;
}
}  // namespace detail

World::World() {
    LiveWorlds().push_back(this);
    previous_ = g_current;
    // Set before the scheduler and the scene host are made, so that code they run already reaches
    // this world.
    g_current = this;
    scheduler_ = std::make_unique<Scheduler>(*this);
    scenes_ = SceneHost::Make(*this);
    start_ = last_ = std::chrono::steady_clock::now();
}

World::~World() {
    World* prev = g_current;
    // Hooks and shutdown code run below use the current-world shorthands, so this world has to be
    // the current one while it goes.
    g_current = this;
    DestroyAll();
    // All subsystems shut down before any is deleted, so they can still reach one another here.
    // Objects destroyed on the way are flushed just after.
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) (*it)->Shutdown();
    FlushDestroys();
    scenes_.reset();
    // Destroyed objects are deleted while the subsystems still exist, in case their destructors
    // need them.
    graveyard_.clear();
    // Subsystems go in reverse order of creation: later ones may use earlier ones.
    while (!subsystems_.empty()) subsystems_.pop_back();
    bySlot_.clear();
    graveyard_.clear();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // If this world was the current one, the newest remaining world takes over; otherwise the one
    // that was current stays so.
    g_current = prev == this ? (live.empty() ? nullptr : live.back()) : prev;
}

World& World::Current() {
    if (!g_current) {
        // Behaviours call the shorthands only inside a running world.
        static World fallback;
        return fallback;
    }
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() { g_current = this; }

void World::AddSubsystem(std::unique_ptr<Subsystem> s) {
    subsystems_.push_back(std::move(s));
    orderDirty_ = true;
}

const std::vector<Subsystem*>& World::PhaseOrder() {
    // Re-sorted only between phases, so one created during a phase joins from the next one on.
    if (orderDirty_) {
        order_.clear();
        for (auto& s : subsystems_) order_.push_back(s.get());
        // Stable, so subsystems with the same Order() run in the order they were created.
        std::stable_sort(order_.begin(), order_.end(), [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
        orderDirty_ = false;
    }
    return order_;
}

void World::SetClock(ClockMode mode, float virtualFrameTime) {
    clock_ = mode;
    // In the other clock mode this value is the frame interval that Step() paces to, so it must be
    // positive there too.
    virtualFrameTime_ = virtualFrameTime > 0 ? virtualFrameTime : 1.0f / 60.0f;
    // Restarts the pacing, so the time before the switch does not count as part of the next frame.
    last_ = std::chrono::steady_clock::now();
}

// A null object means that it left its hook list while its own hook was running, before the
// exception arrived.
void World::ReportError(const Object* where, std::string_view during, const std::exception& e) {
    const char* kind = dynamic_cast<const MissingReferenceError*>(&e) ? "MissingReferenceException" : "Exception";
    Log::Errorf("{} in {} of {}: {}", kind, during, where ? where->DebugName() : std::string("a destroyed object"),
                e.what());
}

void World::Step() {
    if (clock_ == ClockMode::Virtual) {
        Step(virtualFrameTime_);
        return;
    }
    using namespace std::chrono;
    // Paces from the previous frame's start: at 1/60 s, a call 5 ms after it sleeps for about 11.7
    // ms. A late call does not sleep, and the longer time is passed on as measured.
    auto target = last_ + duration_cast<steady_clock::duration>(duration<double>(virtualFrameTime_));
    auto now = steady_clock::now();
    if (now < target) {
        std::this_thread::sleep_until(target);
        now = steady_clock::now();
    }
    float dt = float(duration<double>(now - last_).count());
    last_ = now;
    Step(dt);
}

void World::Step(float frameTime) {
    // A step may run inside another world's step, so the outer world is put back at the end. If
    // there was none, this world stays current.
    World* outer = g_current;
    g_current = this;
    auto each = [&](auto fn) {
        const std::vector<Subsystem*>& order = PhaseOrder();
        // The count is taken before the phase begins, so the pass covers only the subsystems known
        // at that point.
        for (size_t i = 0, n = order.size(); i < n; ++i) fn(*order[i]);
    };

    // With the default maximum, a 2 s hitch advances unscaled time by 1/3 s, and scaled time by
    // 1/6 s at a time scale of 0.5. This also bounds how many fixed steps one frame can owe.
    float dt = std::min(std::max(frameTime, 0.0f), time.maximumDeltaTime);
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    // Real time takes the frame time unclamped, so after a hitch it runs ahead of unscaledTime.
    if (clock_ == ClockMode::Virtual) time.realtime += frameTime;
    else time.realtime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    ++time.frameCount;

    each([](Subsystem& s) { s.BeginFrame(); });
    // Start has to come before a behaviour's first FixedUpdate or Update. It is run again after
    // PreUpdate for behaviours enabled in between.
    RunPendingStarts();
    RunFixedSteps();
    each([](Subsystem& s) { s.PreUpdate(); });
    RunPendingStarts();
    RunList(kUpdate, Hook::Update);
    // The two flags tell the scheduler where in the frame it is called: the first is set at the
    // end of the frame, the second inside a fixed step.
    scheduler_->ResumeRoutines(false, false);
    scheduler_->RunInvokes();
    for (size_t i = 0; i < delayedDestroys_.size();) {
        // Due times are in scaled time, so a time scale of 0 holds them back. The destroy is only
        // queued here and carried out by the flush at the end of the frame.
        if (time.time >= delayedDestroys_[i].due) {
            Object* o = delayedDestroys_[i].target.Get();
            // The next entry slides into place i, so i advances only when nothing was erased.
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
            if (o) Destroy(o);
        } else {
            ++i;
        }
    }
    each([](Subsystem& s) { s.PostUpdate(); });
    RunList(kLate, Hook::LateUpdate);
    each([](Subsystem& s) { s.AfterLateUpdate(); });
    each([](Subsystem& s) { s.BeforeRender(); });
    each([](Subsystem& s) { s.Gui(); });
    scheduler_->ResumeRoutines(true, false);
    each([](Subsystem& s) { s.EndOfFrame(); });
    FlushDestroys();
    scenes_->EndOfFrame();
    // A second flush, for whatever the scenes' end-of-frame work queued for destruction.
    FlushDestroys();
    // Destroyed objects are kept in memory until the hooks of the frame are over, so a hook that
    // destroyed its own object could still return into it.
    graveyard_.clear();
    g_current = outer ? outer : this;
}

void World::RunGuiHooks() { RunList(kGui, Hook::OnGUI); }

void World::RunFixedSteps() {
    if (time.timeScale <= 0) return;
    // The remainder carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves
    // about 0.01 for the next frame.
    time.fixedAccumulator += time.deltaTime;
    while (time.fixedAccumulator >= time.fixedDeltaTime) {
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        ++time.fixedStepCount;
        // While this is set, Time::DeltaTime and Time::SinceStart answer with the fixed values.
        time.inFixedStep = true;
        // Repeated in each step, so that a behaviour enabled by one step starts before the next
        // one calls it.
        RunPendingStarts();
        RunList(kFixed, Hook::FixedUpdate);
        const std::vector<Subsystem*>& order = PhaseOrder();
        for (size_t i = 0, n = order.size(); i < n; ++i) order[i]->FixedStep();
        scheduler_->ResumeRoutines(false, true);
        time.inFixedStep = false;
    }
}

int World::BehaviourCount(Hook frameHook) const {
    const HookList& l = lists_[int(frameHook)];
    // Counts the behaviours waiting to join, and leaves out the holes made by removals during a
    // pass.
    int n = int(l.pending.size());
    for (const HookEntry& e : l.entries)
        if (e.b) ++n;
    return n;
}

// listIndex_ holds the place in the list, -1 when the behaviour is not listed, or -2 while it
// waits in pending. Adding twice, or adding a type without this hook, does nothing.
void World::AddToList(int list, Behaviour& b) {
    HookList& l = lists_[list];
    FrameThunk fn = b.type_->frame[list];
    if (!fn || b.listIndex_[list] != -1) return;
    // Growing entries during a pass could move them in memory under the running hook. The newcomer
    // waits and is first called in the next pass.
    if (l.iterating) {
        l.pending.push_back({&b, fn});
        b.listIndex_[list] = -2;
    } else {
        b.listIndex_[list] = int32_t(l.entries.size());
        l.entries.push_back({&b, fn});
    }
}

void World::RemoveFromList(int list, Behaviour& b) {
    HookList& l = lists_[list];
    int32_t i = b.listIndex_[list];
    if (i == -1) return;
    b.listIndex_[list] = -1;
    if (i == -2) {
        std::erase_if(l.pending, [&](const HookEntry& e) { return e.b == &b; });
        return;
    }
    ENGINE_ASSERT(size_t(i) < l.entries.size() && l.entries[i].b == &b, "a behaviour's hook list index points at another");
    // Places must not shift under the running loop, so the entry becomes a hole that RunList
    // closes afterwards.
    if (l.iterating) {
        l.entries[i].b = nullptr;
        l.holes = true;
        return;
    }
    // The last entry fills the gap, so nothing else has to move: taking B out of A, B, C, D leaves
    // A, D, C. Call order within a list is therefore not guaranteed.
    if (size_t(i) + 1 != l.entries.size()) {
        HookEntry last = l.entries.back();
        l.entries[i] = last;
        if (last.b) last.b->listIndex_[list] = i;
    }
    l.entries.pop_back();
}

void World::RunList(int list, Hook hook) {
    HookList& l = lists_[list];
    l.iterating = true;
    const size_t n = l.entries.size();
    size_t i = 0;
    while (i < n) {
        // The try surrounds the inner loop, so it is entered once for a pass without exceptions. A
        // throwing hook is reported and skipped, and the outer loop carries on with the next
        // entry.
        try {
            for (; i < n; ++i) {
                HookEntry& e = l.entries[i];
                if (e.b) e.fn(e.b);
            }
        } catch (const std::exception& ex) {
            ReportError(l.entries[i].b, HookName(hook), ex);
            ++i;
        }
    }
    l.iterating = false;
    if (l.holes) {
        // Closes the holes in order and rewrites the recorded places: in A, hole, C, the place of
        // C goes from 2 to 1.
        size_t w = 0;
        for (size_t r = 0; r < l.entries.size(); ++r) {
            if (!l.entries[r].b) continue;
            l.entries[w] = l.entries[r];
            l.entries[w].b->listIndex_[list] = int32_t(w);
            ++w;
        }
        l.entries.resize(w);
        l.holes = false;
    }
    for (HookEntry& e : l.pending) {
        ENGINE_ASSERT(e.b->listIndex_[list] == -2, "a behaviour waiting to join a hook list records a place");
        e.b->listIndex_[list] = int32_t(l.entries.size());
        l.entries.push_back(e);
    }
    l.pending.clear();
}

namespace {
bool Live(const Entity& e) { return e.GetScene() && e.GetScene()->IsLive(); }
// An exception ends here as a logged error, so one failing hook does not interrupt the activation
// or destruction that called it.
void CallHook(Behaviour& b, Hook h) {
    if (!b.Type().Has(h)) return;
    try {
        b.Type().hooks[int(h)](&b, nullptr);
    } catch (const std::exception& e) {
        World::ReportError(&b, HookName(h), e);
    }
}
}  // namespace

void World::Awaken(Behaviour& b) {
    if (b.awoken_) return;
    // Set before the hook, so that an Awake which triggers activation again does not run a second
    // time.
    b.awoken_ = true;
    CallHook(b, Hook::Awake);
}

// Brings active_ in line with the enabled flag, the entity's active state and destruction; when
// they already agree, it does nothing. Each hook may change that state again, so it is checked
// anew after Awake and after OnEnable.
void World::OnBehaviourStateChanged(Behaviour& b) {
    bool want = b.enabled_ && b.entity_->activeInHierarchy_ && !b.IsDestroying();
    if (want && !b.active_) {
        if (!b.awoken_) Awaken(b);
        if (!b.enabled_ || !b.entity_->activeInHierarchy_ || b.active_) return;  // Awake changed it
        b.active_ = true;
        CallHook(b, Hook::OnEnable);
        if (!b.active_) return;
        if (!b.started_) {
            // Toggling a behaviour before its Start must not queue it twice.
            if (!b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.push_back(b.Handle());
            }
        } else {
            // Only a behaviour that has already started joins the frame lists here. For a new one
            // RunPendingStarts does it, after Start.
            for (int i = 0; i < kFrameHookCount; ++i) AddToList(i, b);
        }
    } else if (!want && b.active_) {
        // Cleared before OnDisable, so a nested call does not run the hook again.
        b.active_ = false;
        for (int i = 0; i < kFrameHookCount; ++i) RemoveFromList(i, b);
        CallHook(b, Hook::OnDisable);
    }
}

void World::RunPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<ObjectHandle> q;
        // Works on a swapped-out batch, because Start hooks may enable more behaviours. Those land
        // in the emptied queue and are started in the next round of the loop.
        q.swap(startQueue_);
        for (ObjectHandle h : q) {
            auto* b = static_cast<Behaviour*>(h.Get());
            if (!b) continue;
            // Cleared even when the behaviour was disabled in the meantime, so that enabling it
            // later queues it again.
            b->startQueued_ = false;
            if (!b->active_ || b->started_) continue;
            b->started_ = true;
            CallHook(*b, Hook::Start);
            // Start may have disabled or destroyed its own behaviour, which must then stay out of
            // the frame lists.
            if (b->active_)
                for (int i = 0; i < kFrameHookCount; ++i) AddToList(i, *b);
        }
    }
}

// Sets the flags only and collects the entities that changed. The callers run the hooks
// afterwards, when the whole tree already shows its new state.
void World::SetActiveInHierarchy(Entity& root, bool on, std::vector<Entity*>& changed) {
    // Depth first in hierarchy order, without recursion: a tree's depth never reaches the stack.
    std::vector<std::pair<Entity*, bool>> stack{{&root, on}};
    while (!stack.empty()) {
        auto [e, parentOn] = stack.back();
        stack.pop_back();
        bool should = parentOn && e->activeSelf_ && !e->IsDestroying();
        if (should == e->activeInHierarchy_) {
            if (!should) continue;  // an inactive branch stays as it is
        } else {
            e->activeInHierarchy_ = should;
            changed.push_back(e);
        }
        auto& children = e->transform_->children_;
        // Pushed in reverse, so the first child comes off the stack first: children A and B are
        // visited as A, all below A, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({&(*it)->entity(), should});
    }
}

void World::Activate(Entity& root) {
    if (!Live(root)) return;
    Transform* p = root.transform_->parent_;
    // Below an inactive parent nothing changes yet; activating that parent walks down to here.
    if (p && !p->entity().activeInHierarchy_) return;
    std::vector<Entity*> changed;
    SetActiveInHierarchy(root, true, changed);
    if (!changed.empty()) root.transform_->NoteChange();
    // Handles, because a hook of one entity may destroy others in the list.
    std::vector<ObjectHandle> handles;
    handles.reserve(changed.size());
    for (Entity* e : changed) handles.push_back(e->Handle());
    for (ObjectHandle h : handles) {
        auto* e = static_cast<Entity*>(h.Get());
        if (!e || !e->activeInHierarchy_) continue;
        e->awoken_ = true;
        // Goes by index and reads the size each time, since a hook may add components; those
        // appended are visited as well.
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component* c = e->components_[i];
            if (!c->type_->isBehaviour || c->IsDestroying()) continue;
            auto* b = static_cast<Behaviour*>(c);
            ObjectHandle bh = b->Handle();
            // Awake runs even for a disabled behaviour, while OnEnable waits until it is enabled.
            Awaken(*b);
            // Awake may have destroyed the behaviour or switched its entity off; the rest of the
            // components are then left alone.
            if (!bh.Get() || !e->activeInHierarchy_) break;
            OnBehaviourStateChanged(*b);
            if (!h.Get() || !e->activeInHierarchy_) break;
        }
    }
}

void World::Deactivate(Entity& root) {
    std::vector<Entity*> changed;
    bool parentActive = !root.transform_->parent_ || root.transform_->parent_->entity().activeInHierarchy_;
    // Unlike Activate, this does not turn back for a scene that is not live: the false is passed
    // down and switches the tree off.
    SetActiveInHierarchy(root, parentActive && Live(root), changed);
    if (!changed.empty()) root.transform_->NoteChange();
    std::vector<ObjectHandle> handles;
    for (Entity* e : changed) handles.push_back(e->Handle());
    for (ObjectHandle h : handles) {
        auto* e = static_cast<Entity*>(h.Get());
        if (!e || e->activeInHierarchy_) continue;
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component* c = e->components_[i];
            if (!c->type_->isBehaviour) continue;
            auto* b = static_cast<Behaviour*>(c);
            // Routines end when the entity goes inactive. OnBehaviourStateChanged does not stop
            // them, so disabling just the behaviour leaves them running.
            StopAllRoutines(*b);
            OnBehaviourStateChanged(*b);
        }
    }
}

// Works out anew whether the entity should be active and acts only on a difference, so it can be
// called after any change of parent or scene.
void World::RefreshActive(Entity& e) {
    Transform* p = e.transform_->parent_;
    bool should = e.activeSelf_ && Live(e) && (!p || p->entity().activeInHierarchy_) && !e.IsDestroying();
    if (should && !e.activeInHierarchy_) Activate(e);
    else if (!should && e.activeInHierarchy_) Deactivate(e);
}

// Replaces the contents of out with the transforms that moved since the last call and empties the
// list. Null slots come from transforms no longer watched.
void World::TakeMoved(std::vector<Transform*>& out) {
    out.clear();
    for (Transform* t : moved_) {
        if (!t) continue;
        t->journalIndex_ = -1;
        t->ChangeStamp();  // clean again, so that its next move is written down
        out.push_back(t);
    }
    moved_.clear();
}

// Makes and links the entity without activating it. With no scene given, it goes into the parent's
// scene, else the active one, else a new one.
Entity* World::NewEntity(std::string name, Scene* scene, Transform* parent) {
    if (!scene) {
        scene = parent ? parent->entity().scene_ : scenes_->ActiveScene();
        if (!scene) scene = scenes_->CreateScene("Untitled");
    }
    auto* e = new Entity(*this, scene, std::move(name));
    if (parent) {
        e->transform_->parent_ = parent;
        parent->children_.push_back(e->transform_);
        parent->NoteChange();
        // The parent's scene wins even over one passed in, because a tree lies within a single
        // scene.
        e->scene_ = parent->entity().scene_;
    } else {
        scene->roots_.push_back(e);
    }
    return e;
}

Entity* World::CreateEntity(std::string name, Scene* scene) {
    Entity* e = NewEntity(std::move(name), scene, nullptr);
    // Comes after the entity is linked, since activation depends on its scene being live.
    Activate(*e);
    return e;
}

void World::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay > 0) {
        // Asked for at time 10 with a delay of 2, it falls due at 12. The handle reads null if the
        // object goes earlier, and the entry is then dropped.
        delayedDestroys_.push_back({obj->Handle(), time.time + delay});
        return;
    }
    if (obj->destroying_) return;
    if (dynamic_cast<Transform*>(obj)) {
        Log::Errorf("Destroying the Transform of '{}' is not allowed; destroy the object instead",
                    static_cast<Transform*>(obj)->entity().Path());
        return;
    }
    // Marked at once, so a second Destroy is ignored and Transform::Find passes it over, although
    // the object stays in place until the flush.
    obj->destroying_ = true;
    destroyQueue_.push_back(obj->Handle());
}

// Takes the object apart without waiting for the flush, but its memory still goes through
// graveyard_.
void World::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* e = dynamic_cast<Entity*>(obj)) DestroyEntityNow(*e);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(*c);
}

void World::FlushDestroys() {
    // OnDisable and OnDestroy hooks may queue further destroys, so this repeats until a round adds
    // none.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectHandle> q;
        q.swap(destroyQueue_);
        for (ObjectHandle h : q) {
            Object* o = h.Get();
            if (!o) continue;
            if (auto* e = dynamic_cast<Entity*>(o)) DestroyEntityNow(*e);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
}

void World::ForgetBehaviour(Behaviour& b) {
    StopAllRoutines(b);
    CancelInvokes(b, {});
    for (int i = 0; i < kFrameHookCount; ++i) RemoveFromList(i, b);
    b.startQueued_ = false;  // its queue entry reads empty once the handle is gone
}

void World::DestroyEntityNow(Entity& root) {
    // A handle that no longer leads here means the entity was already taken apart, for example
    // with its parent earlier in the same flush.
    if (root.Handle().Get() != &root) return;
    // Mark the whole tree first, so hooks running below see it going.
    std::vector<Entity*> tree{&root};
    // The list grows while it is walked, which puts parents before their children.
    for (size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroying_ = true;
        for (Transform* c : tree[i]->transform_->children_) tree.push_back(&c->entity());
    }
    // Runs OnDisable through the tree before the first OnDestroy.
    if (root.activeInHierarchy_) Deactivate(root);
    // Backwards, so children get OnDestroy before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Entity* e = *it;
        for (Component* c : e->components_) {
            c->destroying_ = true;
            if (c->type_->isBehaviour) {
                auto* b = static_cast<Behaviour*>(c);
                // A behaviour that never ran Awake gets no OnDestroy either.
                if (b->awoken_) CallHook(*b, Hook::OnDestroy);
            }
        }
        for (auto& s : subsystems_) s->OnEntityDestroyed(*e);
    }
    // Detach the tree from its parent or scene.
    ++Transform::hierarchyStamp_;
    if (Transform* p = root.transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root.transform_), sib.end());
        root.transform_->parent_ = nullptr;
        p->NoteChange();
    } else if (root.scene_) {
        auto& roots = root.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    // A separate pass after the hooks, so that handles within the tree still resolved while
    // OnDestroy ran.
    for (Entity* e : tree) {
        for (Component* c : e->components_) {
            if (c->type_->isBehaviour) ForgetBehaviour(*static_cast<Behaviour*>(c));
            c->Invalidate();
        }
        e->transform_->children_.clear();
        e->Invalidate();
        graveyard_.emplace_back(e);
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.Handle().Get() != &c) return;
    // The transform lives as long as its entity; code throughout the engine reads transform_
    // without checking it.
    if (&c == c.entity_->transform_) return;
    c.destroying_ = true;
    if (c.type_->isBehaviour) {
        auto* b = static_cast<Behaviour*>(&c);
        if (b->active_) {
            // Cleared first and followed by OnDisable, the same order as in
            // OnBehaviourStateChanged.
            b->active_ = false;
            for (int i = 0; i < kFrameHookCount; ++i) RemoveFromList(i, *b);
            CallHook(*b, Hook::OnDisable);
        }
        if (b->awoken_) CallHook(*b, Hook::OnDestroy);
        ForgetBehaviour(*b);
    }
    auto& v = c.entity_->components_;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    c.entity_->transform_->NoteChange();
    ++Transform::hierarchyStamp_;
    c.Invalidate();
    graveyard_.emplace_back(&c);
}

void World::DontDestroyOnLoad(Entity* e) {
    if (!e) return;
    Entity* root = &e->transform_->Root().entity();
    if (root != e) Log::Warning("DontDestroyOnLoad only works for root objects; its root is kept instead");
    Scene& keep = scenes_->Persistent();
    // Already persistent: moving it again would only change its place among the roots.
    if (root->scene_ == &keep) return;
    if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    keep.roots_.push_back(root);
    std::vector<Entity*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        // Every descendant records its scene too, so the whole tree is relabelled, not just the
        // root.
        tree[i]->scene_ = &keep;
        for (Transform* c : tree[i]->transform_->children_) tree.push_back(&c->entity());
    }
}

void World::DestroyAll() {
    // A hook run by the unloading may call this again; the nested call returns at once. The flag
    // is cleared at the end, so the world can be filled and emptied again.
    if (destroying_) return;
    destroying_ = true;
    scenes_->UnloadAll();
    FlushDestroys();
    scheduler_->Clear();
    graveyard_.clear();
    destroying_ = false;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    // By the coroutine rules, true leaves the parent suspended and false resumes it at once. The
    // child goes to the current world, so a routine must run while its own world is current.
    return World::Current().StartChildRoutine(child, parent);
}

uint64_t World::StartRoutine(Behaviour& owner, Routine r, std::string_view name) {
    return scheduler_->StartRoutine(owner, std::move(r), name);
}
bool World::StartChildRoutine(Routine::Handle child, Routine::Handle parent) {
    return scheduler_->StartChildRoutine(child, parent);
}
void World::StopRoutines(const Behaviour& owner, std::string_view name) { scheduler_->StopRoutines(owner, name); }
void World::StopRoutine(uint64_t id) { scheduler_->StopRoutine(id); }
void World::StopAllRoutines(const Behaviour& owner) { scheduler_->StopAllRoutines(owner); }
int World::RoutineCount(const Behaviour& owner) const { return scheduler_->RoutineCount(owner); }
void World::AddInvoke(Behaviour& owner, std::string_view op, float delay, float rate) {
    scheduler_->AddInvoke(owner, op, delay, rate);
}
void World::CancelInvokes(const Behaviour& owner, std::string_view op) { scheduler_->CancelInvokes(owner, op); }
bool World::HasInvoke(const Behaviour& owner, std::string_view op) const { return scheduler_->HasInvoke(owner, op); }

}  // namespace engine

namespace engine {

// Checks that the links kept in two places agree: hook lists, the scheduler, scene trees and the
// handle table. It changes nothing, logs every problem found and returns true when there are none.
bool World::Validate() const {
    std::vector<std::string> problems;
    auto say = [&](std::string s) { problems.push_back(std::move(s)); };

    for (int k = 0; k < kFrameHookCount; ++k) {
        const HookList& l = lists_[k];
        for (size_t i = 0; i < l.entries.size(); ++i) {
            Behaviour* b = l.entries[i].b;
            if (!b) {
                // Holes are normal while RunList is at work, so a check made from within a hook
                // does not report them.
                if (!l.iterating) say(fmt::format("{} list: a hole at {} outside a pass", HookName(Hook(k)), i));
                continue;
            }
            // RemoveFromList trusts this index, so a wrong one would take another behaviour off
            // the list.
            if (b->listIndex_[k] != int32_t(i))
                say(fmt::format("{} list: {} sits at {} but records {}", HookName(Hook(k)), b->DebugName(), i,
                                b->listIndex_[k]));
            if (!b->active_) say(fmt::format("{} list: {} is listed but not enabled", HookName(Hook(k)), b->DebugName()));
            if (b->type_->frame[k] != l.entries[i].fn)
                say(fmt::format("{} list: {} is listed with another class's hook", HookName(Hook(k)), b->DebugName()));
        }
        for (const HookEntry& e : l.pending)
            if (e.b->listIndex_[k] != -2)
                say(fmt::format("{} list: {} waits to join but records {}", HookName(Hook(k)), e.b->DebugName(),
                                e.b->listIndex_[k]));
    }

    scheduler_->Validate(problems);

    auto checkScene = [&](const Scene& s) {
        std::vector<const Entity*> stack;
        for (const Entity* r : s.Roots()) {
            if (r->scene_ != &s) say(fmt::format("'{}' is a root of scene '{}' but names another", r->name, s.Name()));
            if (r->transform_->parent_) say(fmt::format("root '{}' of scene '{}' has a parent", r->name, s.Name()));
            stack.push_back(r);
        }
        while (!stack.empty()) {
            const Entity* e = stack.back();
            stack.pop_back();
            if (e->Handle().Get() != e) say(fmt::format("'{}' is in a scene but its handle reads another object", e->name));
            if (e->scene_ != &s) say(fmt::format("'{}' is in scene '{}' but names another", e->name, s.Name()));
            for (const Component* c : e->components_) {
                if (c->entity_ != e) say(fmt::format("a component of '{}' names another object", e->name));
                if (c->Handle().Get() != c) say(fmt::format("a component of '{}' has a stale handle", e->name));
            }
            const Transform* p = e->transform_->parent_;
            // An entity marked by Destroy stays active until the flush, so the rule is not applied
            // to it.
            if (!e->IsDestroying()) {
                bool should = e->activeSelf_ && s.IsLive() && (!p || p->entity().activeInHierarchy_);
                if (should != e->activeInHierarchy_)
                    say(fmt::format("'{}' is {} in the hierarchy but should be {}", e->name,
                                    e->activeInHierarchy_ ? "active" : "inactive", should ? "active" : "inactive"));
            }
            for (const Transform* c : e->transform_->children_) {
                if (c->parent_ != e->transform_)
                    say(fmt::format("'{}' is a child of '{}' but names another parent", c->entity().name, e->name));
                stack.push_back(&c->entity());
            }
        }
    };
    for (auto& s : scenes_->Loaded()) checkScene(*s);
    checkScene(scenes_->Persistent());

    const auto& table = detail::ObjectTable::Get();
    // Slot 0 is left out here, and below it counts as a problem if it turns up in the free list.
    for (size_t i = 1; i < table.slots.size(); ++i) {
        const Object* o = table.slots[i].ptr;
        if (o && o->index_ != i) say(fmt::format("handle slot {} holds an object that records slot {}", i, o->index_));
    }
    for (uint32_t i : table.freeList)
        if (i == 0 || i >= table.slots.size() || table.slots[i].ptr)
            say(fmt::format("handle slot {} is free but holds an object", i));

    for (const std::string& p : problems) Log::Errorf("World::Validate: {}", p);
    return problems.empty();
}

}  // namespace engine
