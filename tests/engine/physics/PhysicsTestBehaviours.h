/*
 * Records engine callbacks as text keys so that tests can assert which hooks ran, how often and in
 * what order. The hooks feed Note, which raises the key's count and appends the key to the order
 * list. Contact hooks put the other object's name in the key, while mouse hooks use the bare hook
 * name. Tests load a scene with Load, step the world and read the result through LogOf.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace phystest {

// Counts every contact, controller and mouse hook its object gets, by "Hook:other".
class ContactLog : public engine::Behaviour {
public:
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    // This and the next two fields describe the latest collision enter; stay and exit leave them
    // alone.
    engine::Vector3 lastRelativeVelocity;
    engine::Vector3 lastImpulse;
    std::vector<engine::ContactPoint> lastContacts;
    // Optional reaction: destroy or disable the other collider on the first enter.
    std::string onEnter;

    // Looks up with find, not [], so asking about a hook that never ran gives 0 without adding a
    // key.
    int Count(const std::string& key) const {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
    void Note(const std::string& key) {
        ++counts[key];
        order.push_back(key);
    }
    void OnTriggerEnter(engine::Collider& c);
    void OnTriggerStay(engine::Collider& c) { Note("TriggerStay:" + c.entity().name); }
    void OnTriggerExit(engine::Collider& c) { Note("TriggerExit:" + c.entity().name); }
    void OnCollisionEnter(engine::Collision& c) {
        lastRelativeVelocity = c.relativeVelocity;
        lastImpulse = c.impulse;
        lastContacts = c.contacts;
        Note("CollisionEnter:" + c.entity().name);
    }
    void OnCollisionStay(engine::Collision& c) { Note("CollisionStay:" + c.entity().name); }
    void OnCollisionExit(engine::Collision& c) { Note("CollisionExit:" + c.entity().name); }
    void OnControllerColliderHit(engine::ControllerColliderHit& h) { Note("ControllerHit:" + h.collider->entity().name); }
    void OnMouseEnter() { Note("MouseEnter"); }
    void OnMouseOver() { Note("MouseOver"); }
    void OnMouseExit() { Note("MouseExit"); }
    void OnMouseDown() { Note("MouseDown"); }
    void OnMouseDrag() { Note("MouseDrag"); }
    void OnMouseUp() { Note("MouseUp"); }
    void OnMouseUpAsButton() { Note("MouseUpAsButton"); }
    REFLECT(ContactLog) { c.FIELD(onEnter); }
};

inline engine::Scene* Load(engine::World& w, const std::string& json) { return w.Scenes().LoadJsonNow(json, "Test"); }
// Null when no entity has that name or it carries no ContactLog.
inline ContactLog* LogOf(const char* name) {
    engine::Entity* e = engine::Find(name);
    return e ? e->GetComponent<ContactLog>() : nullptr;
}

}  // namespace phystest
