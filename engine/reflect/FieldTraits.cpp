/*
 * Converts JSON scene data into field values and back, one load and save pair for each kind of
 * value. The templates in the header erase a field's type into a wide number, a void pointer or a
 * few callbacks, so the JSON work here is compiled once. Records run through LoadFields, which
 * matches each JSON key to a FieldInfo and calls that field's loader, which may come back here for
 * nested records. Bad data is reported through ctx.Error and loading carries on; ctx.field holds
 * the dotted path of the field being read. References to objects are queued on the context and
 * assigned later.
 */
#include "engine/reflect/FieldTraits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

Entity* AsEntity(Object* o) { return dynamic_cast<Entity*>(o); }
// The conversion to the base class needs the full definition of Entity, which the header only
// forward-declares.
Object* AsObject(Entity* e) { return e; }

// A null object fails both casts and so gives null, as does an object that is neither an entity
// nor a component.
Entity* EntityOf(Object* o) {
    if (auto* e = dynamic_cast<Entity*>(o)) return e;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->entity();
    return nullptr;
}

// The first match in the order of Components() wins when several components fit. The entity is
// dereferenced at once, so callers must rule out null first, as RefConvert does.
Object* FirstComponentOf(Entity* e, bool (*match)(Object*)) {
    for (Component* c : e->Components())
        if (match(c)) return c;
    return nullptr;
}

namespace fields {

// Any non-zero number counts as true, so 0.5 loads as true. Null is refused like other kinds of
// value.
void LoadBool(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number()) v = j.get<double>() != 0;
    else ctx.Error("expected a bool");
}

bool ReadWhole(const nlohmann::json& j, long long min, long long max, long long& out) {
    // The parser stores whole numbers without a minus sign as unsigned, so this is the usual path.
    // Comparing as unsigned before the cast stops a value above the long long range from wrapping
    // to a negative one. Only max is tested, which is enough for a min of zero or below.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (max < 0 || u > uint64_t(max)) return false;
        out = (long long)u;
        return true;
    }
    if (!j.is_number_integer()) return false;
    long long i = j.get<long long>();
    if (i < min || i > max) return false;
    out = i;
    return true;
}

namespace {
// ReadWhole takes a signed limit, so the max of a 64-bit unsigned field is cut to the largest long
// long. Whole numbers above 9223372036854775807 are therefore refused even for such a field.
long long Top(unsigned long long max) {
    return (long long)std::min<unsigned long long>(max, uint64_t(std::numeric_limits<long long>::max()));
}
}  // namespace

// The caller passes a widened copy of the field and casts it back afterwards. Each error path must
// leave v alone, so that the cast restores the old value.
void LoadInt(long long& v, long long min, unsigned long long max, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_boolean()) {
        v = j.get<bool>() ? 1 : 0;
        return;
    }
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return;
    }
    // A max beyond the long long range is replaced by 9.2e18, slightly under 2^63, so that for
    // such a field the final cast of d still fits.
    const double top = max > uint64_t(std::numeric_limits<long long>::max()) ? 9.2e18 : double(max);
    // Whole numbers skip the route through double, which cannot hold every integer above 2^53
    // exactly.
    if (j.is_number_integer()) {
        if (!ReadWhole(j, min, Top(max), v)) ctx.Error(fmt::format("{} is out of range for an int field", j.dump()));
        return;
    }
    // a fraction is cut towards zero, as a cast does
    double d = std::trunc(j.get<double>());
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // For a signed 8-bit field 127.9 has become 127 and passes, while 128.5 has become 128 and is
    // refused.
    if (!(d >= double(min) && d <= top)) {
        ctx.Error(fmt::format("{} is out of range for an int field", j.get<double>()));
        return;
    }
    v = (long long)d;
}

void LoadFloat(double& v, double limit, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_boolean()) {
        v = j.get<bool>() ? 1 : 0;
        return;
    }
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return;
    }
    double d = j.get<double>();
    // The limit is the largest value of the field's own type. It catches a number such as 1e39,
    // fine as a double but too large for a float, before the caller narrows it.
    if (!std::isfinite(d) || d > limit || d < -limit) {
        ctx.Error(fmt::format("{} is out of range for a float field", d));
        return;
    }
    v = d;
}

void SaveBool(bool v, nlohmann::json& j) { j = v; }
void SaveInt(long long v, nlohmann::json& j) { j = v; }
void SaveUnsigned(unsigned long long v, nlohmann::json& j) { j = v; }
void SaveFloat(double v, nlohmann::json& j) { j = v; }

// Null empties the string, while a number or any other kind is an error and keeps the old text.
void LoadString(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else if (j.is_null()) v.clear();
    else ctx.Error("expected a string");
}
void SaveString(const std::string& v, nlohmann::json& j) { j = v; }

void LoadEnum(long long& v, const std::vector<EnumName>* names, long long min, unsigned long long max,
              const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        long long i = 0;
        bool fits = ReadWhole(j, min, Top(max), i);
        // Fitting the underlying type is not enough for an enum with names: the number must also
        // be one of the listed values.
        if (fits && names) {
            fits = false;
            for (const EnumName& n : *names)
                if (n.value == i) fits = true;
        }
        if (!fits) {
            ctx.Error(fmt::format("{} is not a value of this enum", j.dump()));
            return;
        }
        v = i;
        return;
    }
    // Names match exactly, including case. An enum without a name list accepts no strings and
    // falls through to the last error.
    if (names && j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const EnumName& n : *names)
            if (s == n.name) {
                v = n.value;
                return;
            }
        ctx.Error("unknown value '" + s + "'");
        return;
    }
    ctx.Error("expected an enum value");
}

// If two names share a value, the first in the list is written. A value with no name is saved as a
// plain number.
void SaveEnum(long long v, const std::vector<EnumName>* names, nlohmann::json& j) {
    if (names)
        for (const EnumName& n : *names)
            if (n.value == v) {
                j = n.name;
                return;
            }
    j = v;
}

// Accepts a bare id as well as the {"ref": id} form. The assign callback converts the object to
// the field's type and stores the result, so a failed conversion leaves the slot null and returns
// false.
void LoadRef(void* slot, RefAssign assign, const char* kind, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        assign(slot, nullptr);
        return;
    }
    if (j.is_number_integer() || (j.is_object() && j.contains("ref"))) {
        // Indexing a const JSON object requires the key to exist, which the contains test above
        // guarantees for the object form.
        const nlohmann::json& id = j.is_object() ? j["ref"] : j;
        long long i = -1;
        // Only a whole number outside the int range is refused here. An id of another kind is
        // passed on as -1.
        if (id.is_number_integer() &&
            !ReadWhole(id, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i)) {
            ctx.Error(fmt::format("no object with id {} in this file", id.dump()));
            return;
        }
        // The object may come later in the file, so the assignment waits. The callback keeps the
        // raw address of the slot, so the field must not move or be destroyed before the
        // references are resolved.
        ctx.DeferRef(int(i), [slot, assign](Object* o) { return assign(slot, o); });
        return;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        Entity* root = ctx.Template(j["template"].get<std::string>());
        // The slot keeps its old value here, and no error is added at this point.
        if (!root) return;
        if (!assign(slot, AsObject(root))) ctx.Error(std::string("the template has no ") + kind);
        return;
    }
    ctx.Error("expected {\"ref\": id}, {\"template\": name} or null");
}

// The name is there for people reading the data; LoadRef looks only at "ref".
void SaveRef(const Object* o, nlohmann::json& j) {
    if (o) j = {{"ref", o->InstanceId()}, {"name", o->DebugName()}};
    else j = nullptr;
}

void LoadList(void* list, ListResize resize, ListLoadAt loadAt, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        resize(list, 0);
        return;
    }
    if (!j.is_array()) {
        ctx.Error("expected a list");
        return;
    }
    // The callback clears the list before sizing it, so a refused element is left with a new
    // element's default, not its former value. Loading [1, "x", 3] into a vector of ints gives 1,
    // 0, 3 and one error.
    resize(list, j.size());
    for (size_t i = 0; i < j.size(); ++i) loadAt(list, i, j[i], ctx);
}

void SaveList(const void* list, size_t n, ListSaveAt saveAt, nlohmann::json& j) {
    j = nlohmann::json::array();
    for (size_t i = 0; i < n; ++i) {
        nlohmann::json x;
        saveAt(list, i, x);
        j.push_back(std::move(x));
    }
}

void LoadMap(void* map, MapClear clear, MapLoadAt loadAt, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        clear(map);
        return;
    }
    if (!j.is_object()) {
        ctx.Error("expected an object of keys and values");
        return;
    }
    // Loading replaces the map and does not merge: keys missing from the data are gone afterwards.
    // The kind of the value is checked first, so data of the wrong kind leaves the old entries in
    // place.
    clear(map);
    for (auto it = j.begin(); it != j.end(); ++it) loadAt(map, it.key(), it.value(), ctx);
}

// Starting from an object makes an empty map save as {} and not as null, the default JSON value.
void SaveMapBegin(nlohmann::json& j) { j = nlohmann::json::object(); }
nlohmann::json& MapSlot(nlohmann::json& j, const std::string& key) { return j[key]; }

// Members that the data does not mention keep their current values, since LoadFields walks the
// data and not the field list.
void LoadRecord(void* obj, const std::vector<FieldInfo>& fieldList, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return;
    }
    LoadFields(obj, fieldList, j, ctx, true);
}

void SaveRecord(const void* obj, const std::vector<FieldInfo>& fieldList, nlohmann::json& j) {
    j = nlohmann::json::object();
    for (const FieldInfo& f : fieldList) f.access->Save(obj, j[f.name]);
}

// There are three outcomes: true with a path, true with isNull set and path untouched, or false
// after an error. Callers must test isNull before using the path.
bool AssetPath(const nlohmann::json& j, LoadContext& ctx, std::string& path, bool& isNull) {
    isNull = j.is_null();
    if (isNull) return true;
    if (!j.is_string()) {
        ctx.Error("expected an asset path");
        return false;
    }
    path = j.get<std::string>();
    return true;
}

void SaveAssetPath(const std::string* path, nlohmann::json& j) {
    if (path) j = *path;
    else j = nullptr;
}

}  // namespace fields

void LoadFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& j, LoadContext& ctx,
                bool reportUnknown) {
    // Nested records overwrite ctx.field, so the incoming path is kept as the prefix for each key
    // and put back at the end. Inside "body" the key "mass" is reported as "body.mass".
    std::string outer = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = nullptr;
        for (const FieldInfo& fi : fields)
            if (fi.name == it.key()) {
                f = &fi;
                break;
            }
        ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
        if (!f) {
            if (reportUnknown) ctx.Error("unknown field");
            continue;
        }
        // Catching per field lets the remaining fields load after one has failed.
        try {
            f->access->Load(obj, it.value(), ctx);
        } catch (const nlohmann::json::exception& e) {
            // a value of the wrong shape deep inside a field (a string among a curve's numbers)
            ctx.Error(e.what());
        }
    }
    ctx.field = outer;
}

// Reads n floats from an array of exactly n, or from an object with the given names, and writes to
// out only once all of them are accepted. The buffer limits n to 8.
bool ReadFloats(const nlohmann::json& j, float* out, int n, const char* const* names, LoadContext& ctx) {
    float tmp[8];
    // Starting from the current values lets an object name only some members: {"y": 2} over (1, 1,
    // 1) gives (1, 2, 1).
    for (int i = 0; i < n; ++i) tmp[i] = out[i];
    if (j.is_array()) {
        if (int(j.size()) != n) {
            ctx.Error(fmt::format("expected {} numbers", n));
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                ctx.Error("expected numbers");
                return false;
            }
            tmp[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (int i = 0; i < n; ++i)
            if (auto it = j.find(names[i]); it != j.end()) {
                if (!it->is_number()) {
                    ctx.Error("expected numbers");
                    return false;
                }
                tmp[i] = it->get<float>();
            }
    } else {
        ctx.Error(fmt::format("expected a list of {} numbers", n));
        return false;
    }
    // This check comes before the copy, so one infinite or NaN member leaves the whole of out
    // unchanged.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(tmp[i])) {
            ctx.Error("expected finite numbers");
            return false;
        }
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

void FieldTraits<Vector2>::Save(const Vector2& v, nlohmann::json& j) { j = {v.x, v.y}; }
void FieldTraits<Vector3>::Save(const Vector3& v, nlohmann::json& j) { j = {v.x, v.y, v.z}; }
void FieldTraits<Vector4>::Save(const Vector4& v, nlohmann::json& j) { j = {v.x, v.y, v.z, v.w}; }
void FieldTraits<Rect>::Save(const Rect& r, nlohmann::json& j) { j = {r.x, r.y, r.width, r.height}; }
void FieldTraits<Color>::Save(const Color& c, nlohmann::json& j) { j = {c.r, c.g, c.b, c.a}; }
// Rotations are written as three Euler angles, which Load reads through its three-number path.
void FieldTraits<Quaternion>::Save(const Quaternion& q, nlohmann::json& j) {
    Vector3 e = q.EulerAngles();
    j = {e.x, e.y, e.z};
}

void FieldTraits<Quaternion>::Load(Quaternion& q, const nlohmann::json& j, LoadContext& ctx) {
    // Only an array of four is taken as quaternion components, and it is normalized so the data
    // need not have unit length.
    if (j.is_array() && j.size() == 4) {
        static const char* const n[] = {"x", "y", "z", "w"};
        float f[4];
        if (ReadFloats(j, f, 4, n, ctx)) q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        return;
    }
    static const char* const n[] = {"x", "y", "z"};
    // Missing angles count as zero and are not taken from the current rotation: {"y": 90} gives
    // Euler(0, 90, 0).
    float f[3] = {0, 0, 0};
    if (ReadFloats(j, f, 3, n, ctx)) q = Quaternion::Euler(f[0], f[1], f[2]);
}

void FieldTraits<Color>::Load(Color& c, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // Checking the length and digits first matters because std::stoi throws on text that has
        // no digits and would accept a sign or stop early at a bad character.
        if ((s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
            // Each pair of hex digits becomes a fraction of 255. "#FF8000" gives 1, about 0.502
            // and 0, with alpha 1 because there is no fourth pair.
            auto byte = [&](int i) { return float(std::stoi(s.substr(i * 2, 2), nullptr, 16)) / 255.f; };
            c = Color{byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.f};
        } else {
            ctx.Error("expected a colour like \"#RRGGBB\"");
        }
        return;
    }
    // A list of three sets alpha to 1 whatever it was before, whereas the object form below keeps
    // the current value of each member left out.
    if (j.is_array() && j.size() == 3) {
        static const char* const n[] = {"r", "g", "b"};
        float f[3];
        if (ReadFloats(j, f, 3, n, ctx)) c = Color{f[0], f[1], f[2], 1};
        return;
    }
    static const char* const n[] = {"r", "g", "b", "a"};
    float f[4] = {c.r, c.g, c.b, c.a};
    if (ReadFloats(j, f, 4, n, ctx)) c = Color{f[0], f[1], f[2], f[3]};
}

void FieldTraits<Bounds>::Load(Bounds& b, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected {\"center\": [x, y, z], \"size\": [x, y, z]}");
        return;
    }
    // The data holds the full size while Bounds stores half of it in extents, so the current size
    // is doubled back for use when "size" is absent.
    Vector3 center = b.center, size = b.extents * 2.f;
    if (j.contains("center")) FieldTraits<Vector3>::Load(center, j["center"], ctx);
    if (j.contains("size")) FieldTraits<Vector3>::Load(size, j["size"], ctx);
    b = Bounds(center, size);
}

void FieldTraits<Bounds>::Save(const Bounds& b, nlohmann::json& j) {
    Vector3 s = b.Size();
    j = {{"center", {b.center.x, b.center.y, b.center.z}}, {"size", {s.x, s.y, s.z}}};
}

namespace {
// Leaves w untouched when it returns false, so callers can pass the field itself. "Clamp" is a
// second spelling of ClampForever and is saved back under the longer name.
bool ReadWrap(const nlohmann::json& j, WrapMode& w) {
    static const std::pair<const char*, WrapMode> modes[] = {{"Once", WrapMode::Once},
                                                             {"Loop", WrapMode::Loop},
                                                             {"PingPong", WrapMode::PingPong},
                                                             {"Default", WrapMode::Default},
                                                             {"ClampForever", WrapMode::ClampForever},
                                                             {"Clamp", WrapMode::ClampForever}};
    if (!j.is_string()) return false;
    for (auto& [n, m] : modes)
        if (j.get<std::string>() == n) {
            w = m;
            return true;
        }
    return false;
}
const char* WrapName(WrapMode w) {
    switch (w) {
    case WrapMode::Once: return "Once";
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
    case WrapMode::ClampForever: return "ClampForever";
    default: return "Default";
    }
}
}  // namespace

void FieldTraits<WrapMode>::Load(WrapMode& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        if (i >= 0 && i <= int(WrapMode::ClampForever)) v = WrapMode(i);
        else ctx.Error("unknown wrap mode " + std::to_string(i));
        return;
    }
    if (!ReadWrap(j, v)) ctx.Error("expected a wrap mode: Once, Loop, PingPong, ClampForever or Default");
}

void FieldTraits<WrapMode>::Save(const WrapMode& v, nlohmann::json& j) { j = WrapName(v); }

void FieldTraits<AnimationCurve>::Load(AnimationCurve& c, const nlohmann::json& j, LoadContext& ctx) {
    // A curve may be a bare list of keys or an object with "keys" and wrap modes. The pointer lets
    // both forms share the code below.
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys")) {
            ctx.Error("a curve needs \"keys\"");
            return;
        }
        keys = &j["keys"];
        if (j.contains("preWrap") && !ReadWrap(j["preWrap"], c.preWrapMode)) ctx.Error("unknown wrap mode");
        if (j.contains("postWrap") && !ReadWrap(j["postWrap"], c.postWrapMode)) ctx.Error("unknown wrap mode");
    }
    if (!keys->is_array()) {
        ctx.Error("expected a list of keys [time, value, inTangent, outTangent]");
        return;
    }
    // Keys are gathered here and replace the old ones only when the whole list has the right
    // shape.
    std::vector<Keyframe> out;
    for (const auto& k : *keys) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) {
            ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        Keyframe kf{};
        // JSON has no literal for infinity, so it is spelled as a string. Any other non-number
        // reports an error and counts as 0, and the key is still added.
        auto num = [&](size_t i) {
            if (k[i].is_number()) return k[i].get<float>();
            if (k[i].is_string() && (k[i] == "inf" || k[i] == "Infinity")) return INFINITY;
            if (k[i].is_string() && (k[i] == "-inf" || k[i] == "-Infinity")) return -INFINITY;
            ctx.Error("a key holds numbers");
            return 0.f;
        };
        kf.time = num(0);
        kf.value = num(1);
        if (k.size() >= 3) kf.inTangent = num(2);
        // With three numbers the single tangent serves both sides: [0, 1, 2] gives an in and an
        // out tangent of 2. With two, both stay 0.
        kf.outTangent = k.size() >= 4 ? num(3) : kf.inTangent;
        out.push_back(kf);
    }
    c.keys = std::move(out);
    // Data may list keys in any order. The sort is not stable, so keys with equal times have no
    // guaranteed order.
    std::sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void FieldTraits<AnimationCurve>::Save(const AnimationCurve& c, nlohmann::json& j) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : c.keys) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    j = {{"keys", keys}, {"preWrap", WrapName(c.preWrapMode)}, {"postWrap", WrapName(c.postWrapMode)}};
}

void FieldTraits<Gradient>::Load(Gradient& g, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected {\"colors\": [[r, g, b, time], ...], \"alphas\": [[a, time], ...]}");
        return;
    }
    // Both lists are filled before the gradient is touched. A non-number among them makes get
    // throw, which LoadFields reports, and the gradient stays as it was.
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (j.contains("colors") && j["colors"].is_array())
        for (const auto& k : j["colors"]) {
            if (!k.is_array() || k.size() != 4) {
                ctx.Error("a colour key is [r, g, b, time]");
                return;
            }
            // Alpha is fixed at 1 here because transparency has its own list of keys.
            colors.push_back({Color{k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), 1}, k[3].get<float>()});
        }
    if (j.contains("alphas") && j["alphas"].is_array())
        for (const auto& k : j["alphas"]) {
            if (!k.is_array() || k.size() != 2) {
                ctx.Error("an alpha key is [alpha, time]");
                return;
            }
            alphas.push_back({k[0].get<float>(), k[1].get<float>()});
        }
    // Any value other than "Fixed" selects Blend; without "mode" the current mode stays.
    if (j.contains("mode")) g.mode = j["mode"] == "Fixed" ? GradientMode::Fixed : GradientMode::Blend;
    g.SetKeys(colors, alphas);
}

void FieldTraits<Gradient>::Save(const Gradient& g, nlohmann::json& j) {
    nlohmann::json c = nlohmann::json::array(), a = nlohmann::json::array();
    for (const auto& k : g.colorKeys) c.push_back({k.color.r, k.color.g, k.color.b, k.time});
    for (const auto& k : g.alphaKeys) a.push_back({k.alpha, k.time});
    j = {{"colors", c}, {"alphas", a}, {"mode", g.mode == GradientMode::Fixed ? "Fixed" : "Blend"}};
}

}  // namespace engine
