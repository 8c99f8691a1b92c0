// The shorthands on the current world: objects made, copied and destroyed, and found by name,
// path or tag.
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneHost.h"
#include "engine/core/World.h"

namespace engine {

// Forwards creation and destruction to the current world, and builds copying and searching on its
// scene host. Each Instantiate picks a scene, has the host clone the tree into it, sets the pose
// if asked, and activates the copy last. The searches go through the loaded scenes first and the
// persistent scene after them, and accept a match just when it is active in the hierarchy. Nothing
// is cached: a search by plain name or tag builds the full entity list on each call.
Entity* CreateEntity(std::string name) { return World::Current().CreateEntity(std::move(name)); }
void Destroy(Object* obj, float delay) { World::Current().Destroy(obj, delay); }
void DestroyImmediate(Object* obj) { World::Current().DestroyImmediate(obj); }
void DontDestroyOnLoad(Entity* e) { World::Current().DontDestroyOnLoad(e); }

Entity* Instantiate(const Entity& original) {
    World& w = World::Current();
    Scene* s = w.Host().ActiveScene();
    if (!s) s = w.Host().CreateScene("Untitled");
    Entity* e = w.Host().Clone(original, *s, nullptr);
    if (e) w.Activate(*e);
    return e;
}

Entity* Instantiate(const Entity& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    World& w = World::Current();
    // A parent decides the scene, so the copy joins the parent's scene even when another one is
    // active.
    Scene* s = parent ? parent->entity().GetScene() : w.Host().ActiveScene();
    if (!s) s = w.Host().CreateScene("Untitled");
    Entity* e = w.Host().Clone(original, *s, parent);
    if (!e) return nullptr;
    e->transform().SetPosition(position);
    e->transform().SetRotation(rotation);
    w.Activate(*e);
    return e;
}

Entity* Instantiate(const Entity& original, Transform* parent, bool worldPositionStays) {
    World& w = World::Current();
    Scene* s = parent ? parent->entity().GetScene() : w.Host().ActiveScene();
    if (!s) s = w.Host().CreateScene("Untitled");
    Vector3 p = original.transform().Position();
    Quaternion q = original.transform().Rotation();
    Entity* e = w.Host().Clone(original, *s, parent);
    if (!e) return nullptr;
    // Puts the copy at the original's position and rotation; otherwise the pose Clone gave it
    // stands.
    if (worldPositionStays) {
        e->transform().SetPosition(p);
        e->transform().SetRotation(q);
    }
    w.Activate(*e);
    return e;
}

// Walks depth first with an explicit stack, pushing in reverse so that the first child is popped
// first. Root A with children B and C, then root D, gives A, B, C, D. Inactive entities are
// included; the searches filter them.
std::vector<Entity*> AllEntities() {
    std::vector<Entity*> out;
    World& w = World::Current();
    std::vector<Entity*> stack;
    auto scene = [&](Scene& s) {
        // hierarchy order, without recursion
        for (auto r = s.Roots().rbegin(); r != s.Roots().rend(); ++r) stack.push_back(*r);
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            // Leaves out the whole subtree, since its children are not pushed.
            if (e->IsDestroying()) continue;
            out.push_back(e);
            const auto& children = e->transform().Children();
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(&(*c)->entity());
        }
    };
    for (auto& s : w.Host().Loaded()) scene(*s);
    scene(w.Host().Persistent());
    return out;
}

Entity* Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    World& w = World::Current();
    // "/A/B/C" and "A/B/C" both look for a root A and then "B/C" below it. Without a second part
    // they differ: "/A" matches roots alone, while "A" matches at any depth.
    bool rootOnly = nameOrPath[0] == '/';
    if (rootOnly) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !rootOnly) {
        for (Entity* e : AllEntities())
            if (e->ActiveInHierarchy() && e->name == nameOrPath) return e;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    auto inScene = [&](Scene& s) -> Entity* {
        for (Entity* r : s.Roots()) {
            if (r->name != first || r->IsDestroying()) continue;
            Entity* e = rest.empty() ? r : (r->transform().Find(rest) ? &r->transform().Find(rest)->entity() : nullptr);
            // An inactive match does not end the search: a later root of the same name may still
            // supply an active one.
            if (e && e->ActiveInHierarchy()) return e;
        }
        return nullptr;
    };
    for (auto& s : w.Host().Loaded())
        if (Entity* e = inScene(*s)) return e;
    return inScene(w.Host().Persistent());
}

Entity* FindWithTag(std::string_view tag) {
    for (Entity* e : AllEntities())
        if (e->ActiveInHierarchy() && e->tag == tag) return e;
    return nullptr;
}

std::vector<Entity*> FindEntitiesWithTag(std::string_view tag) {
    std::vector<Entity*> out;
    for (Entity* e : AllEntities())
        if (e->ActiveInHierarchy() && e->tag == tag) out.push_back(e);
    return out;
}

}  // namespace engine
