#include "engine/ui/Raycasters.h"

#include <algorithm>

#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

REGISTER(BaseRaycaster);
REGISTER(GraphicRaycaster);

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

// Depth counts every graphic of the tree in drawing order (parents before children, siblings
// in order); only the graphics whose nearest canvas is `canvas` are tested.
// `cam` is set for world-space canvases only; screen-space ones are tested in pixels.
void Collect(Entity& e, Canvas& canvas, const Vector2& pos, Camera* cam, bool ignoreReversed, float flatDistance,
             int& depth, std::vector<Hit>& hits) {
    if (!e.ActiveInHierarchy()) return;
    for (Graphic* g : e.GetComponents<Graphic>()) {
        int d = depth++;
        if (!g->IsActiveAndEnabled() || !g->raycastTarget || g->GetCanvas() != &canvas) continue;
        if (!GroupsAllowRaycasts(e)) continue;
        RectTransform& rt = g->rectTransform();
        Vector2 local;
        float distance = 0;
        if (!rt.ScreenPointToLocal(pos, cam, local, &distance) || !rt.LocalRect().Contains(local)) continue;
        if (cam) {
            if (ignoreReversed) {
                Vector3 facing = g->transform().TransformDirection(Vector3::Forward());
                if (Vector3::Dot(cam->transform().Forward(), facing) <= 0) continue;
            }
            if (distance > cam->farClipPlane) continue;
        } else {
            distance = flatDistance;
        }
        Ray ray = rt.ScreenRay(pos, cam);
        hits.push_back({g, d, distance, cam ? ray.GetPoint(distance) : Vector3(pos.x, pos.y, g->transform().Position().z)});
    }
    for (Transform* c : e.transform().Children())
        Collect(c->entity(), canvas, pos, cam, ignoreReversed, flatDistance, depth, hits);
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

void GraphicRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Camera* cam = EventCamera();
    const Vector2 pos = data.position;
    if (cam && !cam->PixelRect().Contains(pos)) return;  // outside the view this canvas is seen in
    if (!cam && canvas->RootCanvas()->renderMode == RenderMode::WorldSpace) return;  // nothing to look through
    std::vector<Hit> hits;
    int depth = 0;
    Canvas* root = canvas->RootCanvas();
    bool world = root->renderMode == RenderMode::WorldSpace;
    float flat = root->renderMode == RenderMode::ScreenSpaceCamera ? root->planeDistance : 0;
    Collect(root->entity(), *canvas, pos, world ? cam : nullptr, ignoreReversedGraphics, flat, depth, hits);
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
