// Key names as behaviours and the input map write them ("left shift", "mouse 0", "[5]").
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "engine/input/Input.h"

namespace engine::Input {
namespace {

// Translates between key names and KeyCode values in both directions. Table() builds one shared
// Names the first time it is asked for, and nothing changes it afterwards. KeyFromName tries
// byChar for a one-character name and otherwise goes through Normalise into byName, while KeyName
// indexes canonical by code. Text has to pass through Normalise both when it is stored and when it
// is looked up, or the two spellings would not meet.
struct Names {
    std::array<std::string, kKeyCodeCount> canonical;
    // Lower-case, spaces and underscores removed, so "LeftShift", "left_shift" and
    // "Left Shift" all read as the same key.
    std::unordered_map<std::string, KeyCode> byName;
    // One-character names, the ones behaviours poll every frame ("w", "a"), without a lookup.
    std::array<KeyCode, 256> byChar{};
};

// Key names are ASCII; the C library's tolower would also consult the locale on every poll.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Turns "Left_Shift" into "leftshift". The one-character exit has to come first, since the loop
// would strip "_" or " " to nothing. Longer text made only of separators gives an empty string,
// which no key is stored under.
std::string Normalise(std::string_view s) {
    // A one-character name is that character ("_" is the underscore key, " " the space bar).
    if (s.size() == 1) return std::string(1, Lower(s[0]));
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == ' ' || c == '_' || c == '\t') continue;
        out.push_back(Lower(c));
    }
    return out;
}

// The local static is built on the first call, and the language makes concurrent first calls wait
// until it is complete.
const Names& Table() {
    static const Names t = [] {
        Names n;
        // Sets the name KeyName returns and makes it readable by KeyFromName. canonical is indexed
        // without a bounds check, so kKeyCodeCount has to exceed the highest code stored here, 349
        // for joystick button 19. emplace keeps an existing entry, so the first key to claim a
        // normalised name holds it.
        auto put = [&](int code, std::string name) {
            n.canonical[code] = name;
            n.byName.emplace(Normalise(name), KeyCode(code));
        };
        // Adds a name for reading only. canonical is untouched, so code 53 is still written "5"
        // although "alpha5" reads as that key too.
        auto alias = [&](std::string name, KeyCode k) { n.byName.emplace(Normalise(name), k); };
        put(8, "backspace");
        put(9, "tab");
        put(12, "clear");
        put(13, "return");
        put(19, "pause");
        put(27, "escape");
        put(32, "space");
        const char* punct = "!\"#$";
        for (int i = 0; i < 4; ++i) put(33 + i, std::string(1, punct[i]));
        const char* punct2 = "&'()*+,-./";
        for (int i = 0; i < 10; ++i) put(38 + i, std::string(1, punct2[i]));
        for (int i = 0; i <= 9; ++i) put(48 + i, std::string(1, char('0' + i)));
        const char* punct3 = ":;<=>?@";
        for (int i = 0; i < 7; ++i) put(58 + i, std::string(1, punct3[i]));
        const char* punct4 = "[\\]^_`";
        for (int i = 0; i < 6; ++i) put(91 + i, std::string(1, punct4[i]));
        for (int i = 0; i < 26; ++i) put(97 + i, std::string(1, char('a' + i)));
        put(127, "delete");
        for (int i = 0; i <= 9; ++i) put(256 + i, "[" + std::to_string(i) + "]");
        put(266, "[.]");
        put(267, "[/]");
        put(268, "[*]");
        put(269, "[-]");
        put(270, "[+]");
        put(271, "enter");
        put(272, "equals");
        put(273, "up");
        put(274, "down");
        put(275, "right");
        put(276, "left");
        put(277, "insert");
        put(278, "home");
        put(279, "end");
        put(280, "page up");
        put(281, "page down");
        for (int i = 1; i <= 15; ++i) put(281 + i, "f" + std::to_string(i));
        put(300, "numlock");
        put(301, "caps lock");
        put(302, "scroll lock");
        put(303, "right shift");
        put(304, "left shift");
        put(305, "right ctrl");
        put(306, "left ctrl");
        put(307, "right alt");
        put(308, "left alt");
        put(309, "right cmd");
        put(310, "left cmd");
        put(311, "left super");
        put(312, "right super");
        put(313, "alt gr");
        put(315, "help");
        put(316, "print screen");
        put(317, "sys req");
        put(318, "break");
        put(319, "menu");
        // Mouse buttons fill 323 to 329 and joystick buttons start right after at 330, so an
        // eighth mouse button would collide with joystick button 0.
        for (int i = 0; i <= 6; ++i) put(323 + i, "mouse " + std::to_string(i));
        for (int i = 0; i <= 19; ++i) put(330 + i, "joystick button " + std::to_string(i));

        // The identifiers of the enum, for scripts and data written that way.
        alias("esc", KeyCode::Escape);
        alias("up arrow", KeyCode::UpArrow);
        alias("down arrow", KeyCode::DownArrow);
        alias("left arrow", KeyCode::LeftArrow);
        alias("right arrow", KeyCode::RightArrow);
        alias("left control", KeyCode::LeftControl);
        alias("right control", KeyCode::RightControl);
        alias("left command", KeyCode::LeftCommand);
        alias("right command", KeyCode::RightCommand);
        alias("left windows", KeyCode::LeftWindows);
        alias("right windows", KeyCode::RightWindows);
        alias("keypad enter", KeyCode::KeypadEnter);
        for (int i = 0; i <= 9; ++i) {
            // Number row and keypad are separate keys: "alpha5" is 53, the same as "5", while
            // "keypad5" is 261, the same as "[5]".
            alias("alpha" + std::to_string(i), KeyCode(48 + i));
            alias("keypad" + std::to_string(i), KeyCode(256 + i));
        }
        // Runs after the last put and alias so that it sees every name. The names are lower-case
        // by now, so 'w' gets a slot and 'W' does not; KeyFromName lowers its character to match.
        // The cast keeps a negative char from becoming a huge index.
        for (const auto& [name, key] : n.byName)
            if (name.size() == 1) n.byChar[static_cast<unsigned char>(name[0])] = key;
        return n;
    }();
    return t;
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const auto& byChar = Table().byChar;
        KeyCode k = byChar[static_cast<unsigned char>(Lower(name[0]))];
        // Unfilled slots are zero, so this test relies on KeyCode::None being zero. " " falls
        // through here, because its key is stored as "space", and is caught below.
        if (k != KeyCode::None) return k;
    }
    std::string n = Normalise(name);
    if (n == " ") return KeyCode::Space;
    auto& t = Table().byName;
    auto it = t.find(n);
    return it == t.end() ? KeyCode::None : it->second;
}

std::string KeyName(KeyCode key) {
    int c = int(key);
    // Codes outside the table give "none"; one in range that was given no name, such as 314, gives
    // its number as text.
    if (c <= 0 || c >= kKeyCodeCount) return "none";
    const std::string& s = Table().canonical[c];
    return s.empty() ? std::to_string(c) : s;
}

}  // namespace engine::Input
