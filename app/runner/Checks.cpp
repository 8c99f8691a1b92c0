// The `expect` commands: each says what it found when the check does not hold.
#include <fmt/format.h>

#include <climits>
#include <cmath>

#include "app/runner/Commands.h"
#include "app/runner/Probe.h"
#include "app/runner/Runner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/settings/Settings.h"

namespace runner {

using namespace engine;
using Args = std::vector<std::string>;
using Add = std::function<void(std::string, std::string, CommandRegistry::Handler)>;

namespace {

// Puts a value of several words back together with single spaces, so {"fog", "1", "0", "0"} from 1
// gives "1 0 0". It also joins the list of opened addresses for a message.
std::string Joined(const Args& a, size_t from = 0) {
    std::string s;
    for (size_t i = from; i < a.size(); ++i) s += (i > from ? " " : "") + a[i];
    return s;
}

// For lines that are malformed whatever the app's state is. A check that is well formed but does
// not hold goes through Check or Failed instead.
CommandResult Usage() { return CommandResult::Error("wrong arguments"); }

// The text is built by the caller before this runs, even when the check holds. An expression
// passed as found must therefore be valid in both cases and must not dereference something that
// may be null.
CommandResult Check(bool held, std::string found) {
    return held ? CommandResult::Ok() : CommandResult::Failed(std::move(found));
}

std::string Missing(const std::string& path) { return "there is no object '" + path + "'"; }

// A stored setting as text, with its kind; nothing when the key is not set.
std::optional<std::pair<std::string, char>> Stored(const std::string& key) {
    // The store is asked for each kind in turn with a default that marks "not this kind". This
    // relies on a getter returning its default when the key holds another kind. Text is tried
    // first, then float, and what remains is read as an int.
    SettingsStore& s = Settings::Store();
    if (!s.HasKey(key)) return std::nullopt;
    const std::string none = "\x01";
    std::string str = s.GetString(key, none);
    if (str != none) return std::make_pair(str, 's');
    float f = s.GetFloat(key, NAN);
    // NaN is unequal even to itself, so the marker has to be recognised with isnan and not with a
    // comparison.
    if (!std::isnan(f)) return std::make_pair(fmt::format("{}", f), 'f');
    return std::make_pair(std::to_string(s.GetInt(key)), 'i');
}

// Numbers of VALUE: one for a float, four (or three, alpha 1) for a colour.
bool Numbers(const Args& a, size_t from, std::vector<float>& out) {
    // Returns false for an empty list too, so a missing value is reported like a word that is not
    // a number.
    out.clear();
    for (size_t i = from; i < a.size(); ++i) {
        float f = 0;
        if (!ParseFloat(a[i], f)) return false;
        out.push_back(f);
    }
    return !out.empty();
}

CommandResult CheckColor(const Color& c, const Args& a, size_t from, const std::string& what) {
    // The numbers are parsed only to validate their form and count. The comparison works on text:
    // "1 0 0" is extended to "1 0 0 1" and matched against the four channels, so an omitted alpha
    // demands 1.
    std::vector<float> v;
    if (!Numbers(a, from, v) || (v.size() != 3 && v.size() != 4)) return CommandResult::Error("a colour is R G B [A]");
    std::string want = Joined(a, from) + (v.size() == 3 ? " 1" : "");
    return Check(SameValue(nlohmann::json{c.r, c.g, c.b, c.a}, want),
                 fmt::format("{} is {} {} {} {}", what, c.r, c.g, c.b, c.a));
}

// Expects exactly one number from position from onward, so trailing words are an error and are not
// ignored.
CommandResult CheckFloat(float f, const Args& a, size_t from, const std::string& what) {
    std::vector<float> v;
    if (!Numbers(a, from, v) || v.size() != 1) return CommandResult::Error("'" + Joined(a, from) + "' is not a number");
    return Check(SameValue(f, a[from]), fmt::format("{} is {}", what, f));
}

// An asset by its path under assets, its name, or "none".
bool SameAsset(const Asset* asset, const std::string& want) {
    // A null asset matches only the word "none".
    if (!asset) return want == "none";
    return asset->path == want || asset->name == want;
}

}  // namespace

// Registers the checks through add, which may keep each handler after this function returns. A
// typical handler tests its argument count, finds the object, then compares and reports the value
// found, so a failing line in a script explains itself.
void AddCheckCommands(const Add& add) {
    add("expect scene", "expect scene NAME", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Scene* s = r.world().Scenes().ActiveScene();
        // Having no scene is a state of the app and not a mistake in the script, so the result is
        // Failed.
        if (!s) return CommandResult::Failed("no scene is loaded");
        return Check(s->Name() == a[0], "the active scene is '" + s->Name() + "'");
    });
    add("expect active", "expect active PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        // The reason is worked out even when the object is active, since the message is built
        // before Check looks at the condition.
        return Check(e->ActiveInHierarchy(), "'" + e->Path() + "' is inactive: " + WhyInactive(*e));
    });
    add("expect inactive", "expect inactive PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        return Check(!e->ActiveInHierarchy(), "'" + e->Path() + "' is active");
    });
    add("expect exists", "expect exists PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        // Presence alone counts here: an inactive object passes too, since "expect inactive" finds
        // its object through the same lookup.
        return Check(r.FindObject(a[0]) != nullptr, Missing(a[0]));
    });
    add("expect missing", "expect missing PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Entity* e = r.FindObject(a[0]);
        // The message names the object only if there is one. The conditional guards against the
        // null e of a check that holds.
        return Check(!e, e ? "'" + e->Path() + "' exists (" + (e->ActiveInHierarchy() ? "active" : "inactive") + ")"
                           : std::string());
    });
    add("expect log", "expect log TEXT", [](Runner& r, const Args& a) {
        if (a.empty()) return Usage();
        std::string text = Joined(a);
        // Searches every line logged so far and not just those since the last command, so an early
        // match also satisfies a later check. The text may appear anywhere in a line, and case
        // matters.
        for (const LogLine& l : r.LogLines())
            if (l.text.find(text) != std::string::npos) return CommandResult::Ok();
        return CommandResult::Failed(fmt::format("none of the {} lines logged so far contains \"{}\"",
                                                 r.LogLines().size(), text));
    });
    add("expect nolog", "expect nolog TEXT", [](Runner& r, const Args& a) {
        if (a.empty()) return Usage();
        std::string text = Joined(a);
        // Covers only what has been logged up to this point, so its place in the script matters: a
        // line logged afterwards is not caught.
        for (const LogLine& l : r.LogLines())
            if (l.text.find(text) != std::string::npos) return CommandResult::Failed("logged: \"" + l.text + "\"");
        return CommandResult::Ok();
    });
    add("expect errors", "expect errors N", [](Runner& r, const Args& a) {
        int64_t n = 0;
        if (a.size() != 1 || !ParseInt(a[0], n) || n < 0) return Usage();
        // The count must match exactly, so "expect errors 1" fails on two errors as well as on
        // none. The first one is kept for the message, because later errors are often a
        // consequence of it.
        int64_t count = 0;
        const LogLine* first = nullptr;
        for (const LogLine& l : r.LogLines())
            if (l.level == LogLevel::Error) {
                ++count;
                if (!first) first = &l;
            }
        return Check(count == n, fmt::format("{} error lines{}", count,
                                             first ? ", the first: \"" + first->text + "\"" : std::string()));
    });
    add("expect near", "expect near PATH X Y Z TOLERANCE", [](Runner& r, const Args& a) {
        if (a.size() != 5) return Usage();
        // Holds X, Y, Z and the tolerance, taken from a[1] to a[4].
        float v[4];
        for (int i = 0; i < 4; ++i)
            if (!ParseFloat(a[i + 1], v[i])) return CommandResult::Error("'" + a[i + 1] + "' is not a number");
        if (v[3] < 0) return CommandResult::Error("the tolerance must not be negative");
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        Vector3 p = e->transform().Position();
        // Straight-line distance, not a limit for each axis. An object at (3, 4, 0) is 5 away from
        // the origin, so a tolerance of 5 passes and 4.9 fails.
        float d = Vector3::Distance(p, {v[0], v[1], v[2]});
        return Check(d <= v[3], fmt::format("'{}' is at {}, {:.4f} away", e->Path(), Describe(p), d));
    });
    add("expect setting", "expect setting KEY VALUE", [](Runner& r, const Args& a) {
        if (a.size() < 2) return Usage();
        // Everything after the key is the value, so a stored string with single spaces can be
        // written without quotes.
        std::string want = Joined(a, 1);
        auto got = Stored(a[0]);
        if (!got) {
            // A missing key reads as 0 or "", as the behaviours see it.
            double d = 0;
            // With the key unset, "0" and "0.0" hold because both parse to 0, while "1" or a word
            // fails.
            bool numeric = ParseDouble(want, d);
            return Check(numeric ? d == 0 : want.empty(), "'" + a[0] + "' is not set");
        }
        auto [text, kind] = *got;
        bool same = false;
        // The kind found in the store decides the comparison, not the look of VALUE. A stored
        // string "5" therefore does not equal "5.0".
        if (kind == 's') {
            same = text == want;
        } else {
            // Both sides go through double. A VALUE that is not a number leaves same false, so the
            // line fails and shows what is stored.
            double w = 0, g = 0;
            // An int must match exactly. A float gets a margin that grows with the wanted size but
            // never drops below 0.0001: 0.005 for a wanted 50, and 0.0001 for a wanted 0.5.
            same = ParseDouble(want, w) && ParseDouble(text, g) &&
                   std::fabs(w - g) <= (kind == 'i' ? 0.0 : 1e-4 * std::max(1.0, std::fabs(w)));
        }
        const char* kindName = kind == 's' ? "string" : kind == 'i' ? "int" : "float";
        return Check(same, fmt::format("'{}' is {} ({})", a[0], kind == 's' ? "\"" + text + "\"" : text, kindName));
    });
    add("expect field", "expect field PATH Component.field VALUE", [](Runner& r, const Args& a) {
        if (a.size() < 3) return Usage();
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        nlohmann::json found;
        std::string why;
        // The reason comes from ReadField, so an unknown component or field fails with its own
        // explanation.
        if (!ReadField(*e, a[1], found, why)) return CommandResult::Failed(why);
        // VALUE may span several words, which is how a vector or a colour is written.
        return Check(SameValue(found, Joined(a, 2)), fmt::format("'{}' {} is {}", e->Path(), a[1], found.dump()));
    });
    // For values a run reaches only roughly (a steered position, a falling speed).
    add("expect range", "expect range PATH Component.field MIN MAX", [](Runner& r, const Args& a) {
        double lo = 0, hi = 0;
        if (a.size() != 4) return Usage();
        // Equal bounds are allowed and ask for one exact value. Swapped bounds are an error,
        // because no value could ever satisfy them.
        if (!ParseDouble(a[2], lo) || !ParseDouble(a[3], hi) || lo > hi)
            return CommandResult::Error("MIN and MAX must be numbers, MIN not above MAX");
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        nlohmann::json found;
        std::string why;
        if (!ReadField(*e, a[1], found, why)) return CommandResult::Failed(why);
        // A bool, a string or a vector has no place in a range, so it fails here before the
        // conversion to double.
        if (!found.is_number()) return CommandResult::Failed(fmt::format("'{}' {} is {}, not a number", e->Path(), a[1], found.dump()));
        double v = found.get<double>();
        // Both ends are included: with 1 and 2, a value of exactly 2 still holds.
        return Check(v >= lo && v <= hi, fmt::format("'{}' {} is {}", e->Path(), a[1], found.dump()));
    });
    // The mesh filter's mesh (a skinned renderer's without one), or with "collider" the mesh
    // collider's; "collider none": the object has no mesh collider with a mesh.
    add("expect mesh", "expect mesh PATH [collider] vertices N triangles M | expect mesh PATH collider none",
        [](Runner& r, const Args& a) {
            // The optional word shifts the rest by one. In "Box vertices 8 triangles 12" the
            // counts start at 1, and in "Box collider vertices 8 triangles 12" they start at 2.
            bool collider = a.size() >= 2 && a[1] == "collider";
            size_t at = collider ? 2 : 1;
            // A missing object is not reported yet. The form of the line is judged first, so a
            // malformed line gives the usage error even when the object is absent too.
            Entity* e = a.empty() ? nullptr : r.FindObject(a[0]);
            std::shared_ptr<Mesh> mesh;
            // Without the object or the collider, mesh stays null, which the branches below read
            // as "no mesh".
            auto* mc = e ? e->GetComponent<MeshCollider>() : nullptr;
            if (e && collider && mc) mesh = mc->sharedMesh;
            else if (e && !collider) {
                // The skinned renderer is asked only when there is no mesh filter at all. A filter
                // with an empty mesh is not skipped and ends in the "has no" message.
                if (auto* mf = e->GetComponent<MeshFilter>()) mesh = mf->mesh;
                else if (auto* sk = e->GetComponent<SkinnedMeshRenderer>()) mesh = sk->sharedMesh;
            }
            // Holds both for an object without a mesh collider and for one whose collider has no
            // mesh. The message guards against null because it is built even when the check holds.
            if (collider && a.size() == 3 && a[2] == "none") {
                if (!e) return CommandResult::Failed(Missing(a[0]));
                return Check(!mesh, fmt::format("'{}' collides through the mesh '{}' ({} vertices)", e->Path(),
                                                mesh ? mesh->name : "", mesh ? mesh->vertexCount() : 0));
            }
            int64_t v = 0, t = 0;
            // The size test comes first and stops the condition early, so the indexed words below
            // it exist. The total is 5 words without "collider" and 6 with it.
            if (a.size() != at + 4 || a[at] != "vertices" || a[at + 2] != "triangles" || !ParseInt(a[at + 1], v) ||
                !ParseInt(a[at + 3], t))
                return Usage();
            if (!e) return CommandResult::Failed(Missing(a[0]));
            if (!mesh)
                return CommandResult::Failed("'" + e->Path() + "' has no " +
                                             (collider ? "mesh collider with a mesh" : "mesh filter with a mesh"));
            return Check(mesh->vertexCount() == v && mesh->triangleCount() == t,
                         fmt::format("'{}' {}mesh '{}' has {} vertices and {} triangles", e->Path(),
                                     collider ? "collider " : "", mesh->name, mesh->vertexCount(),
                                     mesh->triangleCount()));
        });
    // The scene-wide look: fog, its colour, density and distances, ambient light, the skybox material.
    add("expect render", "expect render fog|fogMode|fogColor|fogDensity|fogStartDistance|fogEndDistance|ambientLight|skybox VALUE",
        [](Runner&, const Args& a) {
            if (a.size() < 2) return Usage();
            const std::string& key = a[0];
            if (key == "fog") {
                if (a[1] != "true" && a[1] != "false") return CommandResult::Error("fog is true or false");
                // Only the exact words "true" and "false" get this far, so comparing with "true"
                // is enough to know what is wanted.
                return Check(RenderSettings::fog == (a[1] == "true"),
                             std::string("fog is ") + (RenderSettings::fog ? "on" : "off"));
            }
            if (key == "fogMode") {
                // Turns the current mode into its name and compares that. A misspelt mode in the
                // script is therefore not a usage error: the line fails and shows the real name.
                for (auto& [name, mode] : EnumNames(FogMode{}))
                    if (mode == RenderSettings::fogMode) return Check(name == a[1], "the fog mode is " + name);
                return CommandResult::Failed("the fog mode has no name");
            }
            if (key == "fogColor") return CheckColor(RenderSettings::fogColor, a, 1, "the fog colour");
            if (key == "ambientLight") return CheckColor(RenderSettings::ambientLight, a, 1, "the ambient light");
            if (key == "fogDensity") return CheckFloat(RenderSettings::fogDensity, a, 1, "the fog density");
            if (key == "fogStartDistance") return CheckFloat(RenderSettings::fogStartDistance, a, 1, "the fog start");
            if (key == "fogEndDistance") return CheckFloat(RenderSettings::fogEndDistance, a, 1, "the fog end");
            if (key == "skybox") {
                // May be null when the scene has no skybox. SameAsset then accepts "none", and the
                // message below reads the material only if there is one.
                const Material* m = RenderSettings::skybox.get();
                return Check(SameAsset(m, Joined(a, 1)),
                             m ? "the skybox is '" + m->path + "' (" + m->name + ")" : std::string("there is no skybox"));
            }
            return CommandResult::Error("unknown render setting '" + key + "'");
        });
    // A property of a renderer's first material (its own copy once made) or of a projector's, or with `render.skybox`
    // of the scene's skybox: a float, a colour (R G B [A]) or a texture (path, name or none).
    add("expect material", "expect material PATH|render.skybox PROPERTY VALUE", [](Runner& r, const Args& a) {
        if (a.size() < 3) return Usage();
        std::shared_ptr<Material> m;
        std::string what;
        // This word is tested before any object lookup, so it always means the scene's skybox,
        // even if an object has the same name.
        if (a[0] == "render.skybox") {
            m = RenderSettings::skybox;
            if (!m) return CommandResult::Failed("there is no skybox");
            what = "the skybox '" + m->name + "'";
        } else {
            Entity* e = r.FindObject(a[0]);
            if (!e) return CommandResult::Failed(Missing(a[0]));
            auto* rend = e->GetComponent<Renderer>();
            // An empty list or an empty first slot leaves m null and leads to the failure below.
            // The projector is tried only when there is no renderer at all, so it never stands in
            // for a renderer that lacks a material.
            if (rend && !rend->materials.empty()) m = rend->materials[0];
            // Without a renderer, the material a projector throws.
            if (!rend)
                if (auto* proj = e->GetComponent<Projector>()) m = proj->material;
            if (!m) return CommandResult::Failed("'" + e->Path() + "' has no renderer or projector with a material");
            what = "'" + e->Path() + "' material '" + m->name + "'";
        }
        const std::string& prop = a[1];
        what += " " + prop;
        // The kind under which the material holds the property decides how VALUE is read: as a
        // float, then as a colour, then as a texture. Only the first match is used.
        if (m->Floats().count(prop)) return CheckFloat(m->GetFloat(prop), a, 2, what);
        if (m->Colors().count(prop)) return CheckColor(m->GetColor(prop), a, 2, what);
        std::vector<float> numbers;
        // A property held as neither float nor colour can still be compared as a texture if VALUE
        // is not numeric, which lets "none" be asked about it. A numeric VALUE ends in "is not
        // set".
        if (m->Textures().count(prop) || !Numbers(a, 2, numbers)) {
            auto t = m->GetTexture(prop);
            return Check(SameAsset(t.get(), Joined(a, 2)), what + " is " + (t ? "'" + t->path + "'" : std::string("none")));
        }
        return CommandResult::Failed(what + " is not set");
    });
    // The object's sound sources: one plays (its clip named CLIP when given), or none does.
    add("expect playing", "expect playing PATH [CLIP]", [](Runner& r, const Args& a) {
        if (a.empty() || a.size() > 2) return Usage();
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        // The object may carry several sources, and one that plays is enough.
        std::vector<AudioSource*> sources = e->GetComponents<AudioSource>();
        // Without a sound source, the object's particle system.
        if (sources.empty() && a.size() == 1)
            if (auto* ps = e->GetComponent<ParticleSystem>())
                return Check(ps->isPlaying(), "the particles of '" + e->Path() + "' are not playing");
        // Reached with a CLIP on an object that has only particles as well, since a particle
        // system has no clip to compare.
        if (sources.empty()) return CommandResult::Failed("'" + e->Path() + "' has no AudioSource");
        std::string found;
        // Each source that does not match is added to the text, so a failure lists them all, for
        // example "'wind' (playing), no clip (silent)". A source without a clip has an empty name
        // here.
        for (AudioSource* s : sources) {
            std::string clip = s->clip ? s->clip->name : "";
            if (s->isPlaying() && (a.size() == 1 || clip == a[1])) return CommandResult::Ok();
            found += fmt::format("{}{} ({})", found.empty() ? "" : ", ", clip.empty() ? "no clip" : "'" + clip + "'",
                                 s->isPlaying() ? "playing" : "silent");
        }
        return CommandResult::Failed("'" + e->Path() + "' has " + found);
    });
    add("expect silent", "expect silent PATH", [](Runner& r, const Args& a) {
        if (a.size() != 1) return Usage();
        Entity* e = r.FindObject(a[0]);
        if (!e) return CommandResult::Failed(Missing(a[0]));
        // Every source has to be quiet, and the first that plays ends the check with its clip and
        // position. An object without any sources passes this loop.
        for (AudioSource* s : e->GetComponents<AudioSource>())
            if (s->isPlaying())
                return CommandResult::Failed(fmt::format("'{}' plays '{}' at {:.3f} s", e->Path(),
                                                         s->clip ? s->clip->name : "", s->time()));
        // Particles count here even when the object has sound sources. "expect playing" looks at
        // them only when it has none.
        if (auto* ps = e->GetComponent<ParticleSystem>(); ps && ps->isPlaying())
            return CommandResult::Failed("the particles of '" + e->Path() + "' are playing");
        return CommandResult::Ok();
    });
    add("expect count", "expect count TAG N", [](Runner& r, const Args& a) {
        int64_t n = 0;
        if (a.size() != 2) return Usage();
        if (!ParseInt(a[1], n) || n < 0) return CommandResult::Error("'" + a[1] + "' is not a count");
        // The count must match exactly, and 0 is a valid expectation for a tag that nothing
        // carries at the moment.
        size_t count = FindEntitiesWithTag(a[0]).size();
        return Check(int64_t(count) == n, fmt::format("{} active objects are tagged '{}'", count, a[0]));
    });
    add("expect axis", "expect axis NAME VALUE [TOLERANCE]", [](Runner& r, const Args& a) {
        // Without TOLERANCE a reading may differ by 0.0001, so 0.99995 passes for 1 and 0.999 does
        // not.
        float v = 0, tol = 1e-4f;
        if (a.size() < 2 || a.size() > 3) return Usage();
        if (!ParseFloat(a[1], v) || (a.size() == 3 && (!ParseFloat(a[2], tol) || tol < 0)))
            return CommandResult::Error("the value and tolerance must be numbers");
        InputSystem& in = r.input();
        // A name known only through an override is accepted too, because the axis command can set
        // one for a name that the input map does not have.
        if (!in.HasName(a[0]) && !in.HasOverride(a[0]))
            return CommandResult::Failed("'" + a[0] + "' is not in the input map");
        float got = in.Axis(a[0]);
        return Check(std::fabs(got - v) <= tol, fmt::format("'{}' reads {:.4f}", a[0], got));
    });
    // down: went down this frame; held: is down; up: went up this frame; released: is not down.
    auto state = [](bool held, bool down, bool up, const std::string& want, bool& known) {
        // Reports through known whether the word is one of the four. A false result alone would
        // not tell a misspelt word from a state that does not hold.
        known = true;
        if (want == "down") return down;
        if (want == "held") return held;
        if (want == "up") return up;
        if (want == "released") return !held;
        known = false;
        return false;
    };
    // The changes of this frame are named before the lasting state, because a control that has
    // just gone down also counts as held.
    auto describe = [](bool held, bool down, bool up) {
        return std::string(down ? "down (this frame)" : up ? "up (this frame)" : held ? "held" : "released");
    };
    // The two lambdas above are locals of this function, so they are copied into the handler,
    // which may run long after the function has returned.
    add("expect button", "expect button NAME down|held|up|released", [=](Runner& r, const Args& a) {
        if (a.size() != 2) return Usage();
        InputSystem& in = r.input();
        if (!in.HasName(a[0])) return CommandResult::Failed("'" + a[0] + "' is not in the input map");
        bool held = in.Button(a[0]), down = in.ButtonDown(a[0]), up = in.ButtonUp(a[0]), known = false;
        bool ok = state(held, down, up, a[1], known);
        // Looked at only after state has run, as that call sets it.
        if (!known) return Usage();
        return Check(ok, "'" + a[0] + "' is " + describe(held, down, up));
    });
    add("expect key", "expect key NAME down|held|up|released", [=](Runner& r, const Args& a) {
        if (a.size() != 2) return Usage();
        // Takes key names only. A button of the input map is checked with "expect button", even if
        // the two share a name.
        KeyCode k = Input::KeyFromName(a[0]);
        if (k == KeyCode::None) return CommandResult::Error("'" + a[0] + "' is not a key name");
        InputSystem& in = r.input();
        bool held = in.Key(k), down = in.KeyDown(k), up = in.KeyUp(k), known = false;
        bool ok = state(held, down, up, a[1], known);
        if (!known) return Usage();
        return Check(ok, "'" + a[0] + "' is " + describe(held, down, up));
    });
    // A behaviour (or a component with an enabled flag) of the object, by class name.
    for (bool want : {true, false}) {
        // The loop registers two commands from one body, "expect enabled" and "expect disabled".
        // Each handler keeps its own copy of want.
        std::string name = want ? "enabled" : "disabled";
        add("expect " + name, "expect " + name + " PATH Class", [want](Runner& r, const Args& a) {
            if (a.size() != 2) return Usage();
            Entity* e = r.FindObject(a[0]);
            if (!e) return CommandResult::Failed(Missing(a[0]));
            // Looks the component up by the class name given as text, so the name has to be
            // written as the engine knows it.
            Component* c = e->GetComponent(a[1]);
            if (!c) return CommandResult::Failed("'" + e->Path() + "' has no " + a[1]);
            // Only a Behaviour carries the flag. Another component gives a null pointer here and
            // fails with a message of its own, for "disabled" as well as for "enabled".
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b) return CommandResult::Failed(a[1] + " on '" + e->Path() + "' has no enabled flag");
            return Check(b->Enabled() == want,
                         a[1] + " on '" + e->Path() + "' is " + (b->Enabled() ? "enabled" : "disabled"));
        });
    }
    // Also runs after the app quit, when the lines after the quit are not run.
    add("expect quit", "expect quit", [](Runner& r, const Args& a) {
        if (!a.empty()) return Usage();
        // Only the app's own quit satisfies this. A run that was stopped in another way fails with
        // a message that says so, which keeps the two endings apart.
        if (r.AppQuit()) return CommandResult::Ok();
        return CommandResult::Failed(r.Stopped() ? "the run was stopped, but not by the app's quit"
                                                 : "the app is still running");
    });
    add("expect url", "expect url TEXT", [](Runner& r, const Args& a) {
        if (a.empty()) return Usage();
        std::string text = Joined(a);
        // The list is not cleared here, so an address that matched once goes on satisfying later
        // checks.
        const auto& urls = Application::OpenedUrls();
        for (const std::string& u : urls)
            if (u.find(text) != std::string::npos) return CommandResult::Ok();
        // TEXT may be any part of an address. When nothing matches, all the opened addresses are
        // listed, separated by spaces.
        return CommandResult::Failed(urls.empty() ? std::string("no address was opened")
                                                  : "the addresses opened are: " + Joined(urls));
    });
}

}  // namespace runner
