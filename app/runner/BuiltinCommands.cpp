// The commands of the language for time, input, inspection and loading.
#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "app/runner/Commands.h"
#include "app/runner/Probe.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Format.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

namespace runner {

using namespace engine;
using Args = std::vector<std::string>;
using Add = std::function<void(std::string, std::string, CommandRegistry::Handler)>;

namespace {

// Joins with single spaces, so {"a", "b", "c"} from 1 gives "b c". A start at or past the end
// gives an empty string.
std::string Joined(const Args& a, size_t from = 0) {
    std::string s;
    for (size_t i = from; i < a.size(); ++i) s += (i > from ? " " : "") + a[i];
    return s;
}

// Reads every argument as a number; the message names the first that is not one.
bool Numbers(const Args& a, std::vector<float>& out, std::string& why) {
    // On failure out still holds the numbers before the bad word, so callers use it only after a
    // true result.
    out.clear();
    for (const std::string& w : a) {
        float f = 0;
        if (!ParseFloat(w, f)) {
            why = "'" + w + "' is not a number";
            return false;
        }
        out.push_back(f);
    }
    return true;
}

// What a name in press/hold/release means: the viewer's trigger, a button of the input map,
// or a key by name.
struct Target {
    // Resolve fills button only for Button and key only for Key, so the other field keeps its
    // default and must not be relied on.
    enum class Kind { Trigger, Button, Key } kind = Kind::Key;
    std::string button;
    KeyCode key = KeyCode::None;
    // Names the control for the runner's timed releases: hold files a release under this text, and
    // press, release and key look it up again. The prefix keeps a button called "7" apart from the
    // key with code 7. The key command builds the same "key:" text by hand, so the two must stay
    // alike.
    std::string Id() const {
        switch (kind) {
        case Kind::Trigger: return "trigger";
        case Kind::Button: return "button:" + button;
        case Kind::Key: return "key:" + std::to_string(int(key));
        }
        return {};
    }
};

// The order sets precedence: "trigger" first, then the input map, then key names. A name that is
// both a mapped button and a key therefore acts on the button, and the key command is the way to
// reach the key itself.
std::optional<Target> Resolve(Runner& r, const std::string& name, std::string& why) {
    Target t;
    if (name == "trigger") {
        t.kind = Target::Kind::Trigger;
        return t;
    }
    if (r.input().HasName(name)) {
        t.kind = Target::Kind::Button;
        t.button = name;
        return t;
    }
    t.key = Input::KeyFromName(name);
    if (t.key == KeyCode::None) {
        why = "'" + name + "' is neither a button of the input map, a key name nor \"trigger\"";
        return std::nullopt;
    }
    return t;
}

// The one place where a Target turns into input, used for both directions so that a release always
// reaches the same control as its press.
void Feed(Runner& r, const Target& t, bool down) {
    switch (t.kind) {
    case Target::Kind::Trigger: r.input().SetTrigger(down); break;
    case Target::Kind::Button: r.input().SetButton(t.button, down); break;
    case Target::Kind::Key: r.input().SetKey(t.key, down); break;
    }
}

CommandResult Usage() { return CommandResult::Error("wrong arguments"); }

}  // namespace

// Hands each command to add as a name, a usage line and a handler. A handler receives the words
// after the command name, so a[0] is the first argument, even for two-word names such as "set
// int". Handlers that index the arguments check their count first. The handlers are kept beyond
// this call, so they must not capture its locals by reference.
void AddBuiltinCommands(const Add& add) {
    // --- time
    add("wait", "wait SECONDS", [](Runner& r, const Args& a) {
        double s = 0;
        if (a.size() != 1) return Usage();
        // Zero is accepted, and so is the limit itself. The upper bound keeps one mistyped line
        // from running the app for an unbounded time.
        if (!ParseDouble(a[0], s) || s < 0 || s > kMaxRunSeconds)
            return CommandResult::Error(
                fmt::format("'{}' is not a number of seconds from 0 to {:g}", a[0], kMaxRunSeconds));
        r.StepSeconds(s);
        return CommandResult::Ok();
    });
    add("frames", "frames N", [](Runner& r, const Args& a) {
        int64_t n = 0;
        if (a.size() != 1) return Usage();
        // Zero frames is valid; only negative counts and words that are not whole numbers are
        // refused.
        if (!ParseInt(a[0], n) || n < 0) return CommandResult::Error("'" + a[0] + "' is not a number of frames");
        r.StepFrames(n);
        return CommandResult::Ok();
    });

    // --- input
    add("look", "look YAW PITCH [ROLL]", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() < 2 || a.size() > 3) return Usage();
        // The script gives yaw first, but Euler takes pitch first, so the indexes are swapped
        // below: "look 90 10" becomes Euler(10, 90, 0). A missing ROLL counts as 0.
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        // Euler angles as the engine applies them: pitch about x (positive looks down), yaw about y.
        r.input().SetHeadRotation(Quaternion::Euler(v[1], v[0], v.size() > 2 ? v[2] : 0.0f));
        return CommandResult::Ok();
    });
    add("head", "head X Y Z", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() != 3) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        r.input().SetHeadPosition({v[0], v[1], v[2]});
        return CommandResult::Ok();
    });
    add("recenter", "recenter", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        r.input().Recenter();
        return CommandResult::Ok();
    });
    add("press", "press NAME", [](Runner& r, const Args& a) {
        std::string why;
        if (a.size() != 1) return Usage();
        auto t = Resolve(r, a[0], why);
        if (!t) return CommandResult::Error(why);
        // Ends a timed hold of the same control that is still running. Otherwise its release would
        // stay scheduled and could cut into a later hold.
        r.ReleaseNow(t->Id());
        // Down on the next frame, up on the one after.
        Feed(r, *t, true);
        // No frame is stepped between the two calls, so a press shows its effect only once a later
        // command such as frames or wait runs the app.
        Feed(r, *t, false);
        return CommandResult::Ok();
    });
    add("hold", "hold NAME [SECONDS]", [](Runner& r, const Args& a) {
        std::string why;
        double s = 0;
        if (a.empty() || a.size() > 2) return Usage();
        auto t = Resolve(r, a[0], why);
        if (!t) return CommandResult::Error(why);
        // A duration of zero is refused. Without SECONDS the control stays down until a release or
        // another command lifts it.
        if (a.size() == 2 && (!ParseDouble(a[1], s) || s <= 0 || s > kMaxRunSeconds))
            return CommandResult::Error("'" + a[1] + "' is not a number of seconds");
        Feed(r, *t, true);
        if (a.size() == 2) {
            // The callback runs after this handler has returned and t is gone, so it keeps its own
            // Target. The runner is held by reference, as it is the one that stores the callback.
            Target copy = *t;
            r.ReleaseLater(t->Id(), s, [&r, copy] { Feed(r, copy, false); });
        }
        return CommandResult::Ok();
    });
    add("release", "release NAME", [](Runner& r, const Args& a) {
        std::string why;
        if (a.size() != 1) return Usage();
        auto t = Resolve(r, a[0], why);
        if (!t) return CommandResult::Error(why);
        // ReleaseNow reports whether a timed release was pending under this id. If none was, as
        // after a hold without SECONDS, the control is let go directly.
        if (!r.ReleaseNow(t->Id())) Feed(r, *t, false);
        return CommandResult::Ok();
    });
    add("key", "key NAME down|up", [](Runner& r, const Args& a) {
        if (a.size() != 2 || (a[1] != "down" && a[1] != "up")) return Usage();
        KeyCode k = Input::KeyFromName(a[0]);
        if (k == KeyCode::None) return CommandResult::Error("'" + a[0] + "' is not a key name");
        // Uses the id that Target::Id gives a key, so a timed release left by hold is settled
        // first and cannot undo a "down" set here.
        r.ReleaseNow("key:" + std::to_string(int(k)));
        r.input().SetKey(k, a[1] == "down");
        return CommandResult::Ok();
    });
    add("mouse", "mouse X Y", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() != 2) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        r.input().SetMousePosition({v[0], v[1]});
        return CommandResult::Ok();
    });
    add("click", "click X Y [BUTTON]", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() < 2 || a.size() > 3) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        // The cast drops the fraction, and the comparison below catches it: 1.5 becomes 1, which
        // differs from 1.5, so it is refused. Without the argument both sides are 0 and the first
        // button is meant.
        int button = a.size() == 3 ? int(v[2]) : 0;
        if (button < 0 || button > 6 || float(button) != (a.size() == 3 ? v[2] : 0.0f))
            return CommandResult::Error("the mouse button must be 0 to 6");
        // The pointer is moved before the button goes down so that the click belongs to the new
        // position.
        r.input().SetMousePosition({v[0], v[1]});
        r.input().SetMouseButton(button, true);
        r.input().SetMouseButton(button, false);
        return CommandResult::Ok();
    });
    add("scroll", "scroll [X] Y", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.empty() || a.size() > 2) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        // A single number is the vertical amount: "scroll 2" gives (0, 2), while "scroll 1 2"
        // gives (1, 2).
        r.input().SetScroll(a.size() == 1 ? Vector2(0, v[0]) : Vector2(v[0], v[1]));
        return CommandResult::Ok();
    });
    add("accel", "accel X Y Z", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() != 3) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        r.input().SetAcceleration({v[0], v[1], v[2]});
        return CommandResult::Ok();
    });
    add("touch", "touch X Y", [](Runner& r, const Args& a) {
        std::vector<float> v;
        std::string why;
        if (a.size() != 2) return Usage();
        if (!Numbers(a, v, why)) return CommandResult::Error(why);
        r.input().Tap({v[0], v[1]});
        return CommandResult::Ok();
    });
    add("axis", "axis NAME VALUE|clear", [](Runner& r, const Args& a) {
        float v = 0;
        if (a.size() != 2) return Usage();
        // Tested before the number is parsed, since "clear" is a word. Clearing removes the
        // override, which is not the same as setting the axis to 0.
        if (a[1] == "clear") {
            r.input().ClearAxisOverride(a[0]);
            return CommandResult::Ok();
        }
        if (!ParseFloat(a[1], v)) return CommandResult::Error("'" + a[1] + "' is not a number");
        r.input().SetAxisOverride(a[0], v);
        return CommandResult::Ok();
    });
    add("joystick", "joystick AXIS VALUE", [](Runner& r, const Args& a) {
        int64_t axis = 0;
        float v = 0;
        if (a.size() != 2) return Usage();
        // The count is an exclusive limit, so the highest axis is one below it, as the message
        // says. The check also makes the cast to int lossless.
        if (!ParseInt(a[0], axis) || axis < 0 || axis >= InputSystem::kJoystickAxes)
            return CommandResult::Error(fmt::format("the axis must be 0 to {}", InputSystem::kJoystickAxes - 1));
        if (!ParseFloat(a[1], v)) return CommandResult::Error("'" + a[1] + "' is not a number");
        r.input().SetJoystickAxis(int(axis), v);
        return CommandResult::Ok();
    });
    add("screen", "screen WIDTH HEIGHT", [](Runner& r, const Args& a) {
        int64_t w = 0, h = 0;
        if (a.size() != 2) return Usage();
        // The values are read as 64-bit numbers and limited to 100000 before they are narrowed to
        // int.
        if (!ParseInt(a[0], w) || !ParseInt(a[1], h) || w <= 0 || h <= 0 || w > 100000 || h > 100000)
            return CommandResult::Error("the size must be two positive whole numbers");
        r.input().SetResolution(int(w), int(h), false);
        return CommandResult::Ok();
    });

    // --- inspection
    add("tree", "tree", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        return CommandResult::Ok(DescribeTree(r.world()));
    });
    add("scene", "scene", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        // There may be no active scene, and this command reports that as text and still succeeds.
        // The check that fails in that case is "expect scene".
        Scene* s = r.world().Scenes().ActiveScene();
        return CommandResult::Ok(s ? s->Name() : std::string("(no scene)"));
    });
    add("where", "where NAME_OR_PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Entity* e = r.FindObject(a[0]);
        // This is an Error and not a Failed result, because where inspects and does not check
        // anything.
        if (!e) return CommandResult::Error("no object '" + a[0] + "'");
        return CommandResult::Ok(fmt::format("{} at {}, rotation {}", e->Path(), Describe(e->transform().Position()),
                                             Describe(e->transform().EulerAngles())));
    });
    add("settings", "settings", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        std::string d = Settings::Store().Describe();
        return CommandResult::Ok(d.empty() ? std::string("(no settings)") : d);
    });
    add("log", "log TEXT", [](Runner& r, const Args& a) {
        Log::Info(Joined(a));
        return CommandResult::Ok();
    });
    add("time", "time", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        // Two clocks are shown: the world's own game time and the runner's time since the start.
        const TimeState& t = r.world().time;
        return CommandResult::Ok(fmt::format("frame {}, {:.3f} s of game time, {:.3f} s since the start", t.frameCount,
                                             t.time, r.Now()));
    });
    add("help", "help", [](Runner& r, const Args& a) {
        // Goes through the whole registry, so commands registered from other files are listed too.
        // Each line is the usage text given at registration.
        std::string s = "commands (one a line, # starts a comment):\n";
        for (const CommandRegistry::Entry* e : CommandRegistry::All()) s += "  " + e->usage + "\n";
        return CommandResult::Ok(s);
    });

    // --- stored settings, for setting a scenario up
    auto set = [&](const char* kind) {
        // Registers one "set KIND" command. The kind is copied into the handler as a string,
        // because the handler outlives this call and must not depend on the pointer.
        add(std::string("set ") + kind, std::string("set ") + kind + " KEY VALUE",
            [k = std::string(kind)](Runner& r, const Args& a) {
                // Numbers take exactly one word. A string may have several, so "set string title a
                // b" stores "a b".
                if (a.size() < 2 || (k != "string" && a.size() != 2)) return Usage();
                if (k == "int") {
                    int64_t v = 0;
                    // Range-checked before narrowing: 3000000000 parses as a 64-bit number but
                    // does not fit a 32-bit int, so it is refused and not wrapped.
                    if (!ParseInt(a[1], v) || v < INT32_MIN || v > INT32_MAX)
                        return CommandResult::Error("'" + a[1] + "' is not a whole number");
                    Settings::SetInt(a[0], int(v));
                } else if (k == "float") {
                    float v = 0;
                    if (!ParseFloat(a[1], v)) return CommandResult::Error("'" + a[1] + "' is not a number");
                    Settings::SetFloat(a[0], v);
                } else {
                    Settings::SetString(a[0], Joined(a, 1));
                }
                return CommandResult::Ok();
            });
    };
    set("int");
    set("float");
    set("string");
    add("unset", "unset KEY", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Settings::DeleteKey(a[0]);
        return CommandResult::Ok();
    });

    // --- loading and the run
    add("load", "load SCENE [additive]", [](Runner& r, const Args& a) {
        if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "additive")) return Usage();
        std::string name = a[0];
        int64_t index = 0;
        // A scene's name wins over an index, so a scene called "3" is loaded by name even if the
        // build list has an entry 3. Only a word that names no scene is tried as a number.
        if (!Content::ScenePath(name) && ParseInt(name, index)) {
            const auto& b = Content::BuildList();
            if (index < 0 || index >= int64_t(b.size()))
                return CommandResult::Error(fmt::format("the build list has no index {}", index));
            // From here on an index is treated just like a name, so both forms share the load and
            // its error message.
            name = b[size_t(index)].name;
        }
        Scene* s = r.world().Scenes().LoadNow(name, a.size() == 2 ? LoadMode::Additive : LoadMode::Single);
        if (!s) return CommandResult::Error("the scene '" + name + "' could not be loaded");
        return CommandResult::Ok();
    });
    add("quit", "quit", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        // Ends the run through the runner with a stated reason, which is not the app quitting by
        // itself. "expect quit" asks for the latter.
        r.Stop("The run was ended by the quit command");
        return CommandResult::Ok();
    });
}

}  // namespace runner
