#pragma once
// The space scene's demo controls: free mouse look, zoom, spawning under the pointer, debris
// that drifts and spins, scene stepping buttons and destruction after a delay.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "world/terrain/VyxShapes.h"

namespace park {
using namespace engine;

class VyxMouseLookFree : public Behaviour {
public:
    Ref<engine::Camera> Camera;  // none: the main camera
    int Require = 323;           // key code held to look; 0: none needed
    float Sensitivity = 2;
    float Dampening = 10;
    Vector3 Remaining;  // degrees still to turn
    void Update();
    REFLECT(VyxMouseLookFree) {
        c.FIELD(Camera).FIELD(Require).FIELD(Sensitivity).FIELD(Dampening).FIELD(Remaining);
    }
};

class VyxMouseZoom : public Behaviour {
public:
    Ref<engine::Camera> Camera;
    int Require = 0;
    float Sensitivity = 0.1f;
    float Zoom = 0;  // the target
    float ZoomMin = 1;
    float ZoomMax = 90;
    float Dampening = 10;
    float currentZoom = 0;  // 0 until the first frame
    void Update();
    REFLECT(VyxMouseZoom) {
        c.FIELD(Camera).FIELD(Require).FIELD(Sensitivity).FIELD(Zoom).FIELD(ZoomMin).FIELD(ZoomMax).FIELD(Dampening)
            .FIELD(currentZoom);
    }
};

// A press of `Require` places a copy of `Prefab` where the pointer's ray meets a collider.
class VyxMouseSpawn : public Behaviour {
public:
    Ref<engine::Camera> Camera;
    int Require = 323;
    Ref<Entity> Prefab;
    void Update();
    REFLECT(VyxMouseSpawn) { c.FIELD(Camera).FIELD(Require).FIELD(Prefab); }
};

// A piece of debris; OnSpawn tells its parts that it was (re)spawned.
class VyxDebris : public Behaviour {
public:
    Event<> OnSpawn;
    void Spawn() { OnSpawn.Raise(); }
    REFLECT(VyxDebris) { c.OP(Spawn); }
};

// Gives the debris's body a random drift and a spin that is never negative about any axis.
class VyxDebrisVelocity : public Behaviour {
public:
    float MaxLinearSpeed = 1;
    float MaxAngularSpeed = 1;
    Ref<VyxDebris> debris;
    Ref<Rigidbody> body;
    void OnEnable();
    void OnDisable();
    void Spawn();
    REFLECT(VyxDebrisVelocity) { c.FIELD(MaxLinearSpeed).FIELD(MaxAngularSpeed).OP(Spawn); }
};

// Scatters copies of `Prefab` inside `Shape`: each of `Count` seeded draws in the box of
// half-size `Range` around the shape is kept with the shape's density there as its chance.
class VyxDebrisSpawner : public Behaviour {
public:
    Ref<VyxShape> Shape;
    Ref<Entity> Prefab;
    int Count = 20;
    int Seed = 0;
    float Range = 1;
    int Spawned = 0;
    void Start();
    REFLECT(VyxDebrisSpawner) { c.FIELD(Shape).FIELD(Prefab).FIELD(Count).FIELD(Seed).FIELD(Range); }
};

class VyxGui : public Behaviour {
public:
    std::string Header, Footer;  // shown by the scene's interface, not read here
    void ClickReload();
    void ClickPrev();
    void ClickNext();
    static int GetCurrentLevel();
    static int GetLevelCount();
    static void LoadLevel(int index);
    REFLECT(VyxGui) { c.FIELD(Header).FIELD(Footer).OP(ClickReload).OP(ClickPrev).OP(ClickNext); }
};

class VyxAutoDestroy : public Behaviour {
public:
    float Seconds = 1;
    void Update();
    REFLECT(VyxAutoDestroy) { c.FIELD(Seconds); }
};

}  // namespace park
