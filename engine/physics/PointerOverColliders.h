#pragma once
#include "engine/core/World.h"

namespace engine {

class Collider;

// Mouse events on colliders under the primary pointer, each frame before update: a ray from
// the main camera through the pointer picks the nearest collider (triggers included, the
// "Ignore Raycast" layer and layers outside the camera's event mask left out), and its object
// gets OnMouseEnter, then OnMouseOver every frame it stays under the pointer, and OnMouseExit.
// OnMouseDown goes to the object under the pointer when button 0 goes down; that object then
// gets OnMouseDrag every later frame the button stays held (wherever the pointer is), and on
// release OnMouseUp, followed by OnMouseUpAsButton when the release is over the same object.
class PointerOverColliders : public Subsystem {
public:
    void PreUpdate() override;
    int Order() const override { return 10; }
    // The object under the pointer after the last pass, or null.
    Entity* Hovered() const { return static_cast<Entity*>(hover_.Get()); }
    Entity* Pressed() const { return static_cast<Entity*>(pressed_.Get()); }

private:
    ObjectHandle hover_;
    ObjectHandle pressed_;
    bool dragging_ = false;
};

}  // namespace engine
