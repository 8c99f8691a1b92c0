/*
 * Reads the state of a world for scripts, as a text listing or as single values. DescribeTree
 * prints the scenes and uses Walk for the objects under each root. ReadField follows a dotted path
 * from a component to a JSON value, and SameValue compares such a value with the text a script
 * expects. Numbers are compared through Near, inside arrays and objects too.
 */
#include "app/runner/Probe.h"

#include <fmt/format.h>

#include <cmath>

#include "app/runner/Commands.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace runner {

using namespace engine;
using nlohmann::json;

namespace {
// Writes one line for the entity and then its children, two spaces deeper. At depth 1 a line may
// read "  + Door #Exit [Hinge, Lock (disabled)]". The + or - is the entity's own switch, so a +
// can stand below a parent that is off.
void Walk(const Entity& e, int depth, std::string& out) {
    out += std::string(size_t(depth) * 2, ' ');
    // Trees made in code may nest deeper than scene files can: the listing stops at the limit.
    if (depth > kMaxTreeDepth) {
        out += fmt::format("... (objects nested deeper than {} levels are not listed)\n", kMaxTreeDepth);
        return;
    }
    out += e.ActiveSelf() ? "+ " : "- ";
    out += e.name;
    if (e.tag != "Untagged") out += " #" + e.tag;
    out += " [";
    bool first = true;
    for (Component* c : e.Components()) {
        // Skipped before the comma is written, so the separators stay right.
        if (c->IsDestroying()) continue;
        if (!first) out += ", ";
        first = false;
        out += c->Type().name;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->Enabled()) out += " (disabled)";
    }
    out += "]\n";
    for (Transform* t : e.transform().Children())
        if (!t->entity().IsDestroying()) Walk(t->entity(), depth + 1, out);
}

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// A value that is not finite matches only the same value: infinity is no number's neighbour.
bool Near(double a, double b) {
    // A NaN is not equal even to itself, hence the separate test.
    if (!std::isfinite(a) || !std::isfinite(b)) return a == b || (std::isnan(a) && std::isnan(b));
    // The margin is 0.0001 for values up to 1 and grows with the larger one beyond that: 1000 and
    // 1000.05 match, as the margin there is about 0.1.
    return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// A number of the language, or "inf", "-inf" and "nan" for the values that are not finite.
bool ExpectedNumber(std::string_view text, double& out) {
    // ParseDouble refuses infinities and NaN, so their words are left for the tests below.
    if (ParseDouble(text, out)) return true;
    if (text == "inf" || text == "+inf") out = HUGE_VAL;
    else if (text == "-inf") out = -HUGE_VAL;
    else if (text == "nan") out = NAN;
    else return false;
    return true;
}

bool SameJson(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return Near(a.get<double>(), b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes, and each key of a present in b, mean that both hold the same keys.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameJson(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}
}  // namespace

std::string DescribeTree(World& world) {
    std::string out;
    auto scene = [&](const Scene& s, bool active) {
        out += fmt::format("scene '{}'{}", s.Name(), active ? " (active)" : "");
        if (s.BuildIndex() >= 0) out += fmt::format(", build index {}", s.BuildIndex());
        out += "\n";
        for (Entity* r : s.Roots())
            if (!r->IsDestroying()) Walk(*r, 1, out);
    };
    for (auto& s : world.Scenes().Loaded()) scene(*s, s.get() == world.Scenes().ActiveScene());
    // The persistent scene is listed last, and only when it has roots.
    Scene& keep = world.Scenes().Persistent();
    if (!keep.Roots().empty()) scene(keep, false);
    if (out.empty()) out = "no scene is loaded\n";
    return out;
}

// Meant for an entity already known to be inactive: the last answer is reached by elimination.
// Parents are tried from the nearest up, so the closest one switched off is named.
std::string WhyInactive(const Entity& e) {
    if (!e.ActiveSelf()) return "it is switched off";
    for (Transform* t = e.transform().Parent(); t; t = t->Parent())
        if (!t->entity().ActiveSelf()) return "its parent '" + t->entity().Path() + "' is switched off";
    return "its scene is not running";
}

// Prints three decimals: -0.0004 comes out as 0.000, and -0.0006 as -0.001.
std::string Describe(const Vector3& v) {
    // No "-0.000" for a value that is zero but for rounding.
    auto c = [](float f) { return std::fabs(f) < 0.0005f ? 0.0f : f; };
    return fmt::format("({:.3f}, {:.3f}, {:.3f})", c(v.x), c(v.y), c(v.z));
}

// The text before the first dot names the component, the next part its field, and further parts
// step into the value. With a position of (2, 5, 0), Transform.position.1 gives 5. When the result
// is false, error says why and out may hold a value from part of the way.
bool ReadField(const Entity& e, std::string_view fieldPath, json& out, std::string& error) {
    size_t dot = fieldPath.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= fieldPath.size()) {
        error = "expected Component.field, not '" + std::string(fieldPath) + "'";
        return false;
    }
    std::string type(fieldPath.substr(0, dot));
    std::string path(fieldPath.substr(dot + 1));
    std::vector<std::string> parts;
    // The <= lets a path ending in a dot yield a last empty part, which is then looked up like the
    // others and not silently dropped.
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find('.', i);
        if (j == std::string::npos) j = path.size();
        parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    const TypeInfo* ti = Registry::Find(type);
    if (!ti) {
        error = "no class '" + type + "' is registered";
        return false;
    }
    Component* c = e.GetComponent(*ti);
    if (!c) {
        error = "'" + e.Path() + "' has no " + type;
        return false;
    }
    // Registered fields come first; the names built in for a Transform are tried only when none
    // matches.
    const FieldInfo* f = c->Type().FindField(parts[0]);
    if (f) {
        f->access->Save(c, out);
    } else if (auto* t = dynamic_cast<Transform*>(c)) {
        const std::string& n = parts[0];
        if (n == "position") out = Vec(t->Position());
        else if (n == "localPosition") out = Vec(t->LocalPosition());
        else if (n == "eulerAngles" || n == "rotation") out = Vec(t->EulerAngles());
        else if (n == "localEulerAngles" || n == "localRotation") out = Vec(t->LocalEulerAngles());
        else if (n == "localScale") out = Vec(t->LocalScale());
        else if (n == "lossyScale") out = Vec(t->LossyScale());
        else {
            error = "Transform has no field '" + n +
                    "' (position, localPosition, eulerAngles, localEulerAngles, localScale, lossyScale)";
            return false;
        }
    } else {
        std::string names;
        for (const FieldInfo& fi : c->Type().fields) names += (names.empty() ? "" : ", ") + fi.name;
        error = type + " has no field '" + parts[0] + "'" + (names.empty() ? "" : " (fields: " + names + ")");
        return false;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        int64_t index = 0;
        // Indexes count from 0, and one outside the array falls through to the error.
        if (out.is_array() && ParseInt(p, index) && index >= 0 && size_t(index) < out.size()) {
            // The element is part of out, so it is copied before out is replaced.
            json next = out[size_t(index)];
            out = std::move(next);
        } else if (out.is_object() && out.contains(p)) {
            json next = out[p];
            out = std::move(next);
        } else {
            error = "'" + std::string(fieldPath) + "' goes past the value " + out.dump();
            return false;
        }
    }
    return true;
}

// The kind of the found value decides how the text is read: the text 1 matches the string "1", the
// number 1.0 and the boolean true.
bool SameValue(const json& found, std::string_view expected) {
    std::string text(expected);
    if (found.is_string()) return found.get<std::string>() == text;
    if (found.is_boolean()) {
        bool v = found.get<bool>();
        return v ? (text == "true" || text == "1") : (text == "false" || text == "0");
    }
    if (found.is_number()) {
        double d = 0;
        return ExpectedNumber(text, d) && Near(found.get<double>(), d);
    }
    if (found.is_null()) return text == "null";
    // With false as the third argument a parse error gives a discarded value, not an exception.
    // Text that does parse is settled here, and the word form below is not tried for it.
    json want = json::parse(text, nullptr, false);
    if (!want.is_discarded()) return SameJson(found, want);
    // "0 1 0" for [0, 1, 0]
    if (found.is_array()) {
        // SplitLine strips the quotes, so the text "a b" 2 matches the array ["a b", 2]. Each word
        // is then compared by the kind of its own element. An empty text matches an empty array.
        auto words = SplitLine(text);
        if (!words || words->size() != found.size()) return false;
        for (size_t i = 0; i < found.size(); ++i)
            if (!SameValue(found[i], (*words)[i])) return false;
        return true;
    }
    return false;
}

}  // namespace runner
