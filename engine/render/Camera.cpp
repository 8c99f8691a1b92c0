/*
 * Places a camera's view on its target and converts points between world, viewport and screen
 * space, with picking rays and frustum tests built on top. Screen conversions go through viewport
 * space and PixelRect. The matrices and the point conversions are worked out separately from the
 * same fields, so a change to the projection must be made in both. Enabling a camera enters it in
 * the world's RenderSystem, whose list AllCameras and Main read.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"

namespace engine {

REGISTER(Camera);

const std::vector<std::pair<std::string, CameraClearFlags>>& EnumNames(CameraClearFlags) {
    // "SolidColor" and "Color" are two names for one value, so data may use either.
    static const std::vector<std::pair<std::string, CameraClearFlags>> v{{"Skybox", CameraClearFlags::Skybox},
                                                                         {"SolidColor", CameraClearFlags::SolidColor},
                                                                         {"Color", CameraClearFlags::SolidColor},
                                                                         {"Depth", CameraClearFlags::Depth},
                                                                         {"Nothing", CameraClearFlags::Nothing}};
    return v;
}

Camera* Camera::Main() {
    for (Camera* c : AllCameras())
        if (c->IsActiveAndEnabled() && c->entity().CompareTag("MainCamera")) return c;
    return nullptr;
}

Event<Camera*>& Camera::OnPreCullAll() {
    static Event<Camera*> callbacks;
    return callbacks;
}

const std::vector<Camera*>& Camera::AllCameras() { return World::Current().Get<RenderSystem>().Cameras(); }

void Camera::Awake() {
    // Leaves exactly 32 entries: a list of 3 is padded with zeros, one of 40 loses its last 8, and
    // an empty one is filled without a warning.
    if (layerCullDistances.size() != 32) {
        if (!layerCullDistances.empty())
            Log::Warningf("Camera on '{}': layerCullDistances has {} entries, not 32; the rest read as 0",
                          entity().Path(), layerCullDistances.size());
        layerCullDistances.resize(32, 0.0f);
    }
}

void Camera::OnEnable() { entity().world().Get<RenderSystem>().AddCamera(this); }
void Camera::OnDisable() {
    // Uses Find with a null check, so disabling a camera whose world has no RenderSystem does
    // nothing.
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveCamera(this);
}

Rect Camera::PixelRect() const {
    float w, h;
    if (targetTexture && targetTexture->IsValid()) {
        w = float(targetTexture->width());
        h = float(targetTexture->height());
    } else {
        w = float(Screen::Width());
        h = float(Screen::Height());
    }
    // Each edge is clamped on its own, so a rect that hangs over the target is cut, not moved: x
    // -0.25 with width 0.5 on a target 800 wide gives 200 pixels from 0. A rect wholly outside
    // gets size 0.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

int Camera::PixelWidth() const { return int(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return int(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
    // Zero means no override; SetAspect lets in only positive finite values, so the two cannot be
    // confused.
    if (aspectOverride_ > 0) return aspectOverride_;
    Rect r = PixelRect();
    // An empty rect reports 1, which keeps the divisions by aspect in the conversions defined.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float a) {
    // Written as !(a > 0) so that NaN is refused too, which a <= 0 would let through. A refused
    // value leaves the earlier override in place.
    if (!(a > 0) || !std::isfinite(a)) {
        Log::Errorf("Camera on '{}': aspect {} is not a positive number", entity().Path(), a);
        return;
    }
    aspectOverride_ = a;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    // Scale is fixed at one, so a scaled entity does not stretch the view; the point conversions
    // likewise use only position and rotation.
    return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One());
}
Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
    float a = Aspect();
    // The size sets the half height and the aspect widens it: size 5 at aspect 2 shows 20 by 10
    // units.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float a = Aspect();
    // Half the view's height at depth z. With a 60-degree field of view and z 10 it is tan(30°) *
    // 10, about 5.77; an orthographic view has the same height at every depth. In perspective, z 0
    // maps every viewport point to the camera's position.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * v.z;
    Vector3 local((2 * v.x - 1) * halfH * a, (2 * v.y - 1) * halfH, v.z);
    return transform().Position() + transform().Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    // Undoes ViewportToWorldPoint step by step. In perspective a point behind the camera has a
    // negative z and comes out mirrored in x and y, so callers must look at z before using them.
    Vector3 local = Quaternion::Inverse(transform().Rotation()) * (p - transform().Position());
    float a = Aspect();
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * local.z;
    // Half height is 0 for a perspective point level with the camera; the centre is returned
    // instead of dividing by zero.
    if (halfH == 0) return {0.5f, 0.5f, local.z};
    return {(local.x / (halfH * a) + 1) * 0.5f, (local.y / halfH + 1) * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform().Forward());
    // A second point one unit deeper gives the direction, which works even with a near plane at 0,
    // where the origin is the camera itself.
    Vector3 far = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
    return Ray(origin, far - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    RayMemo& m = rayMemo_;
    Rect px = PixelRect();
    float a = Aspect();
    uint64_t stamp = transform().ChangeStamp();
    // Everything the ray depends on is compared, with the stamp standing in for the transform and
    // px covering the rect and target size. A new field that affects ViewportPointToRay must join
    // this test and RayMemo, or a stale ray is returned.
    if (m.stamp == stamp && m.screen == s && m.pixels == px && m.aspect == a && m.fieldOfView == fieldOfView &&
        m.nearClipPlane == nearClipPlane && m.orthographic == orthographic && m.orthographicSize == orthographicSize)
        return m.ray;
    Vector3 v(px.width > 0 ? (s.x - px.x) / px.width : 0, px.height > 0 ? (s.y - px.y) / px.height : 0, s.z);
    // The values follow RayMemo's declaration order; several are floats side by side, so a swap
    // would still compile.
    m = {s, px, stamp, fieldOfView, nearClipPlane, orthographicSize, a, orthographic, ViewportPointToRay(v)};
    return m.ray;
}

std::vector<Plane> Camera::FrustumPlanes() const {
    auto at = [&](float x, float y, float z) { return ViewportToWorldPoint({x, y, z}); };
    float n = nearClipPlane, f = farClipPlane;
    // A point on the view axis midway between near and far, used below to decide which side of
    // each plane is inwards.
    Vector3 inside = at(0.5f, 0.5f, (n + f) * 0.5f);
    std::vector<Plane> planes{
        Plane(at(0, 0, n), at(0, 1, n), at(0, 0, f)),  // left
        Plane(at(1, 0, n), at(1, 0, f), at(1, 1, n)),  // right
        Plane(at(0, 0, n), at(0, 0, f), at(1, 0, n)),  // bottom
        Plane(at(0, 1, n), at(1, 1, n), at(0, 1, f)),  // top
        Plane(transform().Forward(), transform().Position() + transform().Forward() * n),
        Plane(-transform().Forward(), transform().Position() + transform().Forward() * f),
    };
    // Makes the normals point inwards whatever the winding of the three points above, as
    // BoundsInside requires.
    for (Plane& p : planes)
        if (p.GetDistanceToPoint(inside) < 0) p.Flip();
    return planes;
}

bool Camera::SeesBounds(const Bounds& b) const { return BoundsInside(FrustumPlanes(), b); }

bool Camera::BoundsInside(const std::vector<Plane>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // Picks the box corner furthest along the plane's normal; if even that is behind, the
        // whole box is. For a plane through the origin with normal +x, centre -3 and extent 2 give
        // corner -1, so the box is dropped; extent 4 gives 1 and keeps it. A box that passes all
        // planes can still miss the frustum near a corner.
        Vector3 v(b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                  b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                  b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z));
        if (p.GetDistanceToPoint(v) < 0) return false;
    }
    return true;
}

bool Camera::RenderToCubemap(Cubemap& cubemap) {
    std::string why;
    if (Graphics::CaptureCubemap(entity().world(), *this, cubemap, why)) return true;
    Log::Errorf("Render: camera '{}' could not render into cubemap '{}': {}", entity().name, cubemap.name, why);
    return false;
}

}  // namespace engine
