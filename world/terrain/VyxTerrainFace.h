#pragma once
// One of the six faces of the planet's cube: owns the face's levels and turns each shell's 3-D
// integer boxes into the 2-D ring of the face's own coordinates before a level write.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Texture.h"
#include "world/terrain/VyxTerrain.h"
#include "world/terrain/VyxTerrainLevel.h"

namespace park {
using namespace engine;

class VyxTerrainFace : public Behaviour {
public:
    std::shared_ptr<engine::Material> Material;  // per-face override; nothing here sets it
    Ref<VyxTerrain> Terrain;                     // null: the face returns itself to the pool
    CubemapFace Side = CubemapFace::PositiveX;
    List<Ref<VyxTerrainLevel>> Levels;
    Ref<VyxTerrainLevel> LastLevel;  // written most recently in this frame cycle

    static const VyxVector3D negativeX, negativeY, negativeZ, positiveX, positiveY, positiveZ;
    static VyxTerrain::Ring ring;

    static VyxTerrainFace* Create(const std::string& name, int layer, Transform* parent);
    void Mark();
    // `side` is the write side (0..5: -X, -Y, -Z, +X, +Y, +Z), not the cube-map number.
    void Write(VyxBoundsL bounds, const VyxTerrain::Shell& shell, int side, int index);
    VyxTerrainLevel* GetLevel(int index);
    void Sweep();
    void Dirty();
    void UpdateMaterials();
    void UpdateBounds(const Bounds& bounds);
    static VyxTerrainFace* MarkForDestruction(VyxTerrainFace* face);
    static VyxTerrainFace* Pool(VyxTerrainFace* face);

    void Update();

    REFLECT(VyxTerrainFace) { c.FIELD(Material).FIELD(Side); }
};

}  // namespace park
