#include "engine/ui/Raycasters.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

REGISTER(BaseRaycaster);
REGISTER(GraphicRaycaster);

const UiSystem::CameraRay& UiSystem::RayThrough(const Camera& camera, Vector2 position) {
    if (casting_)
        for (const CameraRay& r : castRays_)
            if (r.camera == &camera && r.position.x == position.x && r.position.y == position.y) return r;
    CameraRay r{&camera, position, camera.PixelRect(), camera.ScreenPointToRay(Vector3(position.x, position.y, 0))};
    if (!casting_) return uncached_ = r;
    castRays_.push_back(r);
    return castRays_.back();
}

void BaseRaycaster::OnEnable() { UiSystem::Add(entity().world().Get<UiSystem>().raycasters, this); }
void BaseRaycaster::OnDisable() { UiSystem::Remove(entity().world().Get<UiSystem>().raycasters, this); }

namespace {
bool IsOverlay(Canvas& c) {
    Canvas* root = c.RootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
}

struct Hit {
    Graphic* graphic;
    int depth;
    float distance;
    Vector3 point;
};

// What one raycast tests every graphic with, worked out once.
struct Probe {
    Canvas* canvas;
    Ray ray;             // the camera's ray (world space), or straight into the screen
    bool world;
    bool ignoreReversed;
    Vector3 camForward;
    float farClip;
    float flatDistance;  // the distance screen-space hits report
    Vector2 pos;
};

// Depth counts every graphic of the tree in drawing order (parents before children, siblings
// in order); only the graphics whose nearest canvas is the probe's are tested, and the cheap
// checks come before any geometry.
void Collect(Entity& e, const Probe& p, int& depth, std::vector<Hit>& hits, int& tested) {
    if (!e.ActiveInHierarchy()) return;
    for (Component* c : e.Components()) {
        Graphic* g = AsKind<Graphic>(c);
        if (!g || c->IsDestroying()) continue;
        int d = depth++;
        if (!g->raycastTarget || !g->IsActiveAndEnabled() || g->GetCanvas() != p.canvas) continue;
        if (!GroupsAllowRaycasts(e)) continue;
        ++tested;
        RectTransform& rt = g->rectTransform();
        Vector2 local;
        float distance = 0;
        if (!rt.RayToLocal(p.ray, local, &distance) || !rt.LocalRect().Contains(local)) continue;
        if (p.world) {
            if (p.ignoreReversed) {
                Vector3 facing = g->transform().TransformDirection(Vector3::Forward());
                if (Vector3::Dot(p.camForward, facing) <= 0) continue;
            }
            if (distance > p.farClip) continue;
        } else {
            distance = p.flatDistance;
        }
        hits.push_back({g, d, distance, p.world ? p.ray.GetPoint(distance) : Vector3(p.pos.x, p.pos.y, g->transform().Position().z)});
    }
    for (Transform* c : e.transform().Children()) Collect(c->entity(), p, depth, hits, tested);
}

}  // namespace

Camera* GraphicRaycaster::EventCamera() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || IsOverlay(*canvas)) return nullptr;
    return canvas->EventCamera();
}

int GraphicRaycaster::SortOrderPriority() {
    Canvas* canvas = GetComponent<Canvas>();
    return canvas && IsOverlay(*canvas) ? canvas->EffectiveSortingOrder() : INT_MIN;
}

int GraphicRaycaster::RenderOrderPriority() {
    Canvas* canvas = GetComponent<Canvas>();
    return canvas && IsOverlay(*canvas) ? canvas->RootCanvas()->RenderOrder() : INT_MIN;
}

BaseRaycaster* GraphicRaycaster::RootRaycaster() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) return this;
    auto* r = canvas->RootCanvas()->GetComponent<GraphicRaycaster>();
    return r ? r : this;
}

// Grids place their children when asked: a grid whose own fields changed is asked here, and
// shows in its children's fields (any other change to what it reads is in the tree). Then
// nothing in the tree may have changed since the box was worked out: no pose, no field of a
// rectangle, no child, component or activation (the subtree's stamp). The box is in the root's
// own space, so a canvas carried by its parents (the head's) keeps it.
bool GraphicRaycaster::TreeBoxHolds(Entity& root) {
    for (ObjectHandle h : grids_) {
        auto* g = static_cast<GridLayoutGroup*>(h.Get());
        if (!g) return false;
        if (g->FieldsChanged()) g->SetLayout();
    }
    return root.transform().SubtreeStamp() == subtreeStamp_;
}

void GraphicRaycaster::BuildTreeBox(Entity& root) {
    treeRoot_ = root.Handle();
    grids_.clear();
    treeAny_ = false;
    const Matrix4x4 toRoot = root.transform().WorldToLocalMatrix();
    auto visit = [&](auto& self, Entity& e) -> void {
        RectTransform* rt = e.GetComponent<RectTransform>();
        if (e.ActiveInHierarchy() && rt) {
            rt->UpdateLayout();
            const Matrix4x4 m = toRoot * rt->transform().LocalToWorldMatrix();
            for (const Vector3& c : rt->LocalCorners()) {
                Vector3 p = m.MultiplyPoint3x4(c);
                if (treeAny_) treeBox_.Encapsulate(p);
                else treeBox_ = Bounds(p, Vector3());
                treeAny_ = true;
            }
        }
        if (auto* g = e.GetComponent<GridLayoutGroup>()) grids_.push_back(g->Handle());
        for (Transform* c : e.transform().Children()) self(self, c->entity());
    };
    visit(visit, root);
    treeBox_.Expand(1e-3f + 1e-4f * treeBox_.extents.Magnitude());
    toRootStamp_ = UINT64_MAX;  // the world box follows the new one
    // after the layout, which may have placed rectangles while the box was worked out
    subtreeStamp_ = root.transform().SubtreeStamp();
}

// Whether the ray meets the tree's box within `reach`: the ray is taken into the root's
// space, its direction not made unit, so that distances along it stay the world's.
bool GraphicRaycaster::RayMeetsTreeBox(Entity& root, const Ray& ray, float reach) {
    const Transform& t = root.transform();
    if (t.ChangeStamp() != toRootStamp_) {
        const Matrix4x4& toWorld = t.LocalToWorldMatrix();
        toRootValid_ = std::fabs(toWorld.Determinant()) >= 1e-20f;
        if (toRootValid_) {
            toRoot_ = toWorld.Inverse();
            const Vector3 lo = treeBox_.Min(), hi = treeBox_.Max();
            for (int i = 0; i < 8; ++i) {
                Vector3 p = toWorld.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
                if (i == 0) worldBox_ = Bounds(p, Vector3());
                else worldBox_.Encapsulate(p);
            }
        }
        toRootStamp_ = t.ChangeStamp();
    }
    if (!toRootValid_) return true;  // a flattened root: no box to trust
    // The world box holds the tree's: a ray that misses it (most canvases, far from where the
    // user looks) misses the tree, and costs no change of space.
    float enter = 0;
    if (!worldBox_.IntersectRay(ray, enter) || enter > reach) return false;
    Ray local;
    local.origin = toRoot_.MultiplyPoint3x4(ray.origin);
    local.direction = toRoot_.MultiplyVector(ray.direction);
    return treeBox_.IntersectRay(local, enter) && enter <= reach;
}

void GraphicRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
    // Every canvas of the world is asked on every raycast, most of them to say no: the canvas
    // and its root are looked up again only when some object changed parent or components.
    if (hierarchyStamp_ != Transform::HierarchyStamp()) {
        canvas_ = GetComponent<Canvas>();
        rootCanvas_ = canvas_ ? canvas_->RootCanvas() : nullptr;
        hierarchyStamp_ = Transform::HierarchyStamp();
    }
    Canvas* canvas = canvas_;
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Canvas* root = rootCanvas_;
    const bool world = root->renderMode == RenderMode::WorldSpace;
    Camera* cam = root->RootEventCamera();
    const Vector2 pos = data.position;
    if (!cam && world) return;  // nothing to look through
    // a copy: the layout below may run behaviours, which may start a cast of their own
    UiSystem::CameraRay seen;
    if (cam) seen = entity().world().Get<UiSystem>().RayThrough(*cam, pos);
    if (cam && !seen.pixels.Contains(pos)) return;  // outside the view this canvas is seen in
    lastTested_ = 0;
    Probe probe{canvas, Ray(Vector3(pos.x, pos.y, -1.0e5f), Vector3::Forward()), world, ignoreReversedGraphics,
                Vector3::Forward(), 0, root->renderMode == RenderMode::ScreenSpaceCamera ? root->planeDistance : 0, pos};
    if (world) {
        probe.ray = seen.ray;
        probe.farClip = cam->farClipPlane;
        // A canvas the ray cannot reach within the far clip has nothing to hit: no graphic of
        // it is looked at. The margin keeps hits on an edge or a flat canvas's plane.
        if (treeRoot_ != root->entity().Handle() || !TreeBoxHolds(root->entity())) BuildTreeBox(root->entity());
        if (!treeAny_ || !RayMeetsTreeBox(root->entity(), probe.ray, probe.farClip)) return;
        probe.camForward = cam->transform().Forward();
    }
    std::vector<Hit> hits;
    int depth = 0;
    Collect(root->entity(), probe, depth, hits, lastTested_);
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    const int order = canvas->EffectiveSortingOrder();
    for (const Hit& h : hits) {
        RaycastResult r;
        r.entity = &h.graphic->entity();
        r.module = this;
        r.distance = h.distance;
        r.index = int(results.size());
        r.depth = h.depth;
        r.sortingOrder = order;
        r.worldPosition = h.point;
        r.worldNormal = -h.graphic->transform().TransformDirection(Vector3::Forward());
        r.screenPosition = pos;
        results.push_back(r);
    }
}

}  // namespace engine
