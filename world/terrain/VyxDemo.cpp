/*
 * Turns input, timers and random draws into camera, debris and scene changes. The look and zoom
 * handlers feed input into a stored amount and work it off over the following frames, so the
 * motion runs on after the input stops. Debris gets its velocity when enabled and again at each
 * OnSpawn, while the spawner scatters its copies once, in Start. The scene buttons all end in
 * LoadLevel.
 */
#include "world/terrain/VyxDemo.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"

namespace park {

REGISTER(VyxMouseLookFree);
REGISTER(VyxMouseZoom);
REGISTER(VyxMouseSpawn);
REGISTER(VyxDebris);
REGISTER(VyxDebrisVelocity);
REGISTER(VyxDebrisSpawner);
REGISTER(VyxGui);
REGISTER(VyxAutoDestroy);

namespace {
engine::Camera* CameraOf(const Ref<engine::Camera>& own) { return own ? own.Get() : engine::Camera::Main(); }
bool Held(int key) { return key == 0 || Input::GetKey(KeyCode(key)); }
}  // namespace

void VyxMouseLookFree::Update() {
    float s = Sensitivity;
    // Scaled against a 60 degree view: at a field of view of 30 the same mouse movement turns half
    // as far.
    if (engine::Camera* cam = CameraOf(Camera); cam && !cam->orthographic) s *= cam->fieldOfView / 60;
    if (Held(Require)) {
        Remaining.x -= s * Input::GetAxisRaw("Mouse Y");
        Remaining.y += s * Input::GetAxisRaw("Mouse X");
    }
    Vector3 next = VyxHelper::Dampen3(Remaining, Vector3::Zero(), Dampening, Time::DeltaTime(), 0.1f);
    // Just the part damped away this frame is turned; the rest stays in Remaining. With Dampening
    // 10, a frame of 0.1 s turns about 63 percent of it.
    Vector3 delta = Remaining - next;
    Remaining = next;
    transform().Rotate(delta);
}

void VyxMouseZoom::Update() {
    engine::Camera* cam = CameraOf(Camera);
    if (!cam) return;
    // A currentZoom of 0 means not yet started: both values are taken from the camera, replacing a
    // Zoom set beforehand.
    if (currentZoom == 0) currentZoom = Zoom = cam->orthographic ? cam->orthographicSize : cam->fieldOfView;
    if (Held(Require)) {
        float w = Input::MouseScrollDelta().y;
        if (w > 0) Zoom *= 1 - Sensitivity;
        if (w < 0) Zoom *= 1 + Sensitivity;
    }
    Zoom = Mathf::Clamp(Zoom, ZoomMin, ZoomMax);
    currentZoom = VyxHelper::Dampen(currentZoom, Zoom, Dampening, Time::DeltaTime(), 0.1f);
    if (cam->orthographic) cam->orthographicSize = currentZoom;
    else cam->fieldOfView = currentZoom;
}

void VyxMouseSpawn::Update() {
    engine::Camera* cam = CameraOf(Camera);
    if (!cam) return;
    if (Require != 0 && !Input::GetKeyDown(KeyCode(Require))) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::MousePosition()), hit)) return;
    Instantiate(*Prefab, hit.point, Quaternion::Identity());
}

void VyxDebrisVelocity::OnEnable() {
    if (!debris) debris = GetComponent<VyxDebris>();
    if (!body) body = GetComponent<Rigidbody>();
    // Paired with the Remove in OnDisable, so switching the object off and on leaves one
    // subscription.
    if (debris) debris->OnSpawn.Add(this, &VyxDebrisVelocity::Spawn);
    Spawn();
}

void VyxDebrisVelocity::OnDisable() {
    if (debris) debris->OnSpawn.Remove(this, &VyxDebrisVelocity::Spawn);
}

void VyxDebrisVelocity::Spawn() {
    body->SetVelocity(Random::InsideUnitSphere() * MaxLinearSpeed);
    // Drawn in separate statements because C++ does not fix the order in which function arguments
    // are evaluated.
    float r1 = Random::Value(), r2 = Random::Value(), r3 = Random::Value();
    body->SetAngularVelocity(Vector3(r1, r2, r3) * MaxAngularSpeed);
}

void VyxDebrisSpawner::Start() {
    if (!Shape || !Prefab) {
        Log::Errorf("VyxDebrisSpawner on '{}': it needs a Shape and a Prefab", entity().Path());
        return;
    }
    Vector3 centre = Shape->transform().Position();
    VyxSeedScope seeded(Seed);
    for (int i = 0; i < Count; ++i) {
        Vector3 p = centre + Vector3(Random::Range(-Range, Range), Random::Range(-Range, Range),
                                     Random::Range(-Range, Range));
        // Keeps the point with the density as its chance: 0.25 keeps about one in four and 0 keeps
        // none, so Count is an upper limit for Spawned.
        if (Random::Value() >= Shape->GetDensity(p)) continue;
        if (Instantiate(*Prefab, p, Random::Rotation(), &transform())) ++Spawned;
    }
}

int VyxGui::GetCurrentLevel() {
    Scene* s = World::Current().Scenes().ActiveScene();
    return s ? s->BuildIndex() : -1;
}

int VyxGui::GetLevelCount() { return int(Content::BuildList().size()); }

void VyxGui::LoadLevel(int index) { World::Current().Scenes().LoadScene(index); }

void VyxGui::ClickReload() { LoadLevel(GetCurrentLevel()); }

void VyxGui::ClickPrev() {
    int i = GetCurrentLevel() - 1;
    // Stepping back from scene 0 wraps to the last one in the build list.
    LoadLevel(i < 0 ? GetLevelCount() - 1 : i);
}

void VyxGui::ClickNext() {
    int i = GetCurrentLevel() + 1;
    LoadLevel(i >= GetLevelCount() ? 0 : i);
}

void VyxAutoDestroy::Update() {
    // Seconds is itself the countdown, so it holds the time left while running.
    Seconds -= Time::DeltaTime();
    if (Seconds <= 0) Destroy(&entity());
}

}  // namespace park
