#pragma once
// Fixed rendering settings a scene carries: each applies its value once, at its start.
#include <array>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class FrameRate : public Behaviour {
public:
    void Start();
    REFLECT(FrameRate) {}
};

class resolution1080 : public Behaviour {
public:
    void Start();
    REFLECT(resolution1080) {}
};
class resolution720 : public Behaviour {
public:
    void Start();
    REFLECT(resolution720) {}
};
class resolution800 : public Behaviour {
public:
    void Start();
    REFLECT(resolution800) {}
};
class resolution900 : public Behaviour {
public:
    void Start();
    REFLECT(resolution900) {}
};
// 1440 x 810, whatever the name says.
class resolution900_2 : public Behaviour {
public:
    void Start();
    REFLECT(resolution900_2) {}
};

class pixel_light0 : public Behaviour {
public:
    void Start();
    REFLECT(pixel_light0) {}
};
// Two per-pixel lights, whatever the name says.
class pixel_light1 : public Behaviour {
public:
    void Start();
    REFLECT(pixel_light1) {}
};

// Per-layer culling distances for the camera on the same object, one table per kind of scene
// (tightrope walk, roller coaster, zip line). 0 is the camera's far clip distance.
using CullingTable = std::array<float, 32>;
namespace CullingTables {
extern const CullingTable kDefault;
extern const CullingTable kFunambule;
extern const CullingTable kRoller;
extern const CullingTable kTyrolienne;
}  // namespace CullingTables

class Culling_Distance_Layer : public Behaviour {
public:
    void Start();
    REFLECT(Culling_Distance_Layer) {}
};
class Culling_Distance_Layer_funambule : public Behaviour {
public:
    void Start();
    REFLECT(Culling_Distance_Layer_funambule) {}
};
class Culling_Distance_Layer_roller : public Behaviour {
public:
    void Start();
    REFLECT(Culling_Distance_Layer_roller) {}
};
class Culling_Distance_Layer_tyrolienne : public Behaviour {
public:
    void Start();
    REFLECT(Culling_Distance_Layer_tyrolienne) {}
};

}  // namespace park
