#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class World;
class Component;
class Behaviour;
struct TypeInfo;

// Where a value being loaded comes from, for error lines, and the references still to resolve.
class LoadContext {
public:
    std::string file;
    std::string object;
    std::string component;
    std::string field;
    World* world = nullptr;
    int errors = 0;

    // "file: object 'X', component 'Y', field 'Z': message"
    void Error(std::string_view message);
    std::string Where() const;

    void AddId(int id, Object* obj);
    Object* FindId(int id) const;
    // Resolved once every object of the file exists.
    void DeferRef(int id, std::function<bool(Object*)> assign);
    void ResolveRefs();
    // A template root by name from the resource store; null (and an error line) when none.
    Entity* Template(std::string_view name);

private:
    struct Pending {
        int id;
        std::function<bool(Object*)> assign;
        std::string where;
    };
    std::unordered_map<int, Object*> ids_;
    std::vector<Pending> pending_;
};

// Maps the objects of a copied tree to their copies.
class CloneContext {
public:
    void Map(const Object* from, Object* to) { map_[from->InstanceId()] = to; }
    // The copy of `h` when it lies inside the copied tree, otherwise `h` itself.
    ObjectHandle Remap(ObjectHandle h) const {
        auto it = map_.find(h.index);
        if (it == map_.end() || h.Get() == nullptr) return h;
        return it->second->Handle();
    }

    static void Attach(Component& c, Entity& e, const TypeInfo& ti);
    static void SetEnabledFlag(Behaviour& b, bool on);
    static void SetActiveFlag(Entity& e, bool on);

private:
    std::unordered_map<uint32_t, Object*> map_;
};

}  // namespace engine
