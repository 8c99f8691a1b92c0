/*
 * Answers layout, ordering and input questions for UI canvases by walking up the transform tree. A
 * nested canvas takes its pixel area and scale from the topmost canvas above it, while its sorting
 * order comes from the nearest canvas unless it overrides it. Enabled canvases are listed in the
 * world's UiSystem, and the position in that list is the render order. The group functions at the
 * end combine the CanvasGroup settings from an entity upwards.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UiSystem.h"

namespace engine {

REGISTER(Canvas);
REGISTER(CanvasScaler);
REGISTER(CanvasGroup);

// The parameter is unused; its type only selects the overload.
const std::vector<std::pair<std::string, RenderMode>>& EnumNames(RenderMode) {
    static const std::vector<std::pair<std::string, RenderMode>> n = {
        {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
        {"WorldSpace", RenderMode::WorldSpace}};
    return n;
}

const std::vector<std::pair<std::string, CanvasScaleMode>>& EnumNames(CanvasScaleMode) {
    static const std::vector<std::pair<std::string, CanvasScaleMode>> n = {
        {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}};
    return n;
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->entity().GetComponent<Canvas>()) return false;
    return true;
}

// Does not stop at the first canvas found: each one higher up replaces root, so the topmost wins.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->entity().GetComponent<Canvas>()) root = c;
    return root;
}

// A camera-space root without a camera falls back to the whole screen.
Rect Canvas::PixelRect() {
    Canvas* root = RootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera)
        if (Camera* cam = root->worldCamera.Get()) return cam->PixelRect();
    return Rect(0, 0, float(Screen::Width()), float(Screen::Height()));
}

float Canvas::ScaleFactor() {
    Canvas* root = RootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled()) return 1;
    Rect px = root == this ? PixelRect() : root->PixelRect();
    float f = scaler->Factor(px.width, px.height);
    // Rejects zero, negative, infinite and NaN factors, so callers can divide by the result.
    return f > 0 && std::isfinite(f) ? f : 1;
}

int Canvas::RenderOrder() const {
    auto* ui = entity().world().Find<UiSystem>();
    if (!ui) return 0;
    for (size_t i = 0; i < ui->canvases.size(); ++i)
        if (ui->canvases[i] == this) return int(i);
    // 0 also stands for a canvas not in the list, for example a disabled one.
    return 0;
}

Camera* Canvas::RootEventCamera() {
    switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return worldCamera.Get();
    case RenderMode::WorldSpace: return worldCamera ? worldCamera.Get() : Camera::Main();
    }
    return nullptr;
}

int Canvas::EffectiveSortingOrder() {
    if (IsRootCanvas() || overrideSorting) return sortingOrder;
    // The nearest canvas above applies the same rule to itself, so the search climbs until one
    // overrides or is the root.
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->entity().GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    return sortingOrder;
}

void Canvas::Awake() { EnsureRectTransform(entity()); }
void Canvas::OnEnable() {
    UiSystem::Add(entity().world().Get<UiSystem>().canvases, this);
    if (UIAnimation::Instance().autoAnimation && IsRootCanvas()) UIAnimation::Instance().MoveInChildren(entity());
}
void Canvas::OnDisable() { UiSystem::Remove(entity().world().Get<UiSystem>().canvases, this); }

float CanvasScaler::Factor(float width, float height) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
    // blended in log space, so that doubling one side and halving the other cancel out
    float lw = std::log2(width / referenceResolution.x);
    // For a 1920x1080 reference and a 3840x1080 area, lw is 1 and lh is 0. A match of 0 gives 2, a
    // match of 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
    float lh = std::log2(height / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

namespace {
// Visits the enabled groups on the entity itself, then on each ancestor. A group with
// ignoreParentGroups ends the walk only after its whole entity is done, so sibling groups there
// still count.
template <class F>
void WalkGroups(const Entity& e, F&& visit) {
    for (const Transform* t = &e.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->entity().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            visit(*g);
            stop |= g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

// One non-interactable group in the walk is enough for false; with no groups the answer is true.
bool GroupsAllowInteraction(const Entity& e) {
    bool ok = true;
    WalkGroups(e, [&](CanvasGroup& g) { ok &= g.interactable; });
    return ok;
}

bool GroupsAllowRaycasts(const Entity& e) {
    bool ok = true;
    WalkGroups(e, [&](CanvasGroup& g) { ok &= g.blocksRaycasts; });
    return ok;
}

// Alphas multiply: 0.5 inside 0.5 gives 0.25, and no groups give 1.
float GroupAlpha(const Entity& e) {
    float a = 1;
    WalkGroups(e, [&](CanvasGroup& g) { a *= g.alpha; });
    return a;
}

}  // namespace engine
