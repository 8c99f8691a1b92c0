#pragma once
// The aurora: a curtain mesh around a pole drawn with one material, and the two generators
// that compute that material's textures, the curtain's colour band and the near fade ramp.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "world/terrain/VyxHelper.h"

namespace park {
using namespace engine;

// Builds its curtain when created: a ring of `Segments` quads of `Radius` and `Height` on its
// object's mesh filter, drawn by the renderer with `Material`.
class VyxAurora : public Behaviour {
public:
    std::shared_ptr<engine::Material> Material;
    std::shared_ptr<Texture> MainTex;
    std::shared_ptr<Texture> FadeNearTex;
    int Segments = 32;
    float Radius = 10;
    float Height = 4;

    void Awake();
    void UpdateMainTex();
    void UpdateFadeNearTex();
    void UpdateMesh();
    void OnDestroy();

    REFLECT(VyxAurora) {
        c.FIELD(Material)
            .FIELD(MainTex)
            .FIELD(FadeNearTex)
            .FIELD(Segments)
            .FIELD(Radius)
            .FIELD(Height)
            .OP(UpdateMainTex)
            .OP(UpdateFadeNearTex)
            .OP(UpdateMesh);
    }

private:
    std::shared_ptr<Mesh> mesh_;
};

// One of the aurora's generated textures: made when started and again when it is missing on
// enable, handed to the aurora (none set: the one on the same object).
class VyxAuroraTexture : public Behaviour {
public:
    Ref<VyxAurora> Aurora;
    int Width = 256;
    std::shared_ptr<Texture2D> generatedTexture;
    bool startCalled = false;

    const std::shared_ptr<Texture2D>& GeneratedTexture() const { return generatedTexture; }
    virtual void UpdateTextures() = 0;
    // Gives the generated texture to the aurora's material.
    virtual void UpdateApply() = 0;
    void CheckUpdateCalls();
    void Start();
    void OnEnable();
    void OnDestroy();

    REFLECT(VyxAuroraTexture) {
        c.FIELD(Aurora).FIELD(Width).OP(UpdateTextures).OP(UpdateApply).OP(CheckUpdateCalls);
    }
};

class VyxAuroraMainTex : public VyxAuroraTexture {
public:
    int Height = 64;
    TextureFormat Format = TextureFormat::ARGB32;
    float NoiseStrength = 0.5f;
    int NoisePoints = 10;
    int NoiseSeed = 0;
    VyxEase::Type TopEase = VyxEase::Smoothstep;
    float TopPower = 1;
    float MiddlePoint = 0.25f;
    Color MiddleColor{0, 1, 0, 1};  // its alpha is not used
    VyxEase::Type MiddleEase = VyxEase::Exponential;
    float MiddlePower = 4;
    VyxEase::Type BottomEase = VyxEase::Exponential;
    float BottomPower = 2;

    static std::vector<float> noisePoints;

    void UpdateTextures() override;
    void UpdateApply() override;

    REFLECT(VyxAuroraMainTex) {
        c.Base<VyxAuroraTexture>()
            .FIELD(Height)
            .FIELD(Format)
            .FIELD(NoiseStrength)
            .FIELD(NoisePoints)
            .FIELD(NoiseSeed)
            .FIELD(TopEase)
            .FIELD(TopPower)
            .FIELD(MiddlePoint)
            .FIELD(MiddleColor)
            .FIELD(MiddleEase)
            .FIELD(MiddlePower)
            .FIELD(BottomEase)
            .FIELD(BottomPower);
    }
};

class VyxAuroraFadeNear : public VyxAuroraTexture {
public:
    TextureFormat Format = TextureFormat::ARGB32;
    VyxEase::Type Ease = VyxEase::Smoothstep;
    float Power = 2;

    void UpdateTextures() override;
    void UpdateApply() override;

    REFLECT(VyxAuroraFadeNear) { c.Base<VyxAuroraTexture>().FIELD(Format).FIELD(Ease).FIELD(Power); }
};

}  // namespace park
