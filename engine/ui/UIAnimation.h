#pragma once
// Slides user-interface panels into view and out of it on the tweens, and switches a canvas's
// pointer input, for screens that bring their panels in one after another.
#include <cstdint>
#include <unordered_map>

#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;

class UIAnimation {
public:
    // The one instance of the process.
    static UIAnimation& Instance();

    float speed = 1;              // pace: 2 moves twice as fast; 0 or less places at once
    // When on, a root canvas brings its panels (its direct children) in as it is enabled. Off by
    // default, so that canvases that do not ask for it stand still.
    bool autoAnimation = false;
    float moveTime = 0.5f;        // seconds at speed 1

    // Activates the panel and slides it, its children with it, from below its canvas to where
    // it rests (its place when first moved).
    void MoveIn(Entity& panel);
    // Slides it below its canvas, then deactivates it.
    void MoveOut(Entity& panel);
    void MoveInChildren(Entity& parent);
    // Puts the panel out of view at once, still active, for a screen that brings it in later.
    void PlaceOut(Entity& panel);
    // Pointer input off: the canvas's raycasters stop and its buttons take no clicks.
    void SetPointerInput(Canvas& canvas, bool on);
    bool IsMoving(Entity& panel) const;
    // Where the panel rests and where it waits out of view, in its parent's space.
    Vector2 RestPosition(Entity& panel);
    Vector2 OutPosition(Entity& panel);
    // Forgets rest places and settings (tests).
    void Reset();

private:
    Vector2 Current(Entity& panel) const;
    void Place(Entity& panel, const Vector2& p) const;
    void Slide(Entity& panel, const Vector2& from, const Vector2& to, bool deactivateAtEnd);
    struct Rest {
        Vector2 at;
        uint64_t tween = 0;
    };
    // Keyed by handle (slot and generation), so a new object in a reused slot starts afresh.
    static uint64_t Key(const Entity& e);
    std::unordered_map<uint64_t, Rest> rest_;
};

}  // namespace engine
