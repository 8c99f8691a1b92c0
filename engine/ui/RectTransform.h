#pragma once
#include <array>

#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Camera;
class Canvas;

// The rectangle of a user-interface object, beside its Transform. Anchors are fractions of the
// parent's rectangle; the pivot is the fraction of this one that sits at anchoredPosition from
// the anchors. The layout drives the Transform's local x and y; moving the Transform (a tween,
// say) moves anchoredPosition with it. The root of a screen-space canvas fills the screen in
// pixels, origin bottom left.
class RectTransform : public Component {
public:
    // Set through these so that caches over the tree (a raycaster's box) learn of the change.
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { SetNoted(*this, anchorMin_, v); }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { SetNoted(*this, anchorMax_, v); }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { SetNoted(*this, anchoredPosition_, v); }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { SetNoted(*this, sizeDelta_, v); }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { SetNoted(*this, pivot_, v); }

    // In the object's own space: the lower-left corner is at -pivot * size.
    Rect LocalRect();
    Vector2 Size();
    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> LocalCorners();
    std::array<Vector3, 4> WorldCorners();
    // The box around the world corners in x and y: pixels for screen-space canvases.
    Rect WorldRect();
    // Pixels from the bottom left of the screen; world-space canvases are seen by `camera`
    // (null: the canvas's event camera).
    Rect ScreenRect(const Camera* camera = nullptr);
    // The box around the world corners in all three axes, kept until the layout or the
    // transform changes.
    Bounds WorldBounds();
    // Where the screen point falls on this rectangle's plane, in its own space (pivot at 0).
    // False when it misses the plane. `distance` is along the camera ray (world-space canvases).
    bool ScreenPointToLocal(const Vector2& screen, const Camera* camera, Vector2& local, float* distance = nullptr);
    // The same for a ray worked out once by the caller (ScreenRay).
    bool RayToLocal(const Ray& ray, Vector2& local, float* distance = nullptr);
    bool ContainsScreenPoint(const Vector2& screen, const Camera* camera = nullptr);
    // The ray a screen point casts towards this rectangle: the camera's for world-space
    // canvases, straight into the screen for the others.
    Ray ScreenRay(const Vector2& screen, const Camera* camera);

    RectTransform* ParentRect() const;
    // The canvas this rectangle belongs to (nearest in the parents), and the outermost one.
    Canvas* GetCanvas() const;
    Canvas* RootCanvas() const;
    // The camera events reach this rectangle through: null for overlay canvases.
    Camera* EventCamera() const;

    // Keeps the current anchors; axis 0 is horizontal.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Places this rectangle and its parents from their fields now. Only rectangles whose
    // fields, parent rectangle or transform moved since their last placement are worked out.
    void UpdateLayout();

    REFLECT(RectTransform) {
        c.Property("anchorMin", &Self::AnchorMin, &Self::SetAnchorMin)
            .Property("anchorMax", &Self::AnchorMax, &Self::SetAnchorMax)
            .Property("anchoredPosition", &Self::AnchoredPosition, &Self::SetAnchoredPosition)
            .Property("sizeDelta", &Self::SizeDelta, &Self::SetSizeDelta)
            .Property("pivot", &Self::Pivot, &Self::SetPivot);
    }

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    // Everything a placement is worked out from; equal keys give equal placements.
    struct LayoutKey {
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Vector2 parentSize, parentPivot;
        Vector3 localPosition;
        bool operator==(const LayoutKey&) const = default;
    };
    void ApplySelf();
    Vector2 applied_;
    bool hasApplied_ = false;
    bool placing_ = false;
    LayoutKey key_{};
    Vector2 size_;
    uint64_t version_ = 0;  // grows with every placement worked out
    uint64_t boundsStamp_ = UINT64_MAX, boundsVersion_ = UINT64_MAX;
    Bounds bounds_;
};

// The RectTransform of an object, added when it has none.
RectTransform& EnsureRectTransform(Entity& e);

}  // namespace engine
