/*
 * Stores triangle meshes as per-vertex streams plus one index list per sub-mesh, derives bounds,
 * normals and tangents from them, and makes meshes from primitives, grids or JSON. Vertices come
 * first in every path, because the other setters check their input against the vertex count. Two
 * rules hold between calls: a stream is empty or as long as vertices_, and each stored index is
 * below the vertex count. The Recalculate methods rely on this and index without checks. Accepted
 * changes raise version_, while refused ones log an error and leave the mesh as it was.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

// The argument's value is not read; its type alone picks the table, so callers pass
// PrimitiveType{}. The table is a local static, which makes it usable from the static initialiser
// further down.
const std::vector<std::pair<std::string, PrimitiveType>>& EnumNames(PrimitiveType) {
    static const std::vector<std::pair<std::string, PrimitiveType>> v{
        {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Cube", PrimitiveType::Cube},     {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
    return v;
}

// Zero passes on purpose: handing a setter an empty list is how a stream is removed. Otherwise the
// count must match exactly, so 23 normals for 24 vertices are refused.
bool Mesh::FitsVertices(size_t count, const char* what) const {
    if (count == 0 || count == vertices_.size()) return true;
    Log::Errorf("Mesh '{}': {} {} given for {} vertices; refused", name, count, what, vertices_.size());
    return false;
}

// Copies, then uses the moving overload, so both forms apply the same clean-up.
void Mesh::SetVertices(const std::vector<Vector3>& v) { SetVertices(std::vector<Vector3>(v)); }

// Takes over the new positions, then restores the rules on streams and indices. With the same
// vertex count the streams and triangles all survive, so moving vertices around keeps the old
// normals until they are recalculated. Going from 24 vertices to 8 empties each stream of 24
// entries, and each sub-mesh that uses an index of 8 or more.
void Mesh::SetVertices(std::vector<Vector3>&& in) {
    vertices_ = std::move(in);
    const std::vector<Vector3>& v = vertices_;
    bool dropped = false;
    auto fit = [&](auto& stream) {
        if (!stream.empty() && stream.size() != v.size()) {
            stream.clear();
            dropped = true;
        }
    };
    fit(normals_);
    fit(tangents_);
    fit(uv_);
    fit(uv2_);
    fit(colors_);
    fit(boneWeights_);
    // One index out of range empties its whole sub-mesh, while the other sub-meshes keep their
    // triangles. The list itself stays, so sub-mesh numbers do not shift.
    for (auto& s : sub_)
        for (uint32_t i : s)
            if (i >= v.size()) {
                s.clear();
                dropped = true;
                // Needed after clear(), which invalidates the iterators this inner loop runs on.
                break;
            }
    if (dropped) Log::Warningf("Mesh '{}': streams or triangles that no longer fit {} vertices were cleared", name, v.size());
    RecalculateBounds();
    ++version_;
}

void Mesh::SetBoneWeights(const std::vector<BoneWeight>& w) {
    if (!FitsVertices(w.size(), "bone weights")) return;
    boneWeights_ = w;
    ++version_;
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
    if (!FitsVertices(n.size(), "normals")) return;
    normals_ = n;
    ++version_;
}
void Mesh::SetTangents(const std::vector<Vector4>& t) {
    if (!FitsVertices(t.size(), "tangents")) return;
    tangents_ = t;
    ++version_;
}
void Mesh::SetUVs(int channel, const std::vector<Vector2>& uv) {
    if (channel != 0 && channel != 1) {
        Log::Errorf("Mesh '{}': UV channel {} does not exist (0 or 1)", name, channel);
        return;
    }
    if (!FitsVertices(uv.size(), "UVs")) return;
    (channel == 0 ? uv_ : uv2_) = uv;
    ++version_;
}
void Mesh::SetColors(const std::vector<Color>& c) {
    if (!FitsVertices(c.size(), "colours")) return;
    colors_ = c;
    ++version_;
}

// Shrinking discards the triangles of the sub-meshes at the end; growing adds empty ones. The
// lower limit of 1 keeps sub-mesh 0 available.
void Mesh::SetSubMeshCount(int n) {
    if (n < 1 || n > 4096) {
        Log::Errorf("Mesh '{}': {} sub-meshes is out of range", name, n);
        return;
    }
    sub_.resize(size_t(n));
    ++version_;
}

bool Mesh::SetIndices(const std::vector<uint32_t>& indices, int submesh, bool calculateBounds) {
    return SetIndices(std::vector<uint32_t>(indices), submesh, calculateBounds);
}

// Checks everything before it touches sub_, so a false return leaves the old triangles in place.
// Vertices must already be set: on a mesh without any, every index is out of range and just an
// empty list is accepted.
bool Mesh::SetIndices(std::vector<uint32_t>&& indices, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Errorf("Mesh '{}': sub-mesh {} does not exist (it has {})", name, submesh, subMeshCount());
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Errorf("Mesh '{}': {} indices is not a whole number of triangles", name, indices.size());
        return false;
    }
    const size_t n = vertices_.size();
    for (uint32_t i : indices)
        if (i >= n) {
            Log::Errorf("Mesh '{}': index {} is out of range of {} vertices", name, i, n);
            return false;
        }
    sub_[size_t(submesh)] = std::move(indices);
    if (calculateBounds) RecalculateBounds();
    ++version_;
    return true;
}

// Negative values are caught before the cast, since -1 would become 4294967295 and be reported as
// a puzzling out-of-range index. The remaining checks happen in SetIndices.
bool Mesh::SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds) {
    std::vector<uint32_t> idx(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0) {
            Log::Errorf("Mesh '{}': negative index {} in the triangles", name, triangles[i]);
            return false;
        }
        idx[i] = uint32_t(triangles[i]);
    }
    return SetIndices(std::move(idx), submesh, calculateBounds);
}

// -1 joins the triangles of all sub-meshes in order; any other number outside the range logs an
// error and gives an empty list.
std::vector<int> Mesh::GetTriangles(int submesh) const {
    std::vector<int> out;
    if (submesh >= subMeshCount() || submesh < -1) {
        Log::Errorf("Mesh '{}': sub-mesh {} does not exist", name, submesh);
        return out;
    }
    for (int s = 0; s < subMeshCount(); ++s)
        if (submesh == -1 || s == submesh)
            for (uint32_t i : sub_[size_t(s)]) out.push_back(int(i));
    return out;
}

const std::vector<uint32_t>& Mesh::Indices(int submesh) const {
    // Static, so that the returned reference stays valid after the call when the sub-mesh does not
    // exist.
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return sub_[size_t(submesh)];
}

std::vector<uint32_t> Mesh::AllIndices() const {
    std::vector<uint32_t> out;
    for (auto& s : sub_) out.insert(out.end(), s.begin(), s.end());
    return out;
}

int Mesh::GetIndexCount(int submesh) const { return int(Indices(submesh).size()); }

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : sub_) n += s.size();
    return int(n / 3);
}

// Covers every vertex, whether or not a triangle uses it. An empty mesh gets a default Bounds, as
// there is no first vertex to start lo and hi from. version_ is not raised here.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

// Sums the face normals around each vertex and normalises the sum. Vertices at the same position
// but with different indices are not merged, so a seam or hard edge between them stays.
void Mesh::RecalculateNormals() {
    const size_t n = vertices_.size();
    // accumulated in place: a mesh rebuilt often keeps its buffer
    std::vector<Vector3>& acc = normals_;
    acc.assign(n, Vector3());
    const Vector3* v = vertices_.data();
    for (auto& s : sub_) {
        const uint32_t* t = s.data();
        for (size_t i = 0, e = s.size(); i + 2 < e; i += 3) {
            uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
            // Left unnormalised: its length is twice the triangle's area, so large triangles weigh
            // more in the sum. A triangle with legs of 2 and 2 adds length 4, one with legs of 1
            // and 1 adds length 1.
            Vector3 f = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
            acc[a] += f;
            acc[b] += f;
            acc[c] += f;
        }
    }
    for (Vector3& x : acc) {
        float m = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
        // A vertex in no triangle, or in degenerate ones alone, has a sum near zero. It gets a
        // zero normal, as the division would give infinities or NaN.
        x = m > 1e-12f ? x / m : Vector3();
    }
    ++version_;
}

// Finds for each triangle the directions in which u and v grow, sums them per vertex, then makes
// the tangent perpendicular to the normal. Uses channel 0 of the UVs and the current normals, so
// call it after both are up to date.
void Mesh::RecalculateTangents() {
    const size_t n = vertices_.size();
    if (uv_.size() != n || normals_.size() != n) {
        Log::Warningf("Mesh '{}': tangents need normals and UVs", name);
        return;
    }
    std::vector<Vector3> tan(n), bit(n);
    for (auto& s : sub_)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
            Vector2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
            // Twice the signed area of the triangle in UV space. At about zero the UVs give no
            // direction and the triangle is skipped.
            float r = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(r) < 1e-12f) continue;
            r = 1.0f / r;
            // Solves e1 = t*d1.x + bt*d1.y and e2 = t*d2.x + bt*d2.y. With e1 = (2, 0, 0), e2 =
            // (0, 0, 2), d1 = (1, 0) and d2 = (0, 1), r is 1, t is (2, 0, 0) and bt is (0, 0, 2).
            Vector3 t = (e1 * d2.y - e2 * d1.y) * r, bt = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t k : {a, b, c}) {
                tan[k] += t;
                bit[k] += bt;
            }
        }
    tangents_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 nn = normals_[i], t = tan[i];
        // Removes the part of t that lies along the normal, then normalises what is left.
        Vector3 o = (t - nn * Vector3::Dot(nn, t)).Normalized();
        // w records the handedness: cross(normal, tangent) * w points along the summed bitangent.
        // Mirrored UVs are what turn it to -1.
        float w = Vector3::Dot(Vector3::Cross(nn, o), bit[i]) < 0 ? -1.0f : 1.0f;
        tangents_[i] = Vector4(o.x, o.y, o.z, w);
    }
    ++version_;
}

// Empties the sub-meshes but keeps their number, so SetIndices accepts the same sub-mesh numbers
// afterwards. The name and bindposes are left alone.
void Mesh::Clear(bool) {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    boneWeights_.clear();
    for (auto& s : sub_) s.clear();
    bounds = Bounds();
    ++version_;
}

// --- primitives ------------------------------------------------------------------------------

namespace {
// Collects vertices and triangles for one primitive. Add returns the new vertex's index, which Tri
// and Quad take, so vertices must be added before the faces that use them.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;
    int Add(const Vector3& p, const Vector3& nn, const Vector2& u) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return int(v.size()) - 1;
    }
    // Keeps the front (clockwise) facing away from `inside`.
    void Tri(int a, int b, int c, const Vector3& inside) {
        // The cross product f should point the same way as the line from `inside` to the centroid.
        // If it does not, swapping two corners reverses the winding, so callers may list corners
        // in either direction.
        Vector3 f = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 centroid = (v[a] + v[b] + v[c]) / 3.0f;
        if (Vector3::Dot(f, centroid - inside) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Split along the diagonal a-c, so the corners must go round the edge in order.
    void Quad(int a, int b, int c, int d, const Vector3& inside) {
        Tri(a, b, c, inside);
        Tri(a, c, d, inside);
    }
    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        // Vertices go first because the later setters check against their count, and tangents last
        // because they need the normals, UVs and triangles.
        m->SetVertices(v);
        m->SetNormals(n);
        m->SetUVs(0, uv);
        m->SetTriangles(t);
        m->RecalculateTangents();
        return m;
    }
};

std::shared_ptr<Mesh> Cube() {
    // Each face has four vertices of its own, 24 in all, so that normals and UVs can differ across
    // an edge.
    Builder b;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : axes) {
        // u must not be parallel to the face normal, or the cross product for w would be zero;
        // hence x for the top and bottom, and y for the sides.
        Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 w = Vector3::Cross(nrm, u);
        Vector3 c = nrm * 0.5f;
        // Side faces show a texture upright, its u running to the right seen from outside.
        auto uvAt = [&](const Vector3& p, Vector2 plain) {
            if (std::fabs(nrm.y) > 0.5f) return plain;
            Vector3 right = Vector3::Cross(nrm, Vector3::Up());
            // On the +z face `right` is (-1, 0, 0), so the corner (0.5, -0.5, 0.5) gets u = -0.5 +
            // 0.5 = 0 and v = -0.5 + 0.5 = 0.
            return Vector2(Vector3::Dot(p - c, right) + 0.5f, p.y + 0.5f);
        };
        auto add = [&](const Vector3& p, Vector2 plain) { return b.Add(p, nrm, uvAt(p, plain)); };
        int i0 = add(c - u * 0.5f - w * 0.5f, {0, 0});
        int i1 = add(c + u * 0.5f - w * 0.5f, {1, 0});
        int i2 = add(c + u * 0.5f + w * 0.5f, {1, 1});
        int i3 = add(c - u * 0.5f + w * 0.5f, {0, 1});
        b.Quad(i0, i1, i2, i3, Vector3());
    }
    return b.Make("Cube");
}

// Latitude rings between the two poles; the rows at y0 and y1 split for a capsule's middle.
std::shared_ptr<Mesh> Sphere(const char* name, float radius, float halfMiddle) {
    Builder b;
    const int seg = 24, rings = 16;
    std::vector<std::vector<int>> row;
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * float(r) / rings;  // 0 at the top
        float y = std::cos(phi), s = std::sin(phi);
        // Moves the upper half up and the lower half down. For the capsule, radius 0.5 and
        // halfMiddle 0.5 put the poles at y = 1 and y = -1.
        float shift = halfMiddle > 0 ? (r <= rings / 2 ? halfMiddle : -halfMiddle) : 0;
        auto addRow = [&](float sh) {
            std::vector<int> ids;
            // Runs to seg inclusive, so the first and last vertex of a row share a position but
            // have u = 0 and u = 1. Without the extra vertex the last strip would squeeze the
            // whole texture in backwards.
            for (int k = 0; k <= seg; ++k) {
                float th = 2 * Mathf::PI * float(k) / seg;
                Vector3 nn(s * std::cos(th), y, s * std::sin(th));
                float vcoord = 1.0f - float(r) / rings;
                ids.push_back(b.Add(nn * radius + Vector3(0, sh, 0), nn, {float(k) / seg, vcoord}));
            }
            row.push_back(ids);
        };
        addRow(shift);
        // The equator is added a second time, at the lower height; the band between the two copies
        // is the capsule's straight wall.
        if (halfMiddle > 0 && r == rings / 2) addRow(-halfMiddle);
    }
    for (size_t r = 0; r + 1 < row.size(); ++r)
        for (int k = 0; k < seg; ++k) {
            int a = row[r][k], c = row[r][k + 1], d = row[r + 1][k + 1], e = row[r + 1][k];
            Vector3 inside(0, (b.v[a].y + b.v[e].y) * 0.5f, 0);
            // The reference point is the nearest point on the middle segment: the cap's centre for
            // the rounded ends, a point on the axis for the wall, and the origin for a sphere.
            inside.y = Mathf::Clamp(inside.y, -halfMiddle, halfMiddle);
            // All vertices of a pole row coincide, so a quad there would include a triangle
            // without area. One triangle per segment is enough at either end.
            if (r == 0) b.Tri(a, d, e, inside);
            else if (r + 2 == row.size()) b.Tri(a, c, e, inside);
            else b.Quad(a, c, d, e, inside);
        }
    return b.Make(name);
}

std::shared_ptr<Mesh> Cylinder() {
    Builder b;
    const int seg = 24;
    std::vector<int> top, bottom, sideTop, sideBottom;
    // The rim is stored twice at each end, once with outward normals for the side and once with
    // vertical normals for the cap, which keeps the edge sharp. The caps map the texture as a disc
    // around (0.5, 0.5).
    int ct = b.Add({0, 1, 0}, {0, 1, 0}, {0.5f, 0.5f});
    int cb = b.Add({0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int k = 0; k <= seg; ++k) {
        float th = 2 * Mathf::PI * float(k) / seg;
        Vector3 d(std::cos(th), 0, std::sin(th));
        Vector3 p = d * 0.5f;
        sideTop.push_back(b.Add(p + Vector3(0, 1, 0), d, {float(k) / seg, 1}));
        sideBottom.push_back(b.Add(p - Vector3(0, 1, 0), d, {float(k) / seg, 0}));
        top.push_back(b.Add(p + Vector3(0, 1, 0), {0, 1, 0}, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
        bottom.push_back(b.Add(p - Vector3(0, 1, 0), {0, -1, 0}, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
    }
    for (int k = 0; k < seg; ++k) {
        b.Quad(sideTop[k], sideTop[k + 1], sideBottom[k + 1], sideBottom[k], Vector3());
        b.Tri(ct, top[k], top[k + 1], Vector3(0, 0, 0));
        b.Tri(cb, bottom[k], bottom[k + 1], Vector3(0, 0, 0));
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> PlaneMesh() {
    Builder b;
    const int n = 10;
    // An 11 by 11 lattice from +5 down to -5 on x and z, with u and v growing as the coordinates
    // fall.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            b.Add({5.0f - x, 0, 5.0f - z}, {0, 1, 0}, {float(x) / n, float(z) / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x;
            // Rows are n + 1 = 11 vertices apart, so cell 0 uses 0, 1, 12 and 11. The reference
            // point below the plane makes the faces look up.
            b.Quad(a, a + 1, a + n + 2, a + n + 1, Vector3(0, -1, 0));
        }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> QuadMesh() {
    Builder b;
    Vector3 nrm(0, 0, -1);
    int a = b.Add({-0.5f, -0.5f, 0}, nrm, {0, 0});
    int c = b.Add({0.5f, -0.5f, 0}, nrm, {1, 0});
    int d = b.Add({0.5f, 0.5f, 0}, nrm, {1, 1});
    int e = b.Add({-0.5f, 0.5f, 0}, nrm, {0, 1});
    // The reference point on the +z side makes the front look towards -z, in agreement with the
    // normals.
    b.Quad(a, c, d, e, Vector3(0, 0, 1));
    return b.Make("Quad");
}

const char* PrimitiveName(PrimitiveType t) {
    for (auto& [n, v] : EnumNames(PrimitiveType{}))
        if (v == t) return n.c_str();
    // Matches CreatePrimitive, which builds a cube for a value it does not list.
    return "Cube";
}

// A local static, so the map is constructed on first use, even when that comes from the static
// initialiser below.
std::map<PrimitiveType, std::shared_ptr<Mesh>>& SharedPrimitives() {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> m;
    return m;
}

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(Mesh), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        nlohmann::json j;
        if (!Assets::ReadJson(full, rel, j)) return nullptr;
        return Mesh::FromJson(j, rel);
    });
    // Builds the shared primitives at start-up, which also places each one in Assets under its
    // "primitive/" name.
    for (auto& [n, v] : EnumNames(PrimitiveType{})) Mesh::Primitive(v);
    return true;
}();
}  // namespace

// Makes a new mesh on each call, which the caller can edit without changing the shared one from
// Primitive.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere: return Sphere("Sphere", 0.5f, 0);
    case PrimitiveType::Capsule: return Sphere("Capsule", 0.5f, 0.5f);
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Plane: return PlaneMesh();
    case PrimitiveType::Quad: return QuadMesh();
    default: return Cube();
    }
}

// Returns one shared mesh per type, built on first request, so edits to it reach every user.
// operator[] inserts a null pointer for a new type, which is what the check below looks for. The
// mesh is put into Assets again on each call.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    auto& m = SharedPrimitives()[type];
    if (!m) m = CreatePrimitive(type);
    Assets::Put(typeid(Mesh), std::string("primitive/") + PrimitiveName(type), m);
    return m;
}

// Makes one vertex per unit step on x and z. A refused size gives an empty mesh, not null. The
// product is taken in 64 bits because width * depth could overflow an int before the limit is
// tested.
std::shared_ptr<Mesh> Mesh::Grid(int width, int depth) {
    auto m = std::make_shared<Mesh>();
    if (width < 2 || depth < 2 || int64_t(width) * depth > (int64_t(1) << 26)) {
        Log::Errorf("A grid mesh of {}x{} vertices cannot be made", width, depth);
        return m;
    }
    std::vector<Vector3> v(size_t(width) * depth);
    for (int z = 0, k = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) v[size_t(k++)] = Vector3(float(x), 0.0f, float(z));
    std::vector<uint32_t> t(size_t(width - 1) * (depth - 1) * 6);
    uint32_t* out = t.data();
    for (int z = 0; z + 1 < depth; ++z)
        for (int x = 0; x + 1 < width; ++x) {
            // In a 3 by 2 grid, cell x = 1 has a = 1 and b = 4, giving triangles 1, 4, 2 and 2, 4,
            // 5. This order makes the normals point to +y.
            uint32_t a = uint32_t(z * width + x), b = a + uint32_t(width);
            out[0] = a;
            out[1] = b;
            out[2] = a + 1;
            out[3] = a + 1;
            out[4] = b;
            out[5] = b + 1;
            out += 6;
        }
    m->name = "Grid";
    m->SetVertices(std::move(v));
    m->SetIndices(std::move(t), 0, false);
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// Names with either primitive prefix are resolved here and never reach Assets::Load, so an unknown
// one gives null even if a file of that name exists.
std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& path) {
    for (const char* prefix : {"primitive:", "primitive/"}) {
        std::string_view p(prefix);
        if (path.compare(0, p.size(), p) == 0) {
            std::string n = path.substr(p.size());
            for (auto& [name, v] : EnumNames(PrimitiveType{}))
                if (name == n) return Primitive(v);
            Log::Errorf("No primitive mesh named '{}' (Cube, Sphere, Capsule, Cylinder, Plane, Quad)", n);
            return nullptr;
        }
    }
    return Assets::Load<Mesh>(path);
}

// --- JSON ------------------------------------------------------------------------------------

namespace {
// Accepts [[a, b, c], ...] or a flat [a, b, c, ...].
template <int N>
bool ReadTuples(const nlohmann::json& j, std::vector<std::array<float, N>>& out, const std::string& where,
                const char* key) {
    // `out` may be partly filled when the result is false, so callers must test the result before
    // using it.
    out.clear();
    if (!j.is_array()) {
        Log::Errorf("{}: '{}' must be a list", where, key);
        return false;
    }
    // The first element decides which form the whole list must have. An empty list counts as
    // nested and succeeds with no tuples. In the flat form with N = 3, six numbers give two tuples
    // and seven are refused.
    bool flat = !j.empty() && j[0].is_number();
    if (flat) {
        if (j.size() % N != 0) {
            Log::Errorf("{}: '{}' has {} numbers, not a multiple of {}", where, key, j.size(), N);
            return false;
        }
        for (size_t i = 0; i < j.size(); i += N) {
            std::array<float, N> a{};
            for (int k = 0; k < N; ++k) {
                if (!j[i + k].is_number()) {
                    Log::Errorf("{}: '{}' holds something that is not a number", where, key);
                    return false;
                }
                a[k] = j[i + k].get<float>();
            }
            out.push_back(a);
        }
        return true;
    }
    for (auto& e : j) {
        if (!e.is_array() || e.size() != N) {
            Log::Errorf("{}: each entry of '{}' has {} numbers", where, key, N);
            return false;
        }
        std::array<float, N> a{};
        for (int k = 0; k < N; ++k) {
            if (!e[k].is_number()) {
                Log::Errorf("{}: '{}' holds something that is not a number", where, key);
                return false;
            }
            a[k] = e[k].get<float>();
            if (!std::isfinite(a[k])) {
                Log::Errorf("{}: '{}' holds a number that is not finite", where, key);
                return false;
            }
        }
        out.push_back(a);
    }
    return true;
}

bool ReadIndices(const nlohmann::json& j, std::vector<uint32_t>& out, const std::string& where) {
    out.clear();
    if (!j.is_array()) {
        Log::Errorf("{}: triangles must be a list of indices", where);
        return false;
    }
    for (auto& e : j) {
        // The bounds are tested in 64 bits before the cast, so a value above UINT32_MAX is refused
        // and not wrapped into a valid-looking index.
        if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > int64_t(UINT32_MAX)) {
            Log::Errorf("{}: a triangle index is not a whole number in range", where);
            return false;
        }
        out.push_back(uint32_t(e.get<int64_t>()));
    }
    return true;
}
}  // namespace

// Only missing or unreadable vertices make this return null. Any other part that fails is logged
// and left out, and the mesh is still returned.
std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object() || !j.contains("vertices")) {
        Log::Errorf("{}: a mesh is an object with \"vertices\"", where);
        return nullptr;
    }
    auto m = std::make_shared<Mesh>();
    std::vector<std::array<float, 3>> v3;
    if (!ReadTuples<3>(j["vertices"], v3, where, "vertices")) return nullptr;
    std::vector<Vector3> verts;
    for (auto& a : v3) verts.emplace_back(a[0], a[1], a[2]);
    // Must precede the other streams and the triangles, which are checked against this vertex
    // count.
    m->SetVertices(verts);
    if (j.contains("normals") && ReadTuples<3>(j["normals"], v3, where, "normals")) {
        std::vector<Vector3> n;
        for (auto& a : v3) n.emplace_back(a[0], a[1], a[2]);
        m->SetNormals(n);
    }
    std::vector<std::array<float, 2>> v2;
    for (auto [key, ch] : {std::pair{"uv", 0}, std::pair{"uv2", 1}})
        if (j.contains(key) && ReadTuples<2>(j[key], v2, where, key)) {
            std::vector<Vector2> u;
            for (auto& a : v2) u.emplace_back(a[0], a[1]);
            m->SetUVs(ch, u);
        }
    std::vector<std::array<float, 4>> v4;
    if (j.contains("tangents") && ReadTuples<4>(j["tangents"], v4, where, "tangents")) {
        std::vector<Vector4> t;
        for (auto& a : v4) t.emplace_back(a[0], a[1], a[2], a[3]);
        m->SetTangents(t);
    }
    if (j.contains("colors") && ReadTuples<4>(j["colors"], v4, where, "colors")) {
        std::vector<Color> c;
        for (auto& a : v4) c.emplace_back(a[0], a[1], a[2], a[3]);
        m->SetColors(c);
    }
    std::vector<uint32_t> idx;
    if (j.contains("submeshes") && j["submeshes"].is_array()) {
        // At least one sub-mesh is kept even for an empty list. An entry that cannot be read
        // leaves its sub-mesh empty, so the later ones keep their numbers.
        m->SetSubMeshCount(std::max<int>(1, int(j["submeshes"].size())));
        for (size_t s = 0; s < j["submeshes"].size(); ++s)
            if (ReadIndices(j["submeshes"][s], idx, where)) m->SetIndices(idx, int(s));
    } else if (j.contains("triangles")) {
        if (ReadIndices(j["triangles"], idx, where)) m->SetIndices(idx, 0);
    }
    if (j.contains("boneWeights")) {
        std::vector<BoneWeight> w;
        bool ok = j["boneWeights"].is_array();
        for (size_t i = 0; ok && i < j["boneWeights"].size(); ++i) {
            const auto& e = j["boneWeights"][i];
            // An entry is a flat list of pairs: [3, 0.75, 7, 0.25] gives bone 3 weight 0.75 and
            // bone 7 weight 0.25. `ok` also ends the outer loop, so one bad entry refuses the
            // whole list.
            ok = e.is_array() && e.size() >= 2 && e.size() <= 8 && e.size() % 2 == 0;
            BoneWeight b;
            int* bone[4] = {&b.boneIndex0, &b.boneIndex1, &b.boneIndex2, &b.boneIndex3};
            float* weight[4] = {&b.weight0, &b.weight1, &b.weight2, &b.weight3};
            for (size_t k = 0; ok && k < e.size(); k += 2) {
                ok = e[k].is_number_integer() && e[k].get<int64_t>() >= 0 && e[k].get<int64_t>() < 1024 &&
                     e[k + 1].is_number();
                if (ok) *bone[k / 2] = int(e[k].get<int64_t>()), *weight[k / 2] = e[k + 1].get<float>();
            }
            w.push_back(b);
        }
        if (ok) m->SetBoneWeights(w);
        else Log::Errorf("{}: each of 'boneWeights' is a list of one to four pairs of a bone index and a weight", where);
    }
    if (j.contains("bindposes")) {
        std::vector<std::array<float, 16>> mats;
        if (ReadTuples<16>(j["bindposes"], mats, where, "bindposes"))
            for (auto& a : mats) {
                Matrix4x4 mm;
                // The 16 numbers are copied in file order, so a file must list them in the order
                // Matrix4x4 stores m.
                std::copy(a.begin(), a.end(), mm.m);
                m->bindposes.push_back(mm);
            }
    }
    // Has to wait until the triangles are in, since the normals are summed from them.
    if (!j.contains("normals")) m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

}  // namespace engine
