/*
 * Works out what the renderer components draw with and how much space they fill. Each concrete
 * renderer reports its extent through ContentBounds, in local or world space, and
 * Renderer::WorldBounds carries local boxes through the transform and caches the result. The
 * material methods keep `materials` and the per-slot flags in instanced_ in step, so a slot is
 * copied once, on first private access. Enabling a renderer enters it in the world's RenderSystem
 * and disabling takes it out; trails are entered a second time as trails. The sprite part also
 * registers, during static initialisation, the loader behind Sprite::LoadAsset.
 */
#include "engine/render/Renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Register.h"
#include "engine/render/RenderSystem.h"

namespace engine {

REGISTER(Renderer);
REGISTER(MeshFilter);
REGISTER(MeshRenderer);
REGISTER(SkinnedMeshRenderer);
REGISTER(SpriteRenderer);
REGISTER(LineRenderer);
REGISTER(TrailRenderer);

// The unnamed argument only picks the overload. The table is a function-local static, built on the
// first call, so code running during static initialisation still gets a finished table.
const std::vector<std::pair<std::string, ShadowCastingMode>>& EnumNames(ShadowCastingMode) {
    static const std::vector<std::pair<std::string, ShadowCastingMode>> v{{"Off", ShadowCastingMode::Off},
                                                                          {"On", ShadowCastingMode::On},
                                                                          {"TwoSided", ShadowCastingMode::TwoSided},
                                                                          {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}};
    return v;
}

namespace {
// Finds the axis-aligned box around a transformed box without visiting its eight corners: the
// centre moves as a point, and each new extent sums the old ones weighted by the absolute matrix
// entries of that row.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(b.center);
    Vector3 e;
    for (int r = 0; r < 3; ++r) {
        float s = 0;
        // m is indexed by column, then row. For a quarter turn about z, row 0 is (0, -1, 0), so
        // extents (2, 1, 0) give 1 along x and 2 along y; without fabs the -1 would make an extent
        // negative.
        for (int k = 0; k < 3; ++k) s += std::fabs(m.m[k * 4 + r]) * b.extents[k];
        e[r] = s;
    }
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

// A null slot is copied from the default material, so edits made through the copy never reach the
// shared default.
std::shared_ptr<Material> Instance(const std::shared_ptr<Material>& shared) {
    auto copy = std::make_shared<Material>(shared ? *shared : *Material::Default());
    copy->name = (shared ? shared->name : Material::Default()->name) + " (Instance)";
    return copy;
}
}  // namespace

// --- Renderer --------------------------------------------------------------------------------

std::shared_ptr<Material> Renderer::GetMaterial() {
    // An empty list gains a slot here, so the copy has a place to live and the next call returns
    // the same object.
    if (materials.empty()) materials.push_back(nullptr);
    // `materials` is public and can grow without instanced_ knowing; new slots count as shared
    // until they are copied.
    if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
    if (!instanced_[0]) {
        materials[0] = Instance(materials[0]);
        instanced_[0] = true;
    }
    return materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(nullptr);
    if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
    materials[0] = std::move(m);
    // Marking the slot as private makes GetMaterial hand back m itself. Whoever else holds m sees
    // the edits made through this renderer.
    instanced_[0] = true;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(nullptr);
    materials[0] = std::move(m);
    // Clearing the flag makes the next GetMaterial copy the new shared material. An empty
    // instanced_ needs nothing, since a missing flag already counts as shared.
    if (!instanced_.empty()) instanced_[0] = false;
}

// Unlike GetMaterial, this adds no slot: a renderer without materials returns an empty list.
std::vector<std::shared_ptr<Material>> Renderer::Materials() {
    if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
    for (size_t i = 0; i < materials.size(); ++i)
        if (!instanced_[i]) {
            materials[i] = Instance(materials[i]);
            instanced_[i] = true;
        }
    return materials;
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& m) {
    materials = m;
    // Every slot starts again as shared, and private copies made earlier are let go by this
    // renderer.
    instanced_.assign(materials.size(), false);
}

Bounds Renderer::WorldBounds() const {
    bool world = false;
    // ContentBounds is asked on every call, as a mesh, sprite or point list can change without the
    // transform moving; only the matrix work below is cached.
    Bounds b = ContentBounds(world);
    if (world) return b;
    uint64_t stamp = transform().ChangeStamp();
    if (stamp != boundsStamp_ || !(b == boundsLocal_)) {
        boundsWorld_ = TransformBounds(b, transform().LocalToWorldMatrix());
        boundsLocal_ = b;
        boundsStamp_ = stamp;
    }
    return boundsWorld_;
}

bool Renderer::isVisible() const {
    auto* rs = entity().world().Find<RenderSystem>();
    // Without a RenderSystem in the world there has been no pass, and the answer is false.
    return rs && const_cast<RenderSystem*>(rs)->SeenInLastPass(*this);
}

void Renderer::OnEnable() { entity().world().Get<RenderSystem>().AddRenderer(this); }
void Renderer::OnDisable() {
    visible_ = false;
    // Get is used on enabling, but Find here, with a null check, so that disabling copes with a
    // world that has no RenderSystem.
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveRenderer(this);
}

Bounds MeshRenderer::ContentBounds(bool& world) const {
    world = false;
    const auto& comps = entity().Components();
    const MeshFilter* f = nullptr;
    // The order of these tests matters: filter_ may point at a component that is gone, so it is
    // compared with the live list before anything is read through it. AsKind then covers a
    // different component that has come to sit at the same address.
    if (filter_ && filterIndex_ < comps.size() && comps[filterIndex_] == filter_ &&
        !filter_->IsDestroying() && AsKind<MeshFilter>(comps[filterIndex_]))
        f = static_cast<const MeshFilter*>(filter_);
    else if ((f = entity().GetComponent<MeshFilter>())) {
        filter_ = f;
        filterIndex_ = size_t(std::find(comps.begin(), comps.end(), f) - comps.begin());
    }
    return f && f->mesh ? f->mesh->bounds : Bounds();
}

Bounds SkinnedMeshRenderer::ContentBounds(bool& world) const {
    world = false;
    // Bounds set on the component win over the mesh's own; zero extents count as not set.
    if (localBounds.extents != Vector3()) return localBounds;
    return sharedMesh ? sharedMesh->bounds : Bounds();
}

// --- sprites ---------------------------------------------------------------------------------

Bounds Sprite::bounds() const {
    // The field is public and can be set past the check in Create, so the fallback is repeated
    // here to avoid dividing by zero.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    Vector3 size(rect.width / ppu, rect.height / ppu, 0);
    // The pivot sits at the local origin. A 200 x 100 rect at 100 pixels per unit measures 2 x 1;
    // with pivot (0, 0) its centre is (1, 0.5), with pivot (0.5, 0.5) it is the origin.
    Vector3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
    return Bounds(center, size);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect r, Vector2 pivot, float ppu) {
    auto s = std::make_shared<Sprite>();
    // This reads the texture's size, so it has to come before the texture is moved into the
    // sprite.
    if (r.width <= 0 || r.height <= 0)
        r = texture ? Rect(0, 0, float(texture->width()), float(texture->height())) : Rect(0, 0, 0, 0);
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(ppu > 0)) {
        Log::Errorf("A sprite's pixels per unit must be positive (got {}); 100 is used", ppu);
        ppu = 100;
    }
    s->texture = std::move(texture);
    s->rect = r;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu;
    if (s->texture) s->name = s->texture->name;
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& path) { return Assets::Load<Sprite>(path); }

namespace {
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(Sprite), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        // The suffix is 12 characters long, and the strict comparison asks for at least one
        // character before it. Any other path is loaded as a texture and wrapped in a sprite
        // covering all of it.
        bool spriteFile = rel.size() > 12 && rel.compare(rel.size() - 12, 12, ".sprite.json") == 0;
        if (!spriteFile) {
            auto tex = Texture2D::LoadAsset(rel);
            return tex ? Sprite::Create(tex) : nullptr;
        }
        std::ifstream in(full);
        std::stringstream ss;
        ss << in.rdbuf();
        // Parsing with exceptions off yields a discarded value for bad input. A file that cannot
        // be opened leaves the text empty and ends in the same error.
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Log::Errorf("{}: a sprite file is a JSON object", rel);
            return nullptr;
        }
        LoadContext ctx;
        ctx.file = rel;
        std::shared_ptr<Texture2D> tex;
        if (j.contains("texture")) {
            ctx.field = "texture";
            FieldTraits<std::shared_ptr<Texture2D>>::Load(tex, j["texture"], ctx);
        }
        Rect r;
        Vector2 pivot(0.5f, 0.5f);
        float ppu = 100;
        if (j.contains("rect")) FieldTraits<Rect>::Load(r, j["rect"], ctx);
        if (j.contains("pivot")) FieldTraits<Vector2>::Load(pivot, j["pivot"], ctx);
        if (j.contains("pixelsPerUnit")) FieldTraits<float>::Load(ppu, j["pixelsPerUnit"], ctx);
        return Sprite::Create(tex, r, pivot, ppu);
    });
    return true;
}();
}  // namespace

Bounds SpriteRenderer::ContentBounds(bool& world) const {
    world = false;
    return sprite ? sprite->bounds() : Bounds();
}

// --- lines -----------------------------------------------------------------------------------

void LineRenderer::SetPositionCount(int n) {
    // The upper limit, 16,777,216 points, is itself allowed. A refused count leaves the existing
    // points as they were.
    if (n < 0 || n > (1 << 24)) {
        Log::Errorf("LineRenderer on '{}': {} positions is out of range", entity().Path(), n);
        return;
    }
    positions.resize(size_t(n));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Errorf("LineRenderer on '{}': position {} is out of range of {}", entity().Path(), index, positionCount());
        return;
    }
    positions[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Errorf("LineRenderer on '{}': position {} is out of range of {}", entity().Path(), index, positionCount());
        return {};
    }
    return positions[size_t(index)];
}

Bounds LineRenderer::ContentBounds(bool& world) const {
    world = useWorldSpace;
    if (positions.empty()) {
        // The fallback box is built from the transform's position, which is already in world
        // space, so useWorldSpace is overridden to keep WorldBounds from transforming it again.
        world = true;
        return Bounds(transform().Position(), Vector3());
    }
    Bounds b(positions[0], Vector3());
    for (const Vector3& p : positions) b.Encapsulate(p);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Errorf("TrailRenderer on '{}': position {} is out of range of {}", entity().Path(), index, positionCount());
        return {};
    }
    // Points are appended at the back and expire by age, so index 0 is the oldest.
    return points_[size_t(index)].position;
}

void TrailRenderer::Advance(float now) {
    // Expiry comes before the distance test below, so an object that stands still gets a fresh
    // point once its last one has aged out.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > time; });
    if (emitting) {
        Vector3 here = transform().Position();
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) {
            // A point that merely replaces expired ones does not count as movement. With time 5,
            // an object still since second 0 gets a new point after second 5, but lastMove_ stays
            // 0 and autodestruct can fire.
            if (!points_.empty() || !hadPoints_) lastMove_ = now;
            points_.push_back({here, now});
            hadPoints_ = true;
        }
    }
    // a trail that has stood still for its whole time takes its object with it
    if (autodestruct && hadPoints_ && now - lastMove_ > time) Destroy(&entity());
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    entity().world().Get<RenderSystem>().AddTrail(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveTrail(this);
}

Bounds TrailRenderer::ContentBounds(bool& world) const {
    // Points are recorded as world positions, so the box must not go through the transform again.
    world = true;
    if (points_.empty()) return Bounds(transform().Position(), Vector3());
    Bounds b(points_[0].position, Vector3());
    for (const Point& p : points_) b.Encapsulate(p.position);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

}  // namespace engine
