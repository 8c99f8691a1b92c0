/*
 * Plays named clips on an entity by giving each clip a state with its own time, weight and fade.
 * Step advances the enabled states, collects the events they passed, blends the states into one
 * value per channel and hands the result to the bindings, then sends the events last. States are
 * made lazily, so entry points that need them call EnsureStates first. One list owns the states
 * and a second, which must stay in step with it, gives the order they are visited in.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(Animation);

// The state's own mode wins, then the clip's, then Once.
WrapMode AnimationState::Wrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    if (clip && clip->wrapMode != WrapMode::Default) return clip->wrapMode;
    return WrapMode::Once;
}

// --- lifecycle -------------------------------------------------------------------------------

void Animation::Awake() { EnsureStates(); }

// Only the default clip can start by itself; a filled clips list without one starts nothing.
void Animation::Start() {
    if (playAutomatically && clip) Play();
}

void Animation::OnEnable() { entity().world().Get<AnimationSystem>().Add(*this); }

void Animation::OnDisable() {
    // Find may give null where Get gives a reference, so there is nothing to leave when the world
    // has no such system.
    if (auto* sys = entity().world().Find<AnimationSystem>()) sys->Remove(*this);
}

void Animation::EnsureStates() {
    if (built_) return;
    // Set before the clips are added, because AddClip calls back into EnsureStates and would
    // otherwise recurse without end.
    built_ = true;
    bindings_.Reset(&entity());
    for (const auto& c : clips)
        if (c) AddClip(c);
    // Compared by pointer, so a default clip that is also in the list gets a single state.
    if (clip && std::none_of(states_.begin(), states_.end(), [&](const auto& s) { return s->clip == clip; }))
        AddClip(clip);
}

// --- states ----------------------------------------------------------------------------------

AnimationState* Animation::Find(std::string_view name) const {
    for (AnimationState* s : order_)
        if (s->name == name) return s;
    return nullptr;
}

AnimationState* Animation::operator[](std::string_view name) {
    EnsureStates();
    return Find(name);
}

AnimationState* Animation::Need(std::string_view name, const char* caller) {
    EnsureStates();
    AnimationState* s = Find(name);
    if (!s)
        Log::Warningf("Animation.{} on '{}': the animation state '{}' could not be found", caller, entity().Path(),
                      name);
    return s;
}

// Under an existing name only the clip and its bindings are replaced: time, weight, speed, layer
// and the playing flag carry on. The component's wrapMode is copied only when the state is
// created.
void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string newName) {
    if (!c) {
        Log::Errorf("Animation.AddClip on '{}': no clip", entity().Path());
        return;
    }
    EnsureStates();
    if (newName.empty()) newName = c->name;
    AnimationState* s = Find(newName);
    if (!s) {
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        order_.push_back(s);
        s->name = newName;
        s->wrapMode = wrapMode;
    }
    s->clip = c;
    bindings_.Bind(s->bound_, c);
}

void Animation::RemoveClip(std::string_view name) {
    EnsureStates();
    AnimationState* s = Find(name);
    if (!s) return;
    // Taken out of the visiting order first, while the pointer is still valid; the next line frees
    // the state. Pointers to it held elsewhere dangle afterwards.
    std::erase(order_, s);
    std::erase_if(states_, [&](const auto& p) { return p.get() == s; });
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) {
    EnsureStates();
    AnimationState* s = Find(name);
    return s ? s->clip : nullptr;
}

// Resets playback and any fade but keeps speed, layer and wrap mode, which are settings of the
// state.
void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.lastTime_ = 0;
    s.weight = 0;
    s.fadeSpeed_ = 0;
    s.stopWhenFaded_ = false;
    s.fresh_ = true;
}

bool Animation::Play(PlayMode mode) {
    if (!clip) return false;
    EnsureStates();
    // Searched by clip and not by name, since AddClip may have stored the clip under another name.
    for (AnimationState* s : order_)
        if (s->clip == clip) return Play(s->name, mode);
    // a default clip set from code after the states were made
    AddClip(clip);
    return Play(clip->name, mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* s = Need(name, "Play");
    if (!s) return false;
    for (AnimationState* o : order_)
        if (o != s && o->enabled && (mode == PlayMode::StopAll || o->layer == s->layer)) StopState(*o);
    // A state that is already enabled keeps its time, so calling Play every frame does not restart
    // it.
    if (!s->enabled) {
        s->enabled = true;
        s->fresh_ = true;
        s->lastTime_ = s->time;
    }
    // Full weight at once, which also cancels a fade in progress, including a fade-out that would
    // have stopped the state.
    s->weight = 1;
    s->fadeSpeed_ = 0;
    s->stopWhenFaded_ = false;
    return true;
}

void Animation::Stop() {
    EnsureStates();
    for (AnimationState* s : order_) StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Need(name, "Stop")) StopState(*s);
}

// Neither builds the states nor logs, so an unknown name, or a call before the states exist, gives
// false.
bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = Find(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(order_.begin(), order_.end(), [](const AnimationState* s) { return s->enabled; });
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    AnimationState* s = Need(name, "CrossFade");
    if (!s) return;
    // Written as a negation so that NaN takes this branch as well as zero and negative lengths;
    // the divisions below need a positive length.
    if (!(fadeLength > 0)) {
        Play(name, mode);
        return;
    }
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0;
        s->fresh_ = true;
        s->lastTime_ = s->time;
    }
    s->fadeTarget_ = 1;
    // The speed covers the remaining distance in fadeLength seconds: from weight 0.25 over 0.5 s
    // it is 0.75 / 0.5 = 1.5 per second.
    s->fadeSpeed_ = std::abs(1 - s->weight) / fadeLength;
    s->stopWhenFaded_ = false;
    for (AnimationState* o : order_) {
        if (o == s || !o->enabled || !(mode == PlayMode::StopAll || o->layer == s->layer)) continue;
        // A state without weight has nothing to fade, so it stops now.
        if (o->weight <= 0) {
            StopState(*o);
            continue;
        }
        o->fadeTarget_ = 0;
        o->fadeSpeed_ = o->weight / fadeLength;
        o->stopWhenFaded_ = true;
    }
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* s = Need(name, "Blend");
    if (!s) return;
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0;
        s->fresh_ = true;
        s->lastTime_ = s->time;
    }
    // Blending to 0 leaves the state enabled and its time running, unlike the fade-out of
    // CrossFade, which stops it.
    s->stopWhenFaded_ = false;
    if (!(fadeLength > 0)) {
        s->weight = targetWeight;
        s->fadeSpeed_ = 0;
        return;
    }
    s->fadeTarget_ = targetWeight;
    s->fadeSpeed_ = std::abs(targetWeight - s->weight) / fadeLength;
}

void Animation::Rewind() {
    EnsureStates();
    for (AnimationState* s : order_) {
        s->time = s->lastTime_ = 0;
        // Marks the start as not yet passed, so the next step includes events lying exactly on it.
        // Weight and the playing flag are left alone.
        s->fresh_ = true;
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Need(name, "Rewind")) {
        s->time = s->lastTime_ = 0;
        s->fresh_ = true;
    }
}

void Animation::Sample() {
    EnsureStates();
    Apply();
}

// --- the frame -------------------------------------------------------------------------------

void Animation::Step(float dt) {
    EnsureStates();
    ending_.clear();
    for (AnimationState* s : order_) {
        if (!s->enabled) continue;
        // a time set from outside is a jump: no events across it
        bool includeStart = s->fresh_ || s->time != s->lastTime_;
        s->fresh_ = false;
        // Taken after any outside change to the time, so event collection begins at the new
        // position.
        float prev = s->time;
        s->time += dt * s->speed;
        if (s->fadeSpeed_ > 0) {
            s->weight = Mathf::MoveTowards(s->weight, s->fadeTarget_, s->fadeSpeed_ * dt);
            // The exact comparison works because MoveTowards lands on the target instead of
            // overshooting it.
            if (s->weight == s->fadeTarget_) s->fadeSpeed_ = 0;
        }
        WrapMode mode = s->Wrap();
        float len = s->length();
        bool ended = false;
        if (mode == WrapMode::Once) {
            // The direction of play decides which end counts. With a length of 2, a time of 1.95
            // and a step of 0.1 at speed 1, the time reaches 2.05, is clamped to 2 and the state
            // ends; at a negative speed it ends on reaching 0.
            if (s->speed >= 0 ? s->time >= len : s->time <= 0) {
                ended = true;
                s->time = std::clamp(s->time, 0.0f, len);
            }
        }
        if (s->clip && !s->clip->Events().empty()) {
            scratch_.clear();
            // Each queued event carries its clip's shared pointer, which keeps the clip alive if a
            // handler removes it before the event is sent.
            CollectEvents(*s->clip, mode, prev, s->time, includeStart, scratch_);
            for (const AnimationEvent* e : scratch_) events_.push_back({e, s->clip});
        }
        s->lastTime_ = s->time;
        if (ended || (s->stopWhenFaded_ && s->fadeSpeed_ == 0 && s->weight <= 0)) ending_.push_back(s);
    }
    Apply();
    // a clip that plays once is posed at its end, then stops and rewinds
    for (AnimationState* s : ending_) StopState(*s);
    // Must stay last: a handler may stop states, remove clips or destroy this component.
    DispatchAnimationEvents(*this, events_);
}

void Animation::Apply() {
    for (AnimationState* s : order_)
        if (s->enabled) bindings_.Refresh(s->bound_);
    // Read after the refresh above, so channels added by a rebind are counted and the buffers
    // below are sized for them.
    const size_t n = size_t(bindings_.ChannelCount());
    if (n == 0) return;
    if (acc_.size() != n) {
        acc_.assign(n, 0.0f);
        wsum_.assign(n, 0.0f);
        layerAcc_.assign(n, 0.0f);
        layerW_.assign(n, 0.0f);
        remaining_.assign(n, 1.0f);
        touched_.assign(n, 0);
    }
    layerOrder_.clear();
    for (AnimationState* s : order_)
        if (s->enabled && s->weight > 0 && s->bound_.clip &&
            std::find(layerOrder_.begin(), layerOrder_.end(), s->layer) == layerOrder_.end())
            layerOrder_.push_back(s->layer);
    // With no weighted state nothing is written, and the object keeps the pose it last had.
    if (layerOrder_.empty()) return;
    std::sort(layerOrder_.begin(), layerOrder_.end(), std::greater<int>());
    std::fill(acc_.begin(), acc_.end(), 0.0f);
    std::fill(remaining_.begin(), remaining_.end(), 1.0f);
    std::fill(touched_.begin(), touched_.end(), 0);
    // higher layers take their weight first; within a layer weights above 1 are normalised
    for (int layer : layerOrder_) {
        std::fill(layerAcc_.begin(), layerAcc_.end(), 0.0f);
        std::fill(layerW_.begin(), layerW_.end(), 0.0f);
        for (AnimationState* s : order_) {
            if (!s->enabled || s->layer != layer || s->weight <= 0 || !s->bound_.clip) continue;
            float t = WrapClipTime(s->time, s->length(), s->Wrap());
            AnimationBindings::Accumulate(s->bound_, t, s->weight, layerAcc_.data(), layerW_.data());
        }
        for (size_t ch = 0; ch < n; ++ch) {
            float lw = layerW_[ch];
            if (lw <= 0) continue;
            // Say a higher layer sums to 2.5 at weight 0.25: it adds 2.5 and leaves 0.75. A lower
            // layer summing to 2 at weight 1 then adds 2 * 0.75 = 1.5, giving 4 with nothing left.
            // A layer summing to 6 at weight 2 is scaled by 0.5 and counts as 3.
            float scale = lw > 1 ? 1 / lw : 1;
            acc_[ch] += layerAcc_[ch] * scale * remaining_[ch];
            remaining_[ch] -= std::min(lw, 1.0f) * remaining_[ch];
            touched_[ch] = 1;
        }
    }
    const float* def = bindings_.Defaults();
    // Weight no layer claimed goes to the value captured at binding, so a lone clip at weight 0.4
    // is mixed with 0.6 of the rest value.
    for (size_t ch = 0; ch < n; ++ch)
        if (touched_[ch]) acc_[ch] += remaining_[ch] * def[ch];
    bindings_.Apply(acc_.data(), touched_.data());
}

}  // namespace engine
