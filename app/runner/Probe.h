#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/math/Vector3.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace runner {

// The loaded scenes as an indented tree: "+" for an object switched on, "-" for one switched
// off, then its components (a disabled behaviour says so).
std::string DescribeTree(engine::World& world);
// Why an object is inactive in the hierarchy: "it is switched off" or "its parent 'X' is switched off".
std::string WhyInactive(const engine::Entity& e);
std::string Describe(const engine::Vector3& v);

// A field as scene data writes it: "Component.field" or "Component.record.member" (list
// items by number). The Transform's pose reads as position, localPosition, eulerAngles
// (rotation), localEulerAngles (localRotation), localScale and lossyScale. False with `error` set
// when the component or field does not exist.
bool ReadField(const engine::Entity& e, std::string_view componentDotField, nlohmann::json& out, std::string& error);
// Whether `expected` (as typed on the line) is the value `found`: numbers within 1e-4 (relative to
// the larger magnitude above 1), lists as JSON or as words.
bool SameValue(const nlohmann::json& found, std::string_view expected);

}  // namespace runner
