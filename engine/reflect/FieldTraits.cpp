#include "engine/reflect/FieldTraits.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

Entity* AsEntity(Object* o) { return dynamic_cast<Entity*>(o); }
Object* AsObject(Entity* e) { return e; }

Entity* EntityOf(Object* o) {
    if (auto* e = dynamic_cast<Entity*>(o)) return e;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->entity();
    return nullptr;
}

Object* FirstComponentOf(Entity* e, bool (*match)(Object*)) {
    for (Component* c : e->Components())
        if (match(c)) return c;
    return nullptr;
}

void LoadFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& j, LoadContext& ctx,
                bool reportUnknown) {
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
        f->access->Load(obj, it.value(), ctx);
    }
    ctx.field = outer;
}

bool ReadFloats(const nlohmann::json& j, float* out, int n, const char* const* names, LoadContext& ctx) {
    float tmp[8];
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
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(tmp[i])) {
            ctx.Error("expected finite numbers");
            return false;
        }
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

void FieldTraits<Quaternion>::Load(Quaternion& q, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 4) {
        static const char* const n[] = {"x", "y", "z", "w"};
        float f[4];
        if (ReadFloats(j, f, 4, n, ctx)) q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        return;
    }
    static const char* const n[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    if (ReadFloats(j, f, 3, n, ctx)) q = Quaternion::Euler(f[0], f[1], f[2]);
}

void FieldTraits<Color>::Load(Color& c, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if ((s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
            auto byte = [&](int i) { return float(std::stoi(s.substr(i * 2, 2), nullptr, 16)) / 255.f; };
            c = Color{byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.f};
        } else {
            ctx.Error("expected a colour like \"#RRGGBB\"");
        }
        return;
    }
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
    std::vector<Keyframe> out;
    for (const auto& k : *keys) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) {
            ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        Keyframe kf{};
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
        kf.outTangent = k.size() >= 4 ? num(3) : kf.inTangent;
        out.push_back(kf);
    }
    c.keys = std::move(out);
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
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (j.contains("colors") && j["colors"].is_array())
        for (const auto& k : j["colors"]) {
            if (!k.is_array() || k.size() != 4) {
                ctx.Error("a colour key is [r, g, b, time]");
                return;
            }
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
