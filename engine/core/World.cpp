#include "engine/core/World.h"

#include <algorithm>
#include <thread>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

namespace {
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> w;
    return w;
}
World* g_current = nullptr;

constexpr int kUpdate = int(Hook::Update);
constexpr int kLate = int(Hook::LateUpdate);
constexpr int kFixed = int(Hook::FixedUpdate);
constexpr int kGui = int(Hook::OnGUI);
}  // namespace

namespace detail {
int NextSubsystemIndex() {
    static int next = 0;
    return next++;
}
}  // namespace detail

World::World() {
    LiveWorlds().push_back(this);
    previous_ = g_current;
    g_current = this;
    scenes_ = std::make_unique<SceneManager>(*this);
    start_ = last_ = std::chrono::steady_clock::now();
}

World::~World() {
    World* prev = g_current;
    g_current = this;
    DestroyAll();
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) (*it)->Shutdown();
    FlushDestroys();
    scenes_.reset();
    graveyard_.clear();
    // Subsystems go in reverse order of creation: later ones may use earlier ones.
    while (!subsystems_.empty()) subsystems_.pop_back();
    bySlot_.clear();
    graveyard_.clear();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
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

void World::AddSubsystem(std::unique_ptr<Subsystem> s) { subsystems_.push_back(std::move(s)); }

void World::SetClock(ClockMode mode, float virtualFrameTime) {
    clock_ = mode;
    virtualFrameTime_ = virtualFrameTime > 0 ? virtualFrameTime : 1.0f / 60.0f;
    last_ = std::chrono::steady_clock::now();
}

void World::ReportError(const Object* where, std::string_view during, const std::exception& e) {
    const char* kind = dynamic_cast<const MissingReferenceError*>(&e) ? "MissingReferenceException" : "Exception";
    Log::Errorf("{} in {} of {}: {}", kind, during, where ? where->DebugName() : std::string("a destroyed object"),
                e.what());
}

// --- frame loop ------------------------------------------------------------------------------

void World::Step() {
    if (clock_ == ClockMode::Virtual) {
        Step(virtualFrameTime_);
        return;
    }
    using namespace std::chrono;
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
    World* outer = g_current;
    g_current = this;
    auto sorted = [this] {
        std::vector<Subsystem*> v;
        for (auto& s : subsystems_) v.push_back(s.get());
        std::stable_sort(v.begin(), v.end(), [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
        return v;
    };
    // Subsystems created during the frame join from the next phase on.
    auto each = [&](auto fn) {
        for (Subsystem* s : sorted()) fn(*s);
    };

    float dt = std::min(std::max(frameTime, 0.0f), time.maximumDeltaTime);
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    if (clock_ == ClockMode::Virtual) time.realtime += frameTime;
    else time.realtime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    ++time.frameCount;

    each([](Subsystem& s) { s.BeginFrame(); });
    RunPendingStarts();
    RunFixedSteps();
    each([](Subsystem& s) { s.PreUpdate(); });
    RunPendingStarts();
    RunList(kUpdate, Hook::Update);
    ResumeRoutines(false, false);
    RunInvokes();
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (time.time >= delayedDestroys_[i].due) {
            Object* o = delayedDestroys_[i].target.Get();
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
    ResumeRoutines(true, false);
    each([](Subsystem& s) { s.EndOfFrame(); });
    FlushDestroys();
    scenes_->EndOfFrame();
    FlushDestroys();
    graveyard_.clear();
    g_current = outer ? outer : this;
}

void World::RunGuiHooks() { RunList(kGui, Hook::OnGUI); }

void World::RunFixedSteps() {
    if (time.timeScale <= 0) return;
    time.fixedAccumulator += time.deltaTime;
    while (time.fixedAccumulator >= time.fixedDeltaTime) {
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        ++time.fixedStepCount;
        time.inFixedStep = true;
        RunPendingStarts();
        RunList(kFixed, Hook::FixedUpdate);
        auto subs = subsystems_.size();
        for (size_t i = 0; i < subs; ++i) subsystems_[i]->FixedStep();
        ResumeRoutines(false, true);
        time.inFixedStep = false;
    }
}

int World::BehaviourCount(Hook frameHook) const {
    const HookList& l = lists_[int(frameHook)];
    int n = int(l.pending.size());
    for (const HookEntry& e : l.entries)
        if (e.b) ++n;
    return n;
}

// --- per-frame lists -------------------------------------------------------------------------

void World::AddToList(int list, Behaviour& b) {
    HookList& l = lists_[list];
    FrameThunk fn = b.type_->frame[list];
    if (!fn || b.listIndex_[list] != -1) return;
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
    if (l.iterating) {
        l.entries[i].b = nullptr;
        l.holes = true;
        return;
    }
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
        e.b->listIndex_[list] = int32_t(l.entries.size());
        l.entries.push_back(e);
    }
    l.pending.clear();
}

// --- lifecycle -------------------------------------------------------------------------------

namespace {
bool Live(const Entity& e) { return e.GetScene() && e.GetScene()->IsLive(); }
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
    b.awoken_ = true;
    CallHook(b, Hook::Awake);
}

void World::OnBehaviourStateChanged(Behaviour& b) {
    bool want = b.enabled_ && b.entity_->activeInHierarchy_ && !b.IsDestroying();
    if (want && !b.active_) {
        if (!b.awoken_) Awaken(b);
        if (!b.enabled_ || !b.entity_->activeInHierarchy_ || b.active_) return;  // Awake changed it
        b.active_ = true;
        CallHook(b, Hook::OnEnable);
        if (!b.active_) return;
        if (!b.started_) {
            if (!b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.push_back(b.Handle());
            }
        } else {
            for (int i = 0; i < kFrameHookCount; ++i) AddToList(i, b);
        }
    } else if (!want && b.active_) {
        b.active_ = false;
        for (int i = 0; i < kFrameHookCount; ++i) RemoveFromList(i, b);
        CallHook(b, Hook::OnDisable);
    }
}

void World::RunPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<ObjectHandle> q;
        q.swap(startQueue_);
        for (ObjectHandle h : q) {
            auto* b = static_cast<Behaviour*>(h.Get());
            if (!b) continue;
            b->startQueued_ = false;
            if (!b->active_ || b->started_) continue;
            b->started_ = true;
            CallHook(*b, Hook::Start);
            if (b->active_)
                for (int i = 0; i < kFrameHookCount; ++i) AddToList(i, *b);
        }
    }
}

void World::SetActiveInHierarchy(Entity& e, bool on, std::vector<Entity*>& changed) {
    bool should = on && e.activeSelf_ && !e.IsDestroying();
    if (should == e.activeInHierarchy_) {
        if (!should) return;  // an inactive branch stays as it is
    } else {
        e.activeInHierarchy_ = should;
        changed.push_back(&e);
    }
    for (Transform* c : e.transform_->children_) SetActiveInHierarchy(c->entity(), should, changed);
}

void World::Activate(Entity& root) {
    if (!Live(root)) return;
    Transform* p = root.transform_->parent_;
    if (p && !p->entity().activeInHierarchy_) return;
    std::vector<Entity*> changed;
    SetActiveInHierarchy(root, true, changed);
    std::vector<ObjectHandle> handles;
    handles.reserve(changed.size());
    for (Entity* e : changed) handles.push_back(e->Handle());
    for (ObjectHandle h : handles) {
        auto* e = static_cast<Entity*>(h.Get());
        if (!e || !e->activeInHierarchy_) continue;
        e->awoken_ = true;
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component* c = e->components_[i];
            if (!c->type_->isBehaviour || c->IsDestroying()) continue;
            auto* b = static_cast<Behaviour*>(c);
            ObjectHandle bh = b->Handle();
            Awaken(*b);
            if (!bh.Get() || !e->activeInHierarchy_) break;
            OnBehaviourStateChanged(*b);
            if (!h.Get() || !e->activeInHierarchy_) break;
        }
    }
}

void World::Deactivate(Entity& root) {
    std::vector<Entity*> changed;
    bool parentActive = !root.transform_->parent_ || root.transform_->parent_->entity().activeInHierarchy_;
    SetActiveInHierarchy(root, parentActive && Live(root), changed);
    std::vector<ObjectHandle> handles;
    for (Entity* e : changed) handles.push_back(e->Handle());
    for (ObjectHandle h : handles) {
        auto* e = static_cast<Entity*>(h.Get());
        if (!e || e->activeInHierarchy_) continue;
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component* c = e->components_[i];
            if (!c->type_->isBehaviour) continue;
            auto* b = static_cast<Behaviour*>(c);
            StopAllRoutines(*b);
            OnBehaviourStateChanged(*b);
        }
    }
}

void World::RefreshActive(Entity& e) {
    Transform* p = e.transform_->parent_;
    bool should = e.activeSelf_ && Live(e) && (!p || p->entity().activeInHierarchy_) && !e.IsDestroying();
    if (should && !e.activeInHierarchy_) Activate(e);
    else if (!should && e.activeInHierarchy_) Deactivate(e);
}

// --- objects ---------------------------------------------------------------------------------

Entity* World::NewEntity(std::string name, Scene* scene, Transform* parent) {
    if (!scene) {
        scene = parent ? parent->entity().scene_ : scenes_->ActiveScene();
        if (!scene) scene = scenes_->CreateScene("Untitled");
    }
    auto* e = new Entity(*this, scene, std::move(name));
    if (parent) {
        e->transform_->parent_ = parent;
        parent->children_.push_back(e->transform_);
        e->scene_ = parent->entity().scene_;
    } else {
        scene->roots_.push_back(e);
    }
    return e;
}

Entity* World::CreateEntity(std::string name, Scene* scene) {
    Entity* e = NewEntity(std::move(name), scene, nullptr);
    Activate(*e);
    return e;
}

void World::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay > 0) {
        delayedDestroys_.push_back({obj->Handle(), time.time + delay});
        return;
    }
    if (obj->destroying_) return;
    if (dynamic_cast<Transform*>(obj)) {
        Log::Errorf("Destroying the Transform of '{}' is not allowed; destroy the object instead",
                    static_cast<Transform*>(obj)->entity().Path());
        return;
    }
    obj->destroying_ = true;
    destroyQueue_.push_back(obj->Handle());
}

void World::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* e = dynamic_cast<Entity*>(obj)) DestroyEntityNow(*e);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(*c);
}

void World::FlushDestroys() {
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
    if (root.Handle().Get() != &root) return;
    // Mark the whole tree first, so hooks running below see it going.
    std::vector<Entity*> tree;
    auto collect = [&](auto& self, Entity& e) -> void {
        tree.push_back(&e);
        e.destroying_ = true;
        for (Transform* c : e.transform_->children_) self(self, c->entity());
    };
    collect(collect, root);
    if (root.activeInHierarchy_) Deactivate(root);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Entity* e = *it;
        for (Component* c : e->components_) {
            c->destroying_ = true;
            if (c->type_->isBehaviour) {
                auto* b = static_cast<Behaviour*>(c);
                if (b->awoken_) CallHook(*b, Hook::OnDestroy);
            }
        }
        for (auto& s : subsystems_) s->OnEntityDestroyed(*e);
    }
    // Detach the tree from its parent or scene.
    if (Transform* p = root.transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root.transform_), sib.end());
        root.transform_->parent_ = nullptr;
    } else if (root.scene_) {
        auto& roots = root.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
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
    if (&c == c.entity_->transform_) return;
    c.destroying_ = true;
    if (c.type_->isBehaviour) {
        auto* b = static_cast<Behaviour*>(&c);
        if (b->active_) {
            b->active_ = false;
            for (int i = 0; i < kFrameHookCount; ++i) RemoveFromList(i, *b);
            CallHook(*b, Hook::OnDisable);
        }
        if (b->awoken_) CallHook(*b, Hook::OnDestroy);
        ForgetBehaviour(*b);
    }
    auto& v = c.entity_->components_;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    c.Invalidate();
    graveyard_.emplace_back(&c);
}

void World::DontDestroyOnLoad(Entity* e) {
    if (!e) return;
    Entity* root = &e->transform_->Root().entity();
    if (root != e) Log::Warning("DontDestroyOnLoad only works for root objects; its root is kept instead");
    Scene& keep = scenes_->Persistent();
    if (root->scene_ == &keep) return;
    if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    keep.roots_.push_back(root);
    auto move = [&](auto& self, Entity& x) -> void {
        x.scene_ = &keep;
        for (Transform* c : x.transform_->children_) self(self, c->entity());
    };
    move(move, *root);
}

void World::DestroyAll() {
    if (destroying_) return;
    destroying_ = true;
    scenes_->UnloadAll();
    FlushDestroys();
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    for (auto& r : newRoutines_)
        if (r->handle) r->handle.destroy();
    newRoutines_.clear();
    invokes_.clear();
    graveyard_.clear();
    destroying_ = false;
}

// --- routines --------------------------------------------------------------------------------

uint64_t World::StartRoutine(Behaviour& owner, Routine r, std::string_view name) {
    if (!r.Valid()) return 0;
    if (!owner.entity_->activeInHierarchy_ || owner.IsDestroying()) {
        Log::Errorf("Coroutine couldn't be started because the game object '{}' is inactive!", owner.entity_->Path());
        return 0;
    }
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = ++nextRoutineId_;
    rec->owner = owner.Handle();
    rec->name = std::string(name);
    rec->handle = r.Release();
    RoutineRecord* raw = rec.get();
    newRoutines_.push_back(std::move(rec));
    uint64_t id = raw->id;
    Resume(*raw);
    if (routinePass_ == 0) {
        for (auto& n : newRoutines_) routines_.push_back(std::move(n));
        newRoutines_.clear();
    }
    return id;
}

bool World::StartChildRoutine(Routine::Handle child, Routine::Handle parent) {
    RoutineRecord* parentRec = currentRoutine_;
    if (!parentRec || parentRec->handle != parent) {
        // A routine awaited outside the scheduler (should not happen): run it to its end now.
        Log::Error("A routine was awaited outside a running routine");
        child.destroy();
        return false;
    }
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = ++nextRoutineId_;
    rec->owner = parentRec->owner;
    rec->name = parentRec->name;
    rec->handle = child;
    RoutineRecord* raw = rec.get();
    newRoutines_.push_back(std::move(rec));
    Resume(*raw);
    currentRoutine_ = parentRec;
    if (raw->finished) return false;  // ran to its end at once: the parent goes on
    raw->waiter = parentRec;
    parentRec->child = raw;
    parent.promise().wait = WaitKind::Child;
    return true;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    return World::Current().StartChildRoutine(child, parent);
}

bool World::Resume(RoutineRecord& r) {
    if (r.finished) return false;
    RoutineRecord* prev = currentRoutine_;
    currentRoutine_ = &r;
    auto& p = r.handle.promise();
    p.wait = WaitKind::None;
    r.childDone = false;
    try {
        r.handle.resume();
    } catch (const std::exception& e) {
        p.error = std::current_exception();
    }
    currentRoutine_ = prev;
    if (r.finished) return false;  // stopped from inside itself
    if (r.handle.done()) {
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                ReportError(r.owner.Get(), r.name.empty() ? "a routine" : "routine " + r.name, e);
            } catch (...) {
            }
        }
        FinishRoutine(r);
        return false;
    }
    r.wait = p.wait == WaitKind::None ? WaitKind::Frame : p.wait;
    r.suspendFrame = time.frameCount;
    r.suspendFixed = time.fixedStepCount;
    float now = time.inFixedStep ? time.fixedTime : time.time;
    r.untilTime = now + p.seconds;
    r.untilReal = time.realtime + p.seconds;
    return true;
}

void World::FinishRoutine(RoutineRecord& r) {
    if (r.finished) return;
    r.finished = true;
    if (r.child) {
        RoutineRecord* c = r.child;
        r.child = nullptr;
        c->waiter = nullptr;
        FinishRoutine(*c);
    }
    if (RoutineRecord* w = r.waiter) {
        r.waiter = nullptr;
        w->child = nullptr;
        // The awaiting routine goes on at once, as if the child were part of it.
        if (!w->finished && r.owner.Get()) Resume(*w);
        else FinishRoutine(*w);
    }
}

void World::KillRoutine(RoutineRecord& r) {
    if (r.finished) return;
    // Stopping a routine stops the routine it awaits and the one awaiting it.
    RoutineRecord* w = r.waiter;
    r.waiter = nullptr;
    if (w) w->child = nullptr;
    FinishRoutine(r);
    if (w) KillRoutine(*w);
}

void World::ResumeRoutines(bool endOfFrame, bool fixedStep) {
    ++routinePass_;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.finished) continue;
        if (!r.owner.Get()) {
            KillRoutine(r);
            continue;
        }
        bool due = false;
        switch (r.wait) {
        case WaitKind::EndOfFrame: due = endOfFrame; break;
        case WaitKind::FixedStep: due = fixedStep && time.fixedStepCount > r.suspendFixed; break;
        case WaitKind::Child: due = false; break;
        default:
            if (endOfFrame || fixedStep || time.frameCount <= r.suspendFrame) break;
            switch (r.wait) {
            case WaitKind::Frame: due = true; break;
            case WaitKind::Seconds: due = time.time >= r.untilTime; break;
            case WaitKind::Realtime: due = time.realtime >= r.untilReal; break;
            case WaitKind::Until:
                try {
                    due = r.handle.promise().condition();
                } catch (const std::exception& e) {
                    ReportError(r.owner.Get(), "a routine's wait condition", e);
                    KillRoutine(r);
                }
                break;
            case WaitKind::Async: {
                auto& p = r.handle.promise();
                due = !p.async || p.async->IsDone();
                break;
            }
            default: break;
            }
        }
        if (due && !r.finished) Resume(r);
    }
    --routinePass_;
    if (routinePass_ == 0) {
        std::vector<std::unique_ptr<RoutineRecord>> keep;
        keep.reserve(routines_.size() + newRoutines_.size());
        for (auto& r : routines_) {
            if (r->finished) {
                if (r->handle) r->handle.destroy();
            } else {
                keep.push_back(std::move(r));
            }
        }
        for (auto& r : newRoutines_) {
            if (r->finished) {
                if (r->handle) r->handle.destroy();
            } else {
                keep.push_back(std::move(r));
            }
        }
        newRoutines_.clear();
        routines_.swap(keep);
    }
}

void World::StopRoutines(const Behaviour& owner, std::string_view name) {
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && r->name == name && !r->finished) KillRoutine(*r);
}

void World::StopRoutine(uint64_t id) {
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->id == id && !r->finished) KillRoutine(*r);
}

void World::StopAllRoutines(const Behaviour& owner) {
    if (routines_.empty() && newRoutines_.empty()) return;
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && !r->finished) KillRoutine(*r);
}

int World::RoutineCount(const Behaviour& owner) const {
    int n = 0;
    ObjectHandle h = owner.Handle();
    for (auto* list : {&routines_, &newRoutines_})
        for (auto& r : *list)
            if (r->owner == h && !r->finished) ++n;
    return n;
}

// --- delayed calls ---------------------------------------------------------------------------

void World::AddInvoke(Behaviour& owner, std::string_view op, float delay, float rate) {
    if (!owner.type_->FindOp(op)) {
        Log::Errorf("Trying to Invoke method: {}.{} couldn't be called.", owner.type_->name, op);
        return;
    }
    invokes_.push_back({owner.Handle(), std::string(op), time.time + std::max(delay, 0.0f), rate > 0 ? rate : -1});
}

void World::CancelInvokes(const Behaviour& owner, std::string_view op) {
    if (invokes_.empty()) return;
    ObjectHandle h = owner.Handle();
    std::erase_if(invokes_, [&](const Invocation& i) { return i.owner == h && (op.empty() || i.op == op); });
}

bool World::HasInvoke(const Behaviour& owner, std::string_view op) const {
    ObjectHandle h = owner.Handle();
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return i.owner == h && (op.empty() || i.op == op); });
}

void World::RunInvokes() {
    // Calls added while running wait for the next frame.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size();) {
        Invocation inv = invokes_[i];
        auto* b = static_cast<Behaviour*>(inv.owner.Get());
        if (!b) {
            invokes_.erase(invokes_.begin() + i);
            --n;
            continue;
        }
        if (time.time < inv.due || !b->entity_->activeInHierarchy_) {
            ++i;
            continue;
        }
        if (inv.rate < 0) {
            invokes_.erase(invokes_.begin() + i);
            --n;
        } else {
            invokes_[i].due += inv.rate;
            ++i;
        }
        if (const OpInfo* op = b->type_->FindOp(inv.op)) {
            try {
                op->call(b, Value{});
            } catch (const std::exception& e) {
                ReportError(b, inv.op, e);
            }
        }
    }
}

// --- shorthands ------------------------------------------------------------------------------

Entity* CreateEntity(std::string name) { return World::Current().CreateEntity(std::move(name)); }
void Destroy(Object* obj, float delay) { World::Current().Destroy(obj, delay); }
void DestroyImmediate(Object* obj) { World::Current().DestroyImmediate(obj); }
void DontDestroyOnLoad(Entity* e) { World::Current().DontDestroyOnLoad(e); }

Entity* Instantiate(const Entity& original) {
    World& w = World::Current();
    Scene* s = w.Scenes().ActiveScene();
    if (!s) s = w.Scenes().CreateScene("Untitled");
    Entity* e = CloneTree(original, *s, nullptr);
    if (e) w.Activate(*e);
    return e;
}

Entity* Instantiate(const Entity& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    World& w = World::Current();
    Scene* s = parent ? parent->entity().GetScene() : w.Scenes().ActiveScene();
    if (!s) s = w.Scenes().CreateScene("Untitled");
    Entity* e = CloneTree(original, *s, parent);
    if (!e) return nullptr;
    e->transform().SetPosition(position);
    e->transform().SetRotation(rotation);
    w.Activate(*e);
    return e;
}

Entity* Instantiate(const Entity& original, Transform* parent, bool worldPositionStays) {
    World& w = World::Current();
    Scene* s = parent ? parent->entity().GetScene() : w.Scenes().ActiveScene();
    if (!s) s = w.Scenes().CreateScene("Untitled");
    Vector3 p = original.transform().Position();
    Quaternion q = original.transform().Rotation();
    Entity* e = CloneTree(original, *s, parent);
    if (!e) return nullptr;
    if (worldPositionStays) {
        e->transform().SetPosition(p);
        e->transform().SetRotation(q);
    }
    w.Activate(*e);
    return e;
}

std::vector<Entity*> AllEntities() {
    std::vector<Entity*> out;
    World& w = World::Current();
    auto walk = [&](auto& self, Entity& e) -> void {
        if (e.IsDestroying()) return;
        out.push_back(&e);
        for (Transform* c : e.transform().Children()) self(self, c->entity());
    };
    auto scene = [&](Scene& s) {
        for (Entity* r : s.Roots()) walk(walk, *r);
    };
    for (auto& s : w.Scenes().Loaded()) scene(*s);
    scene(w.Scenes().Persistent());
    return out;
}

Entity* Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    World& w = World::Current();
    bool rootOnly = nameOrPath[0] == '/';
    if (rootOnly) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !rootOnly) {
        for (Entity* e : AllEntities())
            if (e->ActiveInHierarchy() && e->name == nameOrPath) return e;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    auto inScene = [&](Scene& s) -> Entity* {
        for (Entity* r : s.Roots()) {
            if (r->name != first || r->IsDestroying()) continue;
            Entity* e = rest.empty() ? r : (r->transform().Find(rest) ? &r->transform().Find(rest)->entity() : nullptr);
            if (e && e->ActiveInHierarchy()) return e;
        }
        return nullptr;
    };
    for (auto& s : w.Scenes().Loaded())
        if (Entity* e = inScene(*s)) return e;
    return inScene(w.Scenes().Persistent());
}

Entity* FindWithTag(std::string_view tag) {
    for (Entity* e : AllEntities())
        if (e->ActiveInHierarchy() && e->tag == tag) return e;
    return nullptr;
}

std::vector<Entity*> FindEntitiesWithTag(std::string_view tag) {
    std::vector<Entity*> out;
    for (Entity* e : AllEntities())
        if (e->ActiveInHierarchy() && e->tag == tag) out.push_back(e);
    return out;
}

}  // namespace engine
