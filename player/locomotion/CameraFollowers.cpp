#include "player/locomotion/CameraFollowers.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(Camera_smoothfollow);
REGISTER(CameraMovement);
REGISTER(ControleOrbital);

void Camera_smoothfollow::LateUpdate() {
    if (!target) return;
    float dt = Time::DeltaTime();
    Transform& self = transform();
    float yaw = Mathf::LerpAngle(self.EulerAngles().y, target->EulerAngles().y, rotationDamping * dt);
    float y = Mathf::Lerp(self.Position().y, target->Position().y + height, heightDamping * dt);
    Vector3 p = target->Position() - Quaternion::Euler(0, yaw, 0) * Vector3::Forward() * distance;
    p.y = y;
    self.SetPosition(p);
    self.LookAt(*target);
}

void CameraMovement::Update() {
    transform().RotateAround(Vector3::Zero(), Vector3::Up(), kDegreesPerSecond * Time::DeltaTime());
}

void ControleOrbital::Start() {
    // Euler angles read back in [0, 360): a start tilt of -10 reads 350 and would clamp to the
    // far end, so it is taken back to (-180, 180] first.
    float x = transform().LocalEulerAngles().x;
    vertical = x > 180 ? x - 360 : x;
}

void ControleOrbital::Update() {
    vertical = std::fmod(vertical - Input::GetAxis("Mouse Y") * velcoidadeDeGiro, 360.0f);
    vertical = Mathf::Clamp(vertical, kMinTilt, kMaxTilt);
    transform().SetLocalRotation(Quaternion::AngleAxis(vertical, Vector3::Right()));
}

}  // namespace park
