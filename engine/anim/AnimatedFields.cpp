/*
 * Keeps the registry that maps a component type and a field name to the accessor clips use to read
 * and write that field. Built-in light, camera and animator fields are entered during static
 * initialisation, and other sources add theirs through Add. Lookups follow the chain of base
 * types, so an entry made for a base class also serves the classes derived from it.
 */
#include "engine/anim/AnimatedFields.h"

#include <map>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace engine::AnimatedFields {

namespace {
// A function-local static is built on first use, so static initialisers in other sources can
// register in any order. Map nodes do not move, which keeps the pointers handed out by Find valid
// when more fields are added.
std::map<std::pair<const TypeInfo*, std::string>, Accessor, std::less<>>& Table() {
    static std::map<std::pair<const TypeInfo*, std::string>, Accessor, std::less<>> t;
    return t;
}

[[maybe_unused]] const bool builtins = [] {
    Add<Light, &Light::intensity>("intensity");
    Add<Light, &Light::bounceIntensity>("bounceIntensity");
    Add<Light, &Light::range>("range");
    Add<Light, &Light::spotAngle>("spotAngle");
    Add<Light, &Light::color>("color");
    Add<Light, &Light::shadowStrength>("shadowStrength");
    Add<Camera, &Camera::fieldOfView>("fieldOfView");
    Add<Camera, &Camera::orthographicSize>("orthographicSize");
    Add<Camera, &Camera::backgroundColor>("backgroundColor");
    Add<Animator, &Animator::speed>("speed");
    return true;
}();
}  // namespace

// A rejected accessor is logged and leaves the table unchanged. Registering the same pair again
// overwrites the entry in place.
void Add(const TypeInfo& type, std::string field, Accessor accessor) {
    if (!accessor.get || !accessor.set || accessor.channels < 1 || accessor.channels > 4) {
        Log::Errorf("AnimatedFields: '{}.{}' needs a getter, a setter and 1 to 4 channels", type.name, field);
        return;
    }
    Table()[{&type, std::move(field)}] = accessor;
}

const Accessor* Find(const TypeInfo& type, std::string_view field) {
    auto& t = Table();
    // Starts at the type itself, so its own entry wins over one of the same name on a base.
    for (const TypeInfo* ti = &type; ti; ti = ti->base) {
        auto it = t.find(std::make_pair(ti, std::string(field)));
        if (it != t.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace engine::AnimatedFields
