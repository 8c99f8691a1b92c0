#pragma once
// The space scene's planet: a cube sphere whose faces carry grid meshes that refine around a
// target. Around the target a stack of nested boxes, the shells, each doubles the grid
// resolution of the one before; every shell gives one level per cube face it touches, with a
// hole where the next shell takes over. Cube-space and grid arithmetic is in doubles and int64.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "world/terrain/VyxMath.h"

namespace park {
using namespace engine;

class VyxTerrainFace;
class VyxTerrainLevel;

// While enabled, its inner material is drawn as a second material on every level of the terrain.
class VyxAtmosphere : public Behaviour {
public:
    std::shared_ptr<engine::Material> InnerMaterial;
    REFLECT(VyxAtmosphere) { c.FIELD(InnerMaterial); }
};

class VyxTerrain : public Behaviour {
public:
    // The description of one level to write, shared by all faces and filled before each write.
    struct Ring {
        int64_t Limit = 0;  // size bound of the region; the level's buffer has (Limit + 3)² vertices
        int64_t Detail = 0;
        VyxRectL Inner;  // the hole, all zero when there is none
        VyxRectL Outer;
        VyxVector3D Center, ExtentsX, ExtentsY;
    };
    struct Shell {
        int64_t Limit = 0;
        int64_t Detail = 0;
        VyxBoundsL Inner;  // the next shell's box in this grid, all zero for the last shell
        VyxBoundsL Outer;
    };
    // Called with Radius in `displacement`; each listener adds to it or replaces it.
    using CalculateHeightDelegate = Event<VyxVector3D, float&>;
    // After each level write with its ring, and with a null ring before a level is released.
    using CalculateQuadDelegate = Event<VyxTerrainLevel*, Ring*>;
    using CalculateMaterialDelegate = Event<VyxTerrainLevel*, std::shared_ptr<engine::Material>&>;

    std::shared_ptr<engine::Material> Material;
    Ref<VyxAtmosphere> Atmosphere;
    float BoundsOffset = 0;  // shifts the levels' bounds toward the rendering camera
    Ref<Entity> Target;
    float Radius = 1;
    int Detail = 5;            // grid half-size of shell 0
    int MaxColliderDepth = 0;  // levels below this index collide
    List<double> Distances;    // half-sizes of the extra shells' boxes, in cube-space units

    Ref<VyxTerrainFace> NegativeX, NegativeY, NegativeZ, PositiveX, PositiveY, PositiveZ;
    CalculateHeightDelegate OnCalculateHeight;
    CalculateQuadDelegate OnCalculateLevel;
    CalculateMaterialDelegate OnCalculateMaterial;

    static std::vector<VyxTerrain*> AllTerrains;

    void OnEnable();
    void Update() { UpdateMeshes(); }
    void OnDisable();
    void OnDestroy();

    void UpdateMeshes();
    void UpdateMaterials();
    void DirtyMeshes();
    std::shared_ptr<engine::Material> GetMaterial(VyxTerrainLevel* level);
    // The shared array, overwritten by the next call.
    const std::vector<std::shared_ptr<engine::Material>>& GetMaterials(VyxTerrainLevel* level);

    float GetLocalHeight(VyxVector3D localPoint);
    float GetLocalHeight(Vector3 localPoint);
    VyxVector3D GetLocalPoint(VyxVector3D localPoint);
    Vector3 GetLocalPoint(Vector3 localPoint);
    Vector3 GetWorldPoint(Vector3 worldPoint, float offset = 0);
    float GetWorldHeight(Vector3 worldPoint);
    Vector3 GetLocalNormalFast(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward);
    Vector3 GetLocalNormalFast2(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward);
    Vector3 GetLocalNormal(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward);
    Vector3 GetLocalNormal2(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward) {
        return GetLocalNormal(localPoint, right, forward);
    }
    // Points from the point toward the terrain's centre.
    Vector3 GetWorldNormal(Vector3 worldPoint);
    Vector3 GetWorldNormal(Vector3 worldPoint, Vector3 right, Vector3 forward);
    Vector3 GetWorldNormalFast(Vector3 worldPoint, Vector3 right, Vector3 forward);
    Bounds GetBounds() const;
    Bounds GetBounds(const Camera* camera) const;

    static VyxVector3D Cube(VyxVector3D v) { return v.Normalized(); }
    // Projects a direction onto the cube surface; the zero vector stays zero.
    static VyxVector3D InvCube(VyxVector3D v);
    static int CalculateAxis(VyxVector3D v);
    static int64_t GetSize(double position, double distance, int64_t detail);

    VyxVector3D CalculateTarget();
    void UpdateShells();
    void ClearShells();
    Shell* AddShell(int64_t detail);
    VyxTerrainFace* CreateFace(CubemapFace side);
    // The current shells: those of the terrain whose frame cycle ran last.
    static const std::vector<Shell*>& Shells() { return shells; }

    static VyxTerrain* CreateTerrain(int layer, Transform* parent);
    static VyxTerrain* CreateTerrain(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                                     Vector3 localScale);

    void PreRender(Camera* camera);

    REFLECT(VyxTerrain) {
        c.FIELD(Material)
            .FIELD(Atmosphere)
            .FIELD(BoundsOffset)
            .FIELD(Target)
            .FIELD(Radius)
            .FIELD(Detail)
            .FIELD(MaxColliderDepth)
            .FIELD(Distances)
            .OP(UpdateMeshes)
            .OP(UpdateMaterials)
            .OP(DirtyMeshes);
    }

private:
    // The six faces in the terrain's fixed order: -X, -Y, -Z, +X, +Y, +Z.
    std::vector<VyxTerrainFace*> Faces() const;

    static std::vector<Shell*> shells;
    static std::vector<std::shared_ptr<engine::Material>> materials1, materials2;
};

}  // namespace park
