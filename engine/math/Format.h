/*
 * Lets fmt print the math types by handing the text from their ToString() to fmt's own string
 * formatter. One shared template does the work, and each specialisation at the end ties a type to
 * it. Code that formats one of these types has to include this header first.
 */
#pragma once

// fmt support for the math types: fmt::format("{}", v) prints v.ToString().
// Kept apart so the math library itself does not need fmt.

#include <fmt/format.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine::detail {
// Inheriting the string_view formatter also brings its parse(), so string options such as the
// width in "{:>40}" apply to the whole text.
template <class T>
struct ToStringFormatter : fmt::formatter<fmt::string_view> {
    template <class Ctx>
    auto format(const T& v, Ctx& ctx) const {
        // The string needs a name here because string_view does not own its characters; they have
        // to live until the base has written them out.
        std::string s = v.ToString();
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(s), ctx);
    }
};
}  // namespace engine::detail

// A further type needs its header included above, a const ToString() and a line like these.
template <> struct fmt::formatter<engine::Vector2> : engine::detail::ToStringFormatter<engine::Vector2> {};
template <> struct fmt::formatter<engine::Vector3> : engine::detail::ToStringFormatter<engine::Vector3> {};
template <> struct fmt::formatter<engine::Vector4> : engine::detail::ToStringFormatter<engine::Vector4> {};
template <> struct fmt::formatter<engine::Quaternion> : engine::detail::ToStringFormatter<engine::Quaternion> {};
template <> struct fmt::formatter<engine::Matrix4x4> : engine::detail::ToStringFormatter<engine::Matrix4x4> {};
template <> struct fmt::formatter<engine::Color> : engine::detail::ToStringFormatter<engine::Color> {};
template <> struct fmt::formatter<engine::Color32> : engine::detail::ToStringFormatter<engine::Color32> {};
template <> struct fmt::formatter<engine::Bounds> : engine::detail::ToStringFormatter<engine::Bounds> {};
template <> struct fmt::formatter<engine::Ray> : engine::detail::ToStringFormatter<engine::Ray> {};
template <> struct fmt::formatter<engine::Rect> : engine::detail::ToStringFormatter<engine::Rect> {};
