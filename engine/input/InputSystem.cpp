/*
 * Turns input fed at arbitrary moments into one consistent snapshot per frame, then answers
 * queries by name from it. Feeding calls mostly store pending values; BeginFrame samples them,
 * derives the tap and the pointer button, smooths the map's entries and finally merges entries
 * that share a name. The steps of BeginFrame depend on one another, so their order matters. The
 * name table, the entry values and the map refer to each other by index, which is why a new map
 * has to go through SetMap. Axis overrides stand apart and are consulted at the moment of reading.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"

namespace engine {

// A map is in place from construction, so names resolve even if the system is never attached to a
// world.
InputSystem::InputSystem() { SetMap(InputMap::Default()); }
InputSystem::~InputSystem() = default;

// With no open content, or no input.json in it, the current map stays as it is. A file that exists
// but cannot be used goes through LoadMap, which puts the built-in map in place.
void InputSystem::OnAttach(World& w) {
    world_ = &w;
    if (!Content::IsOpen() || Content::Root().empty()) return;
    std::filesystem::path p = std::filesystem::path(Content::Root()) / "input.json";
    // The error_code overload reports a file system failure as false where the other one would
    // throw.
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
        Log::Warningf("The content has no input.json ({}); the built-in input map is used", p.string());
        return;
    }
    LoadMap(p.string());
}

// Failure also replaces a map that was loaded earlier; the previous one is not kept.
bool InputSystem::LoadMap(const std::string& path) {
    auto m = InputMap::FromFile(path);
    if (!m) {
        Log::Warningf("The built-in input map is used instead of {}", path);
        SetMap(InputMap::Default());
        return false;
    }
    SetMap(std::move(*m));
    return true;
}

bool InputSystem::LoadMapText(std::string_view text, const std::string& file) {
    auto m = InputMap::FromText(text, file);
    if (!m) {
        Log::Warningf("The built-in input map is used instead of {}", file);
        SetMap(InputMap::Default());
        return false;
    }
    SetMap(std::move(*m));
    return true;
}

void InputSystem::SetMap(InputMap map) {
    map_ = std::move(map);
    Rebuild();
}

// Must run whenever map_ changes, because the indices in names_ and the slots of entryValue_
// follow its entries. Names are cleared but never erased: recent_ holds pointers to their keys and
// values, which an unordered_map keeps valid through rehashing but not through erasure. The held
// state is left alone, so a button held across the change does not report a second press.
void InputSystem::Rebuild() {
    // Virtual presses of names the new map still has are kept.
    for (auto& [name, n] : names_) {
        n.entries.clear();
        n.known = false;
        n.tapped = false;
        n.value = n.raw = 0;
    }
    entryValue_.assign(map_.entries.size(), 0.0f);
    for (size_t i = 0; i < map_.entries.size(); ++i) {
        Named& n = names_[map_.entries[i].name];
        n.entries.push_back(int(i));
        n.known = true;
        // Lets the name be logged again should a later map drop it.
        n.reported = false;
        n.tapped = map_.entries[i].name == kTapButton;
    }
}

bool InputSystem::HasName(std::string_view name) const {
    auto it = names_.find(name);
    return it != names_.end() && it->second.known;
}

// Returns null for a name the map lacks, yet still stores it in names_, so that the error can be
// logged once and the lookup cached.
InputSystem::Named* InputSystem::Lookup(std::string_view name, const char* what) {
    // The slot comes from the text's address without its low three bits: 0x1000 gives 512, slot 0
    // of 64, and 0x1008 gives slot 1. A matching address is not enough, since a buffer can be
    // reused for other text, so the characters are compared as well.
    Recent& r = recent_[(reinterpret_cast<uintptr_t>(name.data()) >> 3) % recent_.size()];
    if (r.data == name.data() && r.key && *r.key == name) return r.named->known ? r.named : nullptr;
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(std::string(name), Named{}).first;
    Named& n = it->second;
    r = {name.data(), &it->first, &n};
    if (!n.known && !n.reported) {
        n.reported = true;
        // Once per name: a behaviour asking every frame would otherwise fill the log.
        Log::Errorf("Input {} '{}' is not in the input map", what, name);
    }
    return n.known ? &n : nullptr;
}

// --- feeding ---------------------------------------------------------------------------------

void InputSystem::SetKey(KeyCode key, bool down) {
    if (!Valid(key)) {
        Log::Errorf("Input: {} is not a key code", int(key));
        return;
    }
    keys_[int(key)].Feed(down);
}

void InputSystem::SetMouseButton(int button, bool down) {
    if (button < 0 || button > 6) {
        Log::Errorf("Input: mouse button {} does not exist (0 to 6)", button);
        return;
    }
    // The mouse buttons have consecutive codes from Mouse0, so button 2 is 323 + 2 = 325, the slot
    // of Mouse2.
    keys_[int(KeyCode::Mouse0) + button].Feed(down);
}

void InputSystem::SetMousePosition(Vector2 position) { fedMouse_ = position; }
void InputSystem::SetScroll(Vector2 delta) { fedScroll_ = delta; }

// Replaces whatever is queued, including the rest of a pending tap. An empty list is still queued
// and means no fingers, unlike an empty queue, which keeps the current touches.
void InputSystem::SetTouches(std::vector<Touch> touches) {
    touchQueue_.clear();
    touchQueue_.push_back(std::move(touches));
}

// Queues three frames behind any already waiting, so two taps in a row take six. The last, empty
// list is needed because an ended touch would otherwise stay in touches_. Finger ids run from 0 to
// 9 and start over.
void InputSystem::Tap(Vector2 position) {
    Touch t;
    t.fingerId = nextFinger_++ % 10;
    t.position = position;
    t.tapCount = 1;
    t.phase = TouchPhase::Began;
    touchQueue_.push_back({t});
    t.phase = TouchPhase::Ended;
    touchQueue_.push_back({t});
    touchQueue_.push_back({});
}

void InputSystem::SetAcceleration(Vector3 g) { fedAccel_ = g; }
void InputSystem::SetHeadRotation(Quaternion q) { fedHead_ = q.Normalized(); }
void InputSystem::SetHeadPosition(Vector3 p) { fedHeadPos_ = p; }
void InputSystem::SetTrigger(bool down) { trigger_.Feed(down); }

void InputSystem::SetJoystickAxis(int axis, float value) {
    if (axis < 0 || axis >= kJoystickAxes) {
        Log::Errorf("Input: joystick axis {} does not exist (0 to {})", axis, kJoystickAxes - 1);
        return;
    }
    // Tested before the clamp because NaN would pass through std::clamp unchanged.
    if (!std::isfinite(value)) {
        Log::Errorf("Input: joystick axis {} was fed a value that is not a number", axis);
        return;
    }
    fedJoy_[axis] = std::clamp(value, -1.0f, 1.0f);
}

// Searches names_ directly, not through Lookup, so each failed call is logged and no unknown name
// is added. The press lasts until a release is fed.
bool InputSystem::SetButton(std::string_view name, bool down) {
    auto it = names_.find(name);
    if (it == names_.end() || !it->second.known) {
        Log::Errorf("Input button '{}' is not in the input map", name);
        return false;
    }
    it->second.virtualButton.Feed(down);
    return true;
}

// Needs no entry in the map and no new frame: Axis and AxisRaw check the overrides first. Buttons
// of the same name are not affected.
void InputSystem::SetAxisOverride(std::string_view name, float value) {
    overrides_.insert_or_assign(std::string(name), value);
}
void InputSystem::ClearAxisOverride(std::string_view name) {
    auto it = overrides_.find(name);
    if (it != overrides_.end()) overrides_.erase(it);
}
void InputSystem::ClearAxisOverrides() { overrides_.clear(); }

// --- sampling --------------------------------------------------------------------------------

bool InputSystem::EntryHeld(const AxisEntry& e) const {
    if (e.source != AxisSource::Keys) return false;
    return Key(e.positive) || Key(e.negative) || Key(e.altPositive) || Key(e.altNegative);
}

bool InputSystem::VirtualHeld(const Named& n) const { return n.virtualButton.Held() || (n.tapped && tap_.held); }

void InputSystem::BeginFrame() {
    // Without a world the step is 0, so smoothed key axes stay where they are.
    float dt = world_ ? world_->time.unscaledDeltaTime : 0;
    anyKey_ = anyKeyDown_ = false;
    for (EdgeState& k : keys_) {
        k.Sample();
        anyKey_ |= k.Held();
        anyKeyDown_ |= k.Down();
    }
    trigger_.Sample();
    // One queued list is used per frame. When none waits the fingers stay down, but Began and
    // Moved turn into Stationary so that they are seen for a single frame.
    if (!touchQueue_.empty()) {
        touches_ = std::move(touchQueue_.front());
        touchQueue_.erase(touchQueue_.begin());
    } else {
        for (Touch& t : touches_)
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    // The first touch is the pointer, as on a phone; a lifted finger leaves it where it was.
    bool touching = false;
    if (!touches_.empty()) {
        fedMouse_ = touches_.front().position;
        TouchPhase ph = touches_.front().phase;
        touching = ph != TouchPhase::Ended && ph != TouchPhase::Canceled;
    }
    // Edges are taken from the combined state: pulling the trigger while a finger is already down
    // gives no second press. Both lines must come before the entries are evaluated, because
    // Key(Mouse0) reads pointer0_ and Fire1 reads tap_.
    tap_.Set(trigger_.Held() || touching);
    pointer0_.Set(keys_[int(KeyCode::Mouse0)].Held() || tap_.held);
    anyKey_ |= pointer0_.held;
    anyKeyDown_ |= pointer0_.down;
    // Taken before mouse_ is overwritten: from (100, 50) to a fed (110, 45) the delta is (10, -5).
    mouseDelta_ = fedMouse_ - mouse_;
    mouse_ = fedMouse_;
    scroll_ = fedScroll_;
    // Scroll is an amount per frame, so it is used up here; the other fed values stay until they
    // are fed again.
    fedScroll_ = {};
    accel_ = fedAccel_;
    head_ = fedHead_;
    headPos_ = fedHeadPos_;
    joy_ = fedJoy_;

    for (auto& [name, n] : names_) n.virtualButton.Sample();

    for (size_t i = 0; i < map_.entries.size(); ++i) {
        const AxisEntry& e = map_.entries[i];
        float& v = entryValue_[i];
        if (e.source == AxisSource::Keys) {
            // Raw values are computed per name below; the smoothing needs this entry's target.
            bool virtualPress = false;
            if (auto it = names_.find(e.name); it != names_.end()) virtualPress = VirtualHeld(it->second);
            // Opposite keys cancel out: 1 - 1 = 0, and the value then falls back by gravity. A
            // virtual press counts as the positive key.
            float target = float(int(Key(e.positive) || Key(e.altPositive) || virtualPress) -
                                 int(Key(e.negative) || Key(e.altNegative)));
            if (e.invert) target = -target;
            if (target != 0) {
                // With sensitivity 3 and a 0.1 s frame, a value of 0.6 turned towards -1 becomes
                // -0.3 with snap, as it restarts from 0, and 0.3 without it.
                if (e.snap && v != 0 && (v > 0) != (target > 0)) v = 0;
                v = Mathf::MoveTowards(v, target, e.sensitivity * dt);
            } else {
                v = Mathf::MoveTowards(v, 0, e.gravity * dt);
            }
        } else {
            float d = 0;
            if (e.source == AxisSource::Mouse) {
                switch (e.axis) {
                case 0: d = mouseDelta_.x; break;
                case 1: d = mouseDelta_.y; break;
                case 2: d = scroll_.y; break;
                default: d = scroll_.x; break;
                }
            } else {
                d = joy_[std::clamp(e.axis, 0, kJoystickAxes - 1)];
            }
            // The dead zone is compared with the device value, before the sensitivity scales it.
            if (std::fabs(d) < e.dead) d = 0;
            v = (e.invert ? -d : d) * e.sensitivity;
        }
    }

    for (auto& [name, n] : names_) {
        if (!n.known) continue;
        bool virt = VirtualHeld(n);
        bool held = virt;
        float best = 0, bestRaw = 0;
        for (int i : n.entries) {
            const AxisEntry& e = map_.entries[i];
            held |= EntryHeld(e);
            float v = entryValue_[i];
            // Applied to a copy, so the smoothing goes on from the true value. Were the 0 stored,
            // a key axis whose step is smaller than its dead zone could never leave rest.
            if (std::fabs(v) < e.dead) v = 0;
            float raw = v;
            if (e.source == AxisSource::Keys) {
                raw = float(int(Key(e.positive) || Key(e.altPositive) || virt) -
                            int(Key(e.negative) || Key(e.altNegative)));
                if (e.invert) raw = -raw;
            }
            // The larger magnitude wins with its sign kept: 0.4 and -0.7 give -0.7. On a tie the
            // earlier entry of the map stays. Smoothed and raw values are chosen separately and
            // may come from different entries.
            if (std::fabs(v) > std::fabs(best)) best = v;
            if (std::fabs(raw) > std::fabs(bestRaw)) bestRaw = raw;
        }
        // Both edges compare with the previous frame's state, so held is updated after them.
        n.down = held && !n.held;
        n.up = !held && n.held;
        n.held = held;
        n.value = best;
        n.raw = bestRaw;
    }
}

// --- reading ---------------------------------------------------------------------------------

float InputSystem::Axis(std::string_view name) {
    if (!overrides_.empty())
        if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    Named* n = Lookup(name, "axis");
    return n ? n->value : 0;
}

float InputSystem::AxisRaw(std::string_view name) {
    if (!overrides_.empty())
        if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    Named* n = Lookup(name, "axis");
    return n ? n->raw : 0;
}

bool InputSystem::Button(std::string_view name) {
    Named* n = Lookup(name, "button");
    return n && n->held;
}
bool InputSystem::ButtonDown(std::string_view name) {
    Named* n = Lookup(name, "button");
    return n && n->down;
}
bool InputSystem::ButtonUp(std::string_view name) {
    Named* n = Lookup(name, "button");
    return n && n->up;
}

// Out of range reads as 0 without a log line, unlike SetJoystickAxis.
float InputSystem::JoystickAxis(int axis) const {
    if (axis < 0 || axis >= kJoystickAxes) return 0;
    return joy_[axis];
}

// Takes the reference yaw off the head's rotation: recentred at 30 degrees, a head now at 50 reads
// 20.
Quaternion InputSystem::HeadRotation() const {
    if (recenterYaw_ == 0) return head_;
    return Quaternion::Euler(0, -recenterYaw_, 0) * head_;
}

// The offset is subtracted before the turn, so the reference position itself reads as the origin
// whatever the yaw.
Vector3 InputSystem::HeadPosition() const {
    if (recenterYaw_ == 0) return headPos_ - recenterPos_;
    return Quaternion::Euler(0, -recenterYaw_, 0) * (headPos_ - recenterPos_);
}

// Uses the pose of the last sampled frame, not a newer fed one. Pitch and roll are left out of the
// reference, so looking up or down still shows.
void InputSystem::Recenter() {
    recenterYaw_ = head_.EulerAngles().y;
    recenterPos_ = headPos_;
}

// The entry values have to go as well, or the next frame would carry on smoothing from them. Held
// keys are untouched and move their axes away from 0 again from the next frame.
void InputSystem::ResetAxes() {
    std::fill(entryValue_.begin(), entryValue_.end(), 0.0f);
    for (auto& [name, n] : names_) n.value = n.raw = 0;
}

// A refused size leaves the current width, height and full screen flag unchanged.
void InputSystem::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Errorf("Screen: a resolution of {}x{} is refused", width, height);
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    Log::Infof("Screen resolution {}x{}{}", width, height, fullScreen ? " full screen" : "");
}

}  // namespace engine
