#pragma once
// Scene-data forms of the math types: arrays of numbers, or objects with named members.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// Reads `n` numbers from [a, b, ...] or {"x": a, ...} with the given member names.
bool ReadFloats(const nlohmann::json& j, float* out, int n, const char* const* names, LoadContext& ctx);

template <>
struct FieldTraits<Vector2> {
    static void Load(Vector2& v, const nlohmann::json& j, LoadContext& ctx) {
        static const char* const n[] = {"x", "y"};
        float f[2] = {v.x, v.y};
        if (ReadFloats(j, f, 2, n, ctx)) v = Vector2(f[0], f[1]);
    }
    static void Save(const Vector2& v, nlohmann::json& j);
    static std::string Name() { return "Vector2"; }
};
template <>
struct FieldTraits<Vector3> {
    static void Load(Vector3& v, const nlohmann::json& j, LoadContext& ctx) {
        static const char* const n[] = {"x", "y", "z"};
        float f[3] = {v.x, v.y, v.z};
        if (ReadFloats(j, f, 3, n, ctx)) v = Vector3(f[0], f[1], f[2]);
    }
    static void Save(const Vector3& v, nlohmann::json& j);
    static std::string Name() { return "Vector3"; }
};
template <>
struct FieldTraits<Vector4> {
    static void Load(Vector4& v, const nlohmann::json& j, LoadContext& ctx) {
        static const char* const n[] = {"x", "y", "z", "w"};
        float f[4] = {v.x, v.y, v.z, v.w};
        if (ReadFloats(j, f, 4, n, ctx)) v = Vector4(f[0], f[1], f[2], f[3]);
    }
    static void Save(const Vector4& v, nlohmann::json& j);
    static std::string Name() { return "Vector4"; }
};
// Three numbers are Euler angles in degrees; four are x, y, z, w.
template <>
struct FieldTraits<Quaternion> {
    static void Load(Quaternion& q, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const Quaternion& q, nlohmann::json& j);
    static std::string Name() { return "Quaternion"; }
};
// [r, g, b], [r, g, b, a] in 0-1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Load(Color& c, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const Color& c, nlohmann::json& j);
    static std::string Name() { return "Color"; }
};
template <>
struct FieldTraits<Rect> {
    static void Load(Rect& r, const nlohmann::json& j, LoadContext& ctx) {
        static const char* const n[] = {"x", "y", "width", "height"};
        float f[4] = {r.x, r.y, r.width, r.height};
        if (ReadFloats(j, f, 4, n, ctx)) r = Rect{f[0], f[1], f[2], f[3]};
    }
    static void Save(const Rect& r, nlohmann::json& j);
    static std::string Name() { return "Rect"; }
};
// {"center": [..], "size": [..]}
template <>
struct FieldTraits<Bounds> {
    static void Load(Bounds& b, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const Bounds& b, nlohmann::json& j);
    static std::string Name() { return "Bounds"; }
};
// Wrap modes by name ("Once", "Loop", "PingPong", "ClampForever", "Default") or number; declared
// here so that every field of this type reads the same way.
template <>
struct FieldTraits<WrapMode> {
    static void Load(WrapMode& v, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const WrapMode& v, nlohmann::json& j);
    static std::string Name() { return "WrapMode"; }
};
// {"keys": [[time, value, inTangent, outTangent], ...], "preWrap": "Loop", "postWrap": ...}
template <>
struct FieldTraits<AnimationCurve> {
    static void Load(AnimationCurve& c, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const AnimationCurve& c, nlohmann::json& j);
    static std::string Name() { return "AnimationCurve"; }
};
// {"colors": [[r,g,b,time], ...], "alphas": [[a,time], ...], "mode": "Blend"|"Fixed"}
template <>
struct FieldTraits<Gradient> {
    static void Load(Gradient& g, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const Gradient& g, nlohmann::json& j);
    static std::string Name() { return "Gradient"; }
};

}  // namespace engine
