/*
 * Places the camera once per frame in LateUpdate and runs two routines on top of it. While the
 * game is playing, the position is computed afresh from the player; once it is over, LateUpdate
 * writes just the depth and EndingMove takes over x, y and the rotation. The GameStateChanged
 * subscription, held between OnEnable and OnDisable, starts that ending. Shake writes rotation
 * alone, so it can run during either kind of movement.
 */
#include "games/template/CameraController.h"

#include "games/template/PlayerController.h"

namespace park {

REGISTER(CameraController);

void CameraController::Reflect(ClassBuilder<CameraController>& c) {
    c.FIELD(playerTransform)
        .FIELD(originalDistance)
        .FIELD(xFactor)
        .FIELD(yFactor)
        .FIELD(zOffset)
        .FIELD(shakeDuration)
        .FIELD(rotationVariation)
        .FIELD(endingAnimFinished)
        .OP(ShakeCamera)
        .OP(FixPosition);
}

// Needs playerTransform to be set by now. The offset is taken once and read by FixPosition;
// LateUpdate follows with the factors and zOffset instead.
void CameraController::Start() { originalDistance = transform().Position() - playerTransform->Position(); }

void CameraController::OnEnable() { GameManager::GameStateChanged.Add(this, &CameraController::OnGameStateChanged); }
void CameraController::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &CameraController::OnGameStateChanged);
}

void CameraController::LateUpdate() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    GameState state = gm->gameState();
    if (state != GameState::Playing && state != GameState::GameOver) return;
    Vector3 player = gm->playerController->transform().Position();
    Vector3 p = transform().Position();
    // With xFactor 0.5 and zOffset -8, a player at x 4, z 10 puts the camera at x 2, z 2.
    if (state == GameState::Playing) transform().SetPosition({player.x * xFactor, player.y * yFactor, player.z + zOffset});
    // Over: x and y belong to the ending move.
    else transform().SetPosition({p.x, p.y, player.z + zOffset});
}

void CameraController::OnGameStateChanged(GameState now, GameState) {
    if (now != GameState::GameOver) return;
    ShakeCamera();
    StartRoutine(EndingMove(), "EndingMove");
}

void CameraController::ShakeCamera() { StartRoutine(Shake(), "Shake"); }

void CameraController::FixPosition() { transform().SetPosition(playerTransform->Position() + originalDistance); }

Routine CameraController::Shake() {
    float t = 0;
    // A shakeDuration of zero skips the loop, so the division by it is never reached.
    while (t < shakeDuration) {
        float roll = rotationVariation.Evaluate(t / shakeDuration);
        Vector3 e = transform().EulerAngles();
        transform().SetRotation(Quaternion::Euler(e.x, e.y, roll));
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
}

Routine CameraController::EndingMove() {
    ShakeCamera();
    // The default duration of 0.1 gives a wait of 0.04 seconds.
    co_await Wait{shakeDuration * 2 / 5};
    endingAnimFinished = false;
    const Vector3 endXY{kEndX, kEndY, 0};
    const Quaternion endRotation = EndRotation();
    while (!endingAnimFinished) {
        Transform& t = transform();
        Vector3 p = t.Position();
        // Both points have z 0, so the step is measured in the x-y plane only. From (0, 0) the way
        // is about 28.3 units, or 95 frames at 0.3 each.
        Vector3 xy = Vector3::MoveTowards({p.x, p.y, 0}, endXY, kEndStep);
        t.SetPosition({xy.x, xy.y, p.z});
        t.SetRotation(Quaternion::RotateTowards(t.Rotation(), endRotation, kEndTurnStep));
        if (Vector3::Approximately(xy, endXY) && t.Rotation() == endRotation) {
            endingAnimFinished = true;
            break;
        }
        co_await NextFrame{};
    }
}

}  // namespace park
