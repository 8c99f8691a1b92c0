/*
 * Keeps one level's vertex buffers, render mesh and collider in step with the ring its face hands
 * over. Write computes positions for newly covered vertices, then normals, seam normals from the
 * coarser level, triangles, mesh and collider, and stores the regions after that because the
 * earlier steps compare against the previous ones. The index list is static scratch shared by all
 * levels and refilled by each WriteIndices call. Meshes come from a process-wide pool and go back
 * cleared. A level whose Face is null pools itself in Update.
 */
#include "world/terrain/VyxTerrainLevel.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "world/terrain/VyxHelper.h"
#include "world/terrain/VyxTerrainFace.h"

namespace park {

REGISTER(VyxTerrainLevel);

std::vector<uint32_t> VyxTerrainLevel::indices;
int64_t VyxTerrainLevel::heightCalls = 0;

namespace {
ComponentPool<VyxTerrainLevel>& LevelPool() {
    static ComponentPool<VyxTerrainLevel> pool;
    return pool;
}

std::vector<std::shared_ptr<Mesh>>& MeshPool() {
    static std::vector<std::shared_ptr<Mesh>> pool;
    return pool;
}

std::shared_ptr<Mesh> TakeMesh(const char* name) {
    auto& pool = MeshPool();
    std::shared_ptr<Mesh> m;
    if (pool.empty()) {
        m = std::make_shared<Mesh>();
    } else {
        m = std::move(pool.back());
        pool.pop_back();
    }
    m->name = name;
    return m;
}

void GiveBack(std::shared_ptr<Mesh>& m) {
    // Cleared on the way in, so TakeMesh can hand a pooled mesh out with only a new name. The
    // caller's pointer ends up null, which the getters read as having no mesh.
    m->Clear();
    MeshPool().push_back(std::move(m));
    m.reset();
}

// Snapping of a coarse edge: every odd vertex moves onto an even one, the coarser level's.
int64_t Down(int64_t v) { return v % 2 != 0 ? v - 1 : v; }
// The remainder keeps the sign in C++, -3 % 2 being -1, so the test is for non-zero rather than 1:
// Down(-3) is -4 and Up(-3) is -2.
int64_t Up(int64_t v) { return v % 2 != 0 ? v + 1 : v; }

// Vertex counts above this do not fit the signed 32-bit counts of a mesh.
constexpr int64_t kMaxSide = 46340;
}  // namespace

VyxTerrainLevel* VyxTerrainLevel::Create(const std::string& name, int layer, Transform* parent) {
    return VyxHelper::TakeOrCreate<VyxTerrainLevel, MeshFilter, MeshRenderer>(LevelPool(), name, layer, parent);
}

// Maps a grid coordinate to its slot, negative ones included: with size 11, (-1, 2) becomes column
// 10, row 2, slot 32. Two vertices share a slot only if they lie a multiple of size apart on both
// axes, so a region at most size vertices wide never collides with itself.
int VyxTerrainLevel::Wrap(int64_t x, int64_t y, int64_t size) {
    int64_t wx = x % size, wy = y % size;
    if (wx < 0) wx += size;
    if (wy < 0) wy += size;
    return int(wx + wy * size);
}

float VyxTerrainLevel::Area(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(a - b, a - c).Magnitude(); }

void VyxTerrainLevel::Write(VyxTerrain::Ring& ring) {
    // A level whose regions were just cleared is written even for an all-zero ring (a shell
    // with no width right above the face's centre), so that it has its mesh.
    if (written_ && ring.Outer == outerRegion && ring.Inner == innerRegion) {
        // Unchanged, but still the latest level of this cycle: the next, finer level copies its
        // seam normals from this one.
        Face->LastLevel = this;
        return;
    }
    // Limit cells need Limit + 1 vertices, and the one-vertex margin adds two more: a Limit of 8
    // gives 11. The margin supplies the neighbours WriteNormals reads at the region's border.
    int64_t newSize = ring.Limit + 3;
    VyxTerrain& terrain = *Face->Terrain;
    VyxRectL expanded = ring.Outer.GetExpanded(1);
    if (newSize < 1 || newSize > kMaxSide) {
        if (refusedSize_ != newSize)
            Log::Errorf("VyxTerrainLevel '{}': a buffer of {}² vertices does not fit a 32-bit count; the level "
                        "stays as it was",
                        entity().Path(), newSize);
        refusedSize_ = newSize;
        return;
    }
    refusedSize_ = 0;
    size = newSize;
    size_t count = size_t(size * size);
    // Another size moves vertices to other slots, so the old regions are forgotten and everything
    // is recomputed.
    if (positions.size() != count) {
        basicRegion.Clear();
        outerRegion.Clear();
        positions.assign(count, Vector3());
        normals.assign(count, Vector3());
        coords1.assign(count, Vector2());
        coords2.assign(count, Vector2());
    }
    double D = double(ring.Detail), L = double(ring.Limit);
    VyxVector3D ex = ring.ExtentsX / D, ey = ring.ExtentsY / D;
    bool heights = terrain.OnCalculateHeight.Count() > 0;
    for (int64_t y = expanded.minY; y <= expanded.maxY; ++y)
        for (int64_t x = expanded.minX; x <= expanded.maxX; ++x) {
            // Kept vertices are still in their slots. If a region 0..10 in a buffer of 11 slides
            // to 1..11, column 11 takes slot 0, which column 0 has just left.
            if (basicRegion.Contains(x, y)) continue;
            int i = Wrap(x, y, size);
            // Grid -Detail..Detail spans -1..1 on the cube: with Detail 8, x = 4 gives 0.5. A
            // margin vertex past the cube's edge, such as x = 9, gives 1.125 on the extended plane
            // and is normalized like the rest.
            VyxVector3D p = ring.Center + ex * double(x) + ey * double(y);
            float h = terrain.Radius;
            if (heights) terrain.OnCalculateHeight.Raise(p, h);
            ++heightCalls;
            positions[size_t(i)] = (p.Normalized() * double(h)).ToVector3();
            // The first set runs from 0 to 1 over the whole face (x = 4 at Detail 8 gives 0.75);
            // the second advances by 1 every Limit cells.
            coords1[size_t(i)] = Vector2(float((double(x) / D + 1) * 0.5), float((double(y) / D + 1) * 0.5));
            coords2[size_t(i)] = Vector2(float(double(x) / L), float(double(y) / L));
        }
    WriteNormals(ring.Outer, outerRegion);
    if (VyxTerrainLevel* parent = Face->LastLevel.Get(); parent && parent != this) {
        const VyxRectL& o = ring.Outer;
        int64_t d = ring.Detail;
        // Only edges inside the face border a coarser level; one at ±Detail is the cube's own edge
        // and keeps its computed normals.
        if (o.minX > -d) WriteParentNormals(*parent, o.minX, o.minY, o.minX, o.maxY);
        if (o.maxX < d) WriteParentNormals(*parent, o.maxX, o.minY, o.maxX, o.maxY);
        if (o.minY > -d) WriteParentNormals(*parent, o.minX, o.minY, o.maxX, o.minY);
        if (o.maxY < d) WriteParentNormals(*parent, o.minX, o.maxY, o.maxX, o.maxY);
    }
    WriteIndices(ring.Outer, ring.Inner, ring.Detail, size);
    std::shared_ptr<engine::Mesh> m = GetMesh();
    m->Clear();
    m->SetVertices(positions);
    m->SetNormals(normals);
    m->SetUVs(0, coords1);
    m->SetUVs(1, coords2);
    m->SetIndices(indices, 0);
    m->bounds = terrain.GetBounds();

    int M = terrain.MaxColliderDepth;
    // A region without cells has no surface to collide with (and an empty mesh collider is refused).
    if (Index >= M || indices.empty()) {
        RemoveCollision();
    } else {
        if (!meshCollider) meshCollider = GetComponent<MeshCollider>();
        if (!meshCollider) meshCollider = entity().AddComponent<MeshCollider>();
        // Levels with a higher index have no collider, so this one must also cover its hole.
        // Positions inside the hole exist already, as the loop above covers the whole outer
        // region; only the triangles are built again.
        if (Index == M - 1 && ring.Inner.SizeX() > 0 && ring.Inner.SizeY() > 0) {
            std::shared_ptr<engine::Mesh> c = GetColliderMesh();
            WriteIndices(ring.Outer, VyxRectL(), ring.Detail, size);
            c->Clear();
            c->SetVertices(positions);
            c->SetIndices(indices, 0);
            meshCollider->SetSharedMesh(c);
        } else {
            meshCollider->SetSharedMesh(m);
            // The collider already uses the render mesh by now, so the capped mesh can be given
            // back and the collider kept.
            PoolColliderMeshNow(false);
        }
    }
    basicRegion = expanded;
    outerRegion = ring.Outer;
    innerRegion = ring.Inner;
    written_ = true;
    Face->LastLevel = this;
    if (terrain.OnCalculateLevel.Count() > 0) terrain.OnCalculateLevel.Raise(this, &ring);
}

// Covers outer in four bands around the previous region. The bands include that region's border,
// whose normals may be copies from the parent and have to be computed again once they lie inside.
// A zero-size inner leaves two bands that cover everything.
void VyxTerrainLevel::WriteNormals(VyxRectL outer, VyxRectL inner) {
    inner.ClampTo(outer);
    WriteNormals(outer.minX, inner.maxY, outer.maxX, outer.maxY);
    WriteNormals(outer.minX, outer.minY, outer.maxX, inner.minY);
    WriteNormals(outer.minX, inner.minY, inner.minX, inner.maxY);
    WriteNormals(inner.maxX, inner.minY, outer.maxX, inner.maxY);
}

void VyxTerrainLevel::WriteNormals(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
    for (int64_t y = minY; y <= maxY; ++y)
        for (int64_t x = minX; x <= maxX; ++x) {
            const Vector3& l = positions[size_t(Wrap(x - 1, y, size))];
            const Vector3& r = positions[size_t(Wrap(x + 1, y, size))];
            const Vector3& b = positions[size_t(Wrap(x, y - 1, size))];
            const Vector3& t = positions[size_t(Wrap(x, y + 1, size))];
            // extentsX × extentsY points into the planet on every side, so the cross product of
            // the central differences is negated to face outward.
            normals[size_t(Wrap(x, y, size))] = (-Vector3::Cross(r - l, t - b)).Normalized();
        }
}

void VyxTerrainLevel::WriteParentNormals(const VyxTerrainLevel& parent, int64_t minX, int64_t minY, int64_t maxX,
                                         int64_t maxY) {
    if (parent.size <= 0 || parent.normals.size() != size_t(parent.size * parent.size)) return;
    for (int64_t y = minY; y <= maxY; ++y)
        for (int64_t x = minX; x <= maxX; ++x) {
            // The parent's grid is half as fine, so coordinates are halved, rounding towards zero:
            // 5 and -5 give 2 and -2. The exact matches are the even vertices, the ones
            // WriteIndices snaps these edges to.
            auto px = int64_t(std::trunc(double(x) * 0.5)), py = int64_t(std::trunc(double(y) * 0.5));
            normals[size_t(Wrap(x, y, size))] = parent.normals[size_t(Wrap(px, py, parent.size))];
        }
}

void VyxTerrainLevel::WriteIndices(VyxRectL outer, VyxRectL inner, int64_t detail, int64_t size) {
    indices.clear();
    if (indices.capacity() < 1024) indices.reserve(1024);
    for (int64_t y = outer.minY; y < outer.maxY; ++y)
        for (int64_t x = outer.minX; x < outer.maxX; ++x) {
            if (inner.minX <= x && x < inner.maxX && inner.minY <= y && y < inner.maxY) continue;
            int64_t llx = x, lly = y, ulx = x, uly = y + 1, lrx = x + 1, lry = y, urx = x + 1, ury = y + 1;
            // Snapping keeps six indices per cell and lets triangles collapse. On the bottom row,
            // cell 2 gets both lower corners at 2, so its first triangle is empty, while cell 3
            // spans 2 to 4 like the coarser edge. An edge on the cube's border is not snapped.
            if (y == outer.minY && y > -detail) {
                llx = Down(x);
                lrx = Down(x + 1);
            }
            if (y + 1 == outer.maxY && y < detail - 1) {
                ulx = Up(x);
                urx = Up(x + 1);
            }
            if (x == outer.minX && x > -detail) {
                lly = Down(y);
                uly = Down(y + 1);
            }
            if (x + 1 == outer.maxX && x < detail - 1) {
                lry = Up(y);
                ury = Up(y + 1);
            }
            uint32_t ll = uint32_t(Wrap(llx, lly, size)), ul = uint32_t(Wrap(ulx, uly, size)),
                     lr = uint32_t(Wrap(lrx, lry, size)), ur = uint32_t(Wrap(urx, ury, size));
            indices.insert(indices.end(), {ll, ul, lr, ur, lr, ul});
        }
}

void VyxTerrainLevel::UpdateMaterials() {
    if (!Face || !Face->Terrain) return;
    if (!meshRenderer) meshRenderer = GetComponent<MeshRenderer>();
    if (!meshRenderer) return;
    meshRenderer->SetSharedMaterials(Face->Terrain->GetMaterials(this));
}

// Only forgets the regions; the next Write then recomputes every vertex, even for an unchanged
// ring.
void VyxTerrainLevel::Dirty() {
    written_ = false;
    basicRegion.Clear();
    innerRegion.Clear();
    outerRegion.Clear();
}

std::shared_ptr<engine::Mesh> VyxTerrainLevel::GetMesh() {
    if (!mesh) mesh = TakeMesh("Terrain");
    if (!meshFilter) meshFilter = GetComponent<MeshFilter>();
    if (meshFilter) meshFilter->mesh = mesh;
    return mesh;
}

std::shared_ptr<engine::Mesh> VyxTerrainLevel::GetColliderMesh() {
    if (!colliderMesh) colliderMesh = TakeMesh("Terrain (Capped)");
    return colliderMesh;
}

void VyxTerrainLevel::PoolMeshNow() {
    if (!mesh) return;
    // The filter lets go too: the mesh goes on to another level.
    if (meshFilter && meshFilter->mesh == mesh) meshFilter->mesh.reset();
    GiveBack(mesh);
}

void VyxTerrainLevel::PoolColliderMeshNow(bool destroyCollider) {
    // Without a capped mesh this returns before the collider is looked at, which is why
    // RemoveCollision destroys the collider itself first.
    if (!colliderMesh) return;
    if (destroyCollider && meshCollider) {
        meshCollider->SetEnabled(false);
        Destroy(meshCollider.Get());
        meshCollider = nullptr;
    }
    GiveBack(colliderMesh);
}

void VyxTerrainLevel::RemoveCollision() {
    // Also when the collider used the render mesh: that mesh goes back to the pool and on to
    // another level, and the collider would stand for a surface that is not there.
    if (!meshCollider) meshCollider = GetComponent<MeshCollider>();
    if (meshCollider) {
        meshCollider->SetEnabled(false);
        Destroy(meshCollider.Get());
        meshCollider = nullptr;
    }
    PoolColliderMeshNow(true);
}

VyxTerrainLevel* VyxTerrainLevel::Pool(VyxTerrainLevel* level) {
    if (level) {
        level->Face = nullptr;
        // The collider goes first, while its mesh still holds the surface.
        level->RemoveCollision();
        level->PoolMeshNow();
        LevelPool().Put(level);
    }
    return nullptr;
}

VyxTerrainLevel* VyxTerrainLevel::MarkForDestruction(VyxTerrainLevel* level) {
    if (level && !level->IsDestroying()) {
        level->Face = nullptr;
        if (!level->entity().IsDestroying()) level->entity().SetActive(true);
    }
    return nullptr;
}

void VyxTerrainLevel::OnEnable() {
    // A recycled level still has buffers from its former place, so the regions are dropped before
    // a Write could reuse them.
    Dirty();
    UpdateMaterials();
}

void VyxTerrainLevel::Update() {
    if (!Face) Pool(this);
}

void VyxTerrainLevel::OnDestroy() { PoolMeshNow(); }

}  // namespace park
