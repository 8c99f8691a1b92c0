/*
 * Builds an animation state machine from JSON: parameters, layers, states and transitions that
 * refer to each other by index, with lookups by name or hash. FromJson reads the parameters first,
 * because states and conditions resolve parameter names through FindParameter while the layers are
 * being read. Within a layer the states are collected before the transitions, so a transition can
 * name a state that comes later in the list. A faulty element is logged and left out or given a
 * default, and loading goes on with the rest. A static initializer registers the asset loader that
 * sends controller files through FromJson.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// The bytes are taken as unsigned char so that non-ASCII text is not sign-extended into the upper
// bits before the xor. The product wraps modulo 2^32, as the hash requires. The result may be
// negative: "a" gives 0xE40C292C, which is below zero as an int, so a negative hash is not an
// error value.
int AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int(h);
}

namespace {

// Ignores case. Sizes are compared first because this form of std::equal takes no end for b and
// would read past a shorter one. The casts are needed since std::tolower is undefined for negative
// char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    default: return "Trigger";
    }
}

// Reads an optional field. A missing key and a value of the wrong JSON type both give the fallback
// without a log line, so callers that want a message must check the type themselves. Numbers
// convert between kinds, so 1 is accepted for a float, but the string "1" is not.
template <class T>
T Get(const json& j, const char* key, T fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    // bool is tested first because it also counts as arithmetic; in the next branch it would
    // accept numbers and refuse true and false.
    if constexpr (std::is_same_v<T, bool>) return v.is_boolean() ? v.get<bool>() : fallback;
    else if constexpr (std::is_arithmetic_v<T>) return v.is_number() ? v.get<T>() : fallback;
    else return v.is_string() ? v.get<std::string>() : fallback;
}

// Fills the controller behind the reference c, one layer at a time. The controller's parameters
// must be complete before Layer is called, since names are turned into indices into that list.
struct Loader {
    std::string where;
    RuntimeAnimatorController& c;

    // Resolves an optional parameter name to its index. An absent key gives -1 silently; a value
    // that is not a string, an unknown name or a parameter of another type gives -1 with a log
    // line, so the state simply goes without it.
    int Param(const json& j, const char* key, const std::string& owner) {
        if (!j.contains(key)) return -1;
        if (!j[key].is_string()) {
            Log::Errorf("{}: {}: \"{}\" names a parameter", where, owner, key);
            return -1;
        }
        std::string n = j[key].get<std::string>();
        int i = c.FindParameter(AnimatorHash(n));
        // An unknown name leaves i at -1, which the last return passes on.
        if (i < 0) Log::Errorf("{}: {}: no parameter '{}'", where, owner, n);
        else if (c.parameters[i].type != AnimatorControllerParameterType::Float) {
            Log::Errorf("{}: {}: the parameter '{}' is a {} and not a Float", where, owner, n,
                        TypeName(c.parameters[i].type));
            return -1;
        }
        return i;
    }

    // Fills t from j and returns false when the caller must discard it, even if some fields are
    // already set. It needs layer.states to be complete and t.destination to be -1 on entry,
    // because -1 afterwards is how an unknown target is recognised.
    bool Transition(const json& j, const AnimatorControllerLayer& layer, const std::string& owner,
                    AnimatorStateTransition& t) {
        if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
            Log::Errorf("{}: {}: a transition is {{\"to\": \"State\", ...}}", where, owner);
            return false;
        }
        std::string to = j["to"].get<std::string>();
        // The names must match exactly, including case. Layer keeps state names unique, so at most
        // one index matches.
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == to) t.destination = int(i);
        if (t.destination < 0) {
            Log::Errorf("{}: {}: the transition goes to the unknown state '{}'; it is left out", where, owner, to);
            return false;
        }
        std::string what = owner + " -> " + to;
        t.hasExitTime = Get(j, "hasExitTime", false);
        // The fallback is the value t was constructed with, so the defaults for the exit time and
        // the duration stay in one place, the struct.
        t.exitTime = Get(j, "exitTime", t.exitTime);
        t.duration = std::max(0.0f, Get(j, "duration", t.duration));
        t.hasFixedDuration = Get(j, "fixedDuration", false);
        t.offset = Get(j, "offset", 0.0f);
        t.canTransitionToSelf = Get(j, "canTransitionToSelf", true);
        if (j.contains("conditions")) {
            if (!j["conditions"].is_array()) {
                Log::Errorf("{}: {}: \"conditions\" is a list", where, what);
                return false;
            }
            // One bad condition rejects the whole transition; the conditions pushed before it are
            // dropped along with t.
            for (const json& cj : j["conditions"]) {
                AnimatorCondition cond;
                if (!cj.is_object() || !cj.contains("parameter") || !cj["parameter"].is_string()) {
                    Log::Errorf("{}: {}: a condition is {{\"parameter\": name, \"mode\": ..., \"threshold\": ...}}",
                                where, what);
                    return false;
                }
                std::string pn = cj["parameter"].get<std::string>();
                cond.parameter = c.FindParameter(AnimatorHash(pn));
                if (cond.parameter < 0) {
                    Log::Errorf("{}: {}: a condition names the unknown parameter '{}'; the transition is left out",
                                where, what, pn);
                    return false;
                }
                auto type = c.parameters[cond.parameter].type;
                using T = AnimatorControllerParameterType;
                using M = AnimatorConditionMode;
                // Bool and Trigger parameters may leave out the mode and then get If.
                std::string mode = Get<std::string>(cj, "mode",
                                                    type == T::Bool || type == T::Trigger ? "If" : std::string());
                static const std::pair<const char*, M> modes[] = {{"If", M::If},           {"IfNot", M::IfNot},
                                                                  {"Greater", M::Greater}, {"Less", M::Less},
                                                                  {"Equals", M::Equals},   {"NotEqual", M::NotEqual}};
                bool found = false;
                for (auto& [n, m] : modes)
                    if (SameText(mode, n)) {
                        cond.mode = m;
                        found = true;
                    }
                // If and IfNot need a Bool or Trigger, Greater and Less a Float or Int, Equals and
                // NotEqual an Int. So "greater" on an Int passes, while "Equals" on a Float is
                // refused. The found test must come first: without a match cond.mode still holds
                // its default If, which would pass for a Bool.
                bool fits = found && ((cond.mode == M::If || cond.mode == M::IfNot)
                                          ? (type == T::Bool || type == T::Trigger)
                                      : (cond.mode == M::Greater || cond.mode == M::Less)
                                          ? (type == T::Float || type == T::Int)
                                          : type == T::Int);
                if (!fits) {
                    Log::Errorf("{}: {}: the mode '{}' does not apply to the {} parameter '{}'; the transition is left out",
                                where, what, mode, TypeName(type), pn);
                    return false;
                }
                cond.threshold = Get(cj, "threshold", 0.0f);
                t.conditions.push_back(cond);
            }
        }
        // This only warns; the transition is kept.
        if (t.conditions.empty() && !t.hasExitTime)
            Log::Warningf("{}: {}: a transition with no condition and no exit time fires at once", where, what);
        return true;
    }

    // Builds one layer and appends it to the controller. The index is the position the layer will
    // have there. A layer without a usable state list is still appended, with no states, so code
    // that uses defaultState must allow for an empty list.
    void Layer(const json& lj, int index) {
        AnimatorControllerLayer layer;
        std::string fallbackName = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
        layer.name = Get(lj, "name", fallbackName);
        // Without a weight the first layer gets 1 and later ones get 0. Values outside 0..1 are
        // clamped, so 1.5 becomes 1.
        layer.defaultWeight = std::clamp(Get(lj, "weight", index == 0 ? 1.0f : 0.0f), 0.0f, 1.0f);
        std::string owner = "layer '" + layer.name + "'";
        const json* states = lj.contains("states") && lj["states"].is_array() ? &lj["states"] : nullptr;
        if (!states) Log::Errorf("{}: {} has no \"states\" list", where, owner);
        // Holds the JSON of each accepted state, parallel to layer.states. Rejected entries go
        // into neither list, so for A, a second A, and B the state at index 1 is B and its JSON is
        // entry 2 of the file. The pointers stay valid because lj is not changed here.
        std::vector<const json*> sources;
        if (states)
            for (const json& sj : *states) {
                if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() ||
                    sj["name"].get<std::string>().empty()) {
                    Log::Errorf("{}: {}: a state needs a \"name\"", where, owner);
                    continue;
                }
                AnimatorState s;
                s.name = sj["name"].get<std::string>();
                // Transitions and the default state refer to states by name, so a second state of
                // the same name could not be told apart from the first.
                if (std::any_of(layer.states.begin(), layer.states.end(),
                                [&](const AnimatorState& x) { return x.name == s.name; })) {
                    Log::Errorf("{}: {}: two states are named '{}'; the second is left out", where, owner, s.name);
                    continue;
                }
                s.nameHash = AnimatorHash(s.name);
                // For the state Idle in "Base Layer" this hashes "Base Layer.Idle"; FindState
                // accepts this form as well as the plain name.
                s.fullPathHash = AnimatorHash(layer.name + "." + s.name);
                s.tag = Get<std::string>(sj, "tag", "");
                s.tagHash = AnimatorHash(s.tag);
                s.speed = Get(sj, "speed", 1.0f);
                s.cycleOffset = Get(sj, "cycleOffset", 0.0f);
                std::string so = owner + ", state '" + s.name + "'";
                s.speedParameter = Param(sj, "speedParameter", so);
                s.timeParameter = Param(sj, "motionTime", so);
                // A null clip counts as no clip and gives a state without motion and without an
                // error.
                if (sj.contains("clip") && !sj["clip"].is_null()) {
                    if (!sj["clip"].is_string()) {
                        Log::Errorf("{}: {}: \"clip\" is an asset path", where, so);
                    } else {
                        s.motionPath = sj["clip"].get<std::string>();
                        s.motion = AnimationClip::LoadAsset(s.motionPath);
                        // The state is kept even so, because transitions may lead to it; dropping
                        // it would make them fail too.
                        if (!s.motion)
                            Log::Errorf("{}: {} names the clip '{}', which could not be loaded; the state plays nothing",
                                        where, so, s.motionPath);
                    }
                }
                layer.states.push_back(std::move(s));
                sources.push_back(&sj);
            }
        // This second pass runs once every state has its final index, which is what Transition
        // stores as the destination.
        for (size_t i = 0; i < layer.states.size(); ++i) {
            const json& sj = *sources[i];
            if (!sj.contains("transitions")) continue;
            std::string so = owner + ", state '" + layer.states[i].name + "'";
            if (!sj["transitions"].is_array()) {
                Log::Errorf("{}: {}: \"transitions\" is a list", where, so);
                continue;
            }
            for (const json& tj : sj["transitions"]) {
                // A fresh object for each entry, so that no destination or condition carries over
                // from the one before.
                AnimatorStateTransition t;
                if (Transition(tj, layer, so, t)) layer.states[i].transitions.push_back(std::move(t));
            }
        }
        if (lj.contains("anyState")) {
            if (!lj["anyState"].is_array()) Log::Errorf("{}: {}: \"anyState\" is a list of transitions", where, owner);
            else
                for (const json& tj : lj["anyState"]) {
                    AnimatorStateTransition t;
                    if (Transition(tj, layer, owner + ", any state", t)) layer.anyStateTransitions.push_back(std::move(t));
                }
        }
        // With no key or an unknown name, defaultState keeps its initial 0, the first accepted
        // state.
        if (lj.contains("defaultState")) {
            std::string d = Get<std::string>(lj, "defaultState", "");
            auto it = std::find_if(layer.states.begin(), layer.states.end(),
                                   [&](const AnimatorState& s) { return s.name == d; });
            if (it == layer.states.end())
                Log::Errorf("{}: {}: the default state '{}' does not exist; the first state is used", where, owner, d);
            else layer.defaultState = int(it - layer.states.begin());
        }
        c.layers.push_back(std::move(layer));
    }
};

// The lambda runs during static initialisation for its side effect; the constant only gives it
// something to initialise.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(RuntimeAnimatorController), [](const std::string& full, const std::string& rel) {
        json j;
        if (!Assets::ReadJson(full, rel, j)) return std::shared_ptr<Asset>();
        auto c = RuntimeAnimatorController::FromJson(j, rel);
        if (c && c->name.empty()) {
            // A controller without a name of its own takes it from its file:
            // "chars/hero.controller.json" becomes "hero". With no slash, find_last_of gives npos,
            // and adding 1 wraps to 0, so the whole path is used.
            std::string stem = rel.substr(rel.find_last_of('/') + 1);
            if (stem.ends_with(".controller.json")) stem.resize(stem.size() - std::string(".controller.json").size());
            c->name = stem;
        }
        return std::static_pointer_cast<Asset>(c);
    });
    return true;
}();

}  // namespace

// Returns the first match, or -1. FromJson refuses a parameter whose hash is already present, so
// in a freshly loaded controller there is no second candidate.
int RuntimeAnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return int(i);
    return -1;
}

// Case matters here. Layer names are not checked for duplicates on loading, so the first of
// several equal names wins.
int RuntimeAnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return int(i);
    return -1;
}

// A layer index out of range gives -1, so the result of a failed FindLayer can be passed straight
// in. The first state whose short or full hash matches is returned.
int RuntimeAnimatorController::FindState(int layer, int nameHash) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return int(i);
    return -1;
}

// Each clip appears once, in the order of first use, however many states share it. Clips are
// compared by pointer, and states without motion are skipped.
std::vector<std::shared_ptr<AnimationClip>> RuntimeAnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& l : layers)
        for (const auto& s : l.states)
            if (s.motion && std::find(out.begin(), out.end(), s.motion) == out.end()) out.push_back(s.motion);
    return out;
}

// Returns null only when j is not an object. Other errors leave a partly filled controller,
// possibly one without layers, so a non-null result does not promise that there is a layer 0.
std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(const json& j, std::string_view where) {
    if (!j.is_object()) {
        Log::Errorf("{}: an animator controller is an object with \"parameters\" and \"layers\"", where);
        return nullptr;
    }
    auto c = std::make_shared<RuntimeAnimatorController>();
    if (j.contains("name") && j["name"].is_string()) c->name = j["name"].get<std::string>();
    Loader l{std::string(where), *c};
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) Log::Errorf("{}: \"parameters\" is a list", where);
        else
            for (const json& pj : j["parameters"]) {
                if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string()) {
                    Log::Errorf("{}: a parameter is {{\"name\": ..., \"type\": \"Float|Int|Bool|Trigger\"}}", where);
                    continue;
                }
                AnimatorControllerParameter p;
                p.name = pj["name"].get<std::string>();
                p.nameHash = AnimatorHash(p.name);
                std::string type = Get<std::string>(pj, "type", "Float");
                using T = AnimatorControllerParameterType;
                if (SameText(type, "Float")) p.type = T::Float;
                else if (SameText(type, "Int") || SameText(type, "Integer")) p.type = T::Int;
                else if (SameText(type, "Bool")) p.type = T::Bool;
                else if (SameText(type, "Trigger")) p.type = T::Trigger;
                else {
                    Log::Errorf("{}: the parameter '{}' has the unknown type '{}'; it is left out", where, p.name, type);
                    continue;
                }
                // The check compares hashes and not names, because lookups go by hash alone: two
                // different names with the same hash would both lead to the first parameter.
                if (int other = c->FindParameter(p.nameHash); other >= 0) {
                    Log::Errorf("{}: two parameters are named '{}' (or hash alike: '{}'); the second is left out", where,
                                p.name, c->parameters[other].name);
                    continue;
                }
                // A number sets all three defaults whatever the type is: 2.7 gives the float 2.7,
                // the int 2 by truncation, and true. A value of another kind is logged and the
                // parameter is kept with its zero defaults.
                if (pj.contains("default")) {
                    const json& d = pj["default"];
                    if (d.is_boolean()) p.defaultBool = d.get<bool>();
                    else if (d.is_number()) {
                        p.defaultFloat = d.get<float>();
                        p.defaultInt = int(d.get<double>());
                        p.defaultBool = d.get<double>() != 0;
                    } else Log::Errorf("{}: the default of '{}' is a number or a bool", where, p.name);
                    // A boolean has so far set only defaultBool, so it is carried over to the
                    // field the type uses: true on an Int becomes 1.
                    if (p.type == T::Float && d.is_boolean()) p.defaultFloat = p.defaultBool ? 1.0f : 0.0f;
                    if (p.type == T::Int && d.is_boolean()) p.defaultInt = p.defaultBool ? 1 : 0;
                }
                c->parameters.push_back(std::move(p));
            }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        Log::Errorf("{}: an animator controller needs a \"layers\" list with at least one layer", where);
        return c;
    }
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        if (!j["layers"][i].is_object()) {
            Log::Errorf("{}: layer {} is not an object", where, i);
            continue;
        }
        // The index counts accepted layers and not list positions. If entry 0 is not an object,
        // entry 1 becomes layer 0 and gets the base layer's default name and weight.
        l.Layer(j["layers"][i], int(c->layers.size()));
    }
    return c;
}

}  // namespace engine
