/*
 * Turns meshes and terrain into flat-shaded, vertex-coloured meshes. MakeMesh, MakeTerrain and
 * Combine check their input, bring the options into range and read colours and textures from the
 * materials, then pass the geometry to Flatten, which simplifies it and gives each triangle three
 * vertices of its own. Combine also moves the flattened parts into the parent's space and joins
 * them. Messages gather in a LowPolyResult: a corrected option or a missing material is noted and
 * work goes on, while a failure returns early without a mesh.
 */
#include "engine/render/LowPolyMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Terrain.h"

namespace engine {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "meshoptimizer reads positions as packed floats");

const std::vector<std::pair<std::string, MeshCombineStatus>>& EnumNames(MeshCombineStatus) {
    static const std::vector<std::pair<std::string, MeshCombineStatus>> v{
        {"ParentIsNull", MeshCombineStatus::ParentIsNull},
        {"NoMeshData", MeshCombineStatus::NoMeshData},
        {"SomeMeshesAreNull", MeshCombineStatus::SomeMeshesAreNull},
        {"VertexCountLimitExceeded", MeshCombineStatus::VertexCountLimitExceeded},
        {"SkinnedMeshesCannotCombine", MeshCombineStatus::SkinnedMeshesCannotCombine},
        {"OK", MeshCombineStatus::OK}};
    return v;
}

// A value that is not in the table comes back as its number, so a message can still be written.
std::string StatusName(MeshCombineStatus status) {
    for (const auto& [name, value] : EnumNames(status))
        if (value == status) return name;
    return std::to_string(int(status));
}

namespace LowPoly {

namespace {

constexpr float kMinRatio = 0.001f;

// Options from scene data brought into range, with one message when something was out of it.
void CheckRatio(float& ratio, float& error, LowPolyResult& r) {
    // NaN fails every comparison, so it has to be caught by isfinite. A ratio that is not finite
    // becomes 1, which skips simplification; finite ones are clamped, so -2 gives 0.001 and 5
    // gives 1.
    if (!std::isfinite(ratio) || ratio < kMinRatio || ratio > 1) {
        float fixed = std::isfinite(ratio) ? std::clamp(ratio, kMinRatio, 1.0f) : 1.0f;
        r.Add(LowPolyCode::OptionsOutOfRange, fmt::format("targetRatio {} is out of (0, 1]; {} is used", ratio, fixed));
        ratio = fixed;
    }
    if (!std::isfinite(error) || error < 0) {
        r.Add(LowPolyCode::OptionsOutOfRange, fmt::format("targetError {} is not a size; 0 is used", error));
        error = 0;
    }
}

struct Look {
    std::vector<Color> colors;
    std::vector<std::shared_ptr<Texture2D>> textures;
};

// The colour and texture of each sub-mesh's material; a missing one is white, said once.
Look LookOf(const std::vector<std::shared_ptr<Material>>& materials, int subMeshes, const std::string& who,
            LowPolyResult& r) {
    Look look;
    bool missing = false;
    for (int i = 0; i < subMeshes; ++i) {
        std::shared_ptr<Material> m;
        // Sub-meshes past the end of the list share the last material: three sub-meshes with two
        // materials use 0, 1, 1. The empty check matters because size() - 1 would wrap round on an
        // empty list.
        if (!materials.empty()) m = materials[std::min(size_t(i), materials.size() - 1)];
        if (!m) {
            missing = true;
            look.colors.push_back(Color::White());
            look.textures.push_back(nullptr);
            continue;
        }
        // A material without "_Color" counts as white but not as missing, so it brings no message.
        look.colors.push_back(m->HasProperty("_Color") ? m->GetColor("_Color") : Color::White());
        // A main texture of another kind casts to null, and the sub-mesh then takes its plain
        // colour.
        look.textures.push_back(std::dynamic_pointer_cast<Texture2D>(m->mainTexture()));
    }
    if (missing) r.Add(LowPolyCode::NoMaterialColor, fmt::format("'{}' has no material to colour from; white is used", who));
    return look;
}

bool OverLimit(const std::shared_ptr<Mesh>& m, const std::string& who, LowPolyResult& r) {
    // Exactly kVertexLimit vertices still pass. The caller has to return on true, leaving the
    // result's mesh unset.
    if (m->vertexCount() <= kVertexLimit) return false;
    r.Add(LowPolyCode::VertexLimitExceeded,
          fmt::format("'{}' would need {} vertices, more than {}", who, m->vertexCount(), kVertexLimit));
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Flatten(const Mesh& source, const std::vector<Color>& colors,
                              const std::vector<std::shared_ptr<Texture2D>>& textures, float targetRatio,
                              float targetError, bool lockBorder) {
    const std::vector<Vector3>& v = source.vertices();
    const std::vector<Vector2>& uv = source.uv();
    const std::vector<BoneWeight>& bw = source.boneWeights();
    // An attribute is used only when it has one entry per vertex, since it is read with the same
    // indices as the positions.
    const bool hasUv = uv.size() == v.size(), hasWeights = bw.size() == v.size();
    std::vector<Vector3> pos;
    std::vector<Color> col;
    std::vector<BoneWeight> weights;
    std::vector<Vector2> outUv;
    for (int s = 0; s < source.subMeshCount(); ++s) {
        const std::vector<uint32_t>& idx = source.Indices(s);
        if (idx.size() < 3) continue;
        std::vector<uint32_t> kept = idx;
        if (targetRatio < 1) {
            // Welded by position, so seams of the source (uv or normal splits) do not hold the
            // simplifier back; each corner then reads the first vertex at its place.
            std::vector<uint32_t> welded(idx.size());
            meshopt_generateShadowIndexBuffer(welded.data(), idx.data(), idx.size(), v.data(), v.size(),
                                              sizeof(Vector3), sizeof(Vector3));
            // The simplifier counts indices, not triangles: 100 triangles at ratio 0.25 give 25
            // triangles, so a target of 75. The floor of 3 asks for at least one triangle.
            size_t target = std::max<size_t>(3, size_t(double(idx.size() / 3) * targetRatio) * 3);
            // The output buffer needs room for the full index count, because the simplifier may
            // stop well above the target when further collapses would pass targetError. It returns
            // the count really written, and the buffer is cut to that.
            kept.assign(idx.size(), 0);
            size_t n = meshopt_simplify(kept.data(), welded.data(), welded.size(), &v[0].x, v.size(), sizeof(Vector3),
                                        target, targetError, lockBorder ? unsigned(meshopt_SimplifyLockBorder) : 0u, nullptr);
            kept.resize(n);
        }
        const Color base = colors.empty() ? Color::White() : colors[std::min(size_t(s), colors.size() - 1)];
        const Texture2D* tex =
            textures.empty() ? nullptr : textures[std::min(size_t(s), textures.size() - 1)].get();
        // Copies the corners out triangle by triangle. All sub-meshes run into the same arrays, as
        // their differences now lie in the vertex colours.
        for (size_t i = 0; i + 2 < kept.size(); i += 3) {
            Color c = base;
            if (tex && hasUv) {
                // One sample at the mean of the three corners gives the whole triangle a single
                // colour: uvs (0, 0), (0.6, 0) and (0, 0.3) sample at (0.2, 0.1).
                Vector2 centre = (uv[kept[i]] + uv[kept[i + 1]] + uv[kept[i + 2]]) / 3.0f;
                c = c * tex->GetPixelBilinear(centre.x, centre.y);
            }
            for (int k = 0; k < 3; ++k) {
                uint32_t at = kept[i + size_t(k)];
                pos.push_back(v[at]);
                col.push_back(c);
                if (hasUv) outUv.push_back(uv[at]);
                if (hasWeights) weights.push_back(bw[at]);
            }
        }
    }
    auto out = std::make_shared<Mesh>();
    out->name = source.name.empty() ? std::string("LowPoly") : source.name + " LowPoly";
    std::vector<uint32_t> tri(pos.size());
    // Corners were written in drawing order, so the indices simply count up. The index array takes
    // its size from pos, and so must be made before pos is moved away.
    for (size_t i = 0; i < tri.size(); ++i) tri[i] = uint32_t(i);
    out->SetVertices(std::move(pos));
    out->SetColors(col);
    if (hasUv) out->SetUVs(0, outUv);
    if (hasWeights) {
        out->SetBoneWeights(weights);
        // The copied weights still name bones by the source's numbering, so the bind poses have to
        // come along in the same order.
        out->bindposes = source.bindposes;
    }
    out->SetIndices(std::move(tri), 0, false);
    // No vertex is shared, so the averaged normals are the faces' own.
    out->RecalculateNormals();
    out->RecalculateBounds();
    return out;
}

LowPolyResult MakeMesh(Renderer* renderer, const LowPolyMeshOptions& options) {
    LowPolyResult r;
    if (!renderer) {
        r.Add(LowPolyCode::NoRenderer, "No renderer to make a low-poly mesh from");
        return r;
    }
    const std::string& who = renderer->entity().name;
    std::shared_ptr<Mesh> source;
    // A skinned renderer carries its own mesh, so it is tried first; any other renderer takes the
    // mesh from a MeshFilter on the same entity.
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) source = skinned->sharedMesh;
    else if (auto* filter = renderer->entity().GetComponent<MeshFilter>()) source = filter->mesh;
    if (!source) {
        r.Add(LowPolyCode::NoMesh, fmt::format("'{}' has no mesh to make low-poly", who));
        return r;
    }
    if (source->IsEmpty()) {
        r.Add(LowPolyCode::NoTriangles, fmt::format("'{}': the mesh '{}' has no triangles", who, source->name));
        return r;
    }
    // Local copies, because CheckRatio corrects its arguments in place and the options are const.
    float ratio = options.targetRatio, error = options.targetError;
    CheckRatio(ratio, error, r);
    Look look = LookOf(renderer->SharedMaterials(), source->subMeshCount(), who, r);
    auto mesh = Flatten(*source, look.colors, look.textures, ratio, error, options.lockBorder);
    // Unwelding can push a source within the limit over it: 30000 kept triangles need 90000
    // vertices, however few the source shared among them. The check therefore looks at the
    // finished mesh.
    if (OverLimit(mesh, who, r)) return r;
    r.Add(LowPolyCode::Ok, fmt::format("'{}': {} of {} triangles kept, {} vertices", who, mesh->triangleCount(),
                                       source->triangleCount(), mesh->vertexCount()));
    r.mesh = std::move(mesh);
    return r;
}

LowPolyResult MakeTerrain(Terrain* terrain, const LowPolyTerrainOptions& options) {
    LowPolyResult r;
    if (!terrain) {
        r.Add(LowPolyCode::NoTerrain, "No terrain to make low-poly meshes from");
        return r;
    }
    const std::string& who = terrain->entity().name;
    int chunks = options.chunksPerSide, samples = options.samplesPerChunk;
    // A chunk's flat mesh must stay under the vertex limit: (samples - 1)² cells of 6 vertices.
    constexpr int kMaxSamples = 105;
    if (chunks < 1 || chunks > 16) {
        int fixed = std::clamp(chunks, 1, 16);
        r.Add(LowPolyCode::OptionsOutOfRange, fmt::format("chunksPerSide {} is out of 1 to 16; {} is used", chunks, fixed));
        chunks = fixed;
    }
    // At 105 samples a side, 104 × 104 cells of 6 vertices make 64896, within 65535; one sample
    // more would make 66150.
    if (samples < 2 || samples > kMaxSamples) {
        int fixed = std::clamp(samples, 2, kMaxSamples);
        r.Add(LowPolyCode::OptionsOutOfRange,
              fmt::format("samplesPerChunk {} is out of 2 to {}; {} is used", samples, kMaxSamples, fixed));
        samples = fixed;
    }
    float ratio = options.targetRatio, error = options.targetError;
    CheckRatio(ratio, error, r);
    // A chunk is a single sub-mesh, so only the terrain's first material gives colour and texture.
    Look look = LookOf(terrain->SharedMaterials(), 1, who, r);
    const Vector3 size = terrain->size;
    int triangles = 0;
    for (int cz = 0; cz < chunks; ++cz)
        for (int cx = 0; cx < chunks; ++cx) {
            // The grid supplies the triangles; its positions are replaced below. The loops run x
            // fastest, so k is z * samples + x and must match the grid's own vertex order.
            auto grid = Mesh::Grid(samples, samples);
            std::vector<Vector3> v = grid->vertices();
            std::vector<Vector2> uv(v.size());
            for (int z = 0, k = 0; z < samples; ++z)
                for (int x = 0; x < samples; ++x, ++k) {
                    // Shares of the whole terrain, 0 to 1. With 2 chunks of 9 samples, the last
                    // column of chunk 0 and the first of chunk 1 both give 0.5, so neighbours
                    // sample the same heights along their common edge.
                    float u = (float(cx) + float(x) / float(samples - 1)) / float(chunks);
                    float w = (float(cz) + float(z) / float(samples - 1)) / float(chunks);
                    v[size_t(k)] = Vector3(u * size.x, terrain->GetInterpolatedHeight(u, w), w * size.z);
                    uv[size_t(k)] = Vector2(u, w);
                }
            grid->SetVertices(std::move(v));
            grid->SetUVs(0, uv);
            grid->name = fmt::format("{}_{}_{}", who, cx, cz);
            // The border is locked whatever the ratio: chunks are simplified separately, and edges
            // that moved on their own would open cracks between neighbours.
            auto chunk = Flatten(*grid, look.colors, look.textures, ratio, error, true);
            chunk->name = grid->name;
            triangles += chunk->triangleCount();
            r.meshes.push_back(std::move(chunk));
        }
    r.Add(LowPolyCode::Ok, fmt::format("Terrain '{}': {} chunks, {} triangles", who, r.meshes.size(), triangles));
    return r;
}

MeshCombineStatus CanCombine(Transform* parent) {
    if (!parent) return MeshCombineStatus::ParentIsNull;
    const Entity& root = parent->entity();
    auto filters = root.GetComponentsInChildren<MeshFilter>();
    bool skinned = !root.GetComponentsInChildren<SkinnedMeshRenderer>().empty();
    if (filters.empty() && !skinned) return MeshCombineStatus::NoMeshData;
    // One skinned renderer anywhere in the tree refuses the whole combination, even beside
    // ordinary meshes.
    if (skinned) return MeshCombineStatus::SkinnedMeshesCannotCombine;
    int64_t vertices = 0;
    for (MeshFilter* f : filters) {
        if (!f->mesh) return MeshCombineStatus::SomeMeshesAreNull;
        // Counts the sources' shared vertices in 64 bits, so a large sum cannot overflow.
        // Flattening changes the number, which is why Combine checks its result again.
        vertices += f->mesh->vertexCount();
    }
    if (vertices > kVertexLimit) return MeshCombineStatus::VertexCountLimitExceeded;
    return MeshCombineStatus::OK;
}

LowPolyResult Combine(Transform* parent, const LowPolyMeshOptions& options) {
    LowPolyResult r;
    MeshCombineStatus status = CanCombine(parent);
    if (status != MeshCombineStatus::OK) {
        r.Add(LowPolyCode::CannotCombine, fmt::format("The meshes under '{}' cannot be combined: {}",
                                                      parent ? parent->entity().name : std::string("(none)"),
                                                      StatusName(status)));
        return r;
    }
    const std::string& who = parent->entity().name;
    float ratio = options.targetRatio, error = options.targetError;
    CheckRatio(ratio, error, r);
    const Matrix4x4 toParent = parent->WorldToLocalMatrix();
    std::vector<Vector3> pos;
    std::vector<Color> col;
    int sourceTriangles = 0, parts = 0;
    for (MeshFilter* f : parent->entity().GetComponentsInChildren<MeshFilter>()) {
        // CanCombine has already refused trees holding a filter without a mesh, so the pointer is
        // set here.
        const Mesh& source = *f->mesh;
        if (source.IsEmpty()) continue;
        sourceTriangles += source.triangleCount();
        auto* renderer = f->entity().GetComponent<MeshRenderer>();
        // A filter without a MeshRenderer is still combined; the empty list makes LookOf report it
        // and use white.
        std::vector<std::shared_ptr<Material>> none;
        Look look = LookOf(renderer ? renderer->SharedMaterials() : none, source.subMeshCount(), f->entity().name, r);
        auto part = Flatten(source, look.colors, look.textures, ratio, error, options.lockBorder);
        // Points go from the part's space to the world and then into the parent's. The determinant
        // below is thus relative to the parent, and a mirror on the parent itself cancels out.
        const Matrix4x4 m = toParent * f->transform().LocalToWorldMatrix();
        // A mirroring scale turns the winding over: put it back so the faces still face out.
        const bool mirrored = m.Determinant() < 0;
        const auto& pv = part->vertices();
        const auto& pc = part->colors();
        // Corners 0, 1, 2 are written as 0, 2, 1 for a mirrored part, such as one scaled by (-1,
        // 1, 1). Colours move with their corners.
        for (size_t i = 0; i + 2 < pv.size(); i += 3)
            for (size_t k : {size_t(0), mirrored ? size_t(2) : size_t(1), mirrored ? size_t(1) : size_t(2)}) {
                pos.push_back(m.MultiplyPoint3x4(pv[i + k]));
                col.push_back(pc[i + k]);
            }
        ++parts;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = who + " Combined";
    std::vector<uint32_t> tri(pos.size());
    for (size_t i = 0; i < tri.size(); ++i) tri[i] = uint32_t(i);
    mesh->SetVertices(std::move(pos));
    mesh->SetColors(col);
    mesh->SetIndices(std::move(tri), 0, false);
    // Only positions and colours were carried over from the parts, so normals are worked out
    // afresh from the moved triangles.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (OverLimit(mesh, who, r)) return r;
    r.Add(LowPolyCode::Ok, fmt::format("'{}': {} meshes combined, {} of {} triangles kept, {} vertices", who, parts,
                                       mesh->triangleCount(), sourceTriangles, mesh->vertexCount()));
    r.mesh = std::move(mesh);
    return r;
}

}  // namespace LowPoly

}  // namespace engine
