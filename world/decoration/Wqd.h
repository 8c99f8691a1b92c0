#pragma once
// The dungeon decoration set: waving banners, flickering and pulsing lights, rotating props,
// forward movers, a flip-book texture, a gliding camera, and wisps that drift between portals
// over the walkable ground. Only the wisps share state, through their manager.
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Wrenhollow::Gravemoss {
using namespace engine;

// Waves the vertices of its own copy of the object's mesh.
class Wqd_Banner_Movement : public Behaviour {
public:
    float waveHeight = 0.1f;
    float speed = 1;
    float waveLength = 1;
    float randomHeight = 0.2f;
    float randomSpeed = 5;
    float noiseOffset = 20;
    List<Vector3> baseHeight;  // the rest positions
    List<Vector3> vertices;    // the animated ones
    std::shared_ptr<Mesh> mesh;
    void Awake();
    void Update();
    REFLECT(Wqd_Banner_Movement) {
        c.FIELD(waveHeight).FIELD(speed).FIELD(waveLength).FIELD(randomHeight).FIELD(randomSpeed).FIELD(noiseOffset)
            .FIELD(baseHeight).FIELD(vertices).FIELD(mesh);
    }

private:
    // Per vertex, the cosine of its first draw and the sine of its second, and what they were drawn from.
    std::vector<Vector2> draws_;
    std::vector<Vector3> drawnBase_;
    float drawnOffset_ = 0;
};

// Glides from where it starts to `targePosition` and back, for ever, `duration` seconds a leg.
class Wqd_CameraMovement : public Behaviour {
public:
    Vector3 targePosition;
    Vector3 startPostion;
    float duration = 25;
    void Start();
    Routine MoveCamera(Vector3 from, Vector3 to);
    REFLECT(Wqd_CameraMovement) { c.FIELD(targePosition).FIELD(startPostion).FIELD(duration); }

private:
    Routine Glide();
};

// Brings its light up along a curve each time it is enabled.
class Wqd_FlickeringLight : public Behaviour {
public:
    AnimationCurve lightIntenstityCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float activatedTime = 0;
    Ref<Light> light;
    float intensityToReach = 5;
    float speed = 1;
    void Awake();
    void OnEnable();
    void Update();
    REFLECT(Wqd_FlickeringLight) {
        c.FIELD(lightIntenstityCurve).FIELD(activatedTime).FIELD(light).FIELD(intensityToReach).FIELD(speed);
    }
};

// Pulses its light from full to dark and back, `duration` seconds a pulse.
class Wqd_LightBounce : public Behaviour {
public:
    float duration = 1;
    float maxLightIntenstity = 2;  // the light's own intensity once created
    Ref<Light> light;
    float activatedTime = 0;
    void Awake();
    void OnEnable();
    void Update();
    REFLECT(Wqd_LightBounce) { c.FIELD(duration).FIELD(maxLightIntenstity).FIELD(light).FIELD(activatedTime); }
};

enum class ROTATION_AXIS { X, Y, Z };
const std::vector<std::pair<std::string, ROTATION_AXIS>>& EnumNames(ROTATION_AXIS);

class Wqd_RotateableObject : public Behaviour {
public:
    ROTATION_AXIS rotationAxis = ROTATION_AXIS::X;
    float rotationSpeed = 60;  // degrees per second, own axis
    bool randomSpeed = false;  // within a third either way
    bool randomDirection = true;
    void Start();
    void Update();
    REFLECT(Wqd_RotateableObject) {
        c.FIELD(rotationAxis).FIELD(rotationSpeed).FIELD(randomSpeed).FIELD(randomDirection);
    }
};

class Wqd_SimpleForwardMovement : public Behaviour {
public:
    float speed_ = 2;  // units per second along its own forward axis
    void Update();
    REFLECT(Wqd_SimpleForwardMovement) { c.FIELD(speed_); }
};

}  // namespace Wrenhollow::Gravemoss

namespace Wrenhollow {
using namespace engine;
// The rotating prop is one class that both namespaces name.
using Gravemoss::Wqd_RotateableObject;

// Steps a sprite sheet one tile each time the frame index changes.
class Wqd_TextureAnimator : public Behaviour {
public:
    float indexX = 0, indexY = 1;  // the tile shown next
    int uvTileX = 1, uvTileY = 1;
    float fpsNumber = 10;
    bool isNormalMapAnimated = false;
    Vector2 size;
    Ref<Renderer> myRenderer;
    int lastIndex = -1;
    void Start();
    void Update();
    REFLECT(Wqd_TextureAnimator) {
        c.FIELD(indexX).FIELD(indexY).FIELD(uvTileX).FIELD(uvTileY).FIELD(fpsNumber).FIELD(isNormalMapAnimated)
            .FIELD(size).FIELD(myRenderer).FIELD(lastIndex);
    }
};

class Wqd_WispBehaviour;

// One per scene: the first stays in charge and a later one destroys its object at once.
class Wqd_WispsManager : public Behaviour {
public:
    static inline Ref<Wqd_WispsManager> singleton;
    List<Ref<Transform>> portals;  // at least 2 distinct ones needed
    int numberOfWispsToBeSpawned = 0;
    Ref<Wqd_WispBehaviour> wispPrefab;
    bool randomizeWispSpeed = true;
    float minWispSpeed = 5, maxWispSpeed = 15;  // units per second

    void Awake();
    void Start();
    Transform* GetRandomPortalTransform();
    NOT_A_HOOK(GetRandomPortalTransform);
    // Distinct portals that are set: duplicates and empty slots do not count.
    int DistinctPortalCount() const;
    // A portal other than `besides`, uniformly among the distinct ones.
    Transform* RandomPortalOtherThan(const Transform* besides);

    REFLECT(Wqd_WispsManager) {
        c.FIELD(portals).FIELD(numberOfWispsToBeSpawned).FIELD(wispPrefab).FIELD(randomizeWispSpeed)
            .FIELD(minWispSpeed).FIELD(maxWispSpeed);
    }

private:
    std::vector<Transform*> Distinct() const;
};

// Drifts to a portal over the walkable ground, vanishes into it and comes out of another.
class Wqd_WispBehaviour : public Behaviour {
public:
    Ref<NavMeshAgent> navMeshAgent;
    float minDistanceToTarget = 0.5f;
    Ref<Transform> lastPortalVisited;
    int teleportCount = 0;  // portals reached so far

    void Awake();
    void Start();
    void Update();
    void SetNewTarget(bool teleport);
    bool Idle() const { return !running_; }

    REFLECT(Wqd_WispBehaviour) {
        c.FIELD(navMeshAgent).FIELD(minDistanceToTarget).FIELD(lastPortalVisited).FIELD(teleportCount);
        c.OP(SetNewTarget);
    }

private:
    bool running_ = false;
};

}  // namespace Wrenhollow
