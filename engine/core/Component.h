#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

namespace engine {

class Entity;
class Transform;
class World;
class Routine;
struct RoutineRecord;

enum class SendOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    // Lower-case accessors: a member named after its type would hide the type in every class.
    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    const TypeInfo& Type() const { return *type_; }
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;
    std::string DebugName() const override;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    bool SendMessage(std::string_view op, const Value& arg = {},
                     SendOptions options = SendOptions::RequireReceiver) const;

protected:
    Component() = default;
    friend class Entity;
    friend class World;
    friend class CloneContext;
    friend class SceneLoader;
    Entity* entity_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

// A component with an enabled flag and lifecycle hooks.
class Behaviour : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return active_; }

    // Routines: run synchronously to their first wait, then advanced once per frame.
    // All of a behaviour's routines stop when it is destroyed or its object deactivated.
    uint64_t StartRoutine(Routine routine, std::string_view name = {});
    // Starts the routine operation registered under `op`.
    uint64_t StartRoutine(std::string_view op, const Value& arg = {});
    void StopRoutine(std::string_view name);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();

    // Delayed calls of this behaviour's own operations by name, in scaled game time.
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

protected:
    Behaviour() = default;

private:
    friend class World;
    friend class Entity;
    friend class SceneLoader;
    friend class CloneContext;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool active_ = false;      // enable has run and disable has not since
    bool startQueued_ = false;
    int32_t listIndex_[kFrameHookCount] = {-1, -1, -1, -1};
};

}  // namespace engine
