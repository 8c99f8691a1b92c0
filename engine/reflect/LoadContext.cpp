/*
 * Gives load errors their place in the scene data and links objects by id in two steps. AddId and
 * DeferRef collect ids and wanted references during loading; ResolveRefs then matches them, so a
 * reference may name an object that comes later in the file.
 */
#include "engine/reflect/LoadContext.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/SceneHost.h"

namespace engine {

std::string LoadContext::Where() const {
    std::string w = file.empty() ? "<scene data>" : file;
    if (objectEntity) w += fmt::format(": object '{}'", objectEntity->Path());
    else if (!object.empty()) w += fmt::format(": object '{}'", object);
    if (!component.empty()) w += fmt::format(", component '{}'", component);
    if (!field.empty()) w += fmt::format(", field '{}'", field);
    return w;
}

void LoadContext::Error(std::string_view message) {
    ++errors;
    Log::Errorf("{}: {}", Where(), message);
}

void LoadContext::AddId(int id, Object* obj) {
    // emplace does not overwrite: the first object keeps the id.
    auto [it, fresh] = ids_.emplace(id, obj);
    if (!fresh) Error(fmt::format("id {} is used twice", id));
}

Object* LoadContext::FindId(int id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void LoadContext::DeferRef(int id, std::function<bool(Object*)> assign) {
    // The place is stored as text now, because the context will describe something else by the
    // time the reference is resolved.
    pending_.push_back({id, std::move(assign), Where()});
}

void LoadContext::ResolveRefs() {
    // Errors are logged with the saved place instead of through Error, which would name the
    // current one. An assign callback must not call DeferRef, since growing pending_ would break
    // this loop.
    for (Pending& p : pending_) {
        Object* o = FindId(p.id);
        if (!o) {
            ++errors;
            Log::Errorf("{}: no object with id {} in this file", p.where, p.id);
            continue;
        }
        if (!p.assign(o)) {
            ++errors;
            Log::Errorf("{}: the object with id {} ({}) is not of the field's type", p.where, p.id, o->DebugName());
        }
    }
    pending_.clear();
}

Entity* LoadContext::Template(std::string_view name) {
    World* w = world ? world : World::CurrentOrNull();
    if (!w) return nullptr;
    Entity* e = w->Host().FindTemplate(name);
    if (!e) Error(fmt::format("no template named '{}'", name));
    return e;
}

}  // namespace engine
