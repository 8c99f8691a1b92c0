#pragma once
// A height provider: adds octaves of gradient noise over the surface direction to the height
// the terrain on the same object computes.
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "world/terrain/VyxTerrain.h"

namespace park {
using namespace engine;

class VyxNoiseHeight : public Behaviour {
public:
    float Strength = 1;   // terrain units at the noise's peak
    float Frequency = 3;  // over the unit sphere
    int Octaves = 3;
    Vector3 Offset;
    void OnEnable();
    void OnDisable();
    void CalculateHeight(VyxVector3D localPosition, float& displacement);
    REFLECT(VyxNoiseHeight) { c.FIELD(Strength).FIELD(Frequency).FIELD(Octaves).FIELD(Offset); }

private:
    Ref<VyxTerrain> terrain;
};

}  // namespace park
