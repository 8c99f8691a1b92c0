/*
 * Builds the list of named axes and buttons, from a fixed built-in table or from JSON, and turns
 * it back into JSON. Loading runs as a chain: a path is read into text, the text is parsed, and
 * the document's entries are checked one by one. A failure in the chain is logged and yields
 * nothing, so the caller has to choose a fallback. Inside the axes array failures stay local: an
 * unusable entry is dropped, while a bad field is logged and the rest of its entry still counts.
 * Entry order is kept from source to result.
 */
#include "engine/input/InputMap.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

namespace {

// The default gravity and sensitivity of 1000 make a key act at once: in a frame of 1/60 s the
// value may move by about 16.7, far more than the distance of 1 from rest to full. Passing 3
// instead takes a third of a second for the same way.
AxisEntry Keys(std::string name, KeyCode pos, KeyCode neg = KeyCode::None, KeyCode altPos = KeyCode::None,
               KeyCode altNeg = KeyCode::None, float gravity = 1000, float sensitivity = 1000, bool snap = false) {
    AxisEntry e;
    e.name = std::move(name);
    e.source = AxisSource::Keys;
    e.positive = pos;
    e.negative = neg;
    e.altPositive = altPos;
    e.altNegative = altNeg;
    e.gravity = gravity;
    e.sensitivity = sensitivity;
    e.dead = 0.001f;
    e.snap = snap;
    return e;
}

// Gravity and snap keep their AxisEntry defaults, since they only shape key smoothing; here
// sensitivity is a plain factor on the device value.
AxisEntry Analogue(std::string name, AxisSource source, int axis, float sensitivity, float dead) {
    AxisEntry e;
    e.name = std::move(name);
    e.source = source;
    e.axis = axis;
    e.sensitivity = sensitivity;
    e.dead = dead;
    return e;
}

// The shortest decimal that reads back as the same float, so 0.001f is written as 0.001.
double Tidy(float f) { return std::stod(fmt::format("{}", f)); }

// These are the same words ReadEntry accepts for "type", so the two must change together or a
// written map will not load.
const char* SourceName(AxisSource s) {
    switch (s) {
    case AxisSource::Keys: return "keys";
    case AxisSource::Mouse: return "mouse";
    case AxisSource::Joystick: return "joystick";
    }
    return "keys";
}

// The inverse of the "axis" names ReadEntry takes for a mouse entry; a number outside 0 to 3 is
// written as "x".
const char* MouseAxisName(int a) {
    switch (a) {
    case 0: return "x";
    case 1: return "y";
    case 2: return "scroll";
    case 3: return "scroll x";
    }
    return "x";
}

// Reads one entry; false when it cannot be used at all.
bool ReadEntry(const json& j, size_t index, const std::string& file, AxisEntry& e) {
    // Captures the entry by reference and runs at each log call, so messages include the name once
    // it has been read.
    auto where = [&] {
        std::string n = e.name.empty() ? std::string() : " ('" + e.name + "')";
        return fmt::format("{}: axis entry {}{}", file, index, n);
    };
    if (!j.is_object()) {
        Log::Errorf("{}: axis entry {} must be an object", file, index);
        return false;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        Log::Errorf("{}: axis entry {} has no name; it is skipped", file, index);
        return false;
    }
    e.name = j["name"].get<std::string>();
    // The type is settled before any other field because it picks the defaults below and decides
    // how "axis" is read. Without it the entry stays a key entry.
    if (j.contains("type")) {
        std::string t = j["type"].is_string() ? j["type"].get<std::string>() : "";
        if (t == "keys") e.source = AxisSource::Keys;
        else if (t == "mouse") e.source = AxisSource::Mouse;
        else if (t == "joystick") e.source = AxisSource::Joystick;
        else {
            Log::Errorf("{}: \"type\" must be \"keys\", \"mouse\" or \"joystick\"; the entry is skipped", where());
            return false;
        }
    }
    // A key may be given by name or by code, so "e" and 101 set the same key. Codes must lie
    // strictly between 0 and kKeyCodeCount, the range the input state has slots for.
    auto key = [&](const char* field, KeyCode& out) {
        if (!j.contains(field)) return;
        const json& v = j[field];
        if (v.is_string()) {
            std::string name = v.get<std::string>();
            // An empty name is a quiet way to leave the slot unset; it is not reported as an
            // unknown key.
            if (name.empty()) return;
            KeyCode k = Input::KeyFromName(name);
            if (k == KeyCode::None) Log::Errorf("{}: \"{}\" names no key: '{}'", where(), field, name);
            out = k;
        } else if (v.is_number_integer() && v.get<int>() > 0 && v.get<int>() < kKeyCodeCount) {
            out = KeyCode(v.get<int>());
        } else {
            Log::Errorf("{}: \"{}\" must be a key name or a key code", where(), field);
        }
    };
    // A value of the wrong type leaves the default standing. The sign is tested after the read, so
    // -2 is logged and becomes 0.
    auto number = [&](const char* field, float& out) {
        if (!j.contains(field)) return;
        if (j[field].is_number()) out = j[field].get<float>();
        else Log::Errorf("{}: \"{}\" must be a number", where(), field);
        if (out < 0) {
            Log::Errorf("{}: \"{}\" must not be negative; 0 is used", where(), field);
            out = 0;
        }
    };
    auto flag = [&](const char* field, bool& out) {
        if (!j.contains(field)) return;
        if (j[field].is_boolean()) out = j[field].get<bool>();
        else Log::Errorf("{}: \"{}\" must be true or false", where(), field);
    };
    // Keys default to instant response; the map states smoothing where it wants it.
    if (e.source == AxisSource::Keys) {
        // Set before the fields are read, so that whatever the entry states replaces these values.
        e.gravity = 1000;
        e.sensitivity = 1000;
        e.dead = 0.001f;
    }
    key("positive", e.positive);
    key("negative", e.negative);
    key("altPositive", e.altPositive);
    key("altNegative", e.altNegative);
    number("gravity", e.gravity);
    number("sensitivity", e.sensitivity);
    number("dead", e.dead);
    flag("snap", e.snap);
    flag("invert", e.invert);
    if (j.contains("axis")) {
        const json& a = j["axis"];
        // Names work for mouse entries only; a joystick entry with "axis": "x" ends in the error
        // of the last branch. A mouse entry may also use the number, so 2 and "scroll" mean the
        // same.
        if (e.source == AxisSource::Mouse && a.is_string()) {
            std::string s = a.get<std::string>();
            if (s == "x") e.axis = 0;
            else if (s == "y") e.axis = 1;
            else if (s == "scroll") e.axis = 2;
            else if (s == "scroll x") e.axis = 3;
            else Log::Errorf("{}: mouse \"axis\" must be \"x\", \"y\", \"scroll\" or \"scroll x\"", where());
        } else if (a.is_number_integer()) {
            int n = a.get<int>();
            // The highest valid number for the source. 27 is one below InputSystem::kJoystickAxes,
            // so the two have to move together.
            int limit = e.source == AxisSource::Mouse ? 3 : 27;
            if (n < 0 || n > limit) Log::Errorf("{}: \"axis\" must be from 0 to {}", where(), limit);
            else e.axis = n;
        } else {
            Log::Errorf("{}: \"axis\" must be a number", where());
        }
    }
    // A new field must be added here too, or maps that use it draw a warning. "comment" is
    // accepted and otherwise ignored.
    static const char* const known[] = {"name",     "type", "positive", "negative", "altPositive", "altNegative",
                                        "gravity",  "sensitivity", "dead", "snap", "invert", "axis", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok |= it.key() == k;
        if (!ok) Log::Warningf("{}: unknown field \"{}\" is ignored", where(), it.key());
    }
    // Only a warning: the entry is still accepted, so its name exists in the map and can be looked
    // up.
    if (e.source == AxisSource::Keys && e.positive == KeyCode::None && e.negative == KeyCode::None &&
        e.altPositive == KeyCode::None && e.altNegative == KeyCode::None)
        Log::Warningf("{}: no key is set, so it never reads anything", where());
    return true;
}

}  // namespace

// Names repeat on purpose: an entry has four key slots and one source, so the stick's "Horizontal"
// and the pad's "Fire1" need entries of their own, which are merged by name when read.
InputMap InputMap::Default() {
    InputMap m;
    auto& v = m.entries;
    // Gravity and sensitivity of 3 with snap give a short ramp, and a change of direction that
    // does not first have to run back through the old value.
    v.push_back(Keys("Horizontal", KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::D, KeyCode::A, 3, 3, true));
    v.push_back(Keys("Vertical", KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W, KeyCode::S, 3, 3, true));
    v.push_back(Keys("Fire1", KeyCode::LeftControl, KeyCode::None, KeyCode::Mouse0));
    v.push_back(Keys("Fire2", KeyCode::LeftAlt, KeyCode::None, KeyCode::Mouse1));
    v.push_back(Keys("Fire3", KeyCode::LeftShift, KeyCode::None, KeyCode::Mouse2));
    v.push_back(Keys("Jump", KeyCode::Space));
    v.push_back(Analogue("Mouse X", AxisSource::Mouse, 0, 0.1f, 0));
    v.push_back(Analogue("Mouse Y", AxisSource::Mouse, 1, 0.1f, 0));
    v.push_back(Analogue("Mouse ScrollWheel", AxisSource::Mouse, 2, 0.1f, 0));
    // The dead zone of 0.19 hides the small offsets of a resting stick: 0.15 reads as 0, while 0.5
    // passes unchanged.
    v.push_back(Analogue("Horizontal", AxisSource::Joystick, 0, 1, 0.19f));
    v.push_back(Analogue("Vertical", AxisSource::Joystick, 1, 1, 0.19f));
    v.push_back(Keys("Fire1", KeyCode::JoystickButton0));
    v.push_back(Keys("Fire2", KeyCode::JoystickButton1));
    v.push_back(Keys("Fire3", KeyCode::JoystickButton2));
    v.push_back(Keys("Jump", KeyCode::JoystickButton3));
    v.push_back(Keys("Submit", KeyCode::Return, KeyCode::None, KeyCode::JoystickButton0));
    v.push_back(Keys("Submit", KeyCode::KeypadEnter, KeyCode::None, KeyCode::Space));
    v.push_back(Keys("Cancel", KeyCode::Escape, KeyCode::None, KeyCode::JoystickButton1));
    return m;
}

// An empty "axes" array is valid and gives a map with no names; only a document of the wrong shape
// returns nothing.
std::optional<InputMap> InputMap::FromJson(const json& doc, const std::string& file) {
    if (!doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array()) {
        Log::Errorf("{}: expected {{\"axes\": [entries...]}}", file);
        return std::nullopt;
    }
    InputMap m;
    size_t i = 0;
    for (const json& j : doc["axes"]) {
        AxisEntry e;
        if (ReadEntry(j, i, file, e)) m.entries.push_back(std::move(e));
        // Counts rejected entries as well, so the index in a log line is the entry's position in
        // the array, starting from 0.
        ++i;
    }
    return m;
}

// The file argument only labels log lines; nothing is opened here, so any text source can use it.
// Parse errors are caught and do not reach the caller.
std::optional<InputMap> InputMap::FromText(std::string_view text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        Log::Errorf("{}: {}", file, e.what());
        return std::nullopt;
    }
    return FromJson(doc, file);
}

// A file that cannot be opened is a warning, while one that opens with bad content is logged as an
// error further down the chain.
std::optional<InputMap> InputMap::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warningf("The input map {} could not be read", path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return FromText(ss.str(), path);
}

bool InputMap::Has(std::string_view name) const {
    for (const AxisEntry& e : entries)
        if (e.name == name) return true;
    return false;
}

// Writes the form ReadEntry reads. Fields that do not apply to the source are left out, as are
// unset keys and flags that are false, because the reader's defaults restore them.
json InputMap::ToJson() const {
    json axes = json::array();
    for (const AxisEntry& e : entries) {
        json j;
        j["name"] = e.name;
        j["type"] = SourceName(e.source);
        if (e.source == AxisSource::Keys) {
            auto key = [&](const char* f, KeyCode k) {
                if (k != KeyCode::None) j[f] = Input::KeyName(k);
            };
            key("positive", e.positive);
            key("negative", e.negative);
            key("altPositive", e.altPositive);
            key("altNegative", e.altNegative);
            // Written for keys alone, since analogue entries have no smoothing to run back.
            j["gravity"] = Tidy(e.gravity);
        } else if (e.source == AxisSource::Mouse) {
            j["axis"] = MouseAxisName(e.axis);
        } else {
            j["axis"] = e.axis;
        }
        j["sensitivity"] = Tidy(e.sensitivity);
        j["dead"] = Tidy(e.dead);
        if (e.snap) j["snap"] = true;
        if (e.invert) j["invert"] = true;
        axes.push_back(std::move(j));
    }
    return json{{"axes", axes}};
}

}  // namespace engine
