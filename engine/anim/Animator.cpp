/*
 * Plays a controller's layers of states on an object: Tick moves the states on in time and starts
 * transitions whose conditions hold, Sample blends the clips' curves into one value per channel,
 * and the collected events go out last. Calls that read or change the running state go through
 * EnsureBound first, which rebuilds the run-time data when the controller was swapped or a reset
 * is due. That data is addressed by the controller's own layer, state and parameter indices, so it
 * must stay in step with bound_. State times are clip seconds that do not wrap.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(Animator);

const std::vector<std::pair<std::string, AnimatorUpdateMode>>& EnumNames(AnimatorUpdateMode) {
    static const std::vector<std::pair<std::string, AnimatorUpdateMode>> names = {
        {"Normal", AnimatorUpdateMode::Normal},
        {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
        {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}};
    return names;
}

bool AnimatorStateInfo::IsName(std::string_view n) const {
    int h = AnimatorHash(n);
    // A default-made info, as given for a layer without a state, has nameHash 0 and so matches no
    // name.
    return nameHash != 0 && (h == nameHash || h == fullPathHash);
}
bool AnimatorStateInfo::IsTag(std::string_view t) const { return nameHash != 0 && AnimatorHash(t) == tagHash; }

using PType = AnimatorControllerParameterType;

namespace {
const char* TypeName(PType t) {
    switch (t) {
    case PType::Float: return "Float";
    case PType::Int: return "Int";
    case PType::Bool: return "Bool";
    default: return "Trigger";
    }
}
std::string HashName(int id) { return "#" + std::to_string(id); }
}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void Animator::OnEnable() { entity().world().Get<AnimationSystem>().Add(*this); }

// The reset is only noted here and carried out by the next EnsureBound. Parameters set while
// disabled therefore survive: the first such call rebinds and clears the flag, then stores its
// value, and enabling does not reset again.
void Animator::OnDisable() {
    if (auto* sys = entity().world().Find<AnimationSystem>()) sys->Remove(*this);
    if (!keepAnimatorStateOnDisable) resetOnEnable_ = true;
}

// Assigning runtimeAnimatorController does nothing by itself; the next call that comes through
// here sees the different pointer and starts over. On false there is no controller, and callers
// must keep away from bound_ and the data built from it.
bool Animator::EnsureBound() {
    if (runtimeAnimatorController != bound_ || resetOnEnable_) Rebind();
    return bound_ != nullptr;
}

// Clears the old data before looking at the new controller, so a null one leaves it empty.
// Pointers into params_ and layers_ taken earlier are invalid afterwards. warned_ is kept, so
// earlier warnings do not repeat.
void Animator::Rebind() {
    resetOnEnable_ = false;
    bound_ = runtimeAnimatorController;
    bindings_.Reset(&entity());
    params_.clear();
    layers_.clear();
    clips_.clear();
    events_.clear();
    if (!bound_) return;
    // Stored in the controller's order, since conditions, speedParameter and timeParameter address
    // params_ by that index. A trigger starts unset whatever its default says.
    for (const auto& p : bound_->parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == PType::Trigger ? false : p.defaultBool;
        params_.push_back(v);
    }
    clips_.resize(bound_->layers.size());
    for (size_t l = 0; l < bound_->layers.size(); ++l) {
        const auto& layer = bound_->layers[l];
        LayerRun run;
        run.weight = l == 0 ? 1.0f : layer.defaultWeight;
        clips_[l].resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) bindings_.Bind(clips_[l][s], layer.states[s].motion);
        // A layer without states keeps state -1, which Tick and Sample skip. Otherwise an
        // out-of-range default is pulled to the nearest state, and play starts cycleOffset into
        // the clip: 0.25 of a 2-second clip is 0.5 seconds. prevTime equals time so that the first
        // step does not cover the skipped part.
        if (!layer.states.empty()) {
            run.current.state = std::clamp(layer.defaultState, 0, int(layer.states.size()) - 1);
            run.current.time = run.current.prevTime =
                layer.states[run.current.state].cycleOffset * StateLength(int(l), run.current.state);
        }
        layers_.push_back(run);
    }
}

// --- parameters ------------------------------------------------------------------------------

void Animator::Warn(std::string_view key, const std::string& text) {
    if (warned_.insert(std::string(key)).second) Log::Warningf("Animator on '{}': {}", entity().Path(), text);
}

// Gives a pointer into params_, or null after a warning. The pointer holds only until the next
// Rebind, so callers use it at once. A call by hash has no name to show and warns under "#" and
// the number.
Animator::ParamValue* Animator::Param(int hash, PType type, std::string_view name) {
    if (!EnsureBound()) {
        Warn("", "Animator is not playing an AnimatorController");
        return nullptr;
    }
    int i = bound_->FindParameter(hash);
    std::string shown = name.empty() ? HashName(hash) : std::string(name);
    if (i < 0) {
        Warn(shown, "Parameter '" + shown + "' does not exist.");
        return nullptr;
    }
    // The exception below runs one way: SetTrigger on a bool warns and changes nothing.
    PType actual = bound_->parameters[i].type;
    // a trigger reads and sets as a bool too
    if (actual != type && !(type == PType::Bool && actual == PType::Trigger)) {
        Warn(shown, "Parameter '" + shown + "' is a " + TypeName(actual) + ", not a " + TypeName(type) + ".");
        return nullptr;
    }
    return &params_[i];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(AnimatorHash(name), PType::Bool, name)) p->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (auto* p = Param(id, PType::Bool, {})) p->b = value;
}
bool Animator::GetBool(std::string_view name) {
    auto* p = Param(AnimatorHash(name), PType::Bool, name);
    return p && p->b;
}
bool Animator::GetBool(int id) {
    auto* p = Param(id, PType::Bool, {});
    return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Param(AnimatorHash(name), PType::Int, name)) p->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (auto* p = Param(id, PType::Int, {})) p->i = value;
}
int Animator::GetInteger(std::string_view name) {
    auto* p = Param(AnimatorHash(name), PType::Int, name);
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) {
    auto* p = Param(id, PType::Int, {});
    return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(AnimatorHash(name), PType::Float, name)) p->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (auto* p = Param(id, PType::Float, {})) p->f = value;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (auto* p = Param(AnimatorHash(name), PType::Float, name)) {
        // Without a positive damp time and time step the value is taken at once. Otherwise the
        // parameter keeps its own velocity between calls, so the damping runs on when this is
        // called frame after frame.
        if (dampTime <= 0 || deltaTime <= 0) p->f = value;
        else p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
    }
}
float Animator::GetFloat(std::string_view name) {
    auto* p = Param(AnimatorHash(name), PType::Float, name);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) {
    auto* p = Param(id, PType::Float, {});
    return p ? p->f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Param(AnimatorHash(name), PType::Trigger, name)) p->b = true;
}
void Animator::SetTrigger(int id) {
    if (auto* p = Param(id, PType::Trigger, {})) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(AnimatorHash(name), PType::Trigger, name)) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = Param(id, PType::Trigger, {})) p->b = false;
}

// Being const, it cannot bind: before the first bind it reads the assigned controller, and without
// one it returns a static empty list, so the reference stays valid.
const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    static const std::vector<AnimatorControllerParameter> none;
    const auto& c = bound_ ? bound_ : runtimeAnimatorController;
    return c ? c->parameters : none;
}

// --- states ----------------------------------------------------------------------------------

const AnimatorState& Animator::State(int layer, int state) const { return bound_->layers[layer].states[state]; }

// A missing or zero-length clip counts as one second, so divisions by this length do not meet
// zero.
float Animator::StateLength(int layer, int state) const {
    const AnimationClip* c = State(layer, state).motion.get();
    float len = c ? c->length() : 0.0f;
    return len > 0 ? len : 1.0f;
}

// An index below 0 means no speed parameter. Speed 2 with the parameter at 0.5 gives 1. The result
// can be zero or negative, which callers that divide by it must handle.
float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& s = State(layer, state);
    return s.speed * (s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f);
}

// A state without a looping clip reports ClampForever, which ExitTimeReached and Tick use as the
// test for "does not loop".
WrapMode Animator::StateWrap(int layer, int state) const {
    const AnimationClip* c = State(layer, state).motion.get();
    if (c && c->isLooping()) return c->wrapMode;
    return WrapMode::ClampForever;
}

// layer is both input and result: -1 asks for the first layer that has the state, and on success
// it holds a real index, so callers can use it on layers_. On false, layer and state are unchanged
// and must not be used as indices. A bad layer or state is logged on each call, not once as with
// Warn.
bool Animator::ResolveState(int hash, std::string_view name, int& layer, int& state, const char* caller) {
    std::string shown = name.empty() ? HashName(hash) : std::string(name);
    if (!EnsureBound()) {
        Warn("", "Animator is not playing an AnimatorController");
        return false;
    }
    if (layer >= int(bound_->layers.size()) || layer < -1) {
        Log::Warningf("Animator.{} on '{}': Invalid Layer Index '{}'", caller, entity().Path(), layer);
        return false;
    }
    for (int l = layer < 0 ? 0 : layer; l < int(bound_->layers.size()); ++l) {
        int s = bound_->FindState(l, hash);
        if (s >= 0) {
            layer = l;
            state = s;
            return true;
        }
        // layer is overwritten only on a match, so here it still tells whether one layer was asked
        // for or the search goes on.
        if (layer >= 0) break;
    }
    Log::Warningf("Animator.{} on '{}': State could not be found: '{}'", caller, entity().Path(), shown);
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(AnimatorHash(stateName), stateName, layer, state, "Play")) return;
    LayerRun& lr = layers_[layer];
    bool unset = std::isinf(normalizedTime) && normalizedTime < 0;
    // Negative infinity stands for "no time given". Playing the current state again that way drops
    // a running cross-fade but leaves the state's time alone.
    if (unset && lr.current.state == state) {
        lr.transitioning = false;
        return;
    }
    float t = unset ? 0.0f : normalizedTime * StateLength(layer, state);
    lr.transitioning = false;
    // Time and previous time start equal, so the next step does not collect events lying before t.
    // Half of a 4-second clip gives t = 2.
    lr.current = StateRun{state, t, t, true};
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateNameHash, {}, layer, state, "Play")) return;
    Play(State(layer, state).name, layer, normalizedTime);
}

void Animator::PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) {
    int state = -1;
    if (!ResolveState(AnimatorHash(stateName), stateName, layer, state, "PlayInFixedTime")) return;
    bool unset = std::isinf(fixedTime) && fixedTime < 0;
    // Play multiplies by the length again, so 1 second of a 4-second clip goes in as 0.25.
    // Negative infinity is passed on untouched to keep its meaning.
    Play(stateName, layer, unset ? fixedTime : fixedTime / StateLength(layer, state));
}

void Animator::StartCrossFade(int layer, int state, float seconds, float offsetSeconds) {
    LayerRun& lr = layers_[layer];
    // a cross-fade during another jumps to the one under way first
    if (lr.transitioning) {
        lr.current = lr.next;
        lr.transitioning = false;
    }
    StateRun run{state, offsetSeconds, offsetSeconds, true};
    // With no time to fade over or no state to fade from, the target becomes current straight
    // away. A fade that gets past this has a duration above zero, which Sample and
    // GetAnimatorTransitionInfo divide by.
    if (seconds <= 0 || lr.current.state < 0) {
        lr.current = run;
        return;
    }
    lr.next = run;
    lr.transitioning = true;
    lr.elapsed = 0;
    lr.duration = seconds;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int state = -1;
    if (!ResolveState(AnimatorHash(stateName), stateName, layer, state, "CrossFade")) return;
    LayerRun& lr = layers_[layer];
    bool unset = std::isinf(normalizedTimeOffset) && normalizedTimeOffset < 0;
    // Without an offset, a state already being faded to, or playing on its own, is left alone.
    // During a fade the outgoing state does not count, so fading back to it works.
    if (unset && ((lr.transitioning && lr.next.state == state) || (!lr.transitioning && lr.current.state == state)))
        return;
    float seconds = 0;
    // Turns the fraction into seconds of playing time: 0.25 of a 2-second state at speed 2 is 0.25
    // seconds. A speed near zero counts as 1 to keep the division in bounds.
    if (lr.current.state >= 0) {
        float sp = std::abs(StateSpeed(layer, lr.current.state));
        seconds = normalizedTransitionDuration * StateLength(layer, lr.current.state) / (sp > 1e-6f ? sp : 1.0f);
    }
    StartCrossFade(layer, state, seconds, unset ? 0.0f : normalizedTimeOffset * StateLength(layer, state));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    int state = -1;
    if (!ResolveState(AnimatorHash(stateName), stateName, layer, state, "CrossFadeInFixedTime")) return;
    LayerRun& lr = layers_[layer];
    // The default offset here is 0, not negative infinity, so 0 lets a playing state carry on. The
    // duration is already in seconds, and the state's speed does not change it.
    if ((lr.transitioning && lr.next.state == state) || (!lr.transitioning && lr.current.state == state && fixedTimeOffset == 0))
        return;
    StartCrossFade(layer, state, fixedTransitionDuration, fixedTimeOffset);
}

AnimatorStateInfo Animator::Info(int layer, const StateRun& run) const {
    AnimatorStateInfo i;
    if (run.state < 0) return i;
    const AnimatorState& s = State(layer, run.state);
    i.nameHash = s.nameHash;
    i.fullPathHash = s.fullPathHash;
    i.tagHash = s.tagHash;
    i.name = s.name;
    i.length = StateLength(layer, run.state);
    // The time is not wrapped, so 5 seconds into a 2-second clip reads 2.5.
    i.normalizedTime = run.time / i.length;
    i.speed = s.speed;
    i.speedMultiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    i.loop = s.motion && s.motion->isLooping();
    return i;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) {
        Warn("layer" + std::to_string(layer), "Invalid Layer Index '" + std::to_string(layer) + "'");
        return {};
    }
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) {
        Warn("layer" + std::to_string(layer), "Invalid Layer Index '" + std::to_string(layer) + "'");
        return {};
    }
    const LayerRun& lr = layers_[layer];
    return lr.transitioning ? Info(layer, lr.next) : AnimatorStateInfo{};
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) {
    // EnsureBound comes first because it may rebuild layers_. Outside a transition the duration
    // may be zero, so that case must return before the division.
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size()) || !layers_[layer].transitioning) return {};
    const LayerRun& lr = layers_[layer];
    return {std::clamp(lr.elapsed / lr.duration, 0.0f, 1.0f), lr.duration};
}

bool Animator::IsInTransition(int layer) {
    return EnsureBound() && layer >= 0 && layer < int(layers_.size()) && layers_[layer].transitioning;
}

bool Animator::HasState(int layer, int stateNameHash) {
    return EnsureBound() && bound_->FindState(layer, stateNameHash) >= 0;
}

int Animator::layerCount() { return EnsureBound() ? int(layers_.size()) : 0; }

std::string Animator::GetLayerName(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) return {};
    return bound_->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) { return EnsureBound() ? bound_->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) return 0;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) {
        Warn("layer" + std::to_string(layer), "Invalid Layer Index '" + std::to_string(layer) + "'");
        return;
    }
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// --- the frame -------------------------------------------------------------------------------

bool Animator::Conditions(const AnimatorStateTransition& t) const {
    using M = AnimatorConditionMode;
    // All conditions must hold, so an empty list passes. Greater and Less compare an int as a
    // float, while Equals and NotEqual cut the threshold to an int: 2.7 compares as 2. Triggers
    // are not cleared here, since a later condition may still fail.
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        bool isInt = bound_->parameters[c.parameter].type == PType::Int;
        bool ok = false;
        switch (c.mode) {
        case M::If: ok = v.b; break;
        case M::IfNot: ok = !v.b; break;
        case M::Greater: ok = isInt ? float(v.i) > c.threshold : v.f > c.threshold; break;
        case M::Less: ok = isInt ? float(v.i) < c.threshold : v.f < c.threshold; break;
        case M::Equals: ok = v.i == int(c.threshold); break;
        case M::NotEqual: ok = v.i != int(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Tells whether the current state's last step reached the exit time, measured in state lengths.
// includeStart lets an exit time exactly at the start count on a state's first step; later steps
// leave it out, as the step before already covered that moment.
bool Animator::ExitTimeReached(int layer, const AnimatorStateTransition& t, bool includeStart) const {
    if (!t.hasExitTime) return true;
    const StateRun& run = layers_[layer].current;
    float len = StateLength(layer, run.state);
    double prev = run.prevTime / len, cur = run.time / len, e = t.exitTime;
    // a non-looping state waits at its end: the exit time holds from then on
    if (StateWrap(layer, run.state) == WrapMode::ClampForever) return cur >= e;
    if (cur < prev) return false;
    // From 1 up, the exit time is a single moment counted from the start: 2.5 is reached in the
    // step that passes two and a half loops, and not again in the next loop.
    if (e >= 1) return (prev < e || (includeStart && prev == e)) && cur >= e;
    // a looping state passes the exit time once per loop
    double k = std::max(0.0, std::ceil(prev - e));
    // k is the first loop whose exit moment is not before prev. With prev 1.8, cur 2.3 and e 0.25,
    // ceil(1.55) gives k = 2, and 2.25 lies within the step. A moment equal to prev belonged to
    // the last step, so the next loop is taken.
    if (k + e == prev && !includeStart) k += 1;
    return k + e <= cur;
}

void Animator::StartTransition(int layer, const AnimatorStateTransition& t) {
    // The triggers this transition tests are used up now that it is chosen; left set, they could
    // start another one later.
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[c.parameter].type == PType::Trigger) params_[c.parameter].b = false;
    const StateRun& cur = layers_[layer].current;
    float seconds = t.duration;
    if (!t.hasFixedDuration) {
        float sp = std::abs(StateSpeed(layer, cur.state));
        seconds = t.duration * StateLength(layer, cur.state) / (sp > 1e-6f ? sp : 1.0f);
    }
    StartCrossFade(layer, t.destination, seconds, t.offset * StateLength(layer, t.destination));
}

void Animator::Advance(int layer, StateRun& run, float dt) {
    // Saved before time moves, because CollectEvents and ExitTimeReached work on the span between
    // the two. A time parameter sets the position directly, without dt or speed: 0.5 on a 2-second
    // clip is 1 second.
    run.prevTime = run.time;
    const AnimatorState& s = State(layer, run.state);
    if (s.timeParameter >= 0) run.time = params_[s.timeParameter].f * StateLength(layer, run.state);
    else run.time += dt * StateSpeed(layer, run.state);
}

void Animator::Update(float deltaTime) { Tick(deltaTime); }

void Animator::Tick(float dt) {
    if (!EnsureBound()) return;
    dt *= speed;
    for (int l = 0; l < int(layers_.size()); ++l) {
        LayerRun& lr = layers_[l];
        if (lr.current.state < 0) continue;
        // Gathers the events in the span Advance just covered and holds them in events_ until the
        // pose is applied. Layer weight plays no part, so a layer at weight 0 still yields events.
        auto collect = [&](StateRun& run) {
            auto& bc = clips_[l][run.state];
            if (bc.clip && !bc.clip->Events().empty()) {
                scratch_.clear();
                CollectEvents(*bc.clip, StateWrap(l, run.state) == WrapMode::ClampForever ? WrapMode::Once
                                                                                        : StateWrap(l, run.state),
                              run.prevTime, run.time, run.fresh, scratch_);
                for (const AnimationEvent* e : scratch_) events_.push_back({e, bc.keep});
            }
        };
        Advance(l, lr.current, dt);
        // Kept aside because the flag is cleared before the exit time tests below need it.
        const bool fresh = lr.current.fresh;
        collect(lr.current);
        lr.current.fresh = false;
        if (lr.transitioning) {
            Advance(l, lr.next, dt);
            collect(lr.next);
            lr.next.fresh = false;
            // The absolute value lets a fade finish when the animator plays backwards.
            lr.elapsed += std::abs(dt);
            if (lr.elapsed >= lr.duration) {
                // next brings its time and its cleared fresh flag along, so the state goes on
                // without a jump.
                lr.current = lr.next;
                lr.transitioning = false;
            }
            continue;  // no new transition until this one is over
        }
        const AnimatorControllerLayer& layer = bound_->layers[l];
        const AnimatorStateTransition* fire = nullptr;
        // Transitions from any state go before the state's own, and the first match in a list
        // wins, so list order is priority.
        for (const auto& t : layer.anyStateTransitions) {
            if (!t.canTransitionToSelf && t.destination == lr.current.state) continue;
            if (ExitTimeReached(l, t, fresh) && Conditions(t)) {
                fire = &t;
                break;
            }
        }
        if (!fire)
            for (const auto& t : layer.states[lr.current.state].transitions)
                if (ExitTimeReached(l, t, fresh) && Conditions(t)) {
                    fire = &t;
                    break;
                }
        if (fire) StartTransition(l, *fire);
    }
    // A fade started above has elapsed 0, so this pose still shows the old state alone. Events go
    // out after the pose is applied.
    Sample();
    DispatchAnimationEvents(*this, events_);
}

void Animator::Sample() {
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& lr = layers_[l];
        if (lr.current.state >= 0) bindings_.Refresh(clips_[l][lr.current.state]);
        if (lr.transitioning) bindings_.Refresh(clips_[l][lr.next.state]);
    }
    const size_t n = size_t(bindings_.ChannelCount());
    if (n == 0) return;
    if (final_.size() != n) {
        final_.assign(n, 0.0f);
        acc_.assign(n, 0.0f);
        wsum_.assign(n, 0.0f);
        all_.assign(n, 1);
    }
    const float* def = bindings_.Defaults();
    // Starting from the defaults keeps last frame's result out. A channel that no state animates
    // goes to Apply at its default, as all_ holds 1 for each channel.
    std::copy(def, def + n, final_.begin());
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& lr = layers_[l];
        if (lr.current.state < 0) continue;
        float wl = l == 0 ? 1.0f : lr.weight;
        if (wl <= 0) continue;
        std::fill(acc_.begin(), acc_.end(), 0.0f);
        std::fill(wsum_.begin(), wsum_.end(), 0.0f);
        // The incoming state's share; the outgoing one gets the rest. 0.1 seconds into a
        // 0.4-second fade gives 0.25 and 0.75.
        float tw = lr.transitioning ? std::clamp(lr.elapsed / lr.duration, 0.0f, 1.0f) : 0.0f;
        auto add = [&](const StateRun& run, float w) {
            if (w <= 0) return;
            const auto& bc = clips_[l][run.state];
            if (!bc.clip) return;
            float t = WrapClipTime(run.time, StateLength(int(l), run.state), StateWrap(int(l), run.state));
            AnimationBindings::Accumulate(bc, t, w, acc_.data(), wsum_.data());
        };
        add(lr.current, 1.0f - tw);
        if (lr.transitioning) add(lr.next, tw);
        for (size_t ch = 0; ch < n; ++ch) {
            // A channel this layer does not touch keeps the value from the layers below.
            // Otherwise, with acc 2, wsum 0.25 and default 4, lv is 2 + 0.75 * 4 = 5, and a layer
            // weight of 0.5 moves a final value of 4 to 4.5.
            if (wsum_[ch] <= 0) continue;
            // within a layer a state that does not animate a property holds it at its default
            float lv = acc_[ch] + (1.0f - wsum_[ch]) * def[ch];
            final_[ch] += (lv - final_[ch]) * wl;
        }
    }
    bindings_.Apply(final_.data(), all_.data());
}

}  // namespace engine
