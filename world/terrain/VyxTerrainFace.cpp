/*
 * Converts a shell's box on one cube side into a flat ring and hands it to the level object with
 * the matching index. An update runs Mark, then Write per shell, then Sweep: Mark flags the
 * levels, a Write that reaches GetLevel clears the flag, and Sweep retires what is still flagged.
 * Shells have to arrive coarse to fine, because a level copies seam normals from LastLevel.
 * Release is deferred: MarkForDestruction only drops Terrain, and the next Update pools the face.
 */
#include "world/terrain/VyxTerrainFace.h"

#include <string>

#include "engine/core/Pool.h"
#include "world/terrain/VyxHelper.h"

namespace park {

REGISTER(VyxTerrainFace);

const VyxVector3D VyxTerrainFace::negativeX{-1, 0, 0}, VyxTerrainFace::negativeY{0, -1, 0},
    VyxTerrainFace::negativeZ{0, 0, -1}, VyxTerrainFace::positiveX{1, 0, 0}, VyxTerrainFace::positiveY{0, 1, 0},
    VyxTerrainFace::positiveZ{0, 0, 1};
// One scratch ring serves every face and is overwritten by the next Write, so a listener that gets
// its address has to copy what it wants to keep.
VyxTerrain::Ring VyxTerrainFace::ring;

namespace {
ComponentPool<VyxTerrainFace>& FacePool() {
    static ComponentPool<VyxTerrainFace> pool;
    return pool;
}

// How a write side projects a shell's boxes onto the face and maps face coordinates to cube space.
struct SideMap {
    int axis;  // 0 x, 1 y, 2 z
    bool positive;
    VyxVector3D center, extentsX, extentsY;
    bool swapX, swapY;
};
// A swap flag is set where the matching extent points down its world axis: side 0 has extentsX
// along -z, so its z range is mirrored into face x. On all six rows extentsX × extentsY equals
// -center, which gives every side the same winding.
const SideMap kSides[6] = {
    {0, false, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, true, false},
    {1, false, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, true, false},
    {2, false, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, false, false},
    {0, true, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, false, false},
    {1, true, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, true, true},
    {2, true, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, true, false},
};

int64_t Min(const VyxBoundsL& b, int axis) { return axis == 0 ? b.minX : axis == 1 ? b.minY : b.minZ; }
int64_t Max(const VyxBoundsL& b, int axis) { return axis == 0 ? b.maxX : axis == 1 ? b.maxY : b.maxZ; }
VyxRectL Project(const VyxBoundsL& b, int axis) {
    return axis == 0 ? b.RectZY() : axis == 1 ? b.RectXZ() : b.RectXY();
}
bool Inside(const VyxBoundsL& b, int axis, int64_t v) {
    return axis == 0 ? b.IsInsideX(v) : axis == 1 ? b.IsInsideY(v) : b.IsInsideZ(v);
}
}  // namespace

VyxTerrainFace* VyxTerrainFace::Create(const std::string& name, int layer, Transform* parent) {
    return VyxHelper::TakeOrCreate(FacePool(), name, layer, parent);
}

void VyxTerrainFace::Mark() {
    LastLevel = nullptr;
    for (size_t i = Levels.size(); i-- > 0;) {
        if (VyxTerrainLevel* l = Levels[i].Get(); l && !l->IsDestroying()) l->Marked = true;
        else Levels.erase(Levels.begin() + long(i));
    }
}

void VyxTerrainFace::Write(VyxBoundsL bounds, const VyxTerrain::Shell& shell, int side, int index) {
    ring.Limit = shell.Limit;
    ring.Detail = shell.Detail;
    if (side < 0 || side > 5) return;
    const SideMap& m = kSides[side];
    // A box that sticks out of the shell along the face's axis writes nothing; its level stays
    // marked and Sweep retires it.
    if (!(Min(shell.Outer, m.axis) <= Min(bounds, m.axis) && Max(bounds, m.axis) <= Max(shell.Outer, m.axis))) return;
    bounds.ClampTo(shell.Outer);
    ring.Outer = Project(bounds, m.axis);
    // Picks the unit layer at the outer end of the box: a range of 6 to 8 gives 7 on a positive
    // side and 6 on a negative one. The finer shell cuts a hole only if it reaches that layer.
    int64_t hole = m.positive ? Max(bounds, m.axis) - 1 : Min(bounds, m.axis);
    ring.Inner = Inside(shell.Inner, m.axis, hole) ? Project(shell.Inner, m.axis) : VyxRectL();
    ring.Center = m.center;
    ring.ExtentsX = m.extentsX;
    ring.ExtentsY = m.extentsY;
    if (m.swapX) {
        ring.Outer.SwapX();
        ring.Inner.SwapX();
    }
    if (m.swapY) {
        ring.Outer.SwapY();
        ring.Inner.SwapY();
    }
    GetLevel(index)->Write(ring);
}

VyxTerrainLevel* VyxTerrainFace::GetLevel(int index) {
    for (size_t i = Levels.size(); i-- > 0;)
        if (VyxTerrainLevel* l = Levels[i].Get(); l && l->Index == index) {
            l->Marked = false;
            return l;
        }
    VyxTerrainLevel* l = VyxTerrainLevel::Create("Level " + std::to_string(index), entity().Layer(), &transform());
    l->Marked = false;
    l->Face = this;
    l->Index = index;
    // Has to follow the Face assignment, as UpdateMaterials returns early without one.
    l->UpdateMaterials();
    Levels.push_back(l);
    return l;
}

void VyxTerrainFace::Sweep() {
    for (size_t i = Levels.size(); i-- > 0;) {
        VyxTerrainLevel* l = Levels[i].Get();
        if (l && !l->Marked) continue;
        // A null ring tells listeners that the level is going; the spawner then drops its objects.
        // This runs before MarkForDestruction clears the level's Face.
        if (l && Terrain && Terrain->OnCalculateLevel.Count() > 0) Terrain->OnCalculateLevel.Raise(l, nullptr);
        VyxTerrainLevel::MarkForDestruction(l);
        Levels.erase(Levels.begin() + long(i));
    }
}

void VyxTerrainFace::Dirty() {
    for (size_t i = Levels.size(); i-- > 0;)
        if (VyxTerrainLevel* l = Levels[i].Get()) l->Dirty();
}

void VyxTerrainFace::UpdateMaterials() {
    for (size_t i = Levels.size(); i-- > 0;)
        if (VyxTerrainLevel* l = Levels[i].Get()) l->UpdateMaterials();
}

void VyxTerrainFace::UpdateBounds(const Bounds& bounds) {
    for (size_t i = Levels.size(); i-- > 0;)
        if (VyxTerrainLevel* l = Levels[i].Get(); l && l->Mesh()) l->Mesh()->bounds = bounds;
}

VyxTerrainFace* VyxTerrainFace::MarkForDestruction(VyxTerrainFace* face) {
    if (face && !face->IsDestroying()) {
        face->Terrain = nullptr;
        // Update does the pooling, so the entity is made active for it to run.
        if (!face->entity().IsDestroying()) face->entity().SetActive(true);
    }
    return nullptr;
}

VyxTerrainFace* VyxTerrainFace::Pool(VyxTerrainFace* face) {
    if (face) {
        face->Material.reset();
        face->Terrain = nullptr;
        FacePool().Put(face);
    }
    return nullptr;
}

void VyxTerrainFace::Update() {
    if (!Terrain) Pool(this);
}

}  // namespace park
