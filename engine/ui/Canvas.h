#pragma once
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
const std::vector<std::pair<std::string, RenderMode>>& EnumNames(RenderMode);

// The root of a user-interface tree. Screen-space canvases are laid out in pixels over the
// screen (a camera canvas over its camera's pixel rect); a world-space canvas is a rectangle
// in the scene, seen through its event camera.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // the camera of a camera canvas; the event camera of a world one
    int sortingOrder = 0;
    bool overrideSorting = false;  // a nested canvas sorts by its own order
    float planeDistance = 100;
    std::string sortingLayerName = "Default";

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // From a CanvasScaler on the root canvas, else 1.
    float ScaleFactor();
    // The screen area of a screen-space canvas, in pixels.
    Rect PixelRect();
    // Overlay canvases draw in this order (and the later one wins a tie of sorting orders).
    int RenderOrder() const;
    // The camera events come through: null for overlay, the world camera or the main one.
    Camera* EventCamera() { return RootCanvas()->RootEventCamera(); }
    // The event camera by this canvas's own fields, as the root canvas of its tree.
    Camera* RootEventCamera();
    // The sorting order results report: a nested canvas's own only when it overrides sorting.
    int EffectiveSortingOrder();

    void Awake();
    void OnEnable();
    void OnDisable();

    REFLECT(Canvas) {
        c.FIELD(renderMode).FIELD(worldCamera).FIELD(sortingOrder).FIELD(overrideSorting).FIELD(planeDistance)
            .FIELD(sortingLayerName);
    }
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
const std::vector<std::pair<std::string, CanvasScaleMode>>& EnumNames(CanvasScaleMode);

// Scales a screen-space canvas: by a constant factor, or to a reference resolution blending
// width and height (0 = match width, 1 = match height).
class CanvasScaler : public Behaviour {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    float Factor(float width, float height) const;
    REFLECT(CanvasScaler) {
        c.FIELD(uiScaleMode).FIELD(scaleFactor).FIELD(referenceResolution).FIELD(matchWidthOrHeight);
    }
};

// Fades and locks a subtree: interactable and blocksRaycasts hold for every child unless a
// group below ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    REFLECT(CanvasGroup) { c.FIELD(alpha).FIELD(interactable).FIELD(blocksRaycasts).FIELD(ignoreParentGroups); }
};

// What the CanvasGroups above an object (itself included) allow.
bool GroupsAllowInteraction(const Entity& e);
bool GroupsAllowRaycasts(const Entity& e);
float GroupAlpha(const Entity& e);

}  // namespace engine
