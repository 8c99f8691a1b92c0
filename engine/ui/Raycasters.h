#pragma once
#include <climits>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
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
    bool TreeBoxHolds(Entity& root);
    void BuildTreeBox(Entity& root);
    bool RayMeetsTreeBox(Entity& root, const Ray& ray, float reach);

    int lastTested_ = 0;
    // This object's canvas and its root canvas, as of a hierarchy stamp.
    Canvas* canvas_ = nullptr;
    Canvas* rootCanvas_ = nullptr;
    uint64_t hierarchyStamp_ = UINT64_MAX;
    ObjectHandle treeRoot_;
    uint64_t subtreeStamp_ = 0;  // what the box was worked out at
    Bounds treeBox_;             // in the root's own space, with a margin for edges and flat canvases
    Matrix4x4 toRoot_;           // world to the root's space, at the root's stamp
    Bounds worldBox_;            // holding the tree's box, in world space, at the root's stamp
    uint64_t toRootStamp_ = UINT64_MAX;
    bool toRootValid_ = false;
    std::vector<ObjectHandle> grids_;
    bool treeAny_ = false;
};

}  // namespace engine
