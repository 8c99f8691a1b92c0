#pragma once
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class EventSystem;
class BaseInputModule;
class BaseRaycaster;

// What a raycaster found under a pointer, with what the event system sorts by.
struct RaycastResult {
    Ref<Entity> entity;          // empty when nothing was hit
    Ref<BaseRaycaster> module;   // the raycaster that found it
    float distance = 0;          // along the event camera's ray
    int index = 0;               // order of the find, across raycasters
    int depth = 0;               // draw order within a canvas: higher is in front
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool IsValid() const;
    void Clear() { *this = RaycastResult{}; }
    std::string ToString() const;
};

// The data every event carries: the event system it belongs to, and whether a handler used it.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr);
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem() const;
    BaseInputModule* CurrentInputModule() const;
    Entity* SelectedObject() const;
    void SetSelectedObject(Entity* e);
    bool Used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

private:
    Ref<EventSystem> eventSystem_;
    bool used_ = false;
};

// One pointer's state: where it is, what it is over, and what it pressed and drags.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    using BaseEventData::BaseEventData;

    int pointerId = -1;
    Vector2 position;       // pixels from the bottom left
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;

    Ref<Entity> pointerEnter;     // the object the pointer is over, lowest in the hierarchy
    Ref<Entity> pointerPress;     // the object that took the press (handles down or click)
    Ref<Entity> lastPress;        // the one before, for counting clicks
    Ref<Entity> rawPointerPress;  // what was under the pointer when it went down
    Ref<Entity> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<Entity>> hovered;  // the chain of objects that got enter and not yet exit

    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;
    bool useDragThreshold = true;
    bool dragging = false;

    // Keeps lastPress, as the click counter needs.
    void SetPointerPress(Entity* e);
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
    std::string ToString() const;
};

}  // namespace engine
