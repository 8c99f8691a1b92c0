/*
 * Looks a component up by class name and casts it to Behaviour, so a missing component and one
 * that is no Behaviour fail alike.
 */
#include "player/start/PlayerParts.h"

namespace park {

Behaviour& RequireBehaviour(Entity& e, std::string_view typeName) {
    Component* c = e.GetComponent(typeName);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) throw MissingReferenceError("there is no " + std::string(typeName) + " on '" + e.Path() + "'");
    return *b;
}

void SetBehaviourEnabled(Entity& e, std::string_view typeName, bool on) { RequireBehaviour(e, typeName).SetEnabled(on); }

}  // namespace park
