#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A heightmap ground: a square grid of heights from 0 to 1, spread over `size` from the object's
// origin along +x and +z and raised by up to size.y, drawn with the renderer's first material.
class Terrain : public Renderer {
public:
    int heightmapResolution = 33;  // samples per side, 2 to 1025
    Vector3 size{20, 4, 20};
    // Row by row along z, heightmapResolution² values; empty: noise fills them (or flat).
    std::vector<float> heights;
    // Noise cells across the terrain for the fill; 0 leaves it flat.
    float noiseScale = 0;
    int noiseOctaves = 4;
    Vector2 noiseOffset;

    void Awake();

    int Resolution() const {
        Prepare();
        return res_;
    }
    // Normalised height (0..1) of sample (x, z); outside the grid reads the nearest edge.
    float GetHeightNormalized(int x, int z) const;
    // Local height in metres at normalised position (u, v), bilinear between samples.
    float GetInterpolatedHeight(float u, float v) const;
    // World height of the ground under a world position (terrains are not turned or scaled).
    float SampleHeight(const Vector3& worldPosition) const;
    // Replaces the grid (and the `heights` field, so copies get it); a count that is not
    // resolution² is refused with a log line.
    bool SetHeights(const std::vector<float>& h, int resolution);
    // The grid as a smooth mesh in the terrain's space, rebuilt after a change.
    std::shared_ptr<Mesh> GroundMesh() const;

    REFLECT(Terrain) {
        c.Base<Renderer>()
            .FIELD(heightmapResolution)
            .FIELD(size)
            .FIELD(heights)
            .FIELD(noiseScale)
            .FIELD(noiseOctaves)
            .FIELD(noiseOffset);
    }

protected:
    Bounds ContentBounds(bool& world) const override;

private:
    // Reads the fields once (at creation, or at first use by code).
    void Prepare() const;
    void Fill() const;
    mutable std::vector<float> h_;
    mutable int res_ = 0;
    mutable bool prepared_ = false;
    mutable float top_ = 0;  // the highest sample, for the bounds
    mutable std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
