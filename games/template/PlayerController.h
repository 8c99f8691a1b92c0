#pragma once
// The casual game's player: a body that falls along +z, steered inside the lane's circle by
// tilting the phone, killed by obstacle heads, and for a while made a smasher by power-ups.
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/ClassBuilder.h"
#include "games/template/GameManager.h"

namespace engine {
class Rigidbody;
}

namespace park {
using namespace engine;

class PlayerController : public Behaviour {
public:
    static inline Event<> PlayerDied;
    static inline Event<> DestructionModeActivated;
    static inline Event<> DestructionModeDeactivated;

    bool isDie = false;
    float torqueStrength = 0;
    Ref<Entity> dieEffect;  // a template, made where the player dies
    bool inDestructionMode = false;
    float destructionModeDuration = 0;
    Ref<Entity> destructionModeEffect;  // may be empty
    Ref<Rigidbody> rgbd;
    Vector3 movementTarget;
    float velocityZ = 0;  // the greatest forward speed so far
    bool enableControl = false;

    void Calibrate();
    // Slides along an obstacle body: no sideways speed, the best forward speed back.
    void RestoreVelocityZ();
    void Die();
    void EnableDestructionMode();
    void DisableDestructionMode();
    void DisableMeshRenderer();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void FixedUpdate();

    REFLECT(PlayerController);

private:
    void OnGameStateChanged(GameState now, GameState before);
    Routine EnableControlLater();

    bool toldNoFrame_ = false;
};

// The calibrated frame the device's acceleration is read in: its forward is set against the
// gravity measured in the pose the user holds, so the tilt counts from that pose.
class ReferenceCoordinate : public Behaviour {
public:
    static inline Ref<ReferenceCoordinate> Instance;
    static constexpr const char* kChildName = "RelativeAccel-DO-NOT-RENAME";

    float epsilon = 0;  // in g: smaller changes of the acceleration are not followed
    Ref<Transform> relativeAccelObject;

    Vector3 Right() const;
    void SetRight(Vector3 v);
    Vector3 Up() const;
    void SetUp(Vector3 v);
    Vector3 Forward() const;
    void SetForward(Vector3 v);
    Vector3 Position() const;
    void SetPosition(Vector3 v);
    // The last accepted acceleration in this frame; zero without the child.
    Vector3 RelativeAccel();

    void TransformByAccelerometer();
    void Awake();
    void OnDestroy();

    REFLECT(ReferenceCoordinate);
};

}  // namespace park
