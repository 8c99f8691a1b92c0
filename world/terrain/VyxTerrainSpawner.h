#pragma once
// Behaviours on the planet's object that change what it produces (modifiers), the one that
// scatters copies of templates over the surface, and the behaviour every such template carries.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EventHook.h"
#include "engine/core/Pool.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "world/terrain/VyxTerrain.h"
#include "world/terrain/VyxTerrainLevel.h"

namespace park {
using namespace engine;

// Enabling or disabling a modifier makes the terrain recompute all its vertices.
class VyxTerrainModifier : public Behaviour {
public:
    Ref<VyxTerrain> terrain;  // looked up on the same object the first time it is needed

    void OnEnable() { DirtyTerrain(); }
    void OnDisable() { DirtyTerrain(); }
    void DirtyTerrain();
    REFLECT(VyxTerrainModifier) {}

protected:
    // The terrain, or null with one line the first time it is missing.
    VyxTerrain* Terrain();

private:
    bool reported_ = false;
};

class VyxTerrainObject : public Behaviour {
public:
    EventHook OnSpawn;
    EventHook OnDespawn;
    bool Pool = false;  // recycle clones of this template instead of destroying them
    float ScaleMin = 1;
    float ScaleMax = 1.1f;
    float AlignToNormal = 0;  // kept for the scene data; placement stands objects on the radial
    Ref<VyxTerrainObject> Prefab;  // on a clone: its template
    int64_t X = 0, Y = 0;          // on a clone: the face coordinates of its vertex

    // Stands the object on the surface point of `localPoint` (cube space) under `level`.
    void Spawn(VyxTerrain& terrain, VyxTerrainLevel& level, VyxVector3D localPoint);
    void Despawn();
    // The process-wide store of pooled clones; a clone in it sleeps until handed out again.
    static ComponentPool<VyxTerrainObject>& ObjectPool();

    REFLECT(VyxTerrainObject) {
        c.FIELD(OnSpawn)
            .FIELD(OnDespawn)
            .FIELD(Pool)
            .FIELD(ScaleMin)
            .FIELD(ScaleMax)
            .FIELD(AlignToNormal)
            .FIELD(Prefab)
            .FIELD(X)
            .FIELD(Y)
            .OP(Despawn);
    }
};

class VyxTerrainSpawner : public VyxTerrainModifier {
public:
    // The objects one level holds.
    struct Face {
        Ref<VyxTerrainLevel> Level;
        // The outer region handled at the last update, both ends included; empty for a new record.
        VyxRectL Rect{0, 0, -1, -1};
        std::vector<Ref<VyxTerrainObject>> Clones;

        void Clear();
        // Objects whose vertex left the ring's outer region go; the others stay in place.
        void Clear(const VyxTerrain::Ring& ring);
    };

    int Depth = 0;  // the shell whose levels receive objects
    int Seed = 0;
    float SpawnProbability = 0;
    float HeightMin = 1;    // absolute distance from the centre, included
    float HeightMax = 1.1f;  // excluded
    List<Ref<VyxTerrainObject>> Prefabs;
    std::vector<std::shared_ptr<Face>> faces;

    void OnEnable();
    void OnDisable();
    void CalculateLevel(VyxTerrainLevel* level, VyxTerrain::Ring* ring);
    void Clear();
    Face* GetFace(VyxTerrainLevel* level);
    void AddObject(Face& record, const VyxTerrain::Ring& ring, int64_t x, int64_t y);
    // All objects placed by this spawner, over all its records.
    int CloneCount() const;
    // The level's seed part: its face and shell when this spawner first saw it, kept for the
    // level object's life, so patterns depend on the planet alone, not on what else was loaded.
    int64_t LevelHash(VyxTerrainLevel& level);

    static VyxTerrainObject* Spawn(VyxTerrainObject& prefab);
    static VyxTerrainObject* Despawn(VyxTerrainObject* clone);
    // Both ends of the rectangle included.
    static bool Holds(const VyxRectL& r, int64_t x, int64_t y) {
        return r.minX <= x && x <= r.maxX && r.minY <= y && y <= r.maxY;
    }

    REFLECT(VyxTerrainSpawner) {
        c.Base<VyxTerrainModifier>()
            .FIELD(Depth)
            .FIELD(Seed)
            .FIELD(SpawnProbability)
            .FIELD(HeightMin)
            .FIELD(HeightMax)
            .FIELD(Prefabs)
            .OP(Clear);
    }

private:
    bool subscribed_ = false;
    std::vector<std::pair<Ref<VyxTerrainLevel>, int64_t>> hashes_;
};

}  // namespace park
