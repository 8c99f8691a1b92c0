/*
 * Each frame this casts one ray from the main camera, compares the object it hits with the one
 * kept in hover_, and dispatches hover hooks first, then button hooks. Objects are kept as handles
 * and resolved again before a hook runs, because an earlier hook may have destroyed them.
 */
#include "engine/physics/PointerOverColliders.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace engine {

void PointerOverColliders::PreUpdate() {
    Entity* under = nullptr;
    if (Camera* cam = Camera::Main()) {
        Ray ray = cam->ScreenPointToRay(Input::MousePosition());
        RaycastHit hit;
        // The layer must pass the culling mask too, so colliders on layers this camera does not
        // draw get no mouse events.
        int mask = Physics::DefaultRaycastLayers & cam->eventMask & cam->cullingMask;
        float far = cam->farClipPlane - cam->nearClipPlane;
        if (far > 0 && World::Current().Get<PhysicsWorld>().Raycast(ray.origin, ray.direction, hit, far, mask,
                                                                     QueryTriggerInteraction::Collide))
            under = &hit.collider->entity();
    }
    ObjectHandle underHandle = under ? under->Handle() : ObjectHandle{};

    auto* previous = static_cast<Entity*>(hover_.Get());
    // A hovered object that has since been destroyed resolves to null here and gets no exit.
    if (previous != under) {
        if (previous) previous->DispatchHook(Hook::OnMouseExit);
        hover_ = underHandle;
        if (auto* e = static_cast<Entity*>(underHandle.Get())) e->DispatchHook(Hook::OnMouseEnter);
    }
    if (auto* e = static_cast<Entity*>(underHandle.Get())) e->DispatchHook(Hook::OnMouseOver);

    if (Input::GetMouseButtonDown(0)) {
        pressed_ = underHandle;
        dragging_ = false;
        if (auto* e = static_cast<Entity*>(underHandle.Get())) e->DispatchHook(Hook::OnMouseDown);
    } else if (Input::GetMouseButton(0)) {
        if (auto* e = static_cast<Entity*>(pressed_.Get())) {
            dragging_ = true;
            e->DispatchHook(Hook::OnMouseDrag);
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        // Cleared before the hooks run, so Pressed() is already null inside OnMouseUp; p keeps the
        // handle for the same-object test below.
        ObjectHandle p = pressed_;
        pressed_ = {};
        dragging_ = false;
        if (auto* e = static_cast<Entity*>(p.Get())) {
            e->DispatchHook(Hook::OnMouseUp);
            if (p == underHandle && p.Get()) static_cast<Entity*>(p.Get())->DispatchHook(Hook::OnMouseUpAsButton);
        }
    }
}

}  // namespace engine
