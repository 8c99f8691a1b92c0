/*
 * Compares head yaw with body yaw on the physics step and answers with a left turn, a right turn
 * or none, then moves the camera object. Both classes share the helpers below and differ in how
 * the turn is made: by animator flags, or by rotating the object itself.
 */
#include "player/locomotion/RotatingPlayer.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(RotatingPlayer);
REGISTER(RotatingPlayer_V2);

namespace {
float RelativeYaw(const Quaternion& head, const Transform& player) {
    return (head * Quaternion::Inverse(player.Rotation())).EulerAngles().y;
}
bool PastRight(float rel, float threshold) { return rel < 180 && rel > threshold; }
// Left of the body the yaw counts down from 360: with a threshold of 40, 300 is a left turn and
// 330 is none.
bool PastLeft(float rel, float threshold) { return rel > 180 && rel < 360 - threshold; }
void SetTurn(Animator& a, bool left, bool right) {
    a.SetBool("turnRight", right);
    a.SetBool("turnLeft", left);
}
}  // namespace

void RotatingPlayer::FixedUpdate() {
    relYangle = RelativeYaw(head->Rotation(), *player);
    if (PastRight(relYangle, angleTHmax)) SetTurn(*animPlayer, false, true);
    else if (PastLeft(relYangle, angleTHmin)) SetTurn(*animPlayer, true, false);
    else SetTurn(*animPlayer, false, false);
    cardB->SetPosition(Vector3::Lerp(head->Position(), referenceFollower->Position(), kFollowerPull));
}

void RotatingPlayer_V2::FixedUpdate() {
    Quaternion h = head->Rotation();
    if (invertDirectionAxis) h = h * Quaternion::Euler(0, 180, 0);
    relYangle = RelativeYaw(h, *player);
    // The angle is measured against player but the turn goes to this object, so player has to turn
    // with it for the angle to shrink.
    Transform& self = transform();
    if (PastRight(relYangle, angleTHmax)) {
        if (hasAnimWithMovement) SetTurn(*animPlayer, false, true);
        else self.SetRotation(self.Rotation() * Quaternion::Euler(0, rotSpeed, 0));
    } else if (PastLeft(relYangle, angleTHmin)) {
        if (hasAnimWithMovement) SetTurn(*animPlayer, true, false);
        else self.SetRotation(self.Rotation() * Quaternion::Euler(0, -rotSpeed, 0));
    } else if (hasAnimWithMovement) {
        SetTurn(*animPlayer, false, false);
    }
    cardB->SetPosition(referenceFollower->Position());
}

}  // namespace park
