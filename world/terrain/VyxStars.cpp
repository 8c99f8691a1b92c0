/*
 * Turns lists of stars into batched quad meshes and fills noise textures for star surfaces.
 * UpdateMeshesAndModels drives a field: BeginQuads gives the count, StarAt is asked for one star
 * at a time while the meshes are filled, and EndQuads runs last. Batch models come from a pool
 * shared by the fields, and surplus ones go back to it. The sine behaviour rewrites a custom
 * field's stars and rebuilds that field on each update, while the static field draws its stars
 * again from its seed on each rebuild. Apart from this, a surface component asks a generator for a
 * 3-D texture and binds it to its own material copy.
 */
#include "world/terrain/VyxStars.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(VyxModel);
REGISTER(VyxQuads);
REGISTER(VyxCustomStarfield);
REGISTER(VyxSineStarfield);
REGISTER(VyxStaticStarfield);
REGISTER(VyxStarSurfaceNoiseGen);
REGISTER(VyxStarSurface);

// --- VyxModel ----------------------------------------------------------------------------

ComponentPool<VyxModel>& VyxModel::ModelPool() {
    static ComponentPool<VyxModel> pool;
    return pool;
}

VyxModel* VyxModel::Create(const std::string& name, int layer, Transform* parent) {
    return VyxHelper::TakeOrCreate<VyxModel, MeshFilter, MeshRenderer>(ModelPool(), name, layer, parent);
}

// Also hands Mesh to the filter, so Mesh must be set before this call. It may still be empty then:
// UpdateMeshesAndModels fills the same mesh object afterwards.
void VyxModel::SetMaterial(const std::shared_ptr<engine::Material>& material) {
    if (auto* r = GetComponent<MeshRenderer>(); r && r->SharedMaterial() != material) r->SetSharedMaterial(material);
    if (auto* f = GetComponent<MeshFilter>()) f->mesh = Mesh;
}

// --- VyxQuads ----------------------------------------------------------------------------

namespace {
// Ends the batching on every way out, so what BeginQuads prepared is always released.
struct EndGuard {
    VyxQuads& q;
    ~EndGuard() { q.EndQuads(); }
};
}  // namespace

// Grows the list on demand and fills an empty slot with a new model, so a batch whose model has
// gone gets another one under the same index.
VyxModel* VyxQuads::ModelAt(size_t i) {
    if (i >= Models.size()) Models.resize(i + 1);
    if (!Models[i]) Models[i] = VyxModel::Create(fmt::format("Model {}", i), entity().Layer(), &transform());
    return Models[i].Get();
}

void VyxQuads::Start() {
    // Another behaviour, such as the sine one, may have built the field before Start runs; the
    // flag avoids building it twice.
    if (!updateMeshesAndModelsCalled) UpdateMeshesAndModels();
}

void VyxQuads::UpdateMeshesAndModels() {
    updateMeshesAndModelsCalled = true;
    int n = BeginQuads();
    // Lives until the function returns, so the prepared stars stay readable for every BuildMesh
    // call below.
    EndGuard guard{*this};
    size_t i = 0;
    if (n >= 1) {
        BuildRects();
        ConvertRectsToCoords();
        if (!Material) {
            Material = std::make_shared<engine::Material>(ShaderName());
            Material->name = "Starfield (Generated)";
        }
        while (n >= 1) {
            // With a limit of 1000 quads per mesh, 2500 stars would give batches of 1000, 1000 and
            // 500, starting at stars 0, 1000 and 2000.
            int c = std::min(n, VyxHelper::QuadsPerMesh);
            VyxModel* model = ModelAt(i);
            if (!model->Mesh) {
                model->Mesh = std::make_shared<engine::Mesh>();
                model->Mesh->name = "Stars";
            }
            model->SetMaterial(Material);
            BuildMesh(*model->Mesh, int(i) * VyxHelper::QuadsPerMesh, c);
            n -= c;
            ++i;
        }
    }
    // Here i is the number of batches in use. Going from the back keeps the remaining indices
    // valid while entries are erased; a field with no stars has i at 0 and gives up all its
    // models.
    for (size_t j = Models.size(); j-- > i;) {
        if (VyxModel* m = Models[j].Get()) VyxModel::ModelPool().Put(m);
        Models.erase(Models.begin() + std::ptrdiff_t(j));
    }
}

void VyxQuads::BuildRects() {
    // At least one cell, so the division below is never by zero. Four variants give cells starting
    // at 0, 0.25, 0.5 and 0.75, each 0.25 wide and of full height.
    int n = std::clamp(VariantCount, 1, 256);
    rects_.clear();
    for (int k = 0; k < n; ++k) rects_.emplace_back(float(k) / float(n), 0.0f, 1.0f / float(n), 1.0f);
}

// The corner order must match the vertex order in WriteQuad. Cell 1 of 4 gives (0.25, 0), (0.25,
// 1), (0.5, 1), (0.5, 0).
void VyxQuads::ConvertRectsToCoords() {
    coords_.clear();
    for (const Rect& r : rects_) {
        coords_.emplace_back(r.x, r.y);
        coords_.emplace_back(r.x, r.y + r.height);
        coords_.emplace_back(r.XMax(), r.y + r.height);
        coords_.emplace_back(r.XMax(), r.y);
    }
}

// A variant out of range is clamped to the first or last cell. The pointer leads into coords_ and
// holds only until ConvertRectsToCoords runs again; null makes WriteQuad use the whole texture.
const Vector2* VyxQuads::Corners(int variant) const {
    size_t n = coords_.size() / 4;
    if (n == 0) return nullptr;
    size_t k = size_t(std::clamp(variant, 0, int(n) - 1));
    return &coords_[k * 4];
}

void VyxQuads::WriteQuad(std::vector<Vector3>& v, std::vector<Vector2>& uv, std::vector<Color>& colors,
                         std::vector<uint32_t>& idx, Vector3 center, float radius, Color color,
                         const Vector2* corners) {
    static const Vector2 whole[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (!corners) corners = whole;
    // Indices count from the vertices already present: the second quad has base 4 and adds the
    // triangles 4, 5, 6 and 4, 6, 7.
    auto base = uint32_t(v.size());
    v.push_back(center + Vector3(-radius, -radius, 0));
    v.push_back(center + Vector3(-radius, radius, 0));
    v.push_back(center + Vector3(radius, radius, 0));
    v.push_back(center + Vector3(radius, -radius, 0));
    for (int k = 0; k < 4; ++k) {
        uv.push_back(corners[k]);
        colors.push_back(color);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void VyxQuads::BuildMesh(engine::Mesh& mesh, int starIndex, int starCount) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> idx;
    v.reserve(size_t(starCount) * 4);
    for (int k = starIndex; k < starIndex + starCount; ++k) {
        Star s = StarAt(k);
        WriteQuad(v, uv, colors, idx, s.Position, s.Radius, s.Color, Corners(s.Variant));
    }
    // Cleared first so that old indices are never paired with the new vertices; the new indices go
    // in last, once the vertices they name are there.
    mesh.Clear();
    mesh.SetVertices(std::move(v));
    mesh.SetUVs(0, uv);
    mesh.SetColors(colors);
    mesh.SetIndices(std::move(idx), 0);
}

// --- VyxCustomStarfield ------------------------------------------------------------------

int VyxCustomStarfield::BeginQuads() { return int(std::min<size_t>(Stars.size(), size_t(1) << 30)); }

// The index is not checked, so Stars must not shrink between BeginQuads and the last StarAt.
VyxQuads::Star VyxCustomStarfield::StarAt(int index) const {
    const VyxPointStar& s = Stars[size_t(index)];
    return {s.Position, s.Radius, s.Color, 0};
}

// --- VyxSineStarfield --------------------------------------------------------------------

void VyxSineStarfield::Update() {
    Angle += AnglePerSecond * Time::DeltaTime();
    if (!Starfield) return;
    Vector3 p = Position;
    // Copies, so that stepping from star to star leaves the fields alone. With Angle 0 and the
    // default steps, star 18 has a phase of 90 degrees and sits at (0, 1, 18).
    float a = Angle;
    for (VyxPointStar& s : Starfield->Stars) {
        s.Position = p + Amplitude * std::sin(a * Mathf::PI / 180);
        // Radius and colour are overwritten as well, so values set on these stars elsewhere do not
        // last past an update.
        s.Radius = 0.05f;
        s.Color = Color(1, 1, 1, 1);
        p = p + PositionStep;
        a += AngleStep;
    }
    Starfield->UpdateMeshesAndModels();
}

// --- VyxStaticStarfield ------------------------------------------------------------------

int VyxStaticStarfield::BeginQuads() {
    int n = std::clamp(Count, 0, MaxCount);
    // Logs once per rejected Count, not on every rebuild. The initial 0 is itself a valid count,
    // so it can never hide a first report.
    if (n != Count && reportedCount_ != Count) {
        reportedCount_ = Count;
        Log::Errorf("VyxStaticStarfield on '{}': {} stars asked for, {} drawn", entity().Path(), Count, n);
    }
    stars_.resize(size_t(n));
    // The same Seed gives the same field only while the number and order of draws per star stay as
    // they are; one extra draw would change the stars after it.
    VyxSeedScope seeded(Seed);
    for (VyxStaticStar& s : stars_) {
        s.Variant = Random::Range(0, std::max(1, VariantCount));
        // From white to a pale blue, the colours of distant suns.
        float k = Random::Value();
        s.Color = Color(1 - 0.3f * k, 1 - 0.15f * k, 1, 1);
        s.Radius = Random::Range(StarRadiusMin, StarRadiusMax);
        s.Position = Random::OnUnitSphere() * Radius;
    }
    return n;
}

VyxQuads::Star VyxStaticStarfield::StarAt(int index) const {
    // The checked access throws when asked for a star outside the batching, since EndQuads has
    // emptied the list by then.
    const VyxStaticStar& s = stars_.at(size_t(index));
    return {s.Position, s.Radius, s.Color, s.Variant};
}

// --- VyxStarSurfaceNoiseGen --------------------------------------------------------------

std::shared_ptr<Texture3D> VyxStarSurfaceNoiseGen::Generate() {
    const int64_t S = Size;
    if (S < 1) {
        Log::Errorf("VyxStarSurfaceNoiseGen on '{}': a size of {} makes no texture", entity().Path(), Size);
        return nullptr;
    }
    // Counted in 128 bits: a large size cubed does not fit 64.
    if (__int128(S) * S * S > __int128(Texture::PixelBudget())) {
        Log::Errorf("VyxStarSurfaceNoiseGen on '{}': {}³ texels are over the pixel budget of {}; no texture is made",
                    entity().Path(), Size, Texture::PixelBudget());
        return nullptr;
    }
    auto tex = std::make_shared<Texture3D>(Size, Size, Size, TextureFormat::RGB24, false);
    if (!tex->IsValid()) return nullptr;
    tex->name = "Star Surface Noise (Generated)";
    // The budget check above has bounded this product, so it no longer overflows.
    const size_t N = size_t(S * S * S);
    std::vector<Color> colors(N);
    // Red must be complete before the loop below, which copies it into green from texels that may
    // lie further on.
    for (Color& c : colors) c = Color(VyxHelper::Value01(), 0, 0, 0);
    // Non-negative remainders, so negative offsets wrap instead of reading before the array.
    auto wrap = [S](int64_t v) { return ((v % S) + S) % S; };
    for (int64_t z = 0; z < S; ++z)
        for (int64_t y = 0; y < S; ++y)
            for (int64_t x = 0; x < S; ++x) {
                // With Size 64 and OffsetX 23, x = 50 reads from 73, which wraps to 9.
                int64_t sx = wrap(x + OffsetX), sy = wrap(y + OffsetY), sz = wrap(z + OffsetZ);
                colors[size_t(x + S * (y + S * z))].g = colors[size_t(sx + S * (sy + S * sz))].r;
            }
    tex->SetPixels(colors);
    tex->Apply(false);
    return tex;
}

// --- VyxStarSurface ----------------------------------------------------------------------

void VyxStarSurface::Start() {
    if (!NoiseGen) NoiseGen = GetComponent<VyxStarSurfaceNoiseGen>();
    if (Material) {
        // Copied before Regenerate sets the texture, so other users of the original material do
        // not receive this surface's noise.
        Material = std::make_shared<engine::Material>(*Material);
        Material->name += " (Instance)";
        if (auto* r = GetComponent<MeshRenderer>()) r->SetSharedMaterial(Material);
    }
    Regenerate();
}

void VyxStarSurface::Regenerate() {
    if (!NoiseGen) {
        Log::Errorf("VyxStarSurface on '{}': there is no VyxStarSurfaceNoiseGen to ask", entity().Path());
        return;
    }
    // Generated before the old texture is touched: on failure the surface keeps what it shows, and
    // Generations does not move.
    std::shared_ptr<Texture3D> t = NoiseGen->Generate();
    if (!t) return;
    if (NoiseTex) NoiseTex->Destroy();
    NoiseTex = std::move(t);
    ++Generations;
    if (Material) Material->SetTexture("_NoiseTex", NoiseTex);
}

void VyxStarSurface::OnDestroy() {
    if (NoiseTex) NoiseTex->Destroy();
    NoiseTex.reset();
}

}  // namespace park
