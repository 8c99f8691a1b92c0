#pragma once
// The casual game's follow camera: it keeps a depth offset to the falling player, rolls when
// an obstacle is smashed and, at the end of a game, pulls away to a fixed pose.
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/ClassBuilder.h"
#include "games/template/GameManager.h"

namespace park {
using namespace engine;

class CameraController : public Behaviour {
public:
    static constexpr float kEndX = -20, kEndY = -20;
    static constexpr float kEndStep = 0.3f;        // world units per frame
    static constexpr float kEndTurnStep = 3;       // degrees per frame
    static Quaternion EndRotation() { return Quaternion::Euler(-45, 45, -45); }

    Ref<Transform> playerTransform;
    Vector3 originalDistance;
    float xFactor = 0;
    float yFactor = 0;
    float zOffset = 0;
    float shakeDuration = 0.1f;
    AnimationCurve rotationVariation;  // roll in degrees over the normalised shake time
    bool endingAnimFinished = false;

    void ShakeCamera();
    void FixPosition();

    void Start();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

    REFLECT(CameraController);

private:
    void OnGameStateChanged(GameState now, GameState before);
    Routine Shake();
    Routine EndingMove();
};

}  // namespace park
