#pragma once
// The low-poly mesh generator: meshes simplified (meshoptimizer) and made flat-shaded, each
// triangle with vertices of its own, a face normal and a colour from the source's material.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Terrain;

// Scene data: how far a mesh is simplified.
struct LowPolyMeshOptions {
    float targetRatio = 0.5f;   // share of the triangles to keep, (0, 1]; 1 keeps them all
    float targetError = 0.05f;  // the largest move allowed, as a share of the mesh's size
    bool lockBorder = false;    // open edges stay where they are
    RECORD(LowPolyMeshOptions) { c.FIELD(targetRatio).FIELD(targetError).FIELD(lockBorder); }
};

// Scene data: how a terrain is cut into chunks and sampled.
struct LowPolyTerrainOptions {
    int chunksPerSide = 2;      // 1 to 16
    int samplesPerChunk = 9;    // grid points along a chunk's side, 2 to 129
    float targetRatio = 1;      // as for meshes, per chunk
    float targetError = 0.05f;
    RECORD(LowPolyTerrainOptions) {
        c.FIELD(chunksPerSide).FIELD(samplesPerChunk).FIELD(targetRatio).FIELD(targetError);
    }
};

// One code per message; 0 means no problem (the message then tells what was made).
enum class LowPolyCode {
    Ok = 0,
    NoRenderer = 1,
    NoMesh = 2,
    NoTriangles = 3,
    VertexLimitExceeded = 4,
    NoMaterialColor = 5,
    NoTerrain = 6,
    OptionsOutOfRange = 7,
    CannotCombine = 8,
};

struct LowPolyResult {
    std::shared_ptr<Mesh> mesh;                 // none when nothing could be made
    std::vector<std::shared_ptr<Mesh>> meshes;  // terrain chunks, each named
    std::vector<int> codes;
    std::vector<std::string> messages;  // one per code
    void Add(LowPolyCode code, std::string message) {
        codes.push_back(int(code));
        messages.push_back(std::move(message));
    }
};

enum class MeshCombineStatus {
    ParentIsNull = 0,
    NoMeshData = 1,
    SomeMeshesAreNull = 2,
    VertexCountLimitExceeded = 3,
    SkinnedMeshesCannotCombine = 4,
    OK = 5,
};
const std::vector<std::pair<std::string, MeshCombineStatus>>& EnumNames(MeshCombineStatus);
std::string StatusName(MeshCombineStatus status);

namespace LowPoly {

// Vertices a result mesh may hold: what a 16-bit index buffer, the phones' common case, reaches.
constexpr int kVertexLimit = 65535;

// From a mesh renderer's filter or a skinned renderer's shared mesh; a skinned result keeps its
// bone weights and bind poses.
LowPolyResult MakeMesh(Renderer* renderer, const LowPolyMeshOptions& options);
// One mesh per chunk, in the terrain's space, named terrain name + "_" + column + "_" + row.
LowPolyResult MakeTerrain(Terrain* terrain, const LowPolyTerrainOptions& options);
// Whether the mesh filters of the parent's active tree can become one mesh.
MeshCombineStatus CanCombine(Transform* parent);
// Every mesh of the parent's active tree made low-poly and baked into the parent's space.
LowPolyResult Combine(Transform* parent, const LowPolyMeshOptions& options);

// The core step: `source` simplified and unwelded, sub-mesh i coloured colors[i] (the last
// colour past the end), times the texture under each triangle's centre when given.
std::shared_ptr<Mesh> Flatten(const Mesh& source, const std::vector<Color>& colors,
                              const std::vector<std::shared_ptr<Texture2D>>& textures, float targetRatio,
                              float targetError, bool lockBorder);

}  // namespace LowPoly

}  // namespace engine
