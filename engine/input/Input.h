#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Key codes by the numeric table the behaviours use: printable keys are their lower-case
// character code (101 is E, 32 is Space), mouse buttons start at 323, joystick buttons at 330.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97,
    B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    JoystickButton0 = 330,
    JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4, JoystickButton5, JoystickButton6,
    JoystickButton7, JoystickButton8, JoystickButton9, JoystickButton10, JoystickButton11,
    JoystickButton12, JoystickButton13, JoystickButton14, JoystickButton15, JoystickButton16,
    JoystickButton17, JoystickButton18, JoystickButton19,

    // The rest of the table, by the same numbering.
    Clear = 12,
    Pause = 19,
    Exclaim = 33, DoubleQuote, Hash, Dollar,
    Ampersand = 38, Quote, LeftParen, RightParen, Asterisk, Plus, Comma, Minus, Period, Slash,
    Colon = 58, Semicolon, Less, Equals, Greater, Question, At,
    LeftBracket = 91, Backslash, RightBracket, Caret, Underscore, BackQuote,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    Insert = 277, Home, End, PageUp, PageDown,
    F2 = 283, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    Numlock = 300, CapsLock, ScrollLock,
    RightCommand = 309, LeftCommand, LeftWindows, RightWindows, AltGr,
    Help = 315, Print, SysReq, Break, Menu,
};

// Key codes stay below this; the input state keeps one slot per code.
constexpr int kKeyCodeCount = 512;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Read access for behaviours to the current world's input, sampled once per frame.
namespace Input {
float GetAxis(std::string_view name);     // smoothed by the axis' gravity and sensitivity
float GetAxisRaw(std::string_view name);  // -1, 0 or 1 for keys; the device value for analogue axes
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);  // the frame it went down
bool GetButtonUp(std::string_view name);
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool GetKey(std::string_view keyName);  // "e", "space", "left shift", "up", "mouse 0", "joystick button 1"
bool GetKeyDown(std::string_view keyName);
bool GetKeyUp(std::string_view keyName);
bool AnyKey();      // any key or button held, the mouse buttons included
bool AnyKeyDown();
Vector3 MousePosition();  // pixels, origin bottom left
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector2 MouseScrollDelta();
int TouchCount();
Touch GetTouch(int index);  // throws MissingReferenceError past TouchCount()
// On by default; off reports at most one touch (the first finger).
bool MultiTouchEnabled();
void SetMultiTouchEnabled(bool on);
Vector3 Acceleration();     // device accelerometer, in g
Vector2 MouseDelta();       // pointer movement since the last frame, in pixels
float GetJoystickAxis(int axis);
// Brings every smoothed axis back to 0 at once (after a menu closes, say).
void ResetInputAxes();
// Parses key names as GetKey(name) does; KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);
}  // namespace Input

// The headset: head pose and the viewer's trigger (the touchpad tap on phone headsets).
namespace Headset {
Quaternion HeadRotation();
Vector3 HeadPosition();
bool TriggerDown();  // the frame the viewer's trigger was pressed
bool TriggerHeld();
bool TriggerUp();
// The current head yaw and position become the reference: forward and the origin.
void Recenter();
}  // namespace Headset

// The display the app renders to.
namespace Screen {
int Width();
int Height();
float Dpi();
void SetResolution(int width, int height, bool fullScreen);
bool FullScreen();
// Screen sleep timeout setting (-1: never sleep), as the behaviours set it.
constexpr int kNeverSleep = -1;
constexpr int kSystemSetting = -2;  // the default: the device decides
int SleepTimeout();
void SetSleepTimeout(int t);
}  // namespace Screen

// The desktop pointer's state, which behaviours set and a window shows: hidden or shown, and
// whether it is locked to the window's centre (the mouse then turns the head).
enum class CursorLockMode { None, Locked, Confined };
const std::vector<std::pair<std::string, CursorLockMode>>& EnumNames(CursorLockMode);
namespace CursorState {
bool Visible();
void SetVisible(bool on);
CursorLockMode LockState();
void SetLockState(CursorLockMode mode);
// Shown and free, as at the start.
void Reset();
}  // namespace CursorState

}  // namespace engine
