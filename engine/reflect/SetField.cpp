#include "engine/reflect/SetField.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

bool SetField(Component& c, std::string_view field, const Value& value) {
    const FieldInfo* f = c.Type().FindField(field);
    if (!f) {
        Log::Errorf("'{}': {} has no field '{}'", c.entity().Path(), c.Type().name, field);
        return false;
    }
    LoadContext ctx;
    ctx.file = "code";
    ctx.objectEntity = &c.entity();
    ctx.component = c.Type().name;
    ctx.field = std::string(field);
    ctx.world = &c.entity().world();
    // The object goes through the loader's own reference path, so its conversions apply.
    if (Object* o = ValueAsObject(value)) ctx.AddId(int(o->InstanceId()), o);
    nlohmann::json j = ValueToJson(value);
    try {
        // The loader hands the registry the component itself; so does this.
        f->access->Load(&c, j, ctx);
    } catch (const nlohmann::json::exception& e) {
        ctx.Error(e.what());
    }
    ctx.ResolveRefs();
    return ctx.errors == 0;
}

}  // namespace engine
