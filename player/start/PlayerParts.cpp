#include "player/start/PlayerParts.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace park {

Behaviour& RequireBehaviour(Entity& e, std::string_view typeName) {
    Component* c = e.GetComponent(typeName);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) throw MissingReferenceError("there is no " + std::string(typeName) + " on '" + e.Path() + "'");
    return *b;
}

void SetBehaviourEnabled(Entity& e, std::string_view typeName, bool on) { RequireBehaviour(e, typeName).SetEnabled(on); }

void SetBoolField(Entity& e, std::string_view typeName, std::string_view field, bool value) {
    Behaviour& b = RequireBehaviour(e, typeName);
    const FieldInfo* f = b.Type().FindField(field);
    if (!f) throw MissingReferenceError(std::string(typeName) + " has no field '" + std::string(field) + "'");
    LoadContext ctx;
    ctx.file = "code";
    ctx.object = e.Path();
    ctx.component = std::string(typeName);
    ctx.field = std::string(field);
    // The registry's field accessors take the most-derived object.
    f->access->Load(dynamic_cast<void*>(&b), nlohmann::json(value), ctx);
}

}  // namespace park
