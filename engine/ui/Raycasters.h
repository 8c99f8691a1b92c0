#pragma once
#include <climits>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;
class Canvas;

// Finds what is under a pointer for the event system: every enabled raycaster of the world
// takes part in EventSystem::RaycastAll.
class BaseRaycaster : public Behaviour {
public:
    virtual void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    // The camera the pointer looks through; null for screen overlays.
    virtual Camera* EventCamera() = 0;
    // Raycasters that sort before camera depth (overlay canvases) give a priority here.
    virtual int SortOrderPriority() { return INT_MIN; }
    virtual int RenderOrderPriority() { return INT_MIN; }
    // Depth only orders results of one root (the raycaster of the outermost canvas).
    virtual BaseRaycaster* RootRaycaster() { return this; }

    void OnEnable();
    void OnDisable();
    REFLECT(BaseRaycaster) {}
};

// Hits the graphics of its canvas that have raycastTarget on: screen-space canvases by the
// pointer's pixel position, world-space ones by the event camera's ray against each rectangle.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;  // world-space graphics seen from behind are not hit

    void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() override;
    int SortOrderPriority() override;
    int RenderOrderPriority() override;
    BaseRaycaster* RootRaycaster() override;
    // Graphics the last raycast tested against the pointer: a world-space canvas whose
    // bounds the camera's ray misses within the far clip tests none.
    int LastGraphicsTested() const { return lastTested_; }

    REFLECT(GraphicRaycaster) { c.Base<BaseRaycaster>().FIELD(ignoreReversedGraphics); }

private:
    // What the box around the canvas's rectangles was worked out from, one entry per object
    // of the tree: while every entry still holds, the box does too.
    struct TreeEntry {
        ObjectHandle entity, rect;
        uint64_t stamp;
        size_t children, components;
        bool active;
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    };
    bool TreeBoxHolds();
    void BuildTreeBox(Entity& root);

    int lastTested_ = 0;
    ObjectHandle treeRoot_;
    std::vector<TreeEntry> tree_;
    std::vector<ObjectHandle> grids_;
    Bounds treeBox_;
    bool treeAny_ = false;
};

}  // namespace engine
