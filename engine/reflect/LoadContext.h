#pragma once
#include <algorithm>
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
    // When set, the object's path is named in error lines (worked out only when one is written).
    const Entity* objectEntity = nullptr;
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
    void Map(const Object* from, Object* to) {
        map_.emplace_back(from->InstanceId(), to);
        sorted_ = false;
    }
    // The copy of `h` when it lies inside the copied tree, otherwise `h` itself.
    ObjectHandle Remap(ObjectHandle h) const {
        if (!sorted_) {
            std::sort(map_.begin(), map_.end(), [](auto& a, auto& b) { return a.first < b.first; });
            sorted_ = true;
        }
        auto it = std::lower_bound(map_.begin(), map_.end(), h.index, [](auto& e, uint32_t i) { return e.first < i; });
        if (it == map_.end() || it->first != h.index || h.Get() == nullptr) return h;
        return it->second->Handle();
    }
    void Reserve(size_t n) { map_.reserve(n); }

    static void Attach(Component& c, Entity& e, const TypeInfo& ti);
    static void SetEnabledFlag(Behaviour& b, bool on);
    static void SetActiveFlag(Entity& e, bool on);

private:
    // A flat list sorted on first use: trees are small and copied often.
    mutable std::vector<std::pair<uint32_t, Object*>> map_;
    mutable bool sorted_ = true;
};

}  // namespace engine
