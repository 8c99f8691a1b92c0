/*
 * Keeps a planet's cube faces meshed around a target and answers height, point and normal queries
 * on its surface. On each update UpdateMeshes creates missing faces, rebuilds the shells from the
 * target's cube-space position, and writes every shell to all six faces between their Mark and
 * Sweep calls. Queries start from Radius and let the height listeners change it. The shell list,
 * the shell pool and the material arrays are static and shared by all terrains, so their contents
 * must be used before another terrain overwrites them. Before a camera culls, PreRender gives the
 * faces their bounds.
 */
#include "world/terrain/VyxTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "world/terrain/VyxHelper.h"
#include "world/terrain/VyxTerrainFace.h"
#include "world/terrain/VyxTerrainLevel.h"

namespace park {

REGISTER(VyxAtmosphere);
REGISTER(VyxTerrain);

std::vector<VyxTerrain*> VyxTerrain::AllTerrains;
// Borrowed pointers; ShellStore owns the objects.
std::vector<VyxTerrain::Shell*> VyxTerrain::shells;
// Sized once here, because GetMaterials writes to fixed slots and never resizes.
std::vector<std::shared_ptr<engine::Material>> VyxTerrain::materials1(1), VyxTerrain::materials2(2);

namespace {
// Shells live only for one frame cycle; they are kept here between cycles.
// Every shell ever made is owned here, so those still listed when the process ends are freed;
// the pool lists the ones free for reuse.
std::vector<std::unique_ptr<VyxTerrain::Shell>>& ShellStore() {
    static std::vector<std::unique_ptr<VyxTerrain::Shell>> store;
    return store;
}
std::vector<VyxTerrain::Shell*>& ShellPool() {
    static std::vector<VyxTerrain::Shell*> pool;
    return pool;
}

// Grid half-sizes double per shell; past this they would no longer be exact in a double.
constexpr int64_t kMaxDetail = int64_t(1) << 52;

// ceil(v) as int64, kept within the grid's reach so that no cast overflows.
int64_t CeilWithin(double v, int64_t reach) {
    // Written as a negation so that NaN also gives 0, along with zero and negative values.
    if (!(v > 0)) return 0;
    return v >= double(reach) ? reach : int64_t(std::ceil(v));
}

// The target's cell on a grid of `detail`. A target far off the cube, or a radius that makes
// no sense, must not overflow the grid's integers: no shell reaches past a few cube sizes.
int64_t CellOf(double v, int64_t detail) {
    const double reach = double(4 * detail + 4);
    // std::clamp lets NaN through, and casting NaN to an integer is undefined. Other values are
    // cut toward zero: 0.37 on a grid of 5 is 1.85, so cell 1.
    if (std::isnan(v)) return 0;
    return int64_t(std::clamp(v * double(detail), -reach, reach));
}
}  // namespace

std::vector<VyxTerrainFace*> VyxTerrain::Faces() const {
    std::vector<VyxTerrainFace*> out;
    for (const Ref<VyxTerrainFace>* f : {&NegativeX, &NegativeY, &NegativeZ, &PositiveX, &PositiveY, &PositiveZ})
        if (VyxTerrainFace* face = f->Get()) out.push_back(face);
    return out;
}

void VyxTerrain::OnEnable() {
    AllTerrains.push_back(this);
    Camera::OnPreCullAll().Add(this, &VyxTerrain::PreRender);
    for (VyxTerrainFace* f : Faces()) f->entity().SetActive(true);
    UpdateMaterials();
}

void VyxTerrain::OnDisable() {
    std::erase(AllTerrains, this);
    Camera::OnPreCullAll().Remove(this, &VyxTerrain::PreRender);
    for (VyxTerrainFace* f : Faces())
        if (!f->entity().IsDestroying()) f->entity().SetActive(false);
}

void VyxTerrain::OnDestroy() {
    for (Ref<VyxTerrainFace>* f : {&NegativeX, &NegativeY, &NegativeZ, &PositiveX, &PositiveY, &PositiveZ})
        *f = VyxTerrainFace::MarkForDestruction(f->Get());
}

void VyxTerrain::UpdateMaterials() {
    for (VyxTerrainFace* f : Faces()) f->UpdateMaterials();
}

void VyxTerrain::DirtyMeshes() {
    for (VyxTerrainFace* f : Faces()) f->Dirty();
}

// A face's own material takes precedence over the terrain's, and the listeners run last, so they
// can replace either. A null level gets the terrain's material.
std::shared_ptr<engine::Material> VyxTerrain::GetMaterial(VyxTerrainLevel* level) {
    std::shared_ptr<engine::Material> m = Material;
    if (level && level->Face && level->Face->Material) m = level->Face->Material;
    if (OnCalculateMaterial.Count() > 0) OnCalculateMaterial.Raise(level, m);
    return m;
}

// The size of the result tells how many materials to draw: two with an enabled atmosphere,
// otherwise one. Copy it if it has to outlive the next call, from whichever terrain that comes.
const std::vector<std::shared_ptr<engine::Material>>& VyxTerrain::GetMaterials(VyxTerrainLevel* level) {
    if (VyxHelper::Enabled(Atmosphere.Get())) {
        materials2[0] = GetMaterial(level);
        materials2[1] = Atmosphere->InnerMaterial;
        return materials2;
    }
    materials1[0] = GetMaterial(level);
    return materials1;
}

float VyxTerrain::GetLocalHeight(VyxVector3D localPoint) {
    float h = Radius;
    if (OnCalculateHeight.Count() > 0) OnCalculateHeight.Raise(localPoint, h);
    return h;
}

float VyxTerrain::GetLocalHeight(Vector3 localPoint) { return GetLocalHeight(VyxVector3D(localPoint)); }

// Only the direction of the input counts; its length is replaced by the height found for it.
VyxVector3D VyxTerrain::GetLocalPoint(VyxVector3D localPoint) {
    float h = GetLocalHeight(localPoint);
    return localPoint.Normalized() * double(h);
}

Vector3 VyxTerrain::GetLocalPoint(Vector3 localPoint) {
    float h = GetLocalHeight(localPoint);
    float m = localPoint.Magnitude();
    // The centre has no direction, so it is returned as it is instead of being divided by zero.
    return m > 0 ? localPoint / m * h : localPoint;
}

// Drops the point onto the surface in local space. The offset is added after the transform back,
// so it is in world units and the terrain's scale does not affect it.
Vector3 VyxTerrain::GetWorldPoint(Vector3 worldPoint, float offset) {
    Vector3 local = transform().InverseTransformPoint(worldPoint);
    Vector3 p = transform().TransformPoint(GetLocalPoint(local));
    if (offset != 0) p = p + (worldPoint - transform().Position()).Normalized() * offset;
    return p;
}

// Measured between world points, so unlike GetLocalHeight it includes the terrain's scale.
float VyxTerrain::GetWorldHeight(Vector3 worldPoint) {
    return Vector3::Distance(GetWorldPoint(worldPoint, 0), transform().Position());
}

namespace {
Vector3 NormalOf(VyxVector3D n) { return n.Normalized().ToVector3(); }
}  // namespace

// Takes three height samples. The normal points along forward × right, so swapping the two
// arguments flips it.
Vector3 VyxTerrain::GetLocalNormalFast(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward) {
    VyxVector3D p0 = GetLocalPoint(localPoint), pr = GetLocalPoint(localPoint + right),
                pf = GetLocalPoint(localPoint + forward);
    return NormalOf(VyxVector3D::Cross(p0 - pr, pf - p0));
}

// Saves one sample by using localPoint as it stands, so the caller must pass a point already on
// the surface.
Vector3 VyxTerrain::GetLocalNormalFast2(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward) {
    VyxVector3D pr = GetLocalPoint(localPoint + right), pf = GetLocalPoint(localPoint + forward);
    return NormalOf(VyxVector3D::Cross(localPoint - pr, pf - localPoint));
}

// Samples both sides of the point, four heights in all, so the slope is centred on it; the point's
// own height is not read.
Vector3 VyxTerrain::GetLocalNormal(VyxVector3D localPoint, VyxVector3D right, VyxVector3D forward) {
    VyxVector3D pl = GetLocalPoint(localPoint - right), pr = GetLocalPoint(localPoint + right);
    VyxVector3D pb = GetLocalPoint(localPoint - forward), pf = GetLocalPoint(localPoint + forward);
    return NormalOf(VyxVector3D::Cross(pl - pr, pf - pb));
}

Vector3 VyxTerrain::GetWorldNormal(Vector3 worldPoint) { return (transform().Position() - worldPoint).Normalized(); }

// Same differences as GetLocalNormalFast, but the cross product keeps its raw length, which grows
// with the steps right and forward.
Vector3 VyxTerrain::GetWorldNormal(Vector3 worldPoint, Vector3 right, Vector3 forward) {
    Vector3 p0 = GetWorldPoint(worldPoint, 0), pr = GetWorldPoint(worldPoint + right, 0),
            pf = GetWorldPoint(worldPoint + forward, 0);
    return Vector3::Cross(p0 - pr, pf - p0);
}

// As in GetLocalNormalFast2, worldPoint itself must already lie on the surface.
Vector3 VyxTerrain::GetWorldNormalFast(Vector3 worldPoint, Vector3 right, Vector3 forward) {
    Vector3 pr = GetWorldPoint(worldPoint + right, 0), pf = GetWorldPoint(worldPoint + forward, 0);
    return Vector3::Cross(worldPoint - pr, pf - worldPoint);
}

Bounds VyxTerrain::GetBounds() const { return Bounds(Vector3::Zero(), Vector3::One() * (2 * Radius)); }

Bounds VyxTerrain::GetBounds(const Camera* camera) const {
    Bounds b = GetBounds();
    // Without an offset or a camera the box stays centred on the planet. With them its centre
    // moves BoundsOffset local units toward the camera and its size does not change.
    if (BoundsOffset != 0 && camera) {
        Vector3 toCamera = transform().InverseTransformPoint(camera->transform().Position());
        b.center = toCamera.Normalized() * BoundsOffset;
    }
    return b;
}

// Dividing by the largest component puts that one at 1 or -1: (2, 1, 0) becomes (1, 0.5, 0).
VyxVector3D VyxTerrain::InvCube(VyxVector3D v) {
    double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    return m > 0 ? v / m : v;
}

// Gives 1 or 2 only when y or z is strictly larger than both others, and 0 in the remaining cases,
// the zero vector included, so the result can always index a vector.
int VyxTerrain::CalculateAxis(VyxVector3D v) {
    double x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    if (y > x && y > z) return 1;
    if (x < z && y < z) return 2;
    return 0;
}

int64_t VyxTerrain::GetSize(double position, double distance, int64_t detail) {
    double a = (std::fabs(position) - 1) / distance;
    if (a >= 1) return 0;
    double reach = double(detail) * distance * std::cos(a * a * a * a * M_PI / 2);
    // A target deep inside the planet would give a negative reach: a box has none.
    return CeilWithin(reach, 4 * detail + 4);
}

// Maps the sphere to the cube: the direction is stretched by the length of its cube projection,
// then divided by the surface height. A target exactly on the surface thus ends with its largest
// component at 1 or -1, which is what GetSize measures from.
VyxVector3D VyxTerrain::CalculateTarget() {
    VyxVector3D l(transform().InverseTransformPoint(Target->transform().Position()));
    if (l.SqrMagnitude() > 0) {
        VyxVector3D n = l / l.Magnitude();
        l = l * InvCube(n).Magnitude();
    }
    float h = Radius;
    if (OnCalculateHeight.Count() > 0) OnCalculateHeight.Raise(l, h);
    return h > 0 ? l / double(h) : l;
}

// Returned in reverse so that AddShell, which takes from the back, hands out the same objects in
// the same order next time. This also takes back shells listed by another terrain.
void VyxTerrain::ClearShells() {
    auto& pool = ShellPool();
    for (auto it = shells.rbegin(); it != shells.rend(); ++it) pool.push_back(*it);
    shells.clear();
}

// A reused shell still carries its old Limit and Outer; only Detail and Inner are reset, so the
// caller must set the other two.
VyxTerrain::Shell* VyxTerrain::AddShell(int64_t detail) {
    auto& pool = ShellPool();
    Shell* s;
    if (pool.empty()) {
        s = ShellStore().emplace_back(std::make_unique<Shell>()).get();
    } else {
        s = pool.back();
        pool.pop_back();
    }
    s->Detail = detail;
    s->Inner = {};
    shells.push_back(s);
    return s;
}

void VyxTerrain::UpdateShells() {
    ClearShells();
    // With no target the list stays empty, and UpdateMeshes then writes nothing between Mark and
    // Sweep.
    if (!Target || Detail <= 0) return;
    VyxVector3D t = CalculateTarget();
    int64_t D = Detail;
    Shell* current = AddShell(D);
    current->Limit = 2 * D;
    current->Outer = {-D, -D, -D, D, D, D};
    if (Distances.empty()) return;
    int axis = CalculateAxis(t);
    double last = std::numeric_limits<double>::infinity();
    for (double d : Distances) {
        // Each box must be smaller than the last one accepted, so zero, negative, NaN and
        // non-decreasing entries are skipped without ending the stack.
        if (!(d > 0 && d < last)) continue;
        if (D > kMaxDetail / 2) break;
        int64_t size = CeilWithin(double(D) * d, 4 * D + 4);
        int64_t c[3] = {CellOf(t.x, D), CellOf(t.y, D), CellOf(t.z, D)};
        int64_t tangential = GetSize(t[axis], d, D);
        int64_t ext[3];
        for (int i = 0; i < 3; ++i) ext[i] = i == axis ? size : tangential;
        // For D = 5, d = 0.5 and a target at (0, 0, 1), the cell is (0, 0, 5) and every extent is
        // 3, so Inner runs from (-3, -3, 2) to (3, 3, 8). The next shell has Detail 10, and its
        // Outer is the same box doubled, (-6, -6, 4) to (6, 6, 16).
        current->Inner = {c[0] - ext[0], c[1] - ext[1], c[2] - ext[2], c[0] + ext[0], c[1] + ext[1], c[2] + ext[2]};
        Shell* next = AddShell(2 * D);
        // Inner is at most 2 * size cells wide, which doubles on the finer grid: 12 in the example
        // above. The whole cube is 4 * D cells wide there, so no more is needed.
        next->Limit = std::min(4 * size, 4 * D);
        next->Outer = current->Inner.Double();
        current = next;
        D *= 2;
        last = d;
    }
}

VyxTerrainFace* VyxTerrain::CreateFace(CubemapFace side) {
    // Indexed by the CubemapFace value, which runs in a different order from the slots in
    // UpdateMeshes.
    static const char* names[6] = {"PositiveX", "NegativeX", "PositiveY", "NegativeY", "PositiveZ", "NegativeZ"};
    VyxTerrainFace* f = VyxTerrainFace::Create(names[int(side)], entity().Layer(), &transform());
    f->Terrain = this;
    f->Side = side;
    return f;
}

void VyxTerrain::UpdateMeshes() {
    if (Detail <= 0) return;
    struct Slot {
        Ref<VyxTerrainFace>* face;
        CubemapFace side;
    } slots[6] = {{&NegativeX, CubemapFace::NegativeX}, {&NegativeY, CubemapFace::NegativeY},
                  {&NegativeZ, CubemapFace::NegativeZ}, {&PositiveX, CubemapFace::PositiveX},
                  {&PositiveY, CubemapFace::PositiveY}, {&PositiveZ, CubemapFace::PositiveZ}};
    for (Slot& s : slots)
        if (!*s.face) *s.face = CreateFace(s.side);
    UpdateShells();
    // Every face is marked before the first write and swept after the last one, including faces
    // that receive nothing.
    for (Slot& s : slots) (*s.face)->Mark();
    for (size_t i = 0; i < shells.size(); ++i) {
        const Shell& shell = *shells[i];
        int64_t D = shell.Detail;
        // One slab a single cell thick for each cube side, in the order of slots. For D = 5 the
        // first is x from -5 to -4 over the full y and z. The side passed to Write is this slot
        // index, not the CubemapFace value.
        const VyxBoundsL bounds[6] = {{-D, -D, -D, 1 - D, D, D}, {-D, -D, -D, D, 1 - D, D}, {-D, -D, -D, D, D, 1 - D},
                                      {D - 1, -D, -D, D, D, D},  {-D, D - 1, -D, D, D, D},  {-D, -D, D - 1, D, D, D}};
        for (int side = 0; side < 6; ++side) (*slots[side].face)->Write(bounds[side], shell, side, int(i));
    }
    for (Slot& s : slots) (*s.face)->Sweep();
}

// Runs once for each camera about to cull, because the bounds depend on that camera when
// BoundsOffset is set.
void VyxTerrain::PreRender(Camera* camera) {
    Bounds b = GetBounds(camera);
    for (VyxTerrainFace* f : Faces()) f->UpdateBounds(b);
}

VyxTerrain* VyxTerrain::CreateTerrain(int layer, Transform* parent) {
    return CreateTerrain(layer, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
}

VyxTerrain* VyxTerrain::CreateTerrain(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                                      Vector3 localScale) {
    Entity* e = VyxHelper::CreateGameObject("Terrain", layer, parent, localPosition, localRotation, localScale);
    return e->AddComponent<VyxTerrain>();
}

}  // namespace park
