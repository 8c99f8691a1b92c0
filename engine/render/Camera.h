#pragma once
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
const std::vector<std::pair<std::string, CameraClearFlags>>& EnumNames(CameraClearFlags);

// A view of the scene. View space is left-handed and looks down +Z like the rest of the math
// module; viewport coordinates run 0..1 from the bottom left of the camera's rect, screen
// coordinates are pixels from the bottom left of the screen, and z is the distance in front
// of the camera in world units.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height
    float depth = 0;             // cameras render in rising depth order
    int cullingMask = -1;
    int eventMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
    Rect rect{0, 0, 1, 1};
    // Per layer; 0 means the far clip plane.
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    bool layerCullSpherical = false;
    bool allowHDR = true;
    bool useOcclusionCulling = true;
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" of the current world, or null.
    static Camera* Main();
    // The enabled cameras of the current world, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();
    static int AllCamerasCount() { return int(AllCameras().size()); }
    // Process-wide callbacks run for every camera before it culls, once per camera per frame
    // (drawn or not), before the camera's own pre-cull hook. Safe to change inside a call.
    static Event<Camera*>& OnPreCullAll();

    // Draws what the camera sees from its position into the six faces of the cubemap (a
    // 90-degree view along each axis) and reads them back into its pixels. False, with a log
    // line, when the cubemap is not valid (over the texture budget, say) or nothing can draw.
    bool RenderToCubemap(Cubemap& cubemap);

    // From the pixel rect, unless set; the target texture's size counts when there is one.
    float Aspect() const;
    void SetAspect(float a);
    void ResetAspect() { aspectOverride_ = 0; }
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& v) const;
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& s) const;
    Vector3 ScreenToViewportPoint(const Vector3& s) const;
    Vector3 ViewportToScreenPoint(const Vector3& v) const;
    // Starts on the near plane.
    Ray ViewportPointToRay(const Vector3& v) const;
    Ray ScreenPointToRay(const Vector3& s) const;
    // Left, right, bottom, top, near, far; normals point inwards.
    std::vector<Plane> FrustumPlanes() const;
    // True when the box is at least partly inside the frustum.
    bool SeesBounds(const Bounds& b) const;
    // The same test against planes worked out once (FrustumPlanes) for many bounds.
    static bool BoundsInside(const std::vector<Plane>& planes, const Bounds& b);

    void Awake();
    void OnEnable();
    void OnDisable();

    REFLECT(Camera) {
        c.FIELD(fieldOfView)
            .FIELD(nearClipPlane)
            .FIELD(farClipPlane)
            .FIELD(orthographic)
            .FIELD(orthographicSize)
            .FIELD(depth)
            .FIELD(cullingMask)
            .FIELD(eventMask)
            .FIELD(clearFlags)
            .FIELD(backgroundColor)
            .FIELD(rect)
            .FIELD(layerCullDistances)
            .FIELD(layerCullSpherical)
            .FIELD(allowHDR)
            .FIELD(useOcclusionCulling)
            .FIELD(targetTexture);
    }

private:
    float aspectOverride_ = 0;
    // The last screen ray and what it was worked out from: every raycaster of the event
    // system asks for the same pointer's ray in a frame.
    struct RayMemo {
        Vector3 screen;
        Rect pixels;
        uint64_t stamp = UINT64_MAX;
        float fieldOfView = 0, nearClipPlane = 0, orthographicSize = 0, aspect = 0;
        bool orthographic = false;
        Ray ray;
    };
    mutable RayMemo rayMemo_;
};

}  // namespace engine
