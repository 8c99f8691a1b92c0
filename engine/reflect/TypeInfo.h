#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Value.h"

namespace engine {

class Object;
class Component;
class Behaviour;
class Entity;
class LoadContext;
class CloneContext;

// Lifecycle and event hooks a class may define. Only the hooks a class defines are called.
enum class Hook : uint8_t {
    // per-frame, kept on dense lists
    Update,
    LateUpdate,
    FixedUpdate,
    OnGUI,
    // lifecycle
    Awake,
    OnEnable,
    Start,
    OnDisable,
    OnDestroy,
    // physics contacts (argument: Collider& or Collision& or ControllerColliderHit&)
    OnTriggerEnter,
    OnTriggerStay,
    OnTriggerExit,
    OnCollisionEnter,
    OnCollisionStay,
    OnCollisionExit,
    OnControllerColliderHit,
    // pointer over colliders
    OnMouseDown,
    OnMouseUp,
    OnMouseDrag,
    OnMouseEnter,
    OnMouseExit,
    OnMouseOver,
    OnMouseUpAsButton,
    // user-interface events (argument: PointerEventData& or BaseEventData&)
    OnPointerEnter,
    OnPointerExit,
    OnPointerDown,
    OnPointerUp,
    OnPointerClick,
    OnBeginDrag,
    OnDrag,
    OnEndDrag,
    OnSubmit,
    OnSelect,
    OnDeselect,
    // rendering (argument: Camera& for the camera ones)
    OnPreCull,
    OnPreRender,
    OnPostRender,
    OnWillRenderObject,
    OnBecameVisible,
    OnBecameInvisible,
    // application (argument: bool for pause and focus)
    OnApplicationPause,
    OnApplicationFocus,
    OnApplicationQuit,
    OnTransformParentChanged,
    OnTransformChildrenChanged,
    Count
};
constexpr int kHookCount = int(Hook::Count);
constexpr int kFrameHookCount = 4;
const char* HookName(Hook h);

// Reads, copies and writes one field of a registered class.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void Load(void* obj, const nlohmann::json& value, LoadContext& ctx) const = 0;
    virtual void Clone(void* dst, const void* src, CloneContext& ctx) const = 0;
    virtual void Save(const void* obj, nlohmann::json& out) const = 0;
    virtual std::string TypeName() const = 0;
};

struct FieldInfo {
    std::string name;
    std::shared_ptr<FieldAccess> access;
};

// An operation callable by name, with at most one argument.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool routine = false;
    std::function<void(Object*, const Value&)> call;
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using HookThunk = void (*)(Behaviour*, void* arg);
using FrameThunk = void (*)(Behaviour*);

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    Component* (*create)() = nullptr;  // null for abstract classes
    bool isBehaviour = false;
    // A component that an entity may hold only once (its Transform).
    bool unique = false;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, OpInfo, StringHash, std::equal_to<>> ops;
    FrameThunk frame[kFrameHookCount] = {};
    HookThunk hooks[kHookCount] = {};
    uint64_t hookMask = 0;

    // Per requested C++ type (see IsKind): -1 not known yet, 0 no, 1 yes. Every object of a
    // registered class has that class's dynamic type, so one answer serves them all.
    mutable std::vector<int8_t> kindCache;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
    bool Has(Hook h) const { return hookMask & (uint64_t(1) << int(h)); }
    bool IsA(const TypeInfo& other) const;
};

namespace detail {
int NextKindId();
}

// Every registered class by its scene-data name.
namespace Registry {
TypeInfo& Add(std::string name);
const TypeInfo* Find(std::string_view name);
std::vector<const TypeInfo*> All();
}  // namespace Registry

}  // namespace engine
