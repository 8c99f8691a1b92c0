#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// An object of a scene: a name, a tag, a layer, an active flag, a Transform and components.
class Entity final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* GetScene() const { return scene_; }

    int Layer() const { return layer_; }
    // Layers outside 0-31 are refused with a log line.
    void SetLayer(int layer);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isStatic = false;

    const std::vector<Component*>& Components() const { return components_; }
    Component* AddComponent(const TypeInfo& type);
    // Grows whenever any entity gains a component: caches of what an object's components
    // can do keep it to know when to look again.
    static uint64_t ComponentEpoch() { return componentEpoch_; }
    template <class T> T* AddComponent();
    Component* GetComponent(const TypeInfo& type) const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Depth first, own object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // By-name messages: every behaviour of the object that has `op`, in component order.
    bool SendMessage(std::string_view op, const Value& arg = {},
                     SendOptions options = SendOptions::RequireReceiver);
    bool SendMessageUpwards(std::string_view op, const Value& arg = {},
                            SendOptions options = SendOptions::RequireReceiver);
    bool BroadcastMessage(std::string_view op, const Value& arg = {},
                          SendOptions options = SendOptions::RequireReceiver);
    // Calls a hook on the behaviours that define it; false when none did.
    bool DispatchHook(Hook hook, void* arg = nullptr, bool includeDisabled = false);
    // True when some behaviour (active unless asked otherwise) defines the hook.
    bool HasHook(Hook hook, bool includeDisabled = false) const;

    std::string Path() const;  // "Root/Child/Leaf"
    std::string DebugName() const override { return Path(); }

private:
    friend class World;
    friend class Transform;
    friend class SceneLoader;
    friend class SceneManager;
    friend class CloneContext;
    Entity(World& world, Scene* scene, std::string name);
    ~Entity() override;
    bool DeliverMessage(std::string_view op, const Value& arg);
    // Every way in (adding, loading, cloning) tells the component caches and the tree the same way.
    void AttachComponent(Component& c, const TypeInfo& type);

    World* world_;
    Scene* scene_;
    // The transform lives inside its entity: one allocation less per object.
    Transform ownTransform_;
    Transform* transform_ = &ownTransform_;
    std::vector<Component*> components_;
    static inline uint64_t componentEpoch_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool awoken_ = false;  // has been active in a live scene at least once
};

// Sets a field of `owner` that caches over its tree read (a rectangle's, a collider's shape)
// and tells them (Transform::NoteChange) when the value changes.
template <class T>
void SetNoted(Component& owner, T& field, const T& v) {
    if (field == v) return;
    field = v;
    owner.transform().NoteChange();
}

// The component as a T, or null. Lookups run every frame, so the answer of the cast is
// kept per registered class instead of asking the runtime each time.
template <class T>
T* AsKind(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        static const int id = detail::NextKindId();
        auto& cache = c->Type().kindCache;
        if (size_t(id) >= cache.size()) cache.resize(id + 1, int8_t(-1));
        int8_t& known = cache[id];
        if (known < 0) known = dynamic_cast<T*>(c) != nullptr;
        return known ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <class T>
T* Entity::GetComponent() const {
    for (Component* c : components_)
        if (T* t = AsKind<T>(c); t && !c->IsDestroying()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (T* t = AsKind<T>(c); t && !c->IsDestroying()) out.push_back(t);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return entity_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return entity_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return entity_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return entity_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* Entity::AddComponent() {
    return dynamic_cast<T*>(AddComponent(T::StaticType()));
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
        if (T* t = child->entity().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const Entity& e) -> void {
        if (!includeInactive && !e.activeInHierarchy_) return;
        for (T* t : e.GetComponents<T>()) out.push_back(t);
        for (Transform* child : e.transform_->Children()) self(self, child->entity());
    };
    walk(walk, *this);
    return out;
}

template <class T>
T* Entity::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const Entity& e = t->entity();
        if (!includeInactive && !e.activeInHierarchy_) continue;
        if (T* c = e.GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
