/*
 * Runs, loads, saves and clones the calls that scene data attaches to an event. Loading turns JSON
 * into `PersistentCall` entries whose object references are filled in by deferred callbacks, so
 * the vector must not be resized between the load and those callbacks. Invoking resolves the
 * target and class of each call afresh, tries the registered operations of its components and
 * falls back to two built-in ones. A call that can't be delivered is logged and skipped, and the
 * rest still run.
 */
#include "engine/core/EventHook.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void EventHookBase::AddPersistentCall(Entity* target, std::string op, Value arg, std::string component) {
    // The empty second field is `targetPath`: calls added from code go by reference, not by a
    // lookup.
    calls_.push_back({Ref<Entity>(target), {}, std::move(op), std::move(arg), std::move(component)});
}

namespace {
// The few things scene data may ask of an object or a behaviour that are not registered operations.
bool BuiltIn(Entity& e, Component* only, const PersistentCall& c, const Value& arg) {
    // The two built-ins split on whether the call names a component: "SetActive" works on the
    // whole object and needs none, "SetEnabled" needs one that is a Behaviour. Other combinations
    // return false, and the caller logs the operation as not found.
    if (c.op == "SetActive" && !only) {
        e.SetActive(ValueAsBool(arg));
        return true;
    }
    if (c.op == "SetEnabled" && only) {
        if (auto* b = dynamic_cast<Behaviour*>(only)) {
            b->SetEnabled(ValueAsBool(arg));
            return true;
        }
    }
    return false;
}
}  // namespace

void EventHookBase::InvokeCalls(const Value& runtime) const {
    if (calls_.empty()) return;
    // A call may change this hook (a listener that clears the calls): run a copy.
    std::vector<PersistentCall> calls = calls_;
    for (const PersistentCall& c : calls) {
        // A path wins over a stored reference and is looked up again on each invoke, so the result
        // may differ from one invoke to the next.
        Entity* e = c.targetPath.empty() ? c.target.Get() : Find(c.targetPath);
        if (!e || e->IsDestroying()) {
            if (c.targetPath.empty())
                Log::Errorf("An event call to '{}' has no target: the object is missing or destroyed", c.op);
            else
                Log::Errorf("An event call to '{}' finds no active object '{}'", c.op, c.targetPath);
            continue;
        }
        if (c.op.empty()) {
            Log::Errorf("An event call on '{}' names no operation", e->Path());
            continue;
        }
        // Index 0 is the monostate, meaning no fixed argument. With a runtime value of 0.7, a call
        // without an argument receives 0.7 and a call with a fixed 2 receives 2. The reference
        // stays valid while receivers edit the hook because `c` belongs to the copied list.
        const Value& arg = c.arg.index() == 0 ? runtime : c.arg;
        const TypeInfo* only = nullptr;
        if (!c.component.empty()) {
            only = Registry::Find(c.component);
            if (!only) {
                Log::Errorf("An event call to '{}' on '{}' names the unknown class '{}'", c.op, e->Path(), c.component);
                continue;
            }
        }
        // Handles are taken before the call because a receiver may destroy the object or the
        // component; the raw pointers can't tell afterwards.
        ObjectHandle eh = e->Handle();
        bool found = false;
        Component* firstOfType = nullptr;
        // Receivers may add or remove components: walk by index over what is there.
        for (size_t i = 0; i < e->Components().size(); ++i) {
            Component* comp = e->Components()[i];
            if (comp->IsDestroying()) continue;
            if (only && !comp->Type().IsA(*only)) continue;
            if (only && !firstOfType) firstOfType = comp;
            const OpInfo* op = comp->Type().FindOp(c.op);
            if (!op) {
                // With a class named, only its first live component counts: if that one lacks the
                // operation, later ones of the same class aren't tried, and `firstOfType` goes on
                // to the built-ins.
                if (only) break;
                continue;
            }
            found = true;
            ObjectHandle ch = comp->Handle();
            try {
                op->call(comp, arg);
            } catch (const std::exception& ex) {
                // The handle is resolved again here, since the component may have been destroyed
                // before it threw. An exception ends this receiver's turn only.
                World::ReportError(ch.Get(), c.op, ex);
            }
            // A named class gets one delivery. Otherwise the walk goes on to the next component,
            // unless the receiver destroyed the object, whose component list must then not be read
            // again.
            if (only || !eh.Get()) break;
        }
        // Leaving here also keeps the code below from using `e` after a receiver may have
        // destroyed it.
        if (found) continue;
        if (only && !firstOfType) {
            Log::Errorf("An event call to '{}' finds no {} on '{}'", c.op, c.component, e->Path());
            continue;
        }
        // Reached only when no component had the operation, so a registered "SetActive" or
        // "SetEnabled" takes precedence over the built-in.
        if (BuiltIn(*e, firstOfType, c, arg)) continue;
        Log::Errorf("An event call finds no operation '{}' on '{}'{}", c.op, e->Path(),
                    only ? " (" + c.component + ")" : std::string());
    }
}

namespace detail {

namespace {
// The id of a bare id or {"ref": id}; null when `j` is neither.
const nlohmann::json* RefIdOf(const nlohmann::json& j) {
    // The result points into `j` and is valid only as long as `j` is.
    if (j.is_number_integer()) return &j;
    if (j.is_object() && j.contains("ref") && j["ref"].is_number_integer()) return &j["ref"];
    return nullptr;
}

// False, with a line, for an id past an int's range: 2^32 + 3 is not object 3.
bool ReadRefId(const nlohmann::json& ref, int& id, LoadContext& ctx) {
    long long wide = 0;
    if (!fields::ReadWhole(ref, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide)) {
        ctx.Error(fmt::format("no object with id {} in this file", ref.dump()));
        return false;
    }
    id = int(wide);
    return true;
}

void LoadTarget(PersistentCall& pc, const nlohmann::json& t, LoadContext& ctx) {
    if (t.is_null()) return;
    if (const nlohmann::json* ref = RefIdOf(t)) {
        int id = 0;
        if (!ReadRefId(*ref, id, ctx)) return;
        PersistentCall* slot = &pc;
        // The callback keeps a plain pointer to the call, which is why `LoadHook` fixes the size
        // of the list first.
        ctx.DeferRef(id, [slot](Object* o) {
            Entity* e = EntityOf(o);
            if (!e) return false;
            slot->target = e;
            // A component as target: only that class hears the call.
            auto* comp = dynamic_cast<Component*>(o);
            // A class given in the data is read before this runs and is kept. A reference to the
            // object's own Transform stands for the object, so the call stays open to all its
            // components.
            if (comp && slot->component.empty() && comp != &e->transform()) slot->component = comp->Type().name;
            return true;
        });
        return;
    }
    if (t.is_object() && t.contains("template") && t["template"].is_string()) {
        if (Entity* root = ctx.Template(t["template"].get<std::string>())) pc.target = root;
        return;
    }
    // An empty path is refused here, because an empty `targetPath` means that the call goes by
    // reference.
    if (t.is_object() && t.contains("path") && t["path"].is_string() && !t["path"].get<std::string>().empty()) {
        pc.targetPath = t["path"].get<std::string>();
        return;
    }
    ctx.Error("a call's target is {\"ref\": id}, {\"template\": name}, {\"path\": \"A/B\"} or null");
}

void LoadArg(PersistentCall& pc, const nlohmann::json& a, LoadContext& ctx) {
    if (a.is_null()) pc.arg = Value{};
    else if (a.is_boolean()) pc.arg = a.get<bool>();
    else if (a.is_number_integer()) pc.arg = a.get<int>();
    else if (a.is_number_float()) pc.arg = a.get<float>();
    else if (a.is_string()) pc.arg = a.get<std::string>();
    else if (a.is_object() && a.contains("asset")) {
        if (!a["asset"].is_string() || a["asset"].get<std::string>().empty()) {
            ctx.Error("a call's asset argument is {\"asset\": \"path\"}");
            return;
        }
        pc.arg = a["asset"].get<std::string>();
    } else if (const nlohmann::json* ref = RefIdOf(a)) {
        // Only the {"ref": id} form gets this far: a bare integer was already taken as a number
        // above.
        int id = 0;
        if (!ReadRefId(*ref, id, ctx)) return;
        // Set before the reference resolves, so that an unresolved one passes a null handle
        // instead of counting as no argument and receiving the runtime value.
        pc.arg = ObjectHandle{};
        PersistentCall* slot = &pc;
        ctx.DeferRef(id, [slot](Object* o) {
            slot->arg = o->Handle();
            return true;
        });
    } else {
        ctx.Error("a call's argument is null, a bool, a number, a string or {\"ref\": id}");
    }
}
}  // namespace

void LoadHook(EventHookBase& h, const nlohmann::json& j, LoadContext& ctx) {
    auto& calls = h.Calls();
    if (j.is_null()) {
        calls.clear();
        return;
    }
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        if (!j.contains("calls")) {
            ctx.Error("an event is a list of calls or {\"calls\": [...]}");
            return;
        }
        list = &j["calls"];
    }
    if (!list->is_array()) {
        ctx.Error("an event is a list of calls");
        return;
    }
    // Sized once before any reference is deferred: the deferred assignments point into it.
    std::vector<const nlohmann::json*> good;
    // Malformed calls are dropped before sizing. Of three calls with the second one bad, two are
    // kept and the message names call 1, its zero-based place in the data.
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& c = (*list)[i];
        if (!c.is_object() || !c.contains("op") || !c["op"].is_string()) {
            ctx.Error(fmt::format("call {} is left out: a call is {{\"target\": {{\"ref\": id}}, \"op\": \"Name\"}}", i));
            continue;
        }
        good.push_back(&c);
    }
    // Clearing first gives each entry default fields; resizing alone would leave old targets and
    // arguments in reused entries. The shape errors above return earlier and leave the existing
    // calls alone.
    calls.clear();
    calls.resize(good.size());
    for (size_t i = 0; i < good.size(); ++i) {
        const nlohmann::json& c = *good[i];
        PersistentCall& pc = calls[i];
        pc.op = c["op"].get<std::string>();
        if (c.contains("component")) {
            if (c["component"].is_string()) pc.component = c["component"].get<std::string>();
            else if (!c["component"].is_null()) ctx.Error("a call's component is a class name");
        }
        if (c.contains("target")) LoadTarget(pc, c["target"], ctx);
        if (c.contains("arg")) LoadArg(pc, c["arg"], ctx);
        // An unknown key is reported but the call is kept; "comment" is accepted and ignored.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "op" && it.key() != "target" && it.key() != "arg" && it.key() != "component" &&
                it.key() != "comment")
                ctx.Error("unknown key '" + it.key() + "' in a call");
    }
}

void SaveHook(const EventHookBase& h, nlohmann::json& j) {
    j = nlohmann::json::array();
    for (const PersistentCall& c : h.Calls()) {
        nlohmann::json x;
        // Path before reference, the same precedence as when invoking.
        if (c.targetPath.empty()) FieldTraits<Ref<Entity>>::Save(c.target, x["target"]);
        else x["target"] = {{"path", c.targetPath}};
        x["op"] = c.op;
        if (!std::holds_alternative<std::monostate>(c.arg)) x["arg"] = ValueToJson(c.arg);
        if (!c.component.empty()) x["component"] = c.component;
        j.push_back(std::move(x));
    }
}

void CloneHook(EventHookBase& dst, const EventHookBase& src, CloneContext& ctx) {
    dst.Calls() = src.Calls();
    for (PersistentCall& c : dst.Calls()) {
        // Targets and object arguments go through the clone's remapping. Paths and plain values
        // are copied unchanged, so a path still finds its object by lookup.
        c.target = Ref<Entity>::FromHandle(ctx.Remap(c.target.Handle()));
        if (auto* h = std::get_if<ObjectHandle>(&c.arg)) *h = ctx.Remap(*h);
    }
}

}  // namespace detail
}  // namespace engine
