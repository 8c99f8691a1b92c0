/*
 * Works out a rectangle's place and size from its anchors, pivot, offset and parent, and answers
 * questions about it in local, world and screen space. ApplySelf does the placing, parents first;
 * the size, corner and hit queries run it before they read, so callers need no separate update. A
 * screen-space root takes its place from the screen instead, and a rectangle with no parent
 * rectangle stays where its Transform puts it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/math/Plane.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine {

REGISTER(RectTransform);

RectTransform& EnsureRectTransform(Entity& e) {
    if (auto* r = e.GetComponent<RectTransform>()) return *r;
    return *e.AddComponent<RectTransform>();
}

namespace {
// The root of a screen-space canvas: its size and place come from the screen.
Canvas* ScreenRoot(const RectTransform& r) {
    Canvas* c = r.entity().GetComponent<Canvas>();
    if (c && c->IsRootCanvas() && c->renderMode != RenderMode::WorldSpace) return c;
    return nullptr;
}
}  // namespace

RectTransform* RectTransform::ParentRect() const {
    // Looks one level up only: a plain Transform in between gives null, and ApplySelf then treats
    // this rectangle as loose.
    Transform* p = transform().Parent();
    return p ? p->entity().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->entity().GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* c = GetCanvas();
    return c ? c->RootCanvas() : nullptr;
}

Camera* RectTransform::EventCamera() const {
    Canvas* c = GetCanvas();
    return c ? c->EventCamera() : nullptr;
}

Vector2 RectTransform::Size() {
    ApplySelf();
    return size_;
}

Rect RectTransform::LocalRect() {
    Vector2 s = Size();
    // The pivot is the local origin: size 100 x 40 with pivot (0.5, 0) spans x -50 to 50 and y 0
    // to 40.
    return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

// Parents first, each compared with the key of its last placement: a clean chain costs a few
// comparisons per level and writes nothing.
void RectTransform::ApplySelf() {
    if (placing_) return;  // a grid asking for its own size while it places this rectangle
    Transform& t = transform();
    if (Canvas* c = ScreenRoot(*this)) {
        Rect px = c->PixelRect();
        float s = c->ScaleFactor();
        // The position set below is the centre of the pixel rectangle, so the pivot has to be
        // central too. With 1920 x 1080 pixels and scale 2, the size is 960 x 540 at (960, 540).
        SetPivot(Vector2(0.5f, 0.5f));
        SetSizeDelta(Vector2(px.width / s, px.height / s));
        Vector3 at(px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0);
        if (t.Position() != at) t.SetPosition(at);
        Quaternion q = t.Rotation();
        if (q.x != 0 || q.y != 0 || q.z != 0) t.SetRotation(Quaternion::Identity());
        if (t.LocalScale() != Vector3(s, s, s)) t.SetLocalScale(Vector3(s, s, s));
        if (size_ != sizeDelta_) ++version_;
        size_ = sizeDelta_;
        // Forgets the last placement, so that if this later becomes a child, its position now is
        // not taken for a move from outside.
        hasApplied_ = false;
        return;
    }
    RectTransform* p = ParentRect();
    if (!p) {  // a world-space root or a loose rectangle: its Transform places it
        if (size_ != sizeDelta_) ++version_;
        size_ = sizeDelta_;
        hasApplied_ = false;
        return;
    }
    // Held while the parent and the grid do their work, so a call back into this method returns at
    // once. Both exits below must clear it, or the rectangle would no longer be placed.
    placing_ = true;
    p->ApplySelf();
    Vector3 lp = t.LocalPosition();
    // The offset takes up the move, so the placement below keeps it: placed at x 10 and found at
    // 25, an anchoredPosition_ of 5 becomes 20.
    if (hasApplied_ && (lp.x != applied_.x || lp.y != applied_.y))
        SetAnchoredPosition(anchoredPosition_ + Vector2(lp.x - applied_.x, lp.y - applied_.y));  // moved from outside
    if (auto* grid = p->entity().GetComponent<GridLayoutGroup>()) grid->SetLayout();
    // Built after the grid has run, so it holds whatever the grid set on this rectangle.
    LayoutKey k{anchorMin_, anchorMax_, anchoredPosition_, sizeDelta_, pivot_, p->size_, p->pivot_, lp};
    if (hasApplied_ && k == key_) {
        placing_ = false;
        return;
    }
    const Vector2 ps = p->size_;
    // Anchors are fractions of the parent: width 200, anchors 0.25 to 0.75 and sizeDelta 20 give
    // 120. With both pivots at 0.5 and an offset of 10, x below is -100 + 200 * 0.5 + 10 = 10.
    size_ = {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    Rect pr(-p->pivot_.x * ps.x, -p->pivot_.y * ps.y, ps.x, ps.y);
    Vector2 want(pr.x + pr.width * Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x) + anchoredPosition_.x,
                 pr.y + pr.height * Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y) + anchoredPosition_.y);
    if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition(Vector3(want.x, want.y, lp.z));
    applied_ = want;
    hasApplied_ = true;
    // The key needs the position after the write; with the old one, the next call would find a
    // difference and place again.
    k.localPosition = t.LocalPosition();
    key_ = k;
    ++version_;
    placing_ = false;
}

void RectTransform::UpdateLayout() { ApplySelf(); }

std::array<Vector3, 4> RectTransform::LocalCorners() {
    Rect r = LocalRect();
    // Bottom left, top left, top right, bottom right.
    return {Vector3(r.XMin(), r.YMin(), 0), Vector3(r.XMin(), r.YMax(), 0), Vector3(r.XMax(), r.YMax(), 0),
            Vector3(r.XMax(), r.YMin(), 0)};
}

std::array<Vector3, 4> RectTransform::WorldCorners() {
    UpdateLayout();
    auto c = LocalCorners();
    for (Vector3& v : c) v = transform().TransformPoint(v);
    return c;
}

// The upright box around the corners, z dropped; for a turned rectangle it is larger than the
// rectangle itself.
Rect RectTransform::WorldRect() {
    auto c = WorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect RectTransform::ScreenRect(const Camera* camera) {
    Canvas* root = RootCanvas();
    if (!root || root->renderMode != RenderMode::WorldSpace) return WorldRect();
    if (!camera) camera = EventCamera();
    if (!camera) return WorldRect();
    auto c = WorldCorners();
    Vector3 s0 = camera->WorldToScreenPoint(c[0]);
    float x0 = s0.x, x1 = s0.x, y0 = s0.y, y1 = s0.y;
    for (const Vector3& v : c) {
        Vector3 s = camera->WorldToScreenPoint(v);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Ray RectTransform::ScreenRay(const Vector2& screen, const Camera* camera) {
    Canvas* root = RootCanvas();
    bool world = root && root->renderMode == RenderMode::WorldSpace;
    if (world) {
        if (!camera) camera = EventCamera();
        if (camera) return camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
    }
    // screen-space canvases live in pixels on the z = 0 plane
    return Ray(Vector3(screen.x, screen.y, -1.0e5f), Vector3::Forward());
}

Bounds RectTransform::WorldBounds() {
    UpdateLayout();
    uint64_t stamp = transform().ChangeStamp();
    // Both are compared because a resize about the pivot can leave the pose alone and show only in
    // version_. The layout has to run first, as it can change either.
    if (stamp == boundsStamp_ && version_ == boundsVersion_) return bounds_;
    auto c = LocalCorners();
    Bounds b(transform().TransformPoint(c[0]), Vector3());
    for (int i = 1; i < 4; ++i) b.Encapsulate(transform().TransformPoint(c[i]));
    bounds_ = b;
    boundsStamp_ = stamp;
    boundsVersion_ = version_;
    return b;
}

bool RectTransform::ScreenPointToLocal(const Vector2& screen, const Camera* camera, Vector2& local, float* distance) {
    UpdateLayout();
    return RayToLocal(ScreenRay(screen, camera), local, distance);
}

// Meets the rectangle's whole plane, so true does not mean inside: callers test LocalRect
// themselves. On false, local and distance are left unset.
bool RectTransform::RayToLocal(const Ray& ray, Vector2& local, float* distance) {
    UpdateLayout();
    Transform& t = transform();
    Plane plane(t.TransformDirection(Vector3::Forward()), t.Position());
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return false;
    Vector3 p = t.InverseTransformPoint(ray.GetPoint(enter));
    local = Vector2(p.x, p.y);
    if (distance) *distance = enter;
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocal(screen, camera, local) && LocalRect().Contains(local);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    RectTransform* p = ParentRect();
    float parent = p ? p->Size()[axis] : 0;
    Vector2 d = sizeDelta_;
    // ApplySelf's size formula solved for sizeDelta: size 150, parent 200 and anchors 0.25 to 0.75
    // give 150 - 100 = 50. With no parent rectangle it is the size itself.
    d[axis] = size - parent * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(d);
}

}  // namespace engine
