#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// An on/off state fed at any time and sampled once per frame. Every change fed between two
// frames gets a frame of its own, so a press and a release fed together still give one frame
// that reads down and the next one that reads up.
class EdgeState {
public:
    void Feed(bool on) {
        if (on == Fed()) return;
        // Changes alternate, so a count is all that needs keeping.
        pending_ = pending_ < 64 ? pending_ + 1 : pending_ - 1;
    }
    void Sample() {
        down_ = up_ = false;
        if (pending_ == 0) return;
        --pending_;
        held_ = !held_;
        (held_ ? down_ : up_) = true;
    }
    bool Held() const { return held_; }
    bool Down() const { return down_; }
    bool Up() const { return up_; }
    // The last state fed, which later frames will reach.
    bool Fed() const { return held_ != (pending_ % 2 == 1); }
    void Reset() { *this = EdgeState{}; }

private:
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    int pending_ = 0;
};

// The input state of one world: fed by the platform layer, the command language and tests;
// sampled in BeginFrame so that every behaviour sees the same values for the whole frame.
class InputSystem : public Subsystem {
public:
    InputSystem();
    ~InputSystem() override;
    int Order() const override { return -1000; }
    // Loads the content's input.json, or the built-in map.
    void OnAttach(World& w) override;
    void BeginFrame() override;

    // --- feeding: each takes effect when the next frame samples it
    void SetKey(KeyCode key, bool down);
    void SetMousePosition(Vector2 position);  // pixels, origin bottom left
    void SetMouseButton(int button, bool down);
    void SetScroll(Vector2 delta);  // reported by the next frame only
    void SetTouches(std::vector<Touch> touches);  // kept until changed
    // A one-finger tap: begins on the next frame, ends on the one after, then no touch.
    void Tap(Vector2 position);
    void SetAcceleration(Vector3 g);
    void SetHeadRotation(Quaternion q);
    void SetHeadPosition(Vector3 p);
    // The viewer's trigger. It and the first touch are the tap: while either is down, the pointer's
    // button 0, the map's "Fire1" and the headset's trigger read held.
    void SetTrigger(bool down);
    void SetJoystickAxis(int axis, float value);
    // Presses a named button of the map without any of its keys; false (with a log line) when
    // the map has no such name.
    bool SetButton(std::string_view name, bool down);
    // A named axis reads `value`, raw and smoothed, until cleared; any name may be overridden.
    void SetAxisOverride(std::string_view name, float value);
    void ClearAxisOverride(std::string_view name);
    void ClearAxisOverrides();
    bool HasOverride(std::string_view name) const { return overrides_.find(name) != overrides_.end(); }

    // The map: false (with a log line) when the file cannot be used; the built-in map is then in use.
    bool LoadMap(const std::string& path);
    bool LoadMapText(std::string_view text, const std::string& file);
    void SetMap(InputMap map);
    const InputMap& Map() const { return map_; }
    bool HasName(std::string_view name) const;

    // --- reading, as sampled by the last frame
    float Axis(std::string_view name);
    float AxisRaw(std::string_view name);
    bool Button(std::string_view name);
    bool ButtonDown(std::string_view name);
    bool ButtonUp(std::string_view name);
    bool Key(KeyCode k) const { return k == KeyCode::Mouse0 ? pointer0_.held : Valid(k) && keys_[int(k)].Held(); }
    bool KeyDown(KeyCode k) const { return k == KeyCode::Mouse0 ? pointer0_.down : Valid(k) && keys_[int(k)].Down(); }
    bool KeyUp(KeyCode k) const { return k == KeyCode::Mouse0 ? pointer0_.up : Valid(k) && keys_[int(k)].Up(); }
    // The last state fed, whether or not a frame has sampled it yet.
    bool KeyFed(KeyCode k) const { return Valid(k) && keys_[int(k)].Fed(); }
    bool AnyKey() const { return anyKey_; }
    bool AnyKeyDown() const { return anyKeyDown_; }
    Vector2 MousePosition() const { return mouse_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    Vector2 Scroll() const { return scroll_; }
    const std::vector<Touch>& Touches() const { return touches_; }
    // Off: only the first finger is reported, as a phone without multi-touch does.
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
    Vector3 Acceleration() const { return accel_; }
    float JoystickAxis(int axis) const;
    Quaternion HeadRotation() const;
    Vector3 HeadPosition() const;
    Quaternion RawHeadRotation() const { return head_; }
    bool TriggerDown() const { return tap_.down; }
    bool TriggerHeld() const { return tap_.held; }
    bool TriggerUp() const { return tap_.up; }
    void Recenter();
    void ResetAxes();

    // --- the display
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    float ScreenDpi() const { return dpi_; }
    bool FullScreen() const { return fullScreen_; }
    void SetResolution(int width, int height, bool fullScreen);
    int SleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int t) { sleepTimeout_ = t; }

    static constexpr int kJoystickAxes = 28;
    // The map's button that a tap presses.
    static constexpr std::string_view kTapButton = "Fire1";

private:
    // A state derived from other inputs, with its edges worked out frame by frame.
    struct Derived {
        bool held = false, down = false, up = false;
        void Set(bool on) {
            down = on && !held;
            up = !on && held;
            held = on;
        }
    };
    struct Named {
        std::vector<int> entries;
        EdgeState virtualButton;
        bool known = false;     // the map has entries of this name
        bool reported = false;  // an unknown name is logged once
        bool tapped = false;    // a tap presses it
        bool held = false, down = false, up = false;
        float value = 0, raw = 0;
    };
    static bool Valid(KeyCode k) { return int(k) > 0 && int(k) < kKeyCodeCount; }
    Named* Lookup(std::string_view name, const char* what);
    void Rebuild();
    bool EntryHeld(const AxisEntry& e) const;
    bool VirtualHeld(const Named& n) const;

    World* world_ = nullptr;
    InputMap map_;
    std::unordered_map<std::string, Named, StringHash, std::equal_to<>> names_;
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> overrides_;
    // The names behaviours ask for every frame are mostly literals: the last lookup of each
    // text's address is kept, and taken when the name there still reads the same.
    struct Recent {
        const char* data = nullptr;
        const std::string* key = nullptr;  // in names_, whose entries never go
        Named* named = nullptr;
    };
    std::array<Recent, 64> recent_{};
    std::vector<float> entryValue_;

    std::array<EdgeState, kKeyCodeCount> keys_;
    bool anyKey_ = false, anyKeyDown_ = false;
    EdgeState trigger_;
    Derived tap_, pointer0_;
    Vector2 fedMouse_, mouse_, mouseDelta_;
    Vector2 fedScroll_, scroll_;
    std::vector<std::vector<Touch>> touchQueue_;  // one list per coming frame
    std::vector<Touch> touches_;
    bool multiTouch_ = true;
    int nextFinger_ = 0;
    Vector3 fedAccel_, accel_;
    Quaternion fedHead_, head_;
    Vector3 fedHeadPos_, headPos_;
    float recenterYaw_ = 0;
    Vector3 recenterPos_;
    std::array<float, kJoystickAxes> fedJoy_{}, joy_{};

    int width_ = 1280, height_ = 720;
    float dpi_ = 96;
    bool fullScreen_ = false;
    int sleepTimeout_ = -2;
};

}  // namespace engine
