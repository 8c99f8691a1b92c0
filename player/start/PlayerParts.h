#pragma once
// The player template carries behaviours of other folders (the walker, the head-pitch follower,
// the money marker). They are reached by class name so that this folder builds without them.
#include <string_view>

#include "engine/core/Entity.h"

namespace park {
using namespace engine;

// The behaviour of class `typeName` on `e`; throws MissingReferenceError when there is none,
// so that the caller's dispatcher reports it as it does any missing reference.
Behaviour& RequireBehaviour(Entity& e, std::string_view typeName);
void SetBehaviourEnabled(Entity& e, std::string_view typeName, bool on);

}  // namespace park
