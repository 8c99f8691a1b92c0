/*
 * Hides renderers that no recent ray has reached. Each frame QIMRA_Camera casts rays through the
 * next points of a precomputed sequence and notifies the nearest QIMRA_Object at or above each
 * hit, which puts off that object's deadline. Objects check their own deadlines and hide
 * themselves. They reach the camera's settings through the static _QIMRA_Camera, which Awake sets.
 */
#include "world/culling/QIMRA.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/scene/Content.h"

namespace park {

REGISTER(QIMRA_Camera);
REGISTER(QIMRA_Object);

// Mirrors the digits of i in the given base about the point: 6 in base 2 is 110, which becomes
// 0.011, or 0.25 + 0.125 = 0.375. The result starts at 0 for i = 0. The base must be at least 2,
// as dividing by 1 would never bring i down to 0.
float QIMRA_Camera::RadicalInverse(int i, int base) {
    float value = 0, factor = 1;
    while (i > 0) {
        factor /= float(base);
        value += factor * float(i % base);
        i /= base;
    }
    return value;
}

void QIMRA_Camera::Awake() {
    _QIMRA_Camera = this;
    VR_CAMERA = GetComponent<Camera>();
    if (!VR_CAMERA) Log::Error("QIMRA Error: The QIMRA_Camera component should be attached to your main camera!");
    int layer = Content::NameToLayer(QIMRA_TranparencyLayer);
    if (layer == -1) Log::Error("QIMRA Error: The transparent layer " + QIMRA_TranparencyLayer + " does not exist.");
    else transparencyLayer = layer;
}


void QIMRA_Camera::Start() {
    const int64_t pixels = int64_t(Screen::Width()) * int64_t(Screen::Height());
    // One view point for every five pixels: 1920 by 1080 gives 414720. Update wraps its index by
    // this count, so the two must stay equal to the size of sp.
    pointCount = pixels > 0 ? int(std::floor(float(pixels) / 5.0f)) : 0;
    sp.resize(size_t(pointCount));
    for (int i = 0; i < pointCount; ++i) sp[size_t(i)] = Vector2(RadicalInverse(i, baseOne), RadicalInverse(i, baseTwo));

    if (VR_CAMERA) {
        Entity* rayObj = CreateEntity("QIMRA_RaycastCamera");
        rayObj->transform().SetParent(&transform(), false);
        rayObj->transform().SetPosition(transform().Position());
        rayObj->transform().SetRotation(transform().Rotation());
        Camera* rc = rayObj->AddComponent<Camera>();
        rc->nearClipPlane = VR_CAMERA->nearClipPlane;
        rc->farClipPlane = VR_CAMERA->farClipPlane;
        rc->SetAspect(VR_CAMERA->Aspect());
        // This camera only turns view points into rays and draws nothing. Its own field of view
        // lets the rays cover a wider angle than the viewer sees, so objects can be shown before
        // they enter the picture.
        rc->fieldOfView = raycastFieldOfView;
        rc->cullingMask = 0;
        rc->clearFlags = CameraClearFlags::Nothing;
        rc->SetEnabled(false);
        QIMRA_RaycastCamera = rc;
    }

    for (Entity* e : AllEntities()) {
        if (!e->ActiveInHierarchy() || e->IsDestroying()) continue;
        // Layers are tested as bits: layer 8 takes part when the mask contains 256. The loop runs
        // once, so entities created or activated later get no QIMRA_Object from it.
        if (!(QIMRA_Layers & (1 << e->Layer()))) continue;
        if (!e->GetComponent<QIMRA_Object>()) e->AddComponent<QIMRA_Object>();
    }
}

void QIMRA_Camera::Update() {
    // A screen under 5 pixels has no view points: nothing to cast through.
    if (pointCount <= 0 || !QIMRA_RaycastCamera || !VR_CAMERA) return;
    for (int i = 0; i < raycastCount; ++i) {
        const Vector2& p = sp[size_t(currentPointIndex)];
        QIMRA_Ray = QIMRA_RaycastCamera->ViewportPointToRay(Vector3(p.x, p.y, 0));
        // The index carries over between frames, so each frame resumes where the last one stopped.
        // At 500 rays a frame, 414720 points take 830 frames to go through.
        if (++currentPointIndex >= pointCount) currentPointIndex = 0;
        if (!Physics::Raycast(QIMRA_Ray, hit, VR_CAMERA->farClipPlane, QIMRA_Layers, QueryTriggerInteraction::Collide))
            continue;
        QIMRA_EnableRenderer(hit.transform);
        if (!UseRecasting) continue;
        const int mask = _QIMRA_Camera ? _QIMRA_Camera->QIMRA_Layers : QIMRA_Layers;
        // Recasting also shows whatever lies within range of the hit point, so neighbours need no
        // ray of their own.
        ro = Physics::OverlapSphere(hit.point, recastProximityRange, mask, QueryTriggerInteraction::Collide);
        for (Collider* c : ro) QIMRA_EnableRenderer(&c->transform());
    }
}

// Climbs from the collider's transform, so a collider on a child can keep its parent's renderer
// shown. The climb ends at the first QIMRA_Object found.
void QIMRA_Camera::QIMRA_EnableRenderer(Transform* t) {
    for (; t; t = t->Parent()) {
        if (auto* o = t->entity().GetComponent<QIMRA_Object>()) {
            o->QIMRA_EnableRenderer();
            return;
        }
    }
}

namespace {
bool ModeIsTransparent(const std::shared_ptr<Material>& m) {
    return m && m->Floats().count("_Mode") && m->GetFloat("_Mode") == 3;
}
}  // namespace

void QIMRA_Object::Start() {
    startingLayer = entity().Layer();
    objectRenderer = GetComponent<Renderer>();
    if (!objectRenderer) {
        Destroy(this);
        return;
    }
    SCMode = objectRenderer->shadowCastingMode;
    QIMRA_Camera* cam = QIMRA_Camera::_QIMRA_Camera.Get();
    // With the camera component off no rays would renew the deadlines, so the object stops
    // checking them rather than hiding for good.
    if (cam && !cam->Enabled()) SetEnabled(false);
    if (isTransparent) return;
    if (ModeIsTransparent(objectRenderer->SharedMaterial())) {
        isTransparent = true;
        return;
    }
    for (Renderer* r : GetComponentsInChildren<Renderer>(true))
        for (const auto& m : r->SharedMaterials())
            if (ModeIsTransparent(m)) {
                isTransparent = true;
                return;
            }
}

void QIMRA_Object::Update() {
    const int64_t frame = Time::FrameCount();
    if (frame % 6 != 0 || objectHidden) return;
    // Checked on every sixth frame only. A hit at frame 100 with maxFrameTime 80 sets the deadline
    // to 180; frame 180 still passes, and 186 is the first check to hide the object.
    if (frame > frameCountOnVisible) QIMRA_DisableRenderer();
}

void QIMRA_Object::QIMRA_EnableRenderer() {
    QIMRA_Camera* cam = QIMRA_Camera::_QIMRA_Camera.Get();
    if (!cam || !objectRenderer) return;
    frameCountOnVisible = int(Time::FrameCount()) + cam->maxFrameTime;
    if (objectHidden) {
        objectRenderer->shadowCastingMode = SCMode;
        objectRenderer->SetEnabled(true);
        objectHidden = false;
    }
    // If this layer is outside QIMRA_Layers, later rays pass through the object and reach what is
    // behind it.
    if (isTransparent) entity().SetLayer(cam->transparencyLayer);
}

void QIMRA_Object::QIMRA_DisableRenderer() {
    QIMRA_Camera* cam = QIMRA_Camera::_QIMRA_Camera.Get();
    if (!objectRenderer) return;
    // A transparent object goes in two steps. The first expired check only puts it back on its
    // starting layer, where rays can find it again; if none does, the next check, six frames on,
    // hides it.
    if (isTransparent && cam && entity().Layer() == cam->transparencyLayer) {
        entity().SetLayer(startingLayer);
        return;
    }
    objectHidden = true;
    if (cam && cam->UseRealtimeShadows) {
        objectRenderer->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    } else {
        objectRenderer->SetEnabled(false);
    }
}

}  // namespace park
