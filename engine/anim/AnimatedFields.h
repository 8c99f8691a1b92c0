#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// Fields of components that clips may drive ("Light.intensity", "Light.color.r"), each with a
// direct getter and setter, so sampling does no lookup by name and no conversion per frame.
// Register from a static initialiser in the class's source or the app:
//   AnimatedFields::Add<Light, &Light::intensity>("intensity");
namespace AnimatedFields {
struct Accessor {
    int channels = 1;  // 1 for a number or bool, 2-4 for vectors and colours
    void (*get)(const Component&, float* out) = nullptr;
    void (*set)(Component&, const float* in) = nullptr;
};

void Add(const TypeInfo& type, std::string field, Accessor accessor);
// The accessor for `field` of `type` or one of its bases; null when none was registered.
const Accessor* Find(const TypeInfo& type, std::string_view field);

namespace detail {
template <class M>
constexpr int Channels() {
    if constexpr (std::is_arithmetic_v<M>) return 1;
    else if constexpr (std::is_same_v<M, Vector2>) return 2;
    else if constexpr (std::is_same_v<M, Vector3>) return 3;
    else if constexpr (std::is_same_v<M, Vector4> || std::is_same_v<M, Color>) return 4;
    else static_assert(sizeof(M) == 0, "animated fields are numbers, bools, vectors or colours");
}
template <class M>
void Read(const M& m, float* out) {
    if constexpr (std::is_arithmetic_v<M>) out[0] = float(m);
    else if constexpr (std::is_same_v<M, Color>) { out[0] = m.r; out[1] = m.g; out[2] = m.b; out[3] = m.a; }
    else if constexpr (std::is_same_v<M, Vector2>) { out[0] = m.x; out[1] = m.y; }
    else if constexpr (std::is_same_v<M, Vector3>) { out[0] = m.x; out[1] = m.y; out[2] = m.z; }
    else { out[0] = m.x; out[1] = m.y; out[2] = m.z; out[3] = m.w; }
}
template <class M>
void Write(M& m, const float* in) {
    if constexpr (std::is_same_v<M, bool>) m = in[0] > 0.5f;
    else if constexpr (std::is_integral_v<M>) m = M(in[0] < 0 ? in[0] - 0.5f : in[0] + 0.5f);
    else if constexpr (std::is_arithmetic_v<M>) m = M(in[0]);
    else if constexpr (std::is_same_v<M, Color>) m = Color(in[0], in[1], in[2], in[3]);
    else if constexpr (std::is_same_v<M, Vector2>) m = Vector2(in[0], in[1]);
    else if constexpr (std::is_same_v<M, Vector3>) m = Vector3(in[0], in[1], in[2]);
    else m = Vector4(in[0], in[1], in[2], in[3]);
}
}  // namespace detail

template <class T, auto Member>
void Add(std::string field) {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
    Accessor a;
    a.channels = detail::Channels<M>();
    a.get = [](const Component& c, float* out) { detail::Read(static_cast<const T&>(c).*Member, out); };
    a.set = [](Component& c, const float* in) { detail::Write(static_cast<T&>(c).*Member, in); };
    Add(T::StaticType(), std::move(field), a);
}
}  // namespace AnimatedFields

}  // namespace engine
