#pragma once
// The persistent event of scene data: calls by name to objects of the scene, plus listeners
// added from code. A button's click and a slider's value change are EventHooks.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/reflect/FieldKinds.h"
#include "engine/reflect/Value.h"

namespace engine {

// One call of the scene data: `op` on `target` (on every component that has it, or only on the
// first component of type `component` when that is set), with a fixed argument or none.
// "SetActive" (bool) reaches the object itself and "SetEnabled" (bool) a named behaviour,
// unless a component defines an operation of that name.
// A target may instead be named by path (or name), looked up among the active objects each time
// the call runs, so that a scene's buttons reach an object kept from an earlier scene.
struct PersistentCall {
    Ref<Entity> target;
    std::string targetPath;
    std::string op;
    Value arg;              // monostate: no fixed argument (value events pass theirs)
    std::string component;  // a registered class name, or empty
};

// The persistent half, shared by every kind of hook.
class EventHookBase {
public:
    std::vector<PersistentCall>& Calls() { return calls_; }
    const std::vector<PersistentCall>& Calls() const { return calls_; }
    int PersistentCallCount() const { return int(calls_.size()); }
    void AddPersistentCall(Entity* target, std::string op, Value arg = {}, std::string component = {});
    void ClearPersistentCalls() { calls_.clear(); }

protected:
    // Runs the persistent calls in order; `runtime` goes to calls without a fixed argument.
    // A call whose target is gone or lacks the operation logs one line; the others still run.
    void InvokeCalls(const Value& runtime) const;

    std::vector<PersistentCall> calls_;
};

template <class... Args>
class BasicEventHook : public EventHookBase {
public:
    using Fn = std::function<void(Args...)>;

    // A listener whose owner is destroyed is never called again.
    uint64_t AddListener(Fn fn, Object* owner = nullptr) {
        uint64_t id = ++nextId_;
        listeners_.push_back({id, std::move(fn), owner ? owner->Handle() : ObjectHandle{}});
        return id;
    }
    void RemoveListener(uint64_t id) {
        for (auto& l : listeners_)
            if (l.id == id) l.removed = true;
        Compact();
    }
    // Listeners from code only; the calls of the scene data stay.
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.removed = true;
        Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& l : listeners_)
            if (!l.removed && (l.owner.IsNull() || l.owner.Get())) ++n;
        return n;
    }
    // Persistent calls first, then listeners, each in the order added. Listeners added while
    // invoking wait for the next invoke; removing while invoking is safe.
    void Invoke(Args... args) {
        if constexpr (sizeof...(Args) == 0) InvokeCalls(Value{});
        else InvokeCalls(Value{args...});
        ++invoking_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            if (listeners_[i].removed) continue;
            if (!listeners_[i].owner.IsNull() && !listeners_[i].owner.Get()) continue;
            Fn fn = listeners_[i].fn;
            try {
                fn(args...);
            } catch (const std::exception& e) {
                ReportListenerError(e.what());
            }
        }
        --invoking_;
        Compact();
    }

private:
    struct Listener {
        uint64_t id;
        Fn fn;
        ObjectHandle owner;
        bool removed = false;
    };
    void Compact() {
        if (invoking_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed || (!l.owner.IsNull() && !l.owner.Get()); });
    }
    std::vector<Listener> listeners_;
    uint64_t nextId_ = 0;
    int invoking_ = 0;
};

// An event without an argument (a button's click).
class EventHook : public BasicEventHook<> {};

// An event with a value (a slider's value, a toggle's state). A persistent call without a fixed
// argument receives the value.
template <class Arg>
class EventHookT : public BasicEventHook<Arg> {
    static_assert(std::is_same_v<Arg, float> || std::is_same_v<Arg, int> || std::is_same_v<Arg, bool> ||
                      std::is_same_v<Arg, std::string>,
                  "value events carry a float, an int, a bool or a string");
};

// Scene data: a list of calls, or {"calls": [...]}; each call is
//   {"target": {"ref": 3}, "op": "Name", "arg": 1.5, "component": "Door"}
// where "arg" is absent or null (none), a bool, an int, a float, a string, or {"ref": id}.
namespace detail {
void LoadHook(EventHookBase& h, const nlohmann::json& j, LoadContext& ctx);
void SaveHook(const EventHookBase& h, nlohmann::json& j);
void CloneHook(EventHookBase& dst, const EventHookBase& src, CloneContext& ctx);
}  // namespace detail

template <class H>
    requires std::is_base_of_v<EventHookBase, H>
struct FieldTraits<H> {
    static void Load(H& v, const nlohmann::json& j, LoadContext& ctx) { detail::LoadHook(v, j, ctx); }
    static void Save(const H& v, nlohmann::json& j) { detail::SaveHook(v, j); }
    // Listeners from code belong to the original; a copy gets the calls only.
    static void Clone(H& dst, const H& src, CloneContext& ctx) { detail::CloneHook(dst, src, ctx); }
    static std::string Name() { return "event"; }
};

}  // namespace engine
