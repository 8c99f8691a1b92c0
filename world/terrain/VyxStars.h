#pragma once
// Star fields drawn as batches of quads, at most VyxHelper::QuadsPerMesh to a mesh, one model
// (a child object with its mesh) per batch; the hand-made field and the wave that sways it; the
// static field of seeded stars; the 3-D noise of star surfaces and the material that shows it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "world/terrain/VyxHelper.h"

namespace park {
using namespace engine;

// One batch: a child object of the star field with a mesh filter and a renderer.
class VyxModel : public Behaviour {
public:
    std::shared_ptr<engine::Mesh> Mesh;
    static VyxModel* Create(const std::string& name, int layer, Transform* parent);
    void SetMaterial(const std::shared_ptr<engine::Material>& material);
    // The process-wide store of models no field uses now.
    static ComponentPool<VyxModel>& ModelPool();
    REFLECT(VyxModel) {}
};

class VyxQuads : public Behaviour {
public:
    std::shared_ptr<engine::Material> Material;  // shared by all batch meshes; made from the shader name when missing
    List<Ref<VyxModel>> Models;
    bool updateMeshesAndModelsCalled = false;

    // What one quad shows.
    struct Star {
        Vector3 Position;
        float Radius = 1;
        engine::Color Color = engine::Color::White();
        int Variant = 0;
    };

    void Start();
    void UpdateMeshesAndModels();

    // Prepares and returns the number of quads to draw.
    virtual int BeginQuads() = 0;
    // Star `index` of those BeginQuads counted.
    virtual Star StarAt(int index) const = 0;
    // Fills `mesh` with `starCount` quads from `starIndex` on.
    void BuildMesh(engine::Mesh& mesh, int starIndex, int starCount);
    // Releases what BeginQuads prepared; called on every way out of the batching.
    virtual void EndQuads() {}
    virtual std::string ShaderName() const = 0;

    // The texture rectangle of each star variant (a row of `VariantCount` cells) and its corners.
    void BuildRects();
    void ConvertRectsToCoords();
    int VariantCount = 1;

    REFLECT(VyxQuads) { c.FIELD(Material).FIELD(Models).FIELD(VariantCount).OP(UpdateMeshesAndModels); }

protected:
    // Four corners of a camera-facing quad around `center`, its variant's corners and colour.
    static void WriteQuad(std::vector<Vector3>& v, std::vector<Vector2>& uv, std::vector<Color>& colors,
                          std::vector<uint32_t>& idx, Vector3 center, float radius, Color color,
                          const Vector2* corners);
    const Vector2* Corners(int variant) const;

    std::vector<Rect> rects_;
    std::vector<Vector2> coords_;  // four per rectangle

private:
    VyxModel* ModelAt(size_t i);
};

struct VyxPointStar {
    Vector3 Position;
    float Radius = 1;
    engine::Color Color = engine::Color::White();
    RECORD(VyxPointStar) { c.FIELD(Position).FIELD(Radius).FIELD(Color); }
};

// A star field whose stars are set from outside (scene data or another behaviour).
class VyxCustomStarfield : public VyxQuads {
public:
    List<VyxPointStar> Stars;
    int BeginQuads() override;
    Star StarAt(int index) const override;
    std::string ShaderName() const override { return "Particles/Vyx Starfield Custom"; }
    REFLECT(VyxCustomStarfield) { c.Base<VyxQuads>().FIELD(Stars); }
};

// Sways the stars of a hand-made field along a sine wave, a phase step from star to star.
class VyxSineStarfield : public Behaviour {
public:
    Ref<VyxCustomStarfield> Starfield;
    float Angle = 0;
    float AngleStep = 5;
    float AnglePerSecond = 5;
    Vector3 Position;
    Vector3 PositionStep{0, 0, 1};
    Vector3 Amplitude{0, 1, 0};
    void Update();
    REFLECT(VyxSineStarfield) {
        c.FIELD(Starfield)
            .FIELD(Angle)
            .FIELD(AngleStep)
            .FIELD(AnglePerSecond)
            .FIELD(Position)
            .FIELD(PositionStep)
            .FIELD(Amplitude);
    }
};

class VyxStaticStar {
public:
    int Variant = 0;
    engine::Color Color = engine::Color::White();
    float Radius = 0;
    Vector3 Position;
};

// `Count` stars on a sphere of `Radius` around the field, drawn once from `Seed`.
class VyxStaticStarfield : public VyxQuads {
public:
    static constexpr int MaxCount = 1000000;
    int Count = 1000;
    int Seed = 0;
    float Radius = 500;
    float StarRadiusMin = 0.5f;
    float StarRadiusMax = 2;
    int BeginQuads() override;
    Star StarAt(int index) const override;
    void EndQuads() override { stars_.clear(); }
    std::string ShaderName() const override { return "Particles/Vyx Starfield Static"; }
    REFLECT(VyxStaticStarfield) {
        c.Base<VyxQuads>().FIELD(Count).FIELD(Seed).FIELD(Radius).FIELD(StarRadiusMin).FIELD(StarRadiusMax);
    }

private:
    std::vector<VyxStaticStar> stars_;
    int reportedCount_ = 0;
};

class VyxStarSurfaceNoiseGen : public Behaviour {
public:
    std::string Path = "Assets/Texture.asset";  // where a saved texture would go; not used here
    int Size = 64;
    int OffsetX = 23, OffsetY = 29, OffsetZ = 31;
    // A new texture each call (unseeded draws); the caller owns it. Null, with one line, for a
    // size below 1 or over the pixel budget.
    std::shared_ptr<Texture3D> Generate();
    REFLECT(VyxStarSurfaceNoiseGen) { c.FIELD(Path).FIELD(Size).FIELD(OffsetX).FIELD(OffsetY).FIELD(OffsetZ); }
};

// Shows a generated noise texture as "_NoiseTex" of its own copy of `Material` on its renderer;
// `Regenerate` asks the generator for a new one and lets the old one go.
class VyxStarSurface : public Behaviour {
public:
    Ref<VyxStarSurfaceNoiseGen> NoiseGen;  // none: the one on the same object
    std::shared_ptr<engine::Material> Material;
    std::shared_ptr<Texture3D> NoiseTex;
    int Generations = 0;
    void Start();
    void Regenerate();
    void OnDestroy();
    REFLECT(VyxStarSurface) { c.FIELD(NoiseGen).FIELD(Material).FIELD(Generations).OP(Regenerate); }
};

}  // namespace park
