#pragma once
// Writes a registered field by name from code, by the rules the loader applies to scene data:
// numbers that fit the field's type, enum values of its list, and an object taken as the kind
// of reference the field holds (an entity for its transform or first component of the type).
// Lets a behaviour set fields of a class it cannot include.
#include <string_view>

#include "engine/reflect/Value.h"

namespace engine {

class Component;

// False, with one error line naming the object, class and field, when the class has no such
// field or refuses the value. A refused plain value leaves the field as it was; a reference to
// an object of the wrong kind leaves it empty, as the loader does. An empty Value or handle
// clears a reference.
bool SetField(Component& c, std::string_view field, const Value& value);

}  // namespace engine
