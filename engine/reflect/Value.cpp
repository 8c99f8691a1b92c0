/*
 * Turns the argument of a by-name call into text, JSON or the kind a target expects, without
 * throwing when the stored kind differs. The functions that switch on an index use positions in
 * the Value variant, so adding or moving an alternative there means revisiting each switch here.
 * Object handles are resolved with Get at the time of the call, and a null result reads as no
 * object.
 */
#include "engine/reflect/Value.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

ArgKind KindOf(const Value& v) {
    switch (v.index()) {
    case 0: return ArgKind::None;
    case 1: return ArgKind::Bool;
    case 2: return ArgKind::Int;
    case 3: return ArgKind::Float;
    case 4: return ArgKind::String;
    default: return ArgKind::Object;
    }
}

std::string ValueToString(const Value& v) {
    switch (v.index()) {
    case 0: return "";
    case 1: return std::get<bool>(v) ? "true" : "false";
    case 2: return std::to_string(std::get<int>(v));
    // Gives the short form that reads back to the same float: 0.1f becomes "0.1", where
    // std::to_string would give "0.100000".
    case 3: return fmt::format("{}", std::get<float>(v));
    case 4: return std::get<std::string>(v);
    default: {
        Object* o = std::get<ObjectHandle>(v).Get();
        return o ? o->DebugName() : "null";
    }
    }
}

nlohmann::json ValueToJson(const Value& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, ObjectHandle>) {
                Object* o = x.Get();
                // SetField adds the same instance id to its LoadContext, so the loader can match
                // this reference back to the object.
                return o ? nlohmann::json{{"ref", o->InstanceId()}} : nlohmann::json(nullptr);
            } else {
                return x;
            }
        },
        v);
}

bool ValueAsBool(const Value& v) {
    switch (v.index()) {
    case 1: return std::get<bool>(v);
    case 2: return std::get<int>(v) != 0;
    case 3: return std::get<float>(v) != 0;
    // The match is exact and case-sensitive: "True" and "2" are false, although the int 2 is true.
    case 4: return std::get<std::string>(v) == "true" || std::get<std::string>(v) == "1";
    case 5: return std::get<ObjectHandle>(v).Get() != nullptr;
    default: return false;
    }
}

int ValueAsInt(const Value& v) {
    switch (v.index()) {
    case 1: return std::get<bool>(v) ? 1 : 0;
    case 2: return std::get<int>(v);
    case 3: {
        float f = std::get<float>(v);
        // NaN and infinity have no int value and become 0; other values lose their fraction
        // towards zero, so 2.9 gives 2 and -2.9 gives -2.
        return std::isfinite(f) ? int(f) : 0;
    }
    case 4: {
        const std::string& s = std::get<std::string>(v);
        int out = 0;
        // Parsing stops at the first character that does not fit, so "12px" gives 12. A leading
        // space or plus sign, or a number too large for int, leaves out at 0.
        std::from_chars(s.data(), s.data() + s.size(), out);
        return out;
    }
    default: return 0;
    }
}

float ValueAsFloat(const Value& v) {
    switch (v.index()) {
    case 1: return std::get<bool>(v) ? 1.f : 0.f;
    case 2: return float(std::get<int>(v));
    case 3: return std::get<float>(v);
    case 4: {
        const std::string& s = std::get<std::string>(v);
        float out = 0;
        // Reads a leading number like ValueAsInt, with a point as the decimal mark in every
        // locale: "1.5s" gives 1.5 and "1,5" gives 1.
        std::from_chars(s.data(), s.data() + s.size(), out);
        return out;
    }
    default: return 0;
    }
}

std::string ValueAsString(const Value& v) { return ValueToString(v); }

Object* ValueAsObject(const Value& v) {
    if (v.index() == 5) return std::get<ObjectHandle>(v).Get();
    return nullptr;
}

}  // namespace engine
