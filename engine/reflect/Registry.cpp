/*
 * Holds the table of registered classes by name and answers look-ups in it and in a single
 * TypeInfo. Add fills it as classes register; Find and All read it. Each TypeInfo has its own
 * allocation and is not removed here, so references to it stay valid while the table grows.
 */
#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() {
    // A local static is built on first use, which registrations need because they run during
    // static initialization, in no fixed order across source files.
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> t;
    return t;
}
}  // namespace

namespace detail {
int NextKindId() {
    static int next = 0;
    return next++;
}
}  // namespace detail

const char* HookName(Hook h) {
    static const char* const names[] = {
#define ENGINE_HOOK0(H) #H,
#define ENGINE_HOOK1(H, A) #H,
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1
    };
    static_assert(sizeof(names) / sizeof(names[0]) == kHookCount, "Hooks.inc lists the hooks in enum order");
    int i = int(h);
    return i >= 0 && i < kHookCount ? names[i] : "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    auto it = ops.find(n);
    return it == ops.end() ? nullptr : &it->second;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, and the walk starts at this type, so a type is also itself.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace Registry {
TypeInfo& Add(std::string name) {
    auto& types = Types();
    auto it = types.find(name);
    // A repeated name is logged and gets the existing TypeInfo, not a new one.
    if (it != types.end()) {
        Log::Errorf("The class name '{}' is registered twice", name);
        return *it->second;
    }
    auto ti = std::make_unique<TypeInfo>();
    ti->name = name;
    TypeInfo& ref = *ti;
    types.emplace(std::move(name), std::move(ti));
    return ref;
}
const TypeInfo* Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}
std::vector<const TypeInfo*> All() {
    std::vector<const TypeInfo*> out;
    // The map is ordered, so the list comes out sorted by name.
    for (auto& [k, v] : Types()) out.push_back(v.get());
    return out;
}
}  // namespace Registry

}  // namespace engine
