/*
 * Builds an entity around its built-in transform, owns the other components, and routes messages
 * and hooks to them. Components are visited in the order they were attached, the transform first.
 * Called code may throw or change the hierarchy, so errors are caught per receiver, and the calls
 * that span several entities collect handles first and look each one up again before delivering.
 */
#include "engine/core/Entity.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Scene.h"

namespace engine {

Entity::Entity(World& world, Scene* scene, std::string n) : name(std::move(n)), world_(&world), scene_(scene) {
    transform_->entity_ = this;
    transform_->type_ = &Transform::StaticType();
    components_.reserve(4);
    components_.push_back(transform_);
}

Entity::~Entity() {
    // The slot is nulled, not erased, so the positions of the other entries in moved_ stay valid.
    if (ownTransform_.journalIndex_ >= 0) world_->moved_[size_t(ownTransform_.journalIndex_)] = nullptr;
    // Deletes in reverse order of attachment. The transform is a member of the entity, so it must
    // not be deleted here.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        if (*it != transform_) delete *it;
}

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Errorf("A layer must be between 0 and 31; {} was asked for '{}'", layer, Path());
        return;
    }
    layer_ = layer;
}

// The flag is changed before the world is told, so code run by Activate or Deactivate already sees
// the new value.
void Entity::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (on) world_->Activate(*this);
    else world_->Deactivate(*this);
}

Component* Entity::AddComponent(const TypeInfo& type) {
    if (IsDestroying()) return nullptr;
    // A second request for a unique type returns the component already there. The types must be
    // identical; a derived type does not count.
    if (type.unique) {
        for (Component* c : components_)
            if (c->type_ == &type) return c;
    }
    if (!type.create) {
        Log::Errorf("Cannot add a component of the abstract class '{}' to '{}'", type.name, Path());
        return nullptr;
    }
    Component* c = type.create();
    AttachComponent(*c, type);
    // Attachment comes first because the hooks run from here may use entity_ and type_. On an
    // inactive entity the behaviour is only attached and not awakened here.
    if (auto* b = dynamic_cast<Behaviour*>(c); b && activeInHierarchy_) {
        world_->Awaken(*b);
        world_->OnBehaviourStateChanged(*b);
    }
    return c;
}

// Sets both pointers before the component enters the list, since the loops over components_ read
// type_ without a null check.
void Entity::AttachComponent(Component& c, const TypeInfo& type) {
    c.entity_ = this;
    c.type_ = &type;
    components_.push_back(&c);
    ++componentEpoch_;
    ++Transform::hierarchyStamp_;
    transform_->NoteChange();
}

// Also matches derived types; with several matches the one attached first wins.
Component* Entity::GetComponent(const TypeInfo& type) const {
    for (Component* c : components_)
        if (!c->IsDestroying() && c->type_->IsA(type)) return c;
    return nullptr;
}

Component* Entity::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = Registry::Find(typeName);
    return t ? GetComponent(*t) : nullptr;
}

bool Entity::DeliverMessage(std::string_view op, const Value& arg) {
    bool any = false;
    // Receivers may add or remove components; walk by index over what is there.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->IsDestroying()) continue;
        const OpInfo* info = c->type_->FindOp(op);
        if (!info) continue;
        // Set before the call, so a receiver that throws still counts as one and no
        // missing-receiver error follows.
        any = true;
        // Taken before the call, because the component may be gone by the time an error is
        // reported.
        ObjectHandle h = c->Handle();
        try {
            info->call(c, arg);
        } catch (const std::exception& e) {
            World::ReportError(h.Get(), op, e);
        }
        if (IsDestroying() && !h.Get()) break;
    }
    return any;
}

bool Entity::SendMessage(std::string_view op, const Value& arg, SendOptions options) {
    bool any = DeliverMessage(op, arg);
    if (!any && options == SendOptions::RequireReceiver)
        Log::Errorf("SendMessage {} has no receiver! (on '{}')", op, Path());
    return any;
}

bool Entity::SendMessageUpwards(std::string_view op, const Value& arg, SendOptions options) {
    bool any = false;
    ObjectHandle self = Handle();
    std::vector<ObjectHandle> chain;
    // Runs from this entity to the root. The chain is fixed before the first delivery, so a
    // receiver that changes parents does not alter who gets the message.
    for (Transform* t = transform_; t; t = t->Parent()) chain.push_back(t->entity().Handle());
    for (ObjectHandle h : chain)
        if (auto* e = static_cast<Entity*>(h.Get())) any |= e->DeliverMessage(op, arg);
    if (!any && options == SendOptions::RequireReceiver) {
        auto* me = static_cast<Entity*>(self.Get());
        Log::Errorf("SendMessage {} has no receiver! (on '{}')", op, me ? me->Path() : name);
    }
    return any;
}

bool Entity::BroadcastMessage(std::string_view op, const Value& arg, SendOptions options) {
    std::vector<ObjectHandle> all;
    // Lists parents before their children.
    auto walk = [&](auto& self, Entity& e) -> void {
        all.push_back(e.Handle());
        for (Transform* c : e.transform_->Children()) self(self, c->entity());
    };
    walk(walk, *this);
    bool any = false;
    for (ObjectHandle h : all)
        if (auto* e = static_cast<Entity*>(h.Get()); e && (e == this || e->activeInHierarchy_))
            any |= e->DeliverMessage(op, arg);
    if (!any && options == SendOptions::RequireReceiver)
        Log::Errorf("BroadcastMessage {} has no receiver! (on '{}')", op, name);
    return any;
}

bool Entity::DispatchHook(Hook hook, void* arg, bool includeDisabled) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->type_->isBehaviour || !c->type_->Has(hook) || c->IsDestroying()) continue;
        auto* b = static_cast<Behaviour*>(c);
        // By default only behaviours that are active run. With includeDisabled a disabled one runs
        // too, provided it has been awakened and its entity is active in the hierarchy.
        if (!(b->active_ || (includeDisabled && b->awoken_ && activeInHierarchy_))) continue;
        any = true;
        try {
            c->type_->hooks[int(hook)](b, arg);
        } catch (const std::exception& e) {
            World::ReportError(b, HookName(hook), e);
        }
    }
    return any;
}

// Does not test activeInHierarchy_, so with includeDisabled it also answers true for an awakened
// behaviour on an inactive entity.
bool Entity::HasHook(Hook hook, bool includeDisabled) const {
    for (Component* c : components_) {
        if (!c->type_->isBehaviour || !c->type_->Has(hook) || c->IsDestroying()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->active_ || (includeDisabled && b->awoken_)) return true;
    }
    return false;
}

std::string Entity::Path() const {
    std::string p = name;
    // Puts each ancestor in front: Hand becomes Arm/Hand, then Root/Arm/Hand.
    for (Transform* t = transform_->Parent(); t; t = t->Parent()) p = t->entity().name + "/" + p;
    return p;
}

}  // namespace engine
