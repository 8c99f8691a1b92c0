/*
 * Forwards the free functions for input, headset and screen to the InputSystem of the current
 * world, which is looked up on each call, so the answers follow whichever world is current. Key
 * names become key codes and mouse buttons become offsets from Mouse0 before the query, and
 * touches are capped by the multi-touch setting. Cursor visibility and lock mode are the
 * exception: they live in variables shared by all worlds.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Get creates the subsystem on first use, so even a plain query can add one to the world.
InputSystem& In() { return World::Current().Get<InputSystem>(); }

// An unknown name still returns KeyCode::None, which the callers pass on as they would any other
// key; only the logging is limited. The list of reported names outlives a world, so a name logged
// under one stays silent under the next.
KeyCode Named(std::string_view keyName) {
    KeyCode k = Input::KeyFromName(keyName);
    if (k == KeyCode::None) {
        // Once per name: a behaviour polling a misspelt key would flood the log.
        static std::vector<std::string> reported;
        if (std::find(reported.begin(), reported.end(), keyName) == reported.end()) {
            reported.emplace_back(keyName);
            Log::Errorf("Input key '{}' is unknown", keyName);
        }
    }
    return k;
}
}  // namespace

namespace Input {
float GetAxis(std::string_view name) { return In().Axis(name); }
float GetAxisRaw(std::string_view name) { return In().AxisRaw(name); }
bool GetButton(std::string_view name) { return In().Button(name); }
bool GetButtonDown(std::string_view name) { return In().ButtonDown(name); }
bool GetButtonUp(std::string_view name) { return In().ButtonUp(name); }
bool GetKey(KeyCode key) { return In().Key(key); }
bool GetKeyDown(KeyCode key) { return In().KeyDown(key); }
bool GetKeyUp(KeyCode key) { return In().KeyUp(key); }
bool GetKey(std::string_view keyName) { return In().Key(Named(keyName)); }
bool GetKeyDown(std::string_view keyName) { return In().KeyDown(Named(keyName)); }
bool GetKeyUp(std::string_view keyName) { return In().KeyUp(Named(keyName)); }
bool AnyKey() { return In().AnyKey(); }
bool AnyKeyDown() { return In().AnyKeyDown(); }
Vector3 MousePosition() {
    Vector2 p = In().MousePosition();
    return {p.x, p.y, 0};
}
Vector2 MouseDelta() { return In().MouseDelta(); }
bool GetMouseButton(int button) {
    // The range check runs before the addition, so -1 gives false instead of asking for the code
    // just below Mouse0, while 2 asks for Mouse0 + 2.
    return button >= 0 && button <= 6 && In().Key(KeyCode(int(KeyCode::Mouse0) + button));
}
bool GetMouseButtonDown(int button) {
    return button >= 0 && button <= 6 && In().KeyDown(KeyCode(int(KeyCode::Mouse0) + button));
}
bool GetMouseButtonUp(int button) {
    return button >= 0 && button <= 6 && In().KeyUp(KeyCode(int(KeyCode::Mouse0) + button));
}
Vector2 MouseScrollDelta() { return In().Scroll(); }
int TouchCount() {
    int n = int(In().Touches().size());
    // With three touches listed and multi-touch off this gives 1; with none listed it gives 0
    // either way.
    return In().MultiTouchEnabled() ? n : std::min(n, 1);
}
Touch GetTouch(int index) {
    const auto& t = In().Touches();
    int n = TouchCount();
    // The bound is the capped count, not the list size: with multi-touch off and three touches
    // listed, index 1 throws.
    if (index < 0 || index >= n)
        throw MissingReferenceError("touch " + std::to_string(index) + " does not exist; there are " +
                                    std::to_string(n) + " touches");
    return t[index];
}
bool MultiTouchEnabled() { return In().MultiTouchEnabled(); }
void SetMultiTouchEnabled(bool on) { In().SetMultiTouchEnabled(on); }
Vector3 Acceleration() { return In().Acceleration(); }
float GetJoystickAxis(int axis) { return In().JoystickAxis(axis); }
void ResetInputAxes() { In().ResetAxes(); }
}  // namespace Input

namespace Headset {
Quaternion HeadRotation() { return In().HeadRotation(); }
Vector3 HeadPosition() { return In().HeadPosition(); }
bool TriggerDown() { return In().TriggerDown(); }
bool TriggerHeld() { return In().TriggerHeld(); }
bool TriggerUp() { return In().TriggerUp(); }
void Recenter() { In().Recenter(); }
}  // namespace Headset

namespace Screen {
int Width() { return In().ScreenWidth(); }
int Height() { return In().ScreenHeight(); }
float Dpi() { return In().ScreenDpi(); }
void SetResolution(int width, int height, bool fullScreen) { In().SetResolution(width, height, fullScreen); }
bool FullScreen() { return In().FullScreen(); }
int SleepTimeout() { return In().SleepTimeout(); }
void SetSleepTimeout(int t) { In().SetSleepTimeout(t); }
}  // namespace Screen

// The parameter's value is never read; its type alone picks the overload. The table is built on
// the first call and the reference stays valid afterwards.
const std::vector<std::pair<std::string, CursorLockMode>>& EnumNames(CursorLockMode) {
    static const std::vector<std::pair<std::string, CursorLockMode>> n = {
        {"None", CursorLockMode::None}, {"Locked", CursorLockMode::Locked}, {"Confined", CursorLockMode::Confined}};
    return n;
}

namespace CursorState {
namespace {
bool g_visible = true;
CursorLockMode g_lock = CursorLockMode::None;
}  // namespace
bool Visible() { return g_visible; }
void SetVisible(bool on) { g_visible = on; }
CursorLockMode LockState() { return g_lock; }
void SetLockState(CursorLockMode mode) { g_lock = mode; }
// Values set under one world carry over to the next unless this runs.
void Reset() {
    g_visible = true;
    g_lock = CursorLockMode::None;
}
}  // namespace CursorState

}  // namespace engine
