#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class SceneHost;
class SceneManager;
class Scheduler;

// A module of the engine that takes part in the frame loop. Created on first use by World::Get.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void BeginFrame() {}        // input sampling
    virtual void FixedStep() {}         // after the fixed updates of one step (physics)
    virtual void PreUpdate() {}         // before update (pointer events)
    virtual void PostUpdate() {}        // after update and routines, before late update (animation)
    virtual void AfterLateUpdate() {}   // after late update (audio, net sync)
    virtual void BeforeRender() {}      // before-render callbacks per camera
    virtual void Gui() {}               // immediate-mode GUI pass
    virtual void EndOfFrame() {}
    // An entity is about to be destroyed (its components still exist).
    virtual void OnEntityDestroyed(Entity&) {}
    virtual int Order() const { return 0; }  // lower runs first in each phase
    virtual void OnAttach(World&) {}          // right after creation
    virtual void Shutdown() {}                // before the world's subsystems are destroyed
};

namespace detail {
int NextSubsystemIndex();
template <class T>
int SubsystemIndex() {
    static const int i = NextSubsystemIndex();
    return i;
}
}  // namespace detail

enum class ClockMode { Virtual, RealTime };

// One running engine: time, scenes, the per-frame lists, routines, delayed calls and
// the subsystems. Everything happens on the thread that steps it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // One frame. Virtual clock: `frameTime` seconds (1/60 by default); real time: the measured time.
    void Step();
    void Step(float frameTime);
    void SetClock(ClockMode mode, float virtualFrameTime = 1.0f / 60.0f);
    ClockMode Clock() const { return clock_; }
    float VirtualFrameTime() const { return virtualFrameTime_; }

    TimeState time;
    // The scene module's manager (defined there: the core reaches scenes through Host()).
    SceneManager& Scenes();
    SceneHost& Host() { return *scenes_; }

    template <class T>
    T& Get() {
        int i = detail::SubsystemIndex<T>();
        if (i >= int(bySlot_.size())) bySlot_.resize(i + 1, nullptr);
        if (!bySlot_[i]) {
            auto s = std::make_unique<T>();
            bySlot_[i] = s.get();
            T* raw = s.get();
            AddSubsystem(std::move(s));
            raw->OnAttach(*this);
        }
        return *static_cast<T*>(bySlot_[i]);
    }
    template <class T>
    T* Find() const {
        int i = detail::SubsystemIndex<T>();
        return i < int(bySlot_.size()) ? static_cast<T*>(bySlot_[i]) : nullptr;
    }

    // Objects
    Entity* CreateEntity(std::string name, Scene* scene = nullptr);
    void Destroy(Object* obj, float delay = 0);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(Entity* e);

    // Quit asks the loop's owner to stop after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Checks the world's own bookkeeping (hook lists, routine links, object tree, handle slots);
    // logs a line per problem. Tests call it after structural changes.
    bool Validate() const;

    // The hook, routine and message dispatchers route errors here: one line, that call ends.
    static void ReportError(const Object* where, std::string_view during, const std::exception& e);

    // Internals used by entities, behaviours, the loader and the scene manager.
    void OnBehaviourStateChanged(Behaviour& b);
    void Activate(Entity& root);
    // After a parent change: runs activation or deactivation if the object's state changed.
    void RefreshActive(Entity& e);
    void Deactivate(Entity& root);
    void Awaken(Behaviour& b);
    uint64_t StartRoutine(Behaviour& owner, Routine r, std::string_view name);
    void StopRoutines(const Behaviour& owner, std::string_view name);
    void StopRoutine(uint64_t id);
    void StopAllRoutines(const Behaviour& owner);
    bool StartChildRoutine(Routine::Handle child, Routine::Handle parent);
    void AddInvoke(Behaviour& owner, std::string_view op, float delay, float rate);
    void CancelInvokes(const Behaviour& owner, std::string_view op);
    bool HasInvoke(const Behaviour& owner, std::string_view op) const;
    void DestroyEntityNow(Entity& e);
    void DestroyComponentNow(Component& c);
    void FlushDestroys();
    void RunPendingStarts();
    void DestroyAll();
    int BehaviourCount(Hook frameHook) const;
    int RoutineCount(const Behaviour& owner) const;
    // The watched transforms (Transform::Watch) that moved since the last call, each once and
    // brought up to date; the list is then empty.
    void TakeMoved(std::vector<Transform*>& out);
    // Creates an entity without running any hook (the loader and cloning activate later).
    Entity* NewEntity(std::string name, Scene* scene, Transform* parent);
    // Runs the OnGUI list; the GUI subsystem calls it inside its pass.
    void RunGuiHooks();

private:
    friend class Transform;
    friend class Entity;
    std::vector<Transform*> moved_;
    struct HookEntry {
        Behaviour* b;
        FrameThunk fn;
    };
    struct HookList {
        std::vector<HookEntry> entries;
        std::vector<HookEntry> pending;
        bool iterating = false;
        bool holes = false;
    };
    struct DelayedDestroy {
        ObjectHandle target;
        float due;
    };

    void AddSubsystem(std::unique_ptr<Subsystem> s);
    void AddToList(int list, Behaviour& b);
    void RemoveFromList(int list, Behaviour& b);
    void RunList(int list, Hook hook);
    void RunFixedSteps();
    const std::vector<Subsystem*>& PhaseOrder();
    void ForgetBehaviour(Behaviour& b);
    void SetActiveInHierarchy(Entity& e, bool on, std::vector<Entity*>& changed);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneHost> scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> order_;  // by Order(), for every phase
    bool orderDirty_ = false;
    std::vector<Subsystem*> bySlot_;
    HookList lists_[kFrameHookCount];
    std::vector<ObjectHandle> startQueue_;  // handles: a queued behaviour may go first
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    ClockMode clock_ = ClockMode::Virtual;
    float virtualFrameTime_ = 1.0f / 60.0f;
    std::chrono::steady_clock::time_point start_, last_;
    bool quitRequested_ = false;
    bool destroying_ = false;
    World* previous_ = nullptr;
};

// Shorthands on the current world, for behaviours.
Entity* CreateEntity(std::string name);
Entity* Instantiate(const Entity& original);
Entity* Instantiate(const Entity& original, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
Entity* Instantiate(const Entity& original, Transform* parent, bool worldPositionStays = false);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation) {
    Entity* e = Instantiate(original.entity(), position, rotation);
    if (!e) return nullptr;
    // the clone of the component sits at the same index
    const auto& src = original.entity().Components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i] == &original) return dynamic_cast<T*>(e->Components()[i]);
    return nullptr;
}
void Destroy(Object* obj, float delay = 0);
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(Entity* e);
// Active objects only: by name, or by path "A/B/C" from a root.
Entity* Find(std::string_view nameOrPath);
Entity* FindWithTag(std::string_view tag);
std::vector<Entity*> FindEntitiesWithTag(std::string_view tag);
// Every entity of the loaded scenes, active or not, in scene and hierarchy order.
std::vector<Entity*> AllEntities();
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Entity* e : AllEntities()) {
        if (!includeInactive && !e->ActiveInHierarchy()) continue;
        if (T* t = e->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Entity* e : AllEntities()) {
        if (!includeInactive && !e->ActiveInHierarchy()) continue;
        for (T* t : e->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
