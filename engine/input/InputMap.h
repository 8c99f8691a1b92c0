#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// Where a named axis or button takes its value from.
enum class AxisSource {
    Keys,      // positive/negative keys (keyboard keys, mouse buttons, joystick buttons)
    Mouse,     // pointer movement or scroll (see AxisEntry::axis)
    Joystick,  // a joystick axis
};

// Mouse axes by number: 0 movement x, 1 movement y, 2 scroll wheel, 3 horizontal scroll.
enum class MouseAxis { X = 0, Y = 1, Scroll = 2, ScrollX = 3 };

// One entry of the input map. Several entries may share a name: the name reads as the entry
// with the largest magnitude, and as a button held while any of them is.
struct AxisEntry {
    std::string name;
    AxisSource source = AxisSource::Keys;
    KeyCode positive = KeyCode::None;
    KeyCode negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    float gravity = 0;      // units per second back to 0 once no key is held
    float sensitivity = 1;  // keys: units per second towards the target; analogue: a factor
    float dead = 0;         // magnitudes below this read as 0
    bool snap = false;      // a key of the other direction starts from 0, not from the current value
    bool invert = false;
    int axis = 0;  // mouse axis (MouseAxis) or joystick axis number
};

// The named axes and buttons the behaviours read, from content/input.json.
class InputMap {
public:
    std::vector<AxisEntry> entries;

    // The map used when the content has none or it cannot be read.
    static InputMap Default();
    // Reads {"axes": [...]}. A document of the wrong shape is nothing (with a log line);
    // a bad entry or field is a log line naming the entry, and the rest still loads.
    static std::optional<InputMap> FromJson(const nlohmann::json& doc, const std::string& file);
    static std::optional<InputMap> FromText(std::string_view text, const std::string& file);
    static std::optional<InputMap> FromFile(const std::string& path);

    bool Has(std::string_view name) const;
    nlohmann::json ToJson() const;
};

}  // namespace engine
