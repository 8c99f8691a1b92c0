#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Assets.h"

namespace engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };
const std::vector<std::pair<std::string, PrimitiveType>>& EnumNames(PrimitiveType);

// Up to four bones move a vertex of a skinned mesh, by weights that add up to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

// Vertex streams and triangle lists, one list per sub-mesh. Setters copy; getters give the
// mesh's own arrays. Triangles wind clockwise seen from the front (left-handed space).
class Mesh : public Asset {
public:
    Mesh() : sub_(1) {}

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Color>& colors() const { return colors_; }

    // Setting vertices drops streams and triangles that no longer fit, with a log line.
    void SetVertices(const std::vector<Vector3>& v);
    // Takes the array over instead of copying it.
    void SetVertices(std::vector<Vector3>&& v);
    // Streams must have one entry per vertex; other counts are refused with a log line.
    void SetNormals(const std::vector<Vector3>& n);
    void SetTangents(const std::vector<Vector4>& t);
    void SetUVs(int channel, const std::vector<Vector2>& uv);  // channel 0 or 1
    void SetColors(const std::vector<Color>& c);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(const std::vector<BoneWeight>& w);
    // Per bone: from the mesh's space to the bone's space in the bind pose.
    std::vector<Matrix4x4> bindposes;

    int subMeshCount() const { return int(sub_.size()); }
    void SetSubMeshCount(int n);
    // Indices must be a multiple of three and below the vertex count; bad lists are refused.
    bool SetTriangles(const std::vector<int>& triangles, int submesh = 0, bool calculateBounds = true);
    bool SetIndices(const std::vector<uint32_t>& indices, int submesh = 0, bool calculateBounds = true);
    bool SetIndices(std::vector<uint32_t>&& indices, int submesh = 0, bool calculateBounds = true);
    // One sub-mesh, or every sub-mesh in order when submesh is -1.
    std::vector<int> GetTriangles(int submesh = -1) const;
    const std::vector<uint32_t>& Indices(int submesh) const;
    // All sub-meshes' indices, in order.
    std::vector<uint32_t> AllIndices() const;
    int GetIndexCount(int submesh) const;

    int vertexCount() const { return int(vertices_.size()); }
    int triangleCount() const;
    bool IsEmpty() const { return vertices_.empty() || triangleCount() == 0; }

    Bounds bounds;
    void RecalculateBounds();
    // Area-weighted face normals averaged at each vertex (shared vertices are smoothed).
    void RecalculateNormals();
    void RecalculateTangents();
    void Clear(bool keepVertexLayout = true);
    void MarkModified() { ++version_; }
    // Rises on every change, so users of the mesh (colliders) can tell it changed.
    uint64_t Version() const { return version_; }
    bool isReadable = true;

    // {"vertices": [[x,y,z], ...] or flat, "normals", "tangents", "uv", "uv2", "colors",
    //  "triangles": [...] or "submeshes": [[...], ...], "boneWeights": [[bone, weight, ...], ...]
    //  (one to four pairs a vertex), "bindposes": [[16 numbers, column by column], ...]}
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& j, const std::string& where);
    // Also answers "primitive:Cube" and "primitive/Cube" with the shared primitive meshes.
    static std::shared_ptr<Mesh> LoadAsset(const std::string& path);
    // A new mesh each call: cube 1 m, sphere diameter 1, capsule and cylinder 2 m high and 1 m
    // across, plane 10 m by 10 m facing up, quad 1 m facing -Z.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // The shared one, also put in the asset cache under "primitive/<Name>".
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A width x depth grid of vertices on the XZ plane, 1 m apart, facing up.
    static std::shared_ptr<Mesh> Grid(int width, int depth);

private:
    bool FitsVertices(size_t count, const char* what) const;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_, uv2_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<std::vector<uint32_t>> sub_;
    uint64_t version_ = 1;
};

}  // namespace engine
