/*
 * Builds, for a world and its cameras, the lists a frame is drawn from: sorted solid and blended
 * items, loose quads, projector receivers and image effects. Record and RecordCamera each advance
 * the frame counter, make the world current, read sky, fog, ambient and lights once, refresh the
 * static batches and then fill one pass per view through RecordPass. Posed meshes, text layouts
 * and flare fades are cached by object address and stamped with the frame counter, which lets the
 * second eye reuse the first eye's work. Look turns a material into draw settings, and its answer
 * decides which list an item joins.
 */
#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"

namespace engine {

namespace {

bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
// A backwards search from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool Starts(std::string_view s, std::string_view part) { return s.rfind(part, 0) == 0; }

// What a shader name says about drawing, worked out once per name.
struct ShaderTraits {
    // False makes Look swap the whole material for the default one, not just the shader.
    bool known = true;
    bool lit = true;
    bool transparent = false;
    bool additive = false;
    bool twoSided = false;
    bool vertexColors = false;
    bool cutout = false;
    bool standardModes = false;  // follows the standard shader's "_Mode"
    // Glows even without an "_Illum" texture; with such a texture any shader glows.
    bool selfIllumin = false;
};

// Works by case-sensitive fragments and prefixes, each flag on its own, so one name may raise
// several. "Legacy Shaders/Transparent/Cutout/Diffuse" comes out lit, transparent and cutout; Look
// settles the conflict in favour of cutout.
ShaderTraits Classify(std::string_view s) {
    ShaderTraits t;
    static const char* const families[] = {
        "Standard", "Legacy Shaders/", "Mobile/", "Unlit/", "Transparent/", "Particles/", "Sprites/", "UI/",
        "Skybox/", "Nature/", "Self-Illumin/", "Reflective/", "FX/", "GUI/", "Hidden/", "Custom/", "Diffuse",
        "Specular", "Bumped", "VertexLit", "Toon/", "Projector/"};
    // A name passes by a known prefix or by a telling fragment anywhere, so "My/Unlit Glow" is
    // known through "Unlit" although no family starts with "My/".
    t.known = std::any_of(std::begin(families), std::end(families), [&](const char* f) { return Starts(s, f); }) ||
              Has(s, "Diffuse") || Has(s, "Unlit") || Has(s, "Lit") || Has(s, "Color") || Has(s, "Transparent");
    t.lit = !(Has(s, "Unlit") || Starts(s, "Sprites/") || Starts(s, "UI/") || Starts(s, "Particles/") ||
              Starts(s, "Skybox/") || Starts(s, "GUI/") || Starts(s, "FX/"));
    t.transparent = Has(s, "Transparent") || Starts(s, "Particles/") || Starts(s, "Sprites/") || Starts(s, "UI/") ||
                    Has(s, "Fade") || Has(s, "Additive") || Has(s, "Alpha Blended");
    t.additive = Has(s, "Additive");
    t.twoSided = Has(s, "Double") || Has(s, "TwoSided") || Has(s, "Two Sided") || Starts(s, "Sprites/") ||
                 Starts(s, "UI/") || Starts(s, "Particles/");
    t.vertexColors = Has(s, "Vertex") || Starts(s, "Particles/") || Starts(s, "Sprites/");
    t.cutout = Has(s, "Cutout");
    t.standardModes = Starts(s, "Standard");
    t.selfIllumin = Starts(s, "Self-Illumin/");
    return t;
}

// The returned reference stays good for the life of the program: nothing is erased from the map,
// and an unordered_map does not move its elements when it grows. The map has no lock, so calls
// must not overlap between threads.
const ShaderTraits& Traits(const std::string& shader) {
    static std::unordered_map<std::string, ShaderTraits> cache;
    auto it = cache.find(shader);
    if (it != cache.end()) return it->second;
    // Reached once per name, which is what keeps the error below from repeating for each object
    // and frame.
    ShaderTraits t = Classify(shader);
    if (!t.known) Log::Errorf("Render: no shader '{}'; its objects are drawn with the default material", shader);
    return cache.emplace(shader, t).first->second;
}

// Tests for presence first, so a colour the material lacks gives the caller's fallback and not
// whatever GetColor returns for a missing name.
Color ColorOr(const Material& m, std::string_view name, Color fallback) {
    return m.Colors().count(name) ? m.GetColor(name) : fallback;
}

// Planes of a view-projection matrix (column vectors), normals pointing inwards.
std::vector<Plane> PlanesOf(const Matrix4x4& m) {
    // With column vectors each clip coordinate is one row of the matrix dotted with the point, so
    // the test x >= -w becomes (r3 + r0) . point >= 0, which is a plane.
    auto row = [&](int r) { return Vector4(m(r, 0), m(r, 1), m(r, 2), m(r, 3)); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // In order: left, right, bottom, top, near, far. The near plane r3 + r2 takes clip depth to
    // run from -w to w.
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::vector<Plane> out;
    out.reserve(6);
    for (const Vector4& p : raw) {
        Vector3 n(p.x, p.y, p.z);
        float len = n.Magnitude();
        // A row without a direction would divide by zero; it keeps a zero normal instead.
        if (len <= 0) len = 1;
        Plane pl;
        pl.normal = n / len;
        // The offset is divided by the same length, so the plane measures true distances: (0, 0,
        // 2, 6) becomes normal (0, 0, 1) with distance 3, and the point z = -3 lies on it.
        pl.distance = p.w / len;
        out.push_back(pl);
    }
    return out;
}

// Turns a normalised rectangle into pixels, clamping its edges to the target first. x0 shifts the
// result sideways for the second eye; there is no such shift in y because the eyes sit side by
// side.
PixelRect ViewportOf(const Rect& r, int x0, int w, int h) {
    float a = Mathf::Clamp01(r.x), b = Mathf::Clamp01(r.y);
    float c = Mathf::Clamp01(r.x + r.width), d = Mathf::Clamp01(r.y + r.height);
    PixelRect p;
    p.x = x0 + int(std::lround(a * w));
    p.y = int(std::lround(b * h));
    // The size is the difference of two rounded edges, not a rounded width, so neighbours meet
    // without gap or overlap. With w = 101 the left half ends at 51 and is 51 wide; the right half
    // starts at 51 and is 50 wide.
    p.width = int(std::lround(c * w)) - int(std::lround(a * w));
    p.height = int(std::lround(d * h)) - p.y;
    return p;
}

// Up to four lights for an object: directional ones first, then the point and spot lights
// whose range reaches its bounds, brightest and nearest first.
std::array<int8_t, 4> PickLights(const std::vector<LightItem>& lights, const std::vector<int>& masks, int layer,
                                 const Bounds& b) {
    // Room for 16 candidates, kept on the stack because this runs for each drawn object in each
    // view. The scan takes lights in list order and stops when the array is full.
    std::array<std::pair<float, int>, 16> cand{};
    int n = 0;
    for (size_t i = 0; i < lights.size() && n < 16; ++i) {
        // masks runs parallel to lights: the same index must mean the same light.
        if (!(masks[i] & (1 << layer))) continue;
        const LightItem& l = lights[i];
        float strength = std::max({l.color.r, l.color.g, l.color.b});
        float score;
        if (l.type == LightType::Directional) {
            // A point or spot light scores at most its own strength, so this offset keeps
            // directional lights ahead for strengths below a million.
            score = 1e6f + strength;
        } else {
            // Distance to the sphere around the bounds, not to their centre, so a large object is
            // reached sooner. A light 10 away from a box with extents (3, 4, 0) is 5 away here and
            // scores strength / 26; inside the sphere the distance is negative and counts as 0.
            float d = (l.position - b.center).Magnitude() - b.extents.Magnitude();
            if (d > l.range) continue;
            score = strength / (1 + std::max(d, 0.0f) * std::max(d, 0.0f));
        }
        cand[size_t(n++)] = {score, int(i)};
    }
    std::sort(cand.begin(), cand.begin() + n, [](auto& a, auto& c) { return a.first > c.first; });
    // The entries are indices into the light list, best first; -1 marks an unused slot.
    std::array<int8_t, 4> out{-1, -1, -1, -1};
    for (int i = 0; i < std::min(n, 4); ++i) out[size_t(i)] = int8_t(cand[size_t(i)].second);
    return out;
}

}  // namespace

// Resolves a material to what the drawing needs. A null material, an unknown shader or a named but
// absent main texture leads to the default material. Queue and cutout are settled step by step,
// later steps overriding earlier ones: shader name, "_Mode", cutout, then the material's own
// renderQueue.
SurfaceLook FrameRecorder::Look(const Material* m) {
    const Material* use = m ? m : Material::Default().get();
    const ShaderTraits* t = &Traits(use->shader);
    auto tex = use->Textures().find("_MainTex");
    // A texture the material names but that could not be loaded was logged by the loader.
    bool missingTexture = tex != use->Textures().end() && !tex->second.texture;
    if (!t->known || missingTexture) {
        use = Material::Default().get();
        t = &Traits(use->shader);
        // The iterator must be renewed with the material: comparing one from the old map against
        // the end of the new map would be undefined.
        tex = use->Textures().end();
    }
    SurfaceLook look;
    look.lit = t->lit;
    look.additive = t->additive;
    // A "_Cull" of 0 asks for both faces. Its presence is tested first so that a material without
    // it is not taken as having 0.
    look.twoSided = t->twoSided || (use->Floats().count("_Cull") && use->GetFloat("_Cull") == 0);
    look.vertexColors = t->vertexColors;
    // "_TintColor" counts only when there is no "_Color". It is stored at half strength, so 0.5
    // becomes 1 and leaves the texture as it is.
    look.color = ColorOr(*use, "_Color", use->Colors().count("_TintColor") ? use->GetColor("_TintColor") * 2.0f
                                                                            : Color::White());
    if (tex != use->Textures().end() && tex->second.texture) {
        look.mainTexture = tex->second.texture;
        look.mainST = {tex->second.scale.x, tex->second.scale.y, tex->second.offset.x, tex->second.offset.y};
    }
    look.emission = ColorOr(*use, "_EmissionColor", Color(0, 0, 0, 0));
    int defaultQueue = t->transparent ? RenderQueue::Transparent : RenderQueue::Geometry;
    bool cutout = t->cutout;
    // The standard shader's rendering mode: 0 opaque, 1 cutout, 2 fade, 3 transparent. Other
    // shaders keep their own way, whatever a copied material carries.
    if (t->standardModes && use->Floats().count("_Mode")) {
        // Rounded rather than cut off, so a mode stored as 0.9999 still reads as 1.
        int mode = int(std::lround(use->GetFloat("_Mode")));
        defaultQueue = mode >= 2 ? RenderQueue::Transparent : RenderQueue::Geometry;
        cutout = mode == 1;
        look.premultiplied = mode == 3;
    }
    if (cutout) {
        // Set after the mode has been read, so cutout wins over a shader name that also says
        // transparent.
        look.cutoff = use->Floats().count("_Cutoff") ? use->GetFloat("_Cutoff") : 0.5f;
        // Cut-outs are solid where they show: after the solid surfaces, never blended.
        defaultQueue = RenderQueue::AlphaTest;
    }
    // A negative renderQueue means the material leaves the choice to its shader.
    look.queue = use->renderQueue >= 0 ? use->renderQueue : defaultQueue;
    // Derived from the final queue and not from the shader name: an opaque shader given a blended
    // renderQueue is drawn as transparent, and a transparent one given a lower queue as solid.
    look.transparent = look.queue >= RenderQueue::Blended;
    // Happens for a standard material in mode 3 whose own renderQueue puts it among the solid
    // ones.
    if (!look.transparent) look.premultiplied = false;
    // Self-illumination: the colour glows through the alpha of "_Illum" (all over without one).
    auto illum = use->Textures().find("_Illum");
    if (illum != use->Textures().end() && illum->second.texture) {
        look.selfIllum = true;
        look.illum = illum->second.texture;
        look.illumST = {illum->second.scale.x, illum->second.scale.y, illum->second.offset.x, illum->second.offset.y};
    } else if (t->selfIllumin) {
        look.selfIllum = true;
    }
    return look;
}

// Returns the sky to show and, for two kinds of material, a second one with the share to mix in.
// When blend comes back as 0 from the other cases, second has not been written. A null material
// gives the plain default sky.
SkyLook FrameRecorder::Sky(const Material* m, float& blend, SkyLook& second) {
    SkyLook sky;
    blend = 0;
    if (!m) return sky;
    const std::string& s = m->shader;
    // A sky texture: a cube map, or a flat picture wrapped round as a panorama.
    auto skyTexture = [&](std::string_view name, SkyLook& k) {
        // Writes to k only on success, so a failed try leaves the sky as it was and the next case
        // can be tried.
        auto t = m->GetTexture(name);
        if (!t || !t->IsValid()) return false;
        if (dynamic_cast<Cubemap*>(t.get())) {
            k.kind = SkyLook::Kind::Cube;
            k.cube = t;
        } else if (dynamic_cast<Texture2D*>(t.get()) || dynamic_cast<RenderTexture*>(t.get())) {
            k.kind = SkyLook::Kind::Panorama;
            k.panorama = t;
        } else {
            return false;
        }
        return true;
    };
    auto tint = [&](SkyLook& k) {
        // Skybox tints are halves: grey shows the texture as it is.
        if (m->Colors().count("_Tint")) k.tint = m->GetColor("_Tint") * 2.0f;
        if (m->Floats().count("_Exposure")) k.exposure = m->GetFloat("_Exposure");
    };
    // Both slots are tested for a texture before either is used, so a material with "_Tex" alone
    // does not enter here. If "_Tex1" turns out unusable, the cases below set the kind of sky
    // again.
    if (m->GetTexture("_Tex") && m->GetTexture("_Tex1") && skyTexture("_Tex", sky) && skyTexture("_Tex1", second)) {
        tint(sky);
        tint(second);
        blend = Mathf::Clamp01(m->GetFloat("_SkyBlend"));
        return sky;
    }
    if (Has(s, "6 Sided") || Has(s, "6Sided") || m->Textures().count("_FrontTex")) {
        sky.kind = SkyLook::Kind::SixSided;
        // The position in the array is what tells the faces apart later: 0 left, 1 right, 2 up, 3
        // down, 4 front, 5 back.
        const char* names[6] = {"_LeftTex", "_RightTex", "_UpTex", "_DownTex", "_FrontTex", "_BackTex"};
        for (int i = 0; i < 6; ++i) sky.faces[size_t(i)] = m->GetTexture(names[i]);
        tint(sky);
    } else if (skyTexture("_Tex", sky)) {
        tint(sky);
    } else {
        // Tries "_SkyColor", then "_SkyTint", then the colour a new SkyLook starts with.
        sky.top = ColorOr(*m, "_SkyColor", ColorOr(*m, "_SkyTint", sky.top));
        // Without a colour of its own the horizon is the top colour moved 55% towards white: (0.2,
        // 0.4, 0.8) gives (0.64, 0.73, 0.91).
        sky.horizon = ColorOr(*m, "_HorizonColor", Color::Lerp(sky.top, Color::White(), 0.55f));
        sky.ground = ColorOr(*m, "_GroundColor", sky.ground);
        if (m->Floats().count("_Exposure")) sky.exposure = m->GetFloat("_Exposure");
    }
    // A material that fades in ("_Blend" from 0 to 1) shows over the plain ambient sky.
    if (m->Floats().count("_Blend") && !m->Floats().count("_SkyBlend")) {
        // The material's sky becomes the second one, so blend 0 shows the plain sky and 1 the
        // material. RecordPass later paints the plain one in the camera's background colour.
        // "_SkyBlend" is excluded because that name drives the mix of two textures above.
        second = sky;
        sky = SkyLook{};
        blend = Mathf::Clamp01(m->GetFloat("_Blend"));
    }
    return sky;
}

// Poses a skinned mesh on the CPU and returns a cached copy whose vertices are in world space, so
// the caller must draw it with an identity matrix. Null means the mesh, weights, bind poses and
// bones do not fit together; RecordPass then draws the unposed mesh with the renderer's own
// matrix.
std::shared_ptr<Mesh> FrameRecorder::Skin(SkinnedMeshRenderer& r) {
    const std::shared_ptr<Mesh>& src = r.sharedMesh;
    if (!src) return nullptr;
    const auto& weights = src->boneWeights();
    const auto& binds = src->bindposes;
    const auto& verts = src->vertices();
    // The loops below index weights by vertex and bones by bind pose without further checks, so
    // the counts have to match here.
    if (weights.size() != verts.size() || binds.empty() || r.bones.size() < binds.size()) return nullptr;
    std::vector<Matrix4x4> bone(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        Transform* t = r.bones[i].Get();
        // A bone that is gone keeps its part of the mesh where the renderer is.
        bone[i] = (t ? t->LocalToWorldMatrix() : r.transform().LocalToWorldMatrix()) * binds[i];
    }
    Skinned& s = skinned_[&r];
    // The source is held weakly: once it is gone, lock gives null, which cannot equal src, so a
    // new mesh at the old address is not mistaken for it. The copy brings indices, texture
    // coordinates and the rest; afterwards only positions and normals are rewritten.
    if (!s.posed || s.source.lock() != src) {
        s.source = src;
        s.posed = std::make_shared<Mesh>(*src);
        s.posed->name = src->name + " (posed)";
    }
    // Tells the other views of the frame that the pose is current, and keeps the entry from being
    // dropped by Record.
    s.frame = frame_;
    const auto& normals = src->normals();
    std::vector<Vector3> pv(verts.size()), pn(normals.size());
    for (size_t v = 0; v < verts.size(); ++v) {
        const BoneWeight& w = weights[v];
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        Vector3 p, n;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            // Unused influences and indices outside the bone list are left out, which is why the
            // weights actually used are summed up in total.
            if (wt[k] <= 0 || idx[k] < 0 || size_t(idx[k]) >= bone.size()) continue;
            const Matrix4x4& m = bone[size_t(idx[k])];
            p = p + m.MultiplyPoint3x4(verts[v]) * wt[k];
            if (v < normals.size()) n = n + m.MultiplyVector(normals[v]) * wt[k];
            total += wt[k];
        }
        // Unweighted vertices stay with the renderer.
        if (total <= 0) {
            p = r.transform().TransformPoint(verts[v]);
            if (v < normals.size()) n = r.transform().TransformDirection(normals[v]);
            total = 1;
        }
        // Makes up for weights that do not add up to 1. With 0.5 and 0.25 used, the sum is divided
        // by 0.75; without that the vertex would be pulled towards the world's origin. Normals
        // need no such step because they are normalised.
        pv[v] = p / total;
        if (v < normals.size()) pn[v] = n.Normalized();
    }
    s.posed->SetVertices(std::move(pv));
    if (!pn.empty()) s.posed->SetNormals(pn);
    return s.posed;
}


namespace {

struct Contributors {
    std::vector<FrameRecorder::PassContributor> pass;
    std::vector<FrameRecorder::OverlayContributor> overlay;
};
// Built on the first call, so contributors can register from static initialisers in other source
// files, whatever order those run in. The lists are shared by all recorders.
Contributors& Contribs() {
    static Contributors c;
    return c;
}

// A soft round spot for particles without a texture of their own.
const std::shared_ptr<Texture2D>& ParticleSpot() {
    static std::shared_ptr<Texture2D> t = [] {
        const int n = 32;
        auto tex = std::make_shared<Texture2D>(n, n);
        tex->name = "Default particle";
        tex->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps the centre of a texel to -1..1 over the picture: x = 0 gives -0.96875 and x
                // = 31 gives 0.96875.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                // Doubling and capping keeps the inner half solid and fades the outer half: full
                // alpha up to radius 0.5, half at 0.75, none from 1 outwards, so the corners stay
                // clear.
                tex->SetPixel(x, y, Color(1, 1, 1, std::min(1.0f, a * 2)));
            }
        tex->Apply();
        return tex;
    }();
    return t;
}

// A square facing the viewer, size being its full edge length. The rotation turns it within the
// plane of right and up, from right towards up.
QuadItem Billboard(const Vector3& c, float size, float rotationDeg, const Vector3& right, const Vector3& up,
                   const Color& color) {
    float r = rotationDeg * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    Vector3 rx = (right * cs + up * sn) * (size * 0.5f), ry = (up * cs - right * sn) * (size * 0.5f);
    QuadItem q;
    // Bottom left, top left, top right, bottom right. The quads built here share this order, and
    // uv0 and uv1 belong to the first and third corner.
    q.corners = {c - rx - ry, c - rx + ry, c + rx + ry, c + rx - ry};
    q.colors = {color, color, color, color};
    return q;
}

// A strip of quads along a polyline, turned to face the eye.
void Strip(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
           const Vector3& eye, const SurfaceLook& look, std::vector<QuadItem>& out) {
    // widths and colors must be as long as pts. Writing the limit as i + 1 keeps an empty list
    // from wrapping round to a huge count.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector3 a = pts[i], b = pts[i + 1];
        Vector3 along = b - a;
        // Repeated points give no direction to widen across, so the segment is left out.
        if (along.SqrMagnitude() < 1e-12f) continue;
        // At right angles both to the segment and to the line from its middle to the eye, which
        // turns the flat side of the strip to the viewer.
        Vector3 side = Vector3::Cross(along, eye - (a + b) * 0.5f);
        // A segment that points straight at the eye has no such direction; the world's up stands
        // in for the line of sight.
        if (side.SqrMagnitude() < 1e-12f) side = Vector3::Cross(along, Vector3::Up());
        side = side.Normalized();
        Vector3 sa = side * (widths[i] * 0.5f), sb = side * (widths[i + 1] * 0.5f);
        QuadItem q;
        // Half the width goes to each side of the line. Each end takes its own width and colour,
        // so both change smoothly from one segment to the next.
        q.corners = {a - sa, b - sb, b + sb, a + sa};
        q.colors = {colors[i] * look.color, colors[i + 1] * look.color, colors[i + 1] * look.color, colors[i] * look.color};
        q.texture = look.mainTexture;
        q.additive = look.additive;
        out.push_back(q);
    }
}

SurfaceLook QuadLook(Renderer& r) {
    const auto& mats = r.SharedMaterials();
    // Lines and sprites without a material draw in their own colours.
    if (mats.empty() || !mats[0]) return SurfaceLook{};
    return FrameRecorder::Look(mats[0].get());
}

// Follows the parents upwards, so marking a root entity covers everything below it.
bool MarkedStatic(const Entity& e) {
    for (const Transform* t = &e.transform(); t; t = t->Parent())
        if (t->entity().isStatic) return true;
    return false;
}

// Folds one value into the running key. The shifted copies of h make the result depend on order,
// so the same renderers listed in another order give another key.
void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

// A light's cookie lookup: a spot's frustum, or a directional light's plane tiled every
// cookieSize metres (clip coordinates whose xy/w run -1..1 over the texture); for a point
// light, the light's own space, whose directions look up its cube map.
Matrix4x4 CookieMatrix(const Light& l) {
    // Built with unit scale, so scaling the light's entity does not stretch its cookie.
    Matrix4x4 view = Matrix4x4::TRS(l.transform().Position(), l.transform().Rotation(), Vector3::One()).Inverse();
    if (l.type == LightType::Point) return view;
    if (l.type == LightType::Spot)
        return Matrix4x4::Perspective(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f), 1, 0.01f, std::max(0.02f, l.range)) * view;
    // Brings half a cookie to 1: with a cookieSize of 10, k is 0.2 and a point 5 metres to the
    // side lands on the texture's edge. The lower limit avoids a division by zero.
    float k = 2.0f / std::max(1e-3f, l.cookieSize);
    return Matrix4x4::Scale(Vector3(k, k, 1)) * view;
}

}  // namespace

// Returns how much of a flare to show, from 0 to 1, and moves its fade on. The address of the
// source is only a key and is not followed.
float FrameRecorder::FlareShown(const void* source, bool seen, float speed) {
    float now = Time::UnscaledSinceStart();
    auto [it, fresh] = flares_.try_emplace(source);
    FlareFade& f = it->second;
    if (fresh) {
        // Seen at first sight shows at once; later changes fade at the flare's speed.
        f.shown = seen ? 1.0f : 0.0f;
    } else if (f.frame != frame_) {
        // Once a frame, by the first view drawn (the left eye in the headset).
        float dt = std::max(0.0f, now - f.time);
        // Moves at most speed * dt towards the target: at speed 3 a step of 0.1 seconds changes
        // the share by 0.3. A speed of zero or less switches at once.
        float target = seen ? 1.0f : 0.0f;
        f.shown = speed > 0 ? Mathf::MoveTowards(f.shown, target, speed * dt) : target;
    } else {
        // A later view of the same frame gets the value already worked out, even if it sees the
        // flare differently; stepping again would fade at twice the speed.
        return f.shown;
    }
    f.time = now;
    f.frame = frame_;
    return f.shown;
}

// Lays a text out once and keeps the result until one of its inputs changes. The reference points
// into texts_, so it holds until this text is laid out again or Record drops the entry.
const std::vector<GlyphQuad>& FrameRecorder::TextGlyphs(const TextMesh& tm, Font& font) {
    float size = float(tm.fontSize > 0 ? tm.fontSize : 13);
    TextLayout& c = texts_[&tm];
    c.frame = frame_;
    // Each property that shapes the layout has to be both compared here and copied below, or a
    // change to it would not show. Colour, character size and transform are missing on purpose:
    // they are applied when the quads are built.
    if (c.font == &font && c.text == tm.text && c.size == size && c.anchor == tm.anchor && c.alignment == tm.alignment &&
        c.style == tm.fontStyle && c.lineSpacing == tm.lineSpacing && c.rich == tm.richText)
        return c.glyphs;
    c.font = &font;
    c.text = tm.text;
    c.size = size;
    c.anchor = tm.anchor;
    c.alignment = tm.alignment;
    c.style = tm.fontStyle;
    c.lineSpacing = tm.lineSpacing;
    c.rich = tm.richText;
    // The anchors run row by row, three to a row: anchor 5 is column 2 of row 1.
    int col = int(tm.anchor) % 3, row = int(tm.anchor) / 3;
    // Lines are aligned among themselves, then the block is placed by its anchor.
    TextAnchor lineAnchor = TextAnchor(row * 3 + int(tm.alignment));
    // An empty area with wrapping off leaves '\n' as the one thing that breaks a line.
    c.glyphs = font.Layout(PlainText(tm.text, tm.richText), size, Rect(0, 0, 0, 0), lineAnchor, tm.lineSpacing, false);
    if (c.glyphs.empty()) return c.glyphs;
    float x0 = c.glyphs[0].rect.x, x1 = c.glyphs[0].rect.XMax();
    for (const GlyphQuad& g : c.glyphs) {
        x0 = std::min(x0, g.rect.x);
        x1 = std::max(x1, g.rect.XMax());
    }
    // Puts the block's left edge, middle or right edge at x = 0. A block from -4 to 10 is shifted
    // by 4, -3 or -10.
    float shift = col == 0 ? -x0 : col == 1 ? -(x0 + x1) * 0.5f : -x1;
    for (GlyphQuad& g : c.glyphs) g.rect.x += shift;
    // Bold draws each glyph twice, a little apart.
    if (tm.fontStyle == FontStyle::Bold || tm.fontStyle == FontStyle::BoldAndItalic) {
        // Taken before the loop, which appends to the same list and would otherwise run on over
        // its own copies.
        size_t n = c.glyphs.size();
        for (size_t i = 0; i < n; ++i) {
            // Copied by value, because push_back may move the list and leave a reference dangling.
            GlyphQuad g = c.glyphs[i];
            g.rect.x += size * 0.05f;
            c.glyphs.push_back(g);
        }
    }
    return c.glyphs;
}

// Merges static meshes that share a material and layer into world-space meshes. It first gathers
// the candidates and hashes what goes into the merge; an unchanged key ends the call there.
// Otherwise it groups the submeshes, keeps the renderers that can be merged whole, and builds one
// mesh per group. batched_ names the renderers RecordPass must then leave out.
void FrameRecorder::UpdateBatches(RenderSystem& rs) {
    struct Member {
        Renderer* r;
        Mesh* mesh;
        Matrix4x4 model;
    };
    std::vector<Member> members;
    uint64_t key = 1469598103934665603ull;
    for (Renderer* r : rs.Renderers()) {
        if (!r->IsActiveAndEnabled() || !dynamic_cast<MeshRenderer*>(r) || !MarkedStatic(r->entity())) continue;
        auto* mf = r->entity().GetComponent<MeshFilter>();
        if (!mf || !mf->mesh || mf->mesh->IsEmpty()) continue;
        const auto& mats = r->SharedMaterials();
        bool usable = !mats.empty();
        // One empty material slot rules the renderer out, since the default material it would draw
        // with has no pointer to group by.
        for (const auto& m : mats) usable = usable && m;
        if (!usable) continue;
        Matrix4x4 model = r->transform().LocalToWorldMatrix();
        // The key takes in what is baked into the batches: renderer, mesh and its version, layer,
        // materials and the full matrix. Moving a static object thus costs a rebuild but does not
        // leave it behind.
        Mix(key, uint64_t(reinterpret_cast<uintptr_t>(r)));
        Mix(key, uint64_t(reinterpret_cast<uintptr_t>(mf->mesh.get())));
        Mix(key, mf->mesh->Version());
        Mix(key, uint64_t(r->entity().Layer()));
        for (const auto& m : mats) Mix(key, uint64_t(reinterpret_cast<uintptr_t>(m.get())));
        for (float f : model.m) {
            uint32_t bits;
            // Copies the bits of the float; reading them through a cast pointer would break the
            // aliasing rules.
            std::memcpy(&bits, &f, 4);
            Mix(key, bits);
        }
        members.push_back({r, mf->mesh.get(), model});
    }
    // Batches belong to one render system, so recording another world rebuilds them even if the
    // keys were equal.
    if (key == batchKey_ && &rs == batchSystem_) return;
    batchKey_ = key;
    batchSystem_ = &rs;
    batches_.clear();
    batched_.clear();
    // Materials are known by pointer in the key; whether one blends is read only when rebuilding.
    std::erase_if(members, [](const Member& m) {
        for (const auto& mat : m.r->SharedMaterials())
            if (Look(mat.get()).transparent) return true;
        return false;
    });
    // Groups by material and layer, in the order the renderers were enabled.
    struct Part {
        // Points into members, which must not be added to or erased from once the groups are being
        // built.
        const Member* member;
        int submesh;
    };
    // A list and not a map, so that batches come out in the order their first part was met and not
    // by address.
    std::vector<std::pair<std::pair<const Material*, int>, std::vector<Part>>> groups;
    for (const Member& m : members) {
        const auto& mats = m.r->SharedMaterials();
        for (int sub = 0; sub < m.mesh->subMeshCount(); ++sub) {
            // Submeshes beyond the last material reuse it: three submeshes with two materials take
            // 0, 1, 1. RecordPass follows the same rule.
            const Material* mat = mats[std::min(size_t(sub), mats.size() - 1)].get();
            std::pair<const Material*, int> k{mat, m.r->entity().Layer()};
            auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == k; });
            if (it == groups.end()) {
                groups.push_back({k, {}});
                it = groups.end() - 1;
            }
            it->second.push_back({&m, sub});
        }
    }
    // A renderer goes into the batches only when every one of its parts shares with another.
    std::unordered_map<const Renderer*, bool> whole;
    for (auto& [k, parts] : groups)
        for (const Part& p : parts) {
            // emplace leaves an existing entry alone and nothing sets it back to true, so a single
            // lonely part in any group rules the renderer out for good. Parts are counted, not
            // renderers: two submeshes of one renderer with the same material are enough.
            auto [it, fresh] = whole.emplace(p.member->r, true);
            if (parts.size() < 2) it->second = false;
        }
    for (auto& [k, parts] : groups) {
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<Color> col;
        std::vector<uint32_t> idx;
        StaticBatch b;
        bool any = false;
        bool anyColors = false;
        // Decided for the group beforehand, because a colour list needs one entry for each vertex;
        // parts without colours are filled up with white.
        for (const Part& p : parts)
            if (whole[p.member->r] && !p.member->mesh->colors().empty()) anyColors = true;
        for (const Part& p : parts) {
            if (!whole[p.member->r]) continue;
            const Mesh& mesh = *p.member->mesh;
            const Matrix4x4& model = p.member->model;
            // Normals need the inverse transpose, or uneven scaling would tilt them off the
            // surface.
            Matrix4x4 nm = model.Inverse().Transpose();
            // Where this part's vertices start in the merged list. After a part of 24 vertices,
            // index 3 of the next becomes 27.
            uint32_t base = uint32_t(v.size());
            const auto& mv = mesh.vertices();
            // Declared outside the block below because mn may point to it until the vertices are
            // copied.
            std::vector<Vector3> computed;
            const std::vector<Vector3>* mn = &mesh.normals();
            if (mn->size() != mv.size()) {
                // Worked out on a copy, so the shared mesh is left as it was.
                Mesh copy = mesh;
                copy.RecalculateNormals();
                computed = copy.normals();
                mn = &computed;
            }
            // The whole mesh goes in for each part, including vertices that other submeshes use,
            // so the indices need nothing but base added.
            for (size_t i = 0; i < mv.size(); ++i) {
                v.push_back(model.MultiplyPoint3x4(mv[i]));
                n.push_back(i < mn->size() ? nm.MultiplyVector((*mn)[i]).Normalized() : Vector3::Up());
                uv.push_back(i < mesh.uv().size() ? mesh.uv()[i] : Vector2());
                if (anyColors) col.push_back(i < mesh.colors().size() ? mesh.colors()[i] : Color::White());
            }
            // A mirrored object's triangles turn over in world space.
            bool mirrored = model.Determinant() < 0;
            const auto& ix = mesh.Indices(p.submesh);
            for (size_t t = 0; t + 2 < ix.size(); t += 3) {
                idx.push_back(base + ix[t]);
                // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1.
                idx.push_back(base + (mirrored ? ix[t + 2] : ix[t + 1]));
                idx.push_back(base + (mirrored ? ix[t + 1] : ix[t + 2]));
            }
            Bounds wb = p.member->r->WorldBounds();
            // Kept one by one for the lens flares, which must not be hidden by the empty space
            // between members.
            b.parts.push_back(wb);
            // The first box is taken as it is; growing a fresh one would pull in the origin.
            if (!any) b.bounds = wb;
            else b.bounds.Encapsulate(wb);
            any = true;
            ++b.members;
            batched_.insert(p.member->r);
        }
        // Every part of the group may have belonged to renderers that were ruled out.
        if (!any) continue;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Static batch";
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(n);
        mesh->SetUVs(0, uv);
        if (anyColors) mesh->SetColors(col);
        mesh->SetIndices(std::move(idx), 0, false);
        mesh->bounds = b.bounds;
        b.mesh = mesh;
        b.layer = k.second;
        // The group knows its material by plain pointer; this finds the matching owner among the
        // members so that the batch can hold it.
        for (const Member& m : members)
            for (const auto& mat : m.r->SharedMaterials())
                if (mat.get() == k.first) b.material = mat;
        batches_.push_back(std::move(b));
    }
}

// Either function may be null. Nothing removes or compares entries, so registering twice runs the
// function twice. Pass contributors run for each view, overlay contributors once at the end of
// Record and not in RecordCamera.
void FrameRecorder::AddContributor(PassContributor pass, OverlayContributor overlay) {
    if (pass) Contribs().pass.push_back(pass);
    if (overlay) Contribs().overlay.push_back(overlay);
}

// What the views of one recording have in common, read once so that they agree with each other.
struct FrameRecorder::Scene {
    RenderSystem* rs = nullptr;
    SkyLook sky, sky2;
    float blend = 0;
    FogLook fog;
    AmbientLook ambient;
    std::vector<LightItem> lights;
    // Parallel to lights; PickLights reads both with one index.
    std::vector<int> lightMasks;
};


FrameRecorder::Scene FrameRecorder::ReadSceneOf(RenderSystem* rs) {
    Scene sc;
    sc.rs = rs;
    // Has to come before the ambient light, which in Skybox mode is taken from this sky.
    sc.sky = Sky(RenderSettings::skybox.get(), sc.blend, sc.sky2);
    const SkyLook& sky = sc.sky;
    FogLook& fog = sc.fog;
    fog.on = RenderSettings::fog;
    fog.mode = RenderSettings::fogMode;
    fog.color = RenderSettings::fogColor;
    fog.density = RenderSettings::fogDensity;
    fog.start = RenderSettings::fogStartDistance;
    fog.end = RenderSettings::fogEndDistance;
    AmbientLook& ambient = sc.ambient;
    float ai = RenderSettings::ambientIntensity;
    switch (RenderSettings::ambientMode) {
    case AmbientMode::Flat:
    case AmbientMode::Custom:
        ambient.flat = true;
        ambient.sky = RenderSettings::ambientLight;
        break;
    case AmbientMode::Trilight:
        ambient.flat = false;
        ambient.sky = RenderSettings::ambientSkyColor;
        ambient.equator = RenderSettings::ambientEquatorColor;
        ambient.ground = RenderSettings::ambientGroundColor;
        break;
    case AmbientMode::Skybox:
        ambient.flat = false;
        // Looks at the first sky. For a material fading in through "_Blend" that is the plain one,
        // whatever picture the material holds.
        if (sky.kind == SkyLook::Kind::Gradient) {
            // Half of what the sky shows, as light from the sky dome reaches a surface.
            ambient.sky = sky.top * (0.5f * ai * sky.exposure);
            ambient.equator = sky.horizon * (0.5f * ai * sky.exposure);
            ambient.ground = sky.ground * (0.5f * ai * sky.exposure);
        } else {
            ambient.sky = RenderSettings::ambientSkyColor * ai;
            ambient.equator = RenderSettings::ambientEquatorColor * ai;
            ambient.ground = RenderSettings::ambientGroundColor * ai;
        }
        break;
    }
    for (Light* l : rs->Lights()) {
        if (!l->IsActiveAndEnabled() || l->type == LightType::Area || l->intensity <= 0) continue;
        LightItem li;
        li.type = l->type;
        li.position = l->transform().Position();
        li.direction = l->transform().Forward();
        li.color = l->color * l->intensity;
        li.range = l->range;
        // The cosine of half the cone, so an angle to the axis can be tested by a dot product: 60
        // degrees gives cos 30, about 0.866.
        li.spotCos = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        // Spot and directional cookies are flat pictures, point lights' cube maps.
        bool cube = l->cookie && dynamic_cast<Cubemap*>(l->cookie.get());
        // A cube map must go with a point light and a flat picture with the other kinds. On a
        // mismatch the light still shines, without a cookie.
        if (l->cookie && l->cookie->IsValid() && cube == (l->type == LightType::Point)) {
            li.cookie = l->cookie;
            li.cookieMatrix = CookieMatrix(*l);
        }
        // Both lists grow together, which keeps their indices in step. An item's light indices
        // refer to the copy of this list in its pass.
        sc.lights.push_back(li);
        sc.lightMasks.push_back(l->cullingMask);
    }
    return sc;
}

// Fills one view. Eye position and rotation come in separately because they may differ from the
// camera's own. The order matters: solid items must be complete before projectors look for
// receivers and flares for obstacles, and sprites are held back until the contributors have added
// their quads.
void FrameRecorder::RecordPass(World& world, const Scene& scene, Camera& cam, const Vector3& pos, const Quaternion& rot,
                               const Matrix4x4& projection, CameraPass& pass) {
    RenderSystem* rs = scene.rs;
    pass.clear = cam.clearFlags;
    pass.background = cam.backgroundColor;
    pass.eye = pos;
    pass.view = Matrix4x4::TRS(pos, rot, Vector3::One()).Inverse();
    pass.projection = projection;
    pass.sky = scene.sky;
    pass.sky2 = scene.sky2;
    pass.skyBlend = scene.blend;
    // The same test as in Sky, repeated here because the background colour belongs to the camera.
    // Only the pass's copy of the sky is repainted, so other cameras are unaffected.
    if (scene.blend > 0 && scene.sky.kind == SkyLook::Kind::Gradient && RenderSettings::skybox &&
        RenderSettings::skybox->Floats().count("_Blend") && !RenderSettings::skybox->Floats().count("_SkyBlend")) {
        // Fading in over the camera's background.
        Color bg = cam.backgroundColor;
        pass.sky.top = pass.sky.horizon = pass.sky.ground = bg;
    }
    pass.fog = scene.fog;
    pass.ambient = scene.ambient;
    pass.lights = scene.lights;
    // Renderers are culled from the camera itself, as its visibility hooks see them.
    RenderSystem::View seen = RenderSystem::ViewOf(cam, PlanesOf(pass.projection * pass.view));
    const std::vector<Plane>& planes = seen.planes;
    // Depths below are measured along this direction and not as straight distances, so things side
    // by side on a plane facing the camera sort as equally far.
    Vector3 fwd = rot * Vector3::Forward();
    Vector3 camRight = rot * Vector3::Right(), camUp = rot * Vector3::Up();
    struct SortedSprite {
        int order;
        float depth;
        QuadItem quad;
    };
    std::vector<SortedSprite> sprites;
    for (Renderer* r : rs->Renderers()) {
        // Already part of a static batch; drawing it here as well would show it twice.
        if (batched_.count(r)) continue;
        if (!RenderSystem::Sees(seen, *r)) continue;
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 model = r->transform().LocalToWorldMatrix();
        if (dynamic_cast<MeshRenderer*>(r)) {
            auto* mf = r->entity().GetComponent<MeshFilter>();
            if (mf) mesh = mf->mesh;
        } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            // Posed once per frame, for both eyes.
            auto it = skinned_.find(sk);
            if (it != skinned_.end() && it->second.frame == frame_ && it->second.source.lock() == sk->sharedMesh)
                mesh = it->second.posed;
            else
                mesh = Skin(*sk);
            // The posed vertices are in world space already. The unposed mesh still needs the
            // renderer's matrix.
            if (mesh) model = Matrix4x4::Identity();
            else mesh = sk->sharedMesh;
        } else if (auto* ground = dynamic_cast<Terrain*>(r)) {
            mesh = ground->GroundMesh();
        } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            size_t n = line->positions.size();
            if (n < 2) continue;
            std::vector<Vector3> pts;
            for (const Vector3& p : line->positions)
                pts.push_back(line->useWorldSpace ? p : line->transform().TransformPoint(p));
            // Closes the loop by repeating the first point, so the last segment leads back and the
            // end width and colour fall on that point.
            if (line->loop) pts.push_back(pts.front());
            std::vector<float> widths;
            std::vector<Color> colors;
            for (size_t i = 0; i < pts.size(); ++i) {
                // Goes by the number of the point, not by length along the line: the third of five
                // points gets 0.5 however they are spaced.
                float t = pts.size() > 1 ? float(i) / float(pts.size() - 1) : 0;
                widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, t) * line->widthMultiplier);
                colors.push_back(Color::Lerp(line->startColor, line->endColor, t));
            }
            Strip(pts, widths, colors, pos, QuadLook(*r), pass.quads);
            continue;
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            int n = trail->positionCount();
            if (n < 2) continue;
            std::vector<Vector3> pts;
            std::vector<float> widths;
            std::vector<Color> colors;
            // Newest point last: the trail starts wide at the object and thins with age.
            for (int i = 0; i < n; ++i) {
                // Point 0 is the oldest and gets 1, the end width and colour; the newest gets 0.
                // The check for two points above keeps the divisor from being zero.
                float t = 1 - float(i) / float(n - 1);
                pts.push_back(trail->GetPosition(i));
                widths.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, t) * trail->widthMultiplier);
                colors.push_back(Color::Lerp(trail->startColor, trail->endColor, t));
            }
            Strip(pts, widths, colors, pos, QuadLook(*r), pass.quads);
            continue;
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            const Sprite* sp = sprite->sprite.get();
            if (!sp || !sp->texture) continue;
            // A rectangle without width stands for the whole texture.
            Rect px = sp->rect.width > 0 ? sp->rect : Rect(0, 0, float(sp->texture->width()), float(sp->texture->height()));
            float ppu = sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 100;
            float w = px.width / ppu, h = px.height / ppu;
            // The pivot is a fraction of the sprite and lands on the object's origin. A picture
            // 200 pixels wide at 100 per unit is 2 units wide, and a pivot of 0.5 starts it at -1.
            float x0 = -sp->pivot.x * w, y0 = -sp->pivot.y * h;
            const Transform& t = sprite->transform();
            QuadItem q;
            q.corners = {t.TransformPoint({x0, y0, 0}), t.TransformPoint({x0, y0 + h, 0}),
                         t.TransformPoint({x0 + w, y0 + h, 0}), t.TransformPoint({x0 + w, y0, 0})};
            SurfaceLook look = QuadLook(*r);
            Color c = sprite->color * look.color;
            q.colors = {c, c, c, c};
            float tw = float(sp->texture->width()), th = float(sp->texture->height());
            q.uv0 = {px.x / tw, px.y / th};
            q.uv1 = {px.XMax() / tw, px.YMax() / th};
            // Flipping exchanges texture coordinates and leaves the corners alone, so the sprite
            // mirrors in place and not about its pivot.
            if (sprite->flipX) std::swap(q.uv0.x, q.uv1.x);
            if (sprite->flipY) std::swap(q.uv0.y, q.uv1.y);
            q.texture = sp->texture;
            Vector3 mid = (q.corners[0] + q.corners[2]) * 0.5f;
            sprites.push_back({sprite->sortingOrder, Vector3::Dot(mid - pos, fwd), std::move(q)});
            continue;
        }
        if (!mesh || mesh->IsEmpty()) continue;
        Bounds wb = r->WorldBounds();
        // Chosen once per renderer from its whole bounds; its submeshes share the result.
        std::array<int8_t, 4> picked = PickLights(scene.lights, scene.lightMasks, r->entity().Layer(), wb);
        float depth = Vector3::Dot(wb.center - pos, fwd);
        const auto& mats = r->SharedMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* m = mats.empty() ? nullptr : mats[std::min(size_t(s), mats.size() - 1)].get();
            DrawItem item;
            item.mesh = mesh;
            item.submesh = s;
            item.model = model;
            item.look = Look(m);
            item.lights = picked;
            item.viewDepth = depth;
            item.layer = r->entity().Layer();
            item.bounds = wb;
            (item.look.transparent ? pass.transparent : pass.opaque).push_back(std::move(item));
        }
    }
    // Sprites blend without writing depth: by their order, then the farthest first, so that a
    // near one (a gaze crosshair) is not painted over by those behind it.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SortedSprite& a, const SortedSprite& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    // The place of the sprites in the drawing order: after lines and trails, before text,
    // particles and flares. They are moved here at the end.
    const size_t spritesAt = pass.quads.size();
    // Batches measure their cull distances from the eye drawn.
    seen.position = pos;
    seen.forward = fwd;
    for (const StaticBatch& b : batches_) {
        if (!RenderSystem::Sees(seen, b.layer, b.bounds)) continue;
        DrawItem item;
        item.mesh = b.mesh;
        // Read anew for each view, so a changed colour or texture shows without rebuilding the
        // batch. The model matrix is left unset because the vertices are in world space.
        item.look = Look(b.material.get());
        item.lights = PickLights(scene.lights, scene.lightMasks, b.layer, b.bounds);
        item.viewDepth = Vector3::Dot(b.bounds.center - pos, fwd);
        item.layer = b.layer;
        item.bounds = b.bounds;
        item.merged = true;
        pass.opaque.push_back(std::move(item));
    }
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // Near items first within a queue, so that the depth test can reject what lies behind
        // them.
        if (a.look.queue != b.look.queue) return a.look.queue < b.look.queue;
        return a.viewDepth < b.viewDepth;
    });
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        // Blending needs the opposite order: the farthest first within a queue.
        if (a.look.queue != b.look.queue) return a.look.queue < b.look.queue;
        return a.viewDepth > b.viewDepth;
    });

    // Projectors throw their texture on the solid surfaces inside their frustum.
    for (Projector* pj : rs->Projectors()) {
        if (!pj->IsActiveAndEnabled() || !pj->material) continue;
        const Material& m = *pj->material;
        auto slot = m.Textures().find("_ShadowTex");
        if (slot == m.Textures().end()) slot = m.Textures().find("_MainTex");
        if (slot == m.Textures().end() || !slot->second.texture || !slot->second.texture->IsValid()) {
            // insert reports true only for a projector not seen before, so each is logged once.
            if (warned_.insert(pj).second)
                Log::Errorf("Render: the projector on '{}' has no \"_ShadowTex\" texture; it throws nothing",
                            pj->entity().name);
            continue;
        }
        ProjectorItem item;
        const Transform& t = pj->transform();
        Matrix4x4 view = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
        // The limits keep the projection usable for any settings: near and far both 0 become 0.001
        // and 0.002.
        float aspect = std::max(1e-3f, pj->aspectRatio), n = std::max(1e-3f, pj->nearClipPlane);
        float f = std::max(n + 1e-3f, pj->farClipPlane);
        float sz = std::max(1e-3f, pj->orthographicSize);
        Matrix4x4 proj = pj->orthographic ? Matrix4x4::Ortho(-sz * aspect, sz * aspect, -sz, sz, n, f)
                                          : Matrix4x4::Perspective(Mathf::Clamp(pj->fieldOfView, 1.0f, 179.0f), aspect, n, f);
        item.viewProj = proj * view;
        item.texture = slot->second.texture;
        item.st = {slot->second.scale.x, slot->second.scale.y, slot->second.offset.x, slot->second.offset.y};
        item.color = ColorOr(m, "_Color", Color::White());
        item.multiply = Has(m.shader, "Multiply") || Has(m.shader, "Shadow");
        std::vector<Plane> frustum = PlanesOf(item.viewProj);
        // Receivers are tested by their boxes and copied from the list already culled for this
        // camera. A bit set in ignoreLayers excludes that layer.
        for (const DrawItem& d : pass.opaque)
            if (!(pj->ignoreLayers & (1 << d.layer)) && Camera::BoundsInside(frustum, d.bounds)) item.receivers.push_back(d);
        if (!item.receivers.empty()) pass.projectors.push_back(std::move(item));
    }

    // Text meshes as glyph quads in their object's plane.
    for (TextMesh* tm : rs->Texts()) {
        // The size must be above zero because offsetZ is divided by it below; written this way the
        // test turns away NaN as well.
        if (!tm->IsActiveAndEnabled() || tm->text.empty() || tm->color.a <= 0 || !(tm->characterSize > 0)) continue;
        // A renderer beside the text shows and hides it, as writers that type it out expect.
        if (auto* rend = tm->entity().GetComponent<Renderer>(); rend && !rend->IsActiveAndEnabled()) continue;
        if (!(cam.cullingMask & (1 << tm->entity().Layer()))) continue;
        Font* font = Font::Get(tm->font);
        if (!font) continue;
        const std::vector<GlyphQuad>& drawn = TextGlyphs(*tm, *font);
        if (drawn.empty()) continue;
        float k = tm->characterSize / 10;
        // Ten layout pixels make one unit at character size 1. The scale also acts on z, so
        // offsetZ is divided by k first: 2 with k = 0.1 goes in as 20 and comes out as 2.
        Matrix4x4 toWorld = tm->transform().LocalToWorldMatrix() * Matrix4x4::Scale(Vector3(k, k, k));
        std::vector<QuadItem> text;
        Bounds tb;
        bool italic = tm->fontStyle == FontStyle::Italic || tm->fontStyle == FontStyle::BoldAndItalic;
        for (const GlyphQuad& g : drawn) {
            // The atlas holds upright glyphs: italics lean them.
            font->AddQuad(g, toWorld, tm->offsetZ / k, italic ? g.rect.height * 0.2f : 0, tm->color, text);
            // Relies on AddQuad having appended a quad for the glyph.
            const QuadItem& q = text.back();
            // Starts the box at a real corner; an empty one would stretch it to the origin.
            if (text.size() == 1) tb = Bounds(q.corners[0], Vector3::Zero());
            for (const Vector3& c : q.corners) tb.Encapsulate(c);
        }
        if (!Camera::BoundsInside(planes, tb)) continue;
        pass.quads.insert(pass.quads.end(), text.begin(), text.end());
    }

    // Particles as camera-facing quads, the farthest first.
    int layerBit = 0;
    std::vector<std::pair<float, QuadItem>> particles;
    for (ParticleSystem* ps : rs->Particles()) {
        if (!ps->IsActiveAndEnabled() || ps->particleCount() == 0) continue;
        layerBit = 1 << ps->entity().Layer();
        if (!(cam.cullingMask & layerBit)) continue;
        SurfaceLook look;
        look.additive = false;
        // The look comes from the first material of a renderer beside the system; without one,
        // particles are drawn in their own colours.
        if (auto* rend = ps->entity().GetComponent<Renderer>(); rend && !rend->SharedMaterials().empty() && rend->SharedMaterials()[0])
            look = Look(rend->SharedMaterials()[0].get());
        bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
        for (const Particle& p : ps->Particles()) {
            Vector3 at = local ? ps->transform().TransformPoint(p.position) : p.position;
            // Share of its life the particle has used up; one without a lifetime stays at the
            // start values.
            float life = p.startLifetime > 0 ? Mathf::Clamp01(p.Age() / p.startLifetime) : 0;
            Color c = p.startColor * look.color;
            float size = p.startSize;
            if (ps->colorOverLifetime.enabled)
                c = c * Color::Lerp(ps->colorOverLifetime.startColor, ps->colorOverLifetime.endColor, life);
            if (ps->sizeOverLifetime.enabled)
                size *= Mathf::Lerp(ps->sizeOverLifetime.startSize, ps->sizeOverLifetime.endSize, life);
            float d = Vector3::Dot(at - pos, fwd);
            // Each particle is tested by its centre. One at or behind the near plane would
            // otherwise fill the view.
            if (d <= cam.nearClipPlane || d > cam.farClipPlane || size <= 0) continue;
            QuadItem q = Billboard(at, size, p.rotation, camRight, camUp, c);
            q.texture = look.mainTexture ? look.mainTexture : std::static_pointer_cast<Texture>(ParticleSpot());
            q.additive = look.additive;
            particles.emplace_back(d, q);
        }
    }
    // The particles of all systems are sorted together, so two clouds that overlap blend correctly
    // into each other.
    std::stable_sort(particles.begin(), particles.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, q] : particles) pass.quads.push_back(std::move(q));

    // Lens flares: glows along the line from the source through the middle of the view, for
    // flares in front of the camera and inside its view.
    if (!cam.orthographic) {
        Matrix4x4 vp = pass.projection * pass.view;
        // At distance d the view reaches d / p00 to the side and d / p11 upwards; the flares use
        // this to get from screen positions back to world ones.
        float p00 = pass.projection(0, 0), p11 = pass.projection(1, 1);
        // The plane the glows are placed on, well past the near plane so that they are not
        // clipped.
        float d = std::max(cam.nearClipPlane * 2, 0.3f);
        // Hidden behind a solid object between the eye and the source (by the object's box;
        // not by the source's own object, nor one the eye is inside).
        auto hidden = [&](const Vector3& at) {
            Vector3 to = at - pos;
            float dist = to.Magnitude();
            if (dist <= 1e-4f) return false;
            Ray ray(pos, to / dist);
            auto blocks = [&](const Bounds& b) {
                float hit = 0;
                return !b.Contains(pos) && !b.Contains(at) && b.IntersectRay(ray, hit) && hit < dist;
            };
            for (const DrawItem& solid : pass.opaque)
                if (!solid.merged && blocks(solid.bounds)) return true;
            // A batch's box holds the space between its members: each member's box counts.
            for (const StaticBatch& b : batches_) {
                if (!(cam.cullingMask & (1 << b.layer))) continue;
                for (const Bounds& part : b.parts)
                    if (blocks(part)) return true;
            }
            return false;
        };
        auto addFlare = [&](const void* source, float fadeSpeed, const Vector3& at, const Flare* flare, Color color) {
            // A w of zero or less means the source is behind the eye, where dividing would mirror
            // it into view.
            Vector4 c = vp * Vector4(at.x, at.y, at.z, 1);
            float nx = c.w > 0 ? c.x / c.w : 0, ny = c.w > 0 ? c.y / c.w : 0;
            bool inView = c.w > 0 && std::abs(nx) <= 1 && std::abs(ny) <= 1;
            // Called before any return, so the fade also runs down while the source is out of
            // view. The obstacle search is skipped for such a source.
            float shown = FlareShown(source, inView && !hidden(at), fadeSpeed);
            if (!inView || shown <= 0) return;
            color.a *= shown * std::max(0.0f, RenderSettings::flareStrength);
            if (color.a <= 0) return;
            // Never more than the 16 entries of the tables below; six when the flare gives no
            // count.
            int count = flare && flare->elementCount > 0 ? std::min(flare->elementCount, 16) : 6;
            static const float along[16] = {1, 0.55f, 0.3f, -0.2f, -0.45f, -0.8f, 0.8f, 0.1f,
                                            -0.1f, -0.6f, -1.1f, 0.65f, 0.4f, -0.3f, -0.95f, -1.3f};
            static const float sizes[16] = {0.25f, 0.12f, 0.08f, 0.1f, 0.18f, 0.14f, 0.06f, 0.05f,
                                            0.07f, 0.1f, 0.2f, 0.05f, 0.09f, 0.06f, 0.12f, 0.16f};
            for (int i = 0; i < count; ++i) {
                // 1 is the source itself, 0 the middle of the view, and a negative factor lies on
                // the far side. For nx = 0.8, element 1 sits at 0.44 and element 3 at -0.16.
                float ex = nx * along[i], ey = ny * along[i];
                Vector3 centre = pos + rot * Vector3(ex * d / p00, ey * d / p11, d);
                // 2 * d / p11 is the height of the view at that distance, so the first glow, at
                // 0.25, covers a quarter of it.
                float size = sizes[i] * 2 * d / p11;
                Color ci = color;
                ci.a *= i == 0 ? 1.0f : 0.5f;
                QuadItem q = Billboard(centre, size, 0, camRight, camUp, ci);
                q.texture = ParticleSpot();
                q.additive = true;
                pass.quads.push_back(q);
            }
        };
        auto sourceOf = [&](const Entity& e, Vector3& at) {
            // A directional light's flare sits where the light comes from, far away.
            if (auto* l = e.GetComponent<Light>(); l && l->type == LightType::Directional) {
                // Measured from the eye, so the glow keeps its direction as the camera moves, and
                // short of the far plane, so solid objects in view can hide it.
                at = pos - e.transform().Forward() * (cam.farClipPlane * 0.9f);
                return;
            }
            at = e.transform().Position();
        };
        for (LensFlare* lf : rs->Flares()) {
            if (!lf->IsActiveAndEnabled() || !lf->flare || lf->brightness <= 0) continue;
            if (!(cam.cullingMask & (1 << lf->entity().Layer()))) continue;
            Vector3 at;
            sourceOf(lf->entity(), at);
            Color c = lf->color;
            c.a = Mathf::Clamp01(lf->brightness);
            // The component's address is the fade's key, so a LensFlare and a Light on the same
            // entity fade separately.
            addFlare(lf, lf->fadeSpeed, at, lf->flare.get(), c);
        }
        for (Light* l : rs->Lights()) {
            if (!l->IsActiveAndEnabled() || !l->flare || l->intensity <= 0) continue;
            Vector3 at;
            sourceOf(l->entity(), at);
            Color c = l->color;
            c.a = Mathf::Clamp01(l->intensity);
            addFlare(l, RenderSettings::flareFadeSpeed, at, l->flare.get(), c);
        }
    }

    // Image effects on the camera, in the order they sit there.
    for (Component* c : cam.entity().Components()) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->Enabled()) continue;
        // The meaning of a, b and c depends on the kind: intensity for an aura; threshold,
        // intensity and radius for bloom; edge threshold, colour levels and edge width for the
        // cartoon effect.
        EffectItem e;
        if (auto* aura = dynamic_cast<CameraAura*>(b)) {
            e.kind = EffectItem::Kind::Aura;
            e.color = aura->color;
            e.a = Mathf::Clamp01(aura->intensity);
        } else if (auto* bloom = dynamic_cast<Bloom*>(b)) {
            e.kind = EffectItem::Kind::Bloom;
            e.a = bloom->threshold;
            e.b = std::max(0.0f, bloom->intensity);
            e.c = Mathf::Clamp(bloom->radius, 1.0f, 32.0f);
        } else if (auto* cartoon = dynamic_cast<CartoonEffect*>(b)) {
            e.kind = EffectItem::Kind::Cartoon;
            e.a = cartoon->edgeThreshold;
            e.b = float(std::clamp(cartoon->levels, 2, 32));
            e.c = Mathf::Clamp(cartoon->edgeWidth, 0.5f, 8.0f);
            e.color = cartoon->edgeColor;
        } else {
            continue;
        }
        pass.effects.push_back(e);
    }
    // Contributors may only append to the quads. Inserting or removing earlier ones would spoil
    // this index and spritesAt.
    const size_t contributedAt = pass.quads.size();
    for (auto fn : Contribs().pass) fn(world, cam, pass);
    // A sprite nearer than all that the contributors added (world-space canvases) is drawn after
    // it, as the gaze crosshair must be over a panel behind it; the others keep their place.
    // What lies wholly behind the eye is not in the way.
    float nearestAdded = std::numeric_limits<float>::infinity();
    bool added = false;
    for (size_t i = contributedAt; i < pass.quads.size(); ++i)
        for (const Vector3& c : pass.quads[i].corners) {
            float d = Vector3::Dot(c - pos, fwd);
            if (d <= 0) continue;
            nearestAdded = std::min(nearestAdded, d);
            added = true;
        }
    // Puts the sprites that keep their place first and the nearer ones last, each group still in
    // sorted order; nearer marks where the second begins. If nothing was added in front of the
    // eye, none counts as nearer.
    const auto nearer = std::stable_partition(sprites.begin(), sprites.end(), [&](const SortedSprite& s) {
        return !(added && s.depth < nearestAdded);
    });
    // The count before the sprites are appended. With quads L T W, spritesAt = 1 and sprites A and
    // B, B being nearer, the list becomes L T W A B, and the rotation over T W A gives L A T W B.
    const auto end = ptrdiff_t(pass.quads.size());
    for (SortedSprite& s : sprites) pass.quads.push_back(std::move(s.quad));
    // The others go back to the sprites' place among the rest; the nearer ones stay last.
    std::rotate(pass.quads.begin() + ptrdiff_t(spritesAt), pass.quads.begin() + end,
                pass.quads.begin() + end + (nearer - sprites.begin()));
}

// Records square views from the camera's position, one for each rotation, with a perspective
// projection even if the camera is orthographic. It leaves out stereo and overlay contributors.
void FrameRecorder::RecordCamera(World& world, Camera& cam, const std::vector<Quaternion>& rotations, float fov,
                                 int size, std::vector<CameraPass>& out) {
    // A new number makes poses and fades count as out of date once; the rotations then share them.
    ++frame_;
    // Done before the checks, so the caller gets one pass per rotation even when nothing can be
    // recorded.
    out.assign(rotations.size(), CameraPass{});
    RenderSystem* rs = world.Find<RenderSystem>();
    if (!rs || size <= 0) return;
    World* prev = World::CurrentOrNull();
    world.MakeCurrent();
    Scene scene = ReadSceneOf(rs);
    UpdateBatches(*rs);
    Matrix4x4 proj = Matrix4x4::Perspective(fov, 1, cam.nearClipPlane, cam.farClipPlane);
    for (size_t i = 0; i < rotations.size(); ++i) {
        out[i].viewport = {0, 0, size, size};
        RecordPass(world, scene, cam, cam.transform().Position(), rotations[i], proj, out[i]);
    }
    // Gives the caller back the world it had; if there was none, this one stays current.
    if (prev) prev->MakeCurrent();
}

// Records the whole frame: cameras that draw into textures first, then those on screen, once or
// once per eye, then the overlays. Without a render system or a size the frame comes back empty
// but with its dimensions set.
void FrameRecorder::Record(World& world, int width, int height, RenderFrame& out) {
    ++frame_;
    // Posed copies of renderers not drawn for a while go.
    if (frame_ % 300 == 0) {
        // An entry last used at frame 10 is 290 old at frame 300 and stays; at frame 600 it goes.
        // This also clears out entries whose object no longer exists.
        std::erase_if(skinned_, [&](const auto& kv) { return frame_ - kv.second.frame > 300; });
        std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second.frame > 300; });
        std::erase_if(flares_, [&](const auto& kv) { return frame_ - kv.second.frame > 300; });
    }
    out.Clear();
    out.width = width;
    out.height = height;
    RenderSystem* rs = world.Find<RenderSystem>();
    if (!rs || width <= 0 || height <= 0) return;
    World* prev = World::CurrentOrNull();
    world.MakeCurrent();

    std::vector<Camera*> cams, textureCams;
    for (Camera* c : rs->Cameras()) {
        if (!c->IsActiveAndEnabled()) continue;
        // A camera whose target texture is not valid is left out and does not fall back to the
        // screen.
        if (!c->targetTexture) cams.push_back(c);
        else if (c->targetTexture->IsValid()) textureCams.push_back(c);
    }
    auto byDepth = [](Camera* a, Camera* b) { return a->depth < b->depth; };
    // Lower depth first, so later cameras draw over earlier ones; a stable sort keeps equal depths
    // in the order the system lists them.
    std::stable_sort(cams.begin(), cams.end(), byDepth);
    std::stable_sort(textureCams.begin(), textureCams.end(), byDepth);
    Scene scene = ReadSceneOf(rs);
    UpdateBatches(*rs);

    auto projectionOf = [](Camera& cam, float aspect) {
        float n = cam.nearClipPlane, f = cam.farClipPlane;
        // orthographicSize is half the height of the view: 5 at an aspect of 2 shows 20 by 10
        // units.
        return cam.orthographic ? Matrix4x4::Ortho(-cam.orthographicSize * aspect, cam.orthographicSize * aspect,
                                                   -cam.orthographicSize, cam.orthographicSize, n, f)
                                : Matrix4x4::Perspective(cam.fieldOfView, aspect, n, f);
    };
    // These passes are listed first, so that their textures are drawn before the screen's passes
    // use them.
    for (Camera* cam : textureCams) {
        CameraPass pass;
        pass.target = CameraPass::Target::Texture;
        pass.targetTexture = cam->targetTexture;
        int tw = cam->targetTexture->width(), th = cam->targetTexture->height();
        pass.viewport = ViewportOf(cam->rect, 0, tw, th);
        if (pass.viewport.width <= 0 || pass.viewport.height <= 0) continue;
        float aspect = float(pass.viewport.width) / float(pass.viewport.height);
        RecordPass(world, scene, *cam, cam->transform().Position(), cam->transform().Rotation(), projectionOf(*cam, aspect), pass);
        out.passes.push_back(std::move(pass));
    }

    bool stereo = StereoView::enabled;
    out.lens.on = stereo;
    out.lens.k1 = StereoView::k1;
    out.lens.k2 = StereoView::k2;
    out.lens.eyeSeparation = StereoView::eyeSeparation;
    int eyes = stereo ? 2 : 1;
    // Rounds down, so an odd width leaves one column unused: 1281 gives 640 for each eye.
    int eyeW = stereo ? width / 2 : width;

    for (Camera* cam : cams) {
        for (int eye = 0; eye < eyes; ++eye) {
            CameraPass pass;
            pass.target = stereo ? CameraPass::Target::EyeBuffer : CameraPass::Target::Frame;
            pass.viewport = ViewportOf(cam->rect, eye * eyeW, eyeW, height);
            if (pass.viewport.width <= 0 || pass.viewport.height <= 0) continue;
            Quaternion rot = cam->transform().Rotation();
            Vector3 pos = cam->transform().Position();
            // Each eye moves half the separation along the camera's own right: 0.064 gives 0.032
            // either way. Both keep the same rotation, so they look in parallel.
            if (stereo) pos = pos + rot * Vector3((eye == 0 ? -0.5f : 0.5f) * StereoView::eyeSeparation, 0, 0);
            float aspect = float(pass.viewport.width) / float(pass.viewport.height);
            RecordPass(world, scene, *cam, pos, rot, projectionOf(*cam, aspect), pass);
            out.passes.push_back(std::move(pass));
        }
    }
    // Run after the camera passes are in place and while the world is still current, as the
    // functions are handed both.
    for (auto fn : Contribs().overlay) fn(world, out);
    if (prev) prev->MakeCurrent();
}

}  // namespace engine
