#pragma once
// What the user collects by aiming with the shoot button held: pickups that give a weapon or
// health, and the arrows of a fork that start the travel along their way.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park::Halvorine {
using namespace engine;

class VNTGameController;
class VNTWaypoint;
class VNTWeapon;

class VNTPickup : public Behaviour {
public:
    // Shared by every pickup and arrow; a destroyed one reads empty and is looked up again.
    static inline Ref<VNTGameController> gameController;
    static inline Ref<Transform> cameraObject;

    Ref<Transform> thisTransform;
    Ref<VNTWeapon> weaponPickup;
    int healthPickup = 0;
    bool isSpawned = false;
    bool isPickedup = false;
    Ref<Entity> pickupEffect;
    bool lookAtCamera = false;

    void Awake();
    void Start();
    void Update();
    void Pickup();

    REFLECT(VNTPickup);
};

class VNTWaypointArrow : public Behaviour {
public:
    Ref<Transform> thisTransform;
    Ref<VNTWaypoint> targetWaypoint;
    bool isPickedup = false;
    Ref<Entity> pickupEffect;
    bool lookAtCamera = false;

    void Start();
    void Update();
    void Pickup();

    REFLECT(VNTWaypointArrow);
};

}  // namespace park::Halvorine
