#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <variant>

#include "engine/core/Object.h"

namespace engine {

// The argument of a by-name call: none, or one plain value or object.
using Value = std::variant<std::monostate, bool, int, float, std::string, ObjectHandle>;

enum class ArgKind : uint8_t { None, Bool, Int, Float, String, Object };

std::string ValueToString(const Value& v);
// As scene data writes it: null for none, {"ref": instance id} for an object (null once it is gone).
nlohmann::json ValueToJson(const Value& v);
ArgKind KindOf(const Value& v);

// Conversions used when a call's argument does not match the operation exactly.
bool ValueAsBool(const Value& v);
int ValueAsInt(const Value& v);
float ValueAsFloat(const Value& v);
std::string ValueAsString(const Value& v);
Object* ValueAsObject(const Value& v);

}  // namespace engine
