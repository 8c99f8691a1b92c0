#pragma once
// One level of detail of one face of the planet: the part of the face that one shell covers, as
// a grid mesh with a hole where the next, finer shell takes over. Vertices live in a square ring
// buffer indexed by grid coordinates modulo its size, so a sliding region recomputes only what
// is new; the edges that border the coarser level snap to its vertices so no cracks appear.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "world/terrain/VyxTerrain.h"

namespace park {
using namespace engine;

class VyxTerrainLevel : public Behaviour {
public:
    Ref<VyxTerrainFace> Face;  // null: the level is being released
    int Index = 0;
    bool Marked = false;

    static VyxTerrainLevel* Create(const std::string& name, int layer, Transform* parent);
    void Write(VyxTerrain::Ring& ring);
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }
    const std::shared_ptr<engine::Mesh>& ColliderMesh() const { return colliderMesh; }
    void UpdateMaterials();
    void Dirty();
    std::shared_ptr<engine::Mesh> GetMesh();
    std::shared_ptr<engine::Mesh> GetColliderMesh();
    void PoolMeshNow();
    void PoolColliderMeshNow(bool destroyCollider);
    static VyxTerrainLevel* Pool(VyxTerrainLevel* level);
    static VyxTerrainLevel* MarkForDestruction(VyxTerrainLevel* level);

    void WriteNormals(VyxRectL outer, VyxRectL inner);
    void WriteNormals(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY);
    void WriteParentNormals(const VyxTerrainLevel& parent, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY);
    static void WriteIndices(VyxRectL outer, VyxRectL inner, int64_t detail, int64_t size);
    static int Wrap(int64_t x, int64_t y, int64_t size);
    static float Area(Vector3 a, Vector3 b, Vector3 c);

    void OnEnable();
    void Update();
    void OnDestroy();

    // Read access for listeners (the spawner) and tests.
    int64_t Size() const { return size; }
    const VyxRectL& BasicRegion() const { return basicRegion; }
    const VyxRectL& OuterRegion() const { return outerRegion; }
    const VyxRectL& InnerRegion() const { return innerRegion; }
    const std::vector<Vector3>& Positions() const { return positions; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Vector2>& Coords1() const { return coords1; }
    const std::vector<Vector2>& Coords2() const { return coords2; }
    static const std::vector<uint32_t>& Indices() { return indices; }
    // Positions worked out since the counter was last reset, over all levels.
    static int64_t& HeightCalls() { return heightCalls; }
    void SetRegions(VyxRectL basic, VyxRectL outer, VyxRectL inner) {
        written_ = true;
        basicRegion = basic;
        outerRegion = outer;
        innerRegion = inner;
    }

    REFLECT(VyxTerrainLevel) { c.FIELD(Index).FIELD(Marked); }

private:
    // The level has no collision of its own: the collider goes with its capped mesh, if any.
    void RemoveCollision();

    int64_t size = 0;
    VyxRectL basicRegion, outerRegion, innerRegion;
    std::shared_ptr<engine::Mesh> mesh, colliderMesh;
    Ref<MeshFilter> meshFilter;
    Ref<MeshRenderer> meshRenderer;
    Ref<MeshCollider> meshCollider;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> coords1, coords2;
    bool written_ = false;     // since the regions were last cleared
    int64_t refusedSize_ = 0;  // a buffer size already reported as too large

    static std::vector<uint32_t> indices;
    static int64_t heightCalls;
};

}  // namespace park
