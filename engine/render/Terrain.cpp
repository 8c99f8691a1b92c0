/*
 * Builds a square grid of heights between 0 and 1 and answers height, mesh and bounds queries from
 * it. The public fields are only input: Prepare reads them once, on Awake or on the first query,
 * and Fill turns them into h_, the working grid. Queries go through Prepare first, which is why
 * the cached members are mutable. SetHeights is the way to replace the grid later, as it updates
 * h_, the fields, the peak height and the cached mesh together.
 */
#include "engine/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Noise.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(Terrain);

namespace {
constexpr int kMinResolution = 2;
constexpr int kMaxResolution = 1025;
// NaN and both infinities become 0, so even positive infinity gives the lowest ground and not the
// highest.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Terrain::Awake() { Prepare(); }

void Terrain::Prepare() const {
    if (prepared_) return;
    // Set before Fill, which may return early with flat ground; a bad field is thus reported once
    // and not on each query.
    prepared_ = true;
    Fill();
    top_ = h_.empty() ? 0.0f : *std::max_element(h_.begin(), h_.end());
}

void Terrain::Fill() const {
    const std::string& who = entity().name;
    int res = heightmapResolution;
    if (res < kMinResolution || res > kMaxResolution) {
        int fixed = std::clamp(res, kMinResolution, kMaxResolution);
        Log::Errorf("Terrain '{}': a heightmap of {} samples a side cannot be made; {} is used", who, res, fixed);
        res = fixed;
    }
    res_ = res;
    const size_t n = size_t(res) * size_t(res);
    // Flat ground goes in first, so each early return below leaves a full grid.
    h_.assign(n, 0.0f);
    if (!heights.empty()) {
        if (heights.size() != n) {
            Log::Errorf("Terrain '{}': {} heights for a {} x {} heightmap; the ground is left flat", who,
                        heights.size(), res, res);
            return;
        }
        for (size_t i = 0; i < n; ++i) h_[i] = Clamp01(heights[i]);
        return;
    }
    // The negated test catches NaN as well as zero and negative scales.
    if (!(noiseScale > 0) || !std::isfinite(noiseScale)) return;
    int octaves = std::clamp(noiseOctaves, 1, 8);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float u = float(x) / float(res - 1) * noiseScale + noiseOffset.x;
            float v = float(z) / float(res - 1) * noiseScale + noiseOffset.y;
            // Noise of -1, 0 and 1 maps to heights 0, 0.5 and 1; anything beyond is clamped.
            h_[size_t(z) * size_t(res) + size_t(x)] = Clamp01(0.5f + 0.5f * Noise::Fractal(u, v, octaves));
        }
}

float Terrain::GetHeightNormalized(int x, int z) const {
    Prepare();
    x = std::clamp(x, 0, res_ - 1);
    z = std::clamp(z, 0, res_ - 1);
    return h_[size_t(z) * size_t(res_) + size_t(x)];
}

float Terrain::GetInterpolatedHeight(float u, float v) const {
    Prepare();
    if (!std::isfinite(u) || !std::isfinite(v)) return 0;
    float fx = std::clamp(u, 0.0f, 1.0f) * float(res_ - 1);
    float fz = std::clamp(v, 0.0f, 1.0f) * float(res_ - 1);
    // Stopping at res_ - 2 keeps a neighbour on the far side. With 33 samples, u = 1 gives fx =
    // 32, x0 = 31 and tx = 1, which is exactly the last sample.
    int x0 = std::min(int(fx), res_ - 2), z0 = std::min(int(fz), res_ - 2);
    float tx = fx - float(x0), tz = fz - float(z0);
    float a = GetHeightNormalized(x0, z0), b = GetHeightNormalized(x0 + 1, z0);
    float c = GetHeightNormalized(x0, z0 + 1), d = GetHeightNormalized(x0 + 1, z0 + 1);
    float h = (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
    return h * size.y;
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    Vector3 local = worldPosition - transform().Position();
    float u = size.x != 0 ? local.x / size.x : 0;
    float v = size.z != 0 ? local.z / size.z : 0;
    return GetInterpolatedHeight(u, v) + transform().Position().y;
}

bool Terrain::SetHeights(const std::vector<float>& h, int resolution) {
    if (resolution < kMinResolution || resolution > kMaxResolution ||
        h.size() != size_t(resolution) * size_t(resolution)) {
        Log::Errorf("Terrain '{}': {} heights do not make a {} x {} heightmap; the heights are kept", entity().name,
                    h.size(), resolution, resolution);
        return false;
    }
    // Marks the grid as ready so that a later Prepare does not overwrite it from the fields.
    prepared_ = true;
    res_ = resolution;
    heightmapResolution = resolution;
    h_.resize(h.size());
    for (size_t i = 0; i < h.size(); ++i) h_[i] = Clamp01(h[i]);
    heights = h_;
    top_ = *std::max_element(h_.begin(), h_.end());
    // Holders of the old mesh keep it; the next GroundMesh call builds a new one.
    mesh_.reset();
    return true;
}

std::shared_ptr<Mesh> Terrain::GroundMesh() const {
    Prepare();
    if (mesh_) return mesh_;
    auto m = Mesh::Grid(res_, res_);
    std::vector<Vector3> v = m->vertices();
    std::vector<Vector2> uv(v.size());
    float sx = size.x / float(res_ - 1), sz = size.z / float(res_ - 1);
    for (int z = 0, k = 0; z < res_; ++z)
        for (int x = 0; x < res_; ++x, ++k) {
            // Relies on the grid's vertices running row by row like h_. A size of 20 over 33
            // samples puts them 0.625 apart.
            v[size_t(k)] = Vector3(float(x) * sx, h_[size_t(k)] * size.y, float(z) * sz);
            uv[size_t(k)] = Vector2(float(x) / float(res_ - 1), float(z) / float(res_ - 1));
        }
    m->name = entity().name;
    m->SetVertices(std::move(v));
    m->SetUVs(0, uv);
    m->RecalculateNormals();
    m->RecalculateBounds();
    mesh_ = m;
    return mesh_;
}

Bounds Terrain::ContentBounds(bool& world) const {
    world = false;
    Prepare();
    Vector3 extent(size.x, top_ * size.y, size.z);
    // The box runs from the origin to the highest sample: size (20, 4, 20) with a peak of 0.5 has
    // centre (10, 1, 10). The absolute values keep the box size positive when a size component is
    // negative.
    return Bounds(extent * 0.5f, Vector3(std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)));
}

}  // namespace engine
