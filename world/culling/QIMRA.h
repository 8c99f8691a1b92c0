#pragma once
// Occlusion culling without baked data: the camera casts a fixed number of rays a frame through
// a Halton sequence of view points; what a ray hits stays shown for a number of frames, what no
// ray has hit for longer turns its renderer off (or keeps only its shadows).
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace park {
using namespace engine;

class QIMRA_Object;

class QIMRA_Camera : public Behaviour {
public:
    int QIMRA_Layers = 0;                 // the objects that take part, and the rays' mask
    std::string QIMRA_TranparencyLayer;   // where a seen transparent object goes
    float raycastFieldOfView = 90;
    int transparencyLayer = 0;
    int raycastCount = 0;
    int maxFrameTime = 80;  // frames an object stays shown after its last hit
    bool UseRealtimeShadows = false;
    bool UseRecasting = false;
    float recastProximityRange = 0;
    Ray QIMRA_Ray;
    Ref<Camera> VR_CAMERA;
    Ref<Camera> QIMRA_RaycastCamera;
    RaycastHit hit;
    int pointCount = 0;
    int currentPointIndex = 0;
    std::vector<Vector2> sp;
    int baseOne = 2, baseTwo = 3;
    std::vector<Collider*> ro;

    static inline Ref<QIMRA_Camera> _QIMRA_Camera;

    static float RadicalInverse(int i, int base);

    void Awake();
    void Start();
    void Update();

    void QIMRA_EnableRenderer(Transform* t);

    REFLECT(QIMRA_Camera) {
        c.FIELD(QIMRA_Layers)
            .FIELD(QIMRA_TranparencyLayer)
            .FIELD(raycastFieldOfView)
            .FIELD(transparencyLayer)
            .FIELD(raycastCount)
            .FIELD(maxFrameTime)
            .FIELD(UseRealtimeShadows)
            .FIELD(UseRecasting)
            .FIELD(recastProximityRange)
            .FIELD(pointCount)
            .FIELD(currentPointIndex)
            .FIELD(baseOne)
            .FIELD(baseTwo);
    }
};

class QIMRA_Object : public Behaviour {
public:
    bool isTransparent = false;  // may be preset; otherwise found at start
    bool objectHidden = false;
    Ref<Renderer> objectRenderer;
    int frameCountOnVisible = 0;  // shown up to and including this frame
    int startingLayer = 0;
    ShadowCastingMode SCMode = ShadowCastingMode::On;

    void Start();
    void Update();
    void QIMRA_EnableRenderer();
    void QIMRA_DisableRenderer();

    REFLECT(QIMRA_Object) {
        c.FIELD(isTransparent)
            .FIELD(objectHidden)
            .FIELD(frameCountOnVisible)
            .FIELD(startingLayer)
            .FIELD(SCMode)
            .OP(QIMRA_EnableRenderer)
            .OP(QIMRA_DisableRenderer);
    }
};

}  // namespace park
