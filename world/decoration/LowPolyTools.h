#pragma once
// Behaviours that hand meshes, a terrain or a group of meshes to the engine's low-poly generator
// and show what comes back, and one that logs the vertex and triangle counts of a tree.
#include <memory>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LowPolyMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Terrain.h"

namespace park {
using namespace engine;

// At start, turns the object's own mesh (or skinned mesh) into its low-poly copy.
class Runtime_LowPolyMesh : public Behaviour {
public:
    LowPolyMeshOptions lowPolyOptions;
    std::shared_ptr<Material> vertexColorMaterial;

    void Start();

    REFLECT(Runtime_LowPolyMesh) { c.FIELD(lowPolyOptions).FIELD(vertexColorMaterial); }
};

// At start, puts the terrain's low-poly chunks under this object.
class Runtime_LowPolyTerrain : public Behaviour {
public:
    Ref<Terrain> targetTerrain;
    LowPolyTerrainOptions lowPolyOptions;
    std::shared_ptr<Material> vertexColorMaterial;

    void Start();

    REFLECT(Runtime_LowPolyTerrain) { c.FIELD(targetTerrain).FIELD(lowPolyOptions).FIELD(vertexColorMaterial); }
};

// At start, shows on this object the meshes under `meshfilterCollection` as one low-poly mesh.
class Runtime_MeshCombine : public Behaviour {
public:
    Ref<Transform> meshfilterCollection;
    LowPolyMeshOptions lowPolyOptions;
    std::shared_ptr<Material> vertexColorMaterial;

    void Start();

    REFLECT(Runtime_MeshCombine) { c.FIELD(meshfilterCollection).FIELD(lowPolyOptions).FIELD(vertexColorMaterial); }
};

// Each time it is enabled, logs the vertices and triangle indices of the tree's mesh filters.
class ListMeshVertCount : public Behaviour {
public:
    void OnEnable();

    REFLECT(ListMeshVertCount) {}
};

}  // namespace park
