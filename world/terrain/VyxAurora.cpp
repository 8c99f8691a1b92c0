/*
 * Builds the aurora's ring-shaped curtain and computes its textures on the CPU. The texture
 * components share one path: CheckUpdateCalls runs UpdateTextures when no valid texture exists,
 * then UpdateApply stores the result on the VyxAurora, which passes it to its material. VyxAurora
 * works on its own copy of that material, made in Awake and given to the renderer by UpdateMesh.
 * Calling UpdateTextures again refills the same texture unless its size or format has changed.
 */
#include "world/terrain/VyxAurora.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(VyxAurora);
REGISTER(VyxAuroraTexture);
REGISTER(VyxAuroraMainTex);
REGISTER(VyxAuroraFadeNear);

// One working list for all instances: each UpdateTextures call clears and refills it before
// reading, so nothing may rely on its contents between calls.
std::vector<float> VyxAuroraMainTex::noisePoints;

namespace {
// The step between texel coordinates; a single column or row sits at coordinate 0.
float Step(int count) { return count > 1 ? 1.0f / float(count - 1) : 0.0f; }

// Drops a texture of another size or format, so the next generation makes a new one.
void DropIfChanged(std::shared_ptr<Texture2D>& t, int width, int height, TextureFormat format) {
    if (t && (t->width() != width || t->height() != height || t->format() != format)) {
        // Destroyed explicitly, because the VyxAurora can still share this pointer and a reset
        // alone would leave the texture alive.
        t->Destroy();
        t.reset();
    }
}

bool FormatKnown(const Behaviour& b, TextureFormat format) {
    if (Texture::IsKnownFormat(format)) return true;
    Log::Errorf("{} on '{}': the engine has no texture format {}; no texture is made", b.DebugName(),
                b.entity().Path(), int(format));
    return false;
}

// A texture that the engine refused (over the pixel budget) is not kept.
std::shared_ptr<Texture2D> Make(const std::string& name, int width, int height, TextureFormat format,
                                TextureWrapMode wrap) {
    auto t = VyxHelper::CreateTempTexture2D(name, width, height, format, false, false);
    if (!t->IsValid()) return nullptr;
    t->wrapMode = wrap;
    return t;
}
}  // namespace

// --- VyxAurora ---------------------------------------------------------------------------

void VyxAurora::Awake() {
    // Its own copy, so the generated textures of one scene never show on the shared asset.
    if (Material) {
        Material = std::make_shared<engine::Material>(*Material);
        Material->name += " (Instance)";
        // Textures may have been assigned before this point, so the new copy of the material is
        // given them here.
        if (MainTex) UpdateMainTex();
        if (FadeNearTex) UpdateFadeNearTex();
    }
    UpdateMesh();
}

void VyxAurora::UpdateMainTex() {
    if (Material) Material->SetTexture("_MainTex", MainTex);
}

void VyxAurora::UpdateFadeNearTex() {
    if (Material) Material->SetTexture("_FadeNearTex", FadeNearTex);
}

void VyxAurora::UpdateMesh() {
    auto* filter = GetComponent<MeshFilter>();
    auto* renderer = GetComponent<MeshRenderer>();
    if (!filter || !renderer) {
        Log::Errorf("VyxAurora on '{}': the curtain needs a MeshFilter and a MeshRenderer on its object",
                    entity().Path());
        return;
    }
    int n = std::clamp(Segments, 3, 4096);
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Aurora Curtain";
    }
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    // There are n + 1 columns: the last repeats the first position but has u = 1, so the final
    // segment does not run back across the whole texture. Four segments give 5 columns and 10
    // vertices.
    for (int i = 0; i <= n; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(n), u = float(i) / float(n);
        Vector3 p(std::cos(a) * Radius, 0, std::sin(a) * Radius);
        v.push_back(p);
        v.push_back(p + Vector3(0, Height, 0));
        uv.emplace_back(u, 0.0f);
        uv.emplace_back(u, 1.0f);
    }
    for (int i = 0; i < n; ++i) {
        // Vertices alternate bottom and top, so segment 1 uses 2 and 3 on one side, 4 and 5 on the
        // other.
        uint32_t b0 = uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Both faces: the curtain is seen from inside and outside.
        idx.insert(idx.end(), {b0, t0, b1, b1, t0, t1, b0, b1, t0, b1, t1, t0});
    }
    // The mesh is reused between calls; clearing it first keeps old indices from pointing past a
    // shorter vertex list.
    mesh_->Clear();
    mesh_->SetVertices(v);
    mesh_->SetUVs(0, uv);
    mesh_->SetIndices(idx, 0);
    mesh_->RecalculateNormals();
    filter->mesh = mesh_;
    if (Material) renderer->SetSharedMaterial(Material);
}

void VyxAurora::OnDestroy() { mesh_.reset(); }

// --- VyxAuroraTexture -------------------------------------------------------------------

void VyxAuroraTexture::CheckUpdateCalls() {
    // A texture that was refused or lost is tried again here, at Start and at each later enable.
    if (!generatedTexture || !generatedTexture->IsValid()) UpdateTextures();
    UpdateApply();
}

void VyxAuroraTexture::Start() {
    startCalled = true;
    if (!Aurora) Aurora = GetComponent<VyxAurora>();
    CheckUpdateCalls();
}

void VyxAuroraTexture::OnEnable() {
    // An enable that comes before Start does nothing, since Aurora may not have been looked up
    // yet.
    if (startCalled) CheckUpdateCalls();
}

void VyxAuroraTexture::OnDestroy() {
    if (generatedTexture) generatedTexture->Destroy();
    generatedTexture.reset();
}

// --- VyxAuroraMainTex --------------------------------------------------------------------

void VyxAuroraMainTex::UpdateTextures() {
    // NoisePoints is also the divisor of the index wrap below, so it must be above zero.
    if (Width <= 0 || Height <= 0 || NoisePoints <= 0) return;
    // Checked before DropIfChanged, so an unknown format leaves the present texture in place.
    if (!FormatKnown(*this, Format)) return;
    DropIfChanged(generatedTexture, Width, Height, Format);
    if (!generatedTexture) {
        generatedTexture = Make("Aurora MainTex (Generated)", Width, Height, Format, TextureWrapMode::Repeat);
        if (!generatedTexture) return;
        // The VyxAurora may still hold the dropped texture, so it gets the new object at once; the
        // pixels follow below.
        UpdateApply();
    }
    {
        // The seed covers only this block, and the same NoiseSeed gives the same points. A
        // NoiseStrength of 0.3 puts them between 0.7 and 1.
        VyxSeedScope seeded(NoiseSeed);
        noisePoints.clear();
        for (int i = 0; i < NoisePoints; ++i) noisePoints.push_back(1 - Random::Range(0.0f, NoiseStrength));
    }
    const int N = NoisePoints;
    const float du = Step(Width), dv = Step(Height);
    std::vector<Color> px(size_t(Width) * size_t(Height));
    for (int y = 0; y < Height; ++y) {
        float v = float(y) * dv;
        float c;
        // The input of each ease rises from 0 at its edge to 1 at MiddlePoint. With MiddlePoint
        // 0.25, both v = 0.125 below it and v = 0.625 above it give 0.5 before the power and ease.
        if (v < MiddlePoint)
            c = VyxEase::Evaluate(BottomEase, VyxHelper::Pow(Mathf::InverseLerp(0, MiddlePoint, v), BottomPower));
        else
            c = VyxEase::Evaluate(TopEase, VyxHelper::Pow(Mathf::InverseLerp(1, MiddlePoint, v), TopPower));
        float d = VyxEase::Evaluate(MiddleEase, VyxHelper::Pow(1 - v, MiddlePower));
        for (int x = 0; x < Width; ++x) {
            // The row spans N noise points and the indices wrap. With N = 4 and Width 9, x = 3
            // gives f = 1.5, which blends points 1, 2, 3 and 0 at 0.5; x = 8 gives f = 4, back at
            // point 0, so the ends of the row match.
            float f = float(N) * (float(x) * du);
            int i = int(f);
            float a = f - float(i);
            float n = VyxHelper::HermiteInterpolate(noisePoints[size_t(i % N)], noisePoints[size_t((i + 1) % N)],
                                                    noisePoints[size_t((i + 2) % N)],
                                                    noisePoints[size_t((i + 3) % N)], a);
            // d divides the brightness between colour and alpha: with d = 0.75, c = 1 and n = 0.8,
            // MiddleColor is scaled by 0.6 and alpha is 0.2.
            float e = d * c * n;
            px[size_t(y) * size_t(Width) + size_t(x)] =
                Color(MiddleColor.r * e, MiddleColor.g * e, MiddleColor.b * e, (1 - d) * c * n);
        }
    }
    generatedTexture->SetPixels(px);
    generatedTexture->Apply();
}

void VyxAuroraMainTex::UpdateApply() {
    if (!Aurora) return;
    Aurora->MainTex = generatedTexture;
    Aurora->UpdateMainTex();
}

// --- VyxAuroraFadeNear -------------------------------------------------------------------

void VyxAuroraFadeNear::UpdateTextures() {
    if (Width <= 0) return;
    if (!FormatKnown(*this, Format)) return;
    DropIfChanged(generatedTexture, Width, 1, Format);
    if (!generatedTexture) {
        // A single row is enough for a ramp along u. Clamp holds the end values past the edges,
        // where Repeat would blend one end into the other.
        generatedTexture = Make("Aurora Fade Near (Generated)", Width, 1, Format, TextureWrapMode::Clamp);
        if (!generatedTexture) return;
        UpdateApply();
    }
    const float du = Step(Width);
    std::vector<Color> px(static_cast<size_t>(Width));
    for (int x = 0; x < Width; ++x) {
        // The ease is applied to the inverted ramp and the result inverted back, so it shapes the
        // curve from the far end. With a linear ease and Power 1, w is simply the coordinate: 0,
        // 0.25, 0.5, 0.75, 1 for Width 5.
        float w = 1 - VyxEase::Evaluate(Ease, 1 - VyxHelper::Pow(float(x) * du, Power));
        px[size_t(x)] = Color(w, w, w, w);
    }
    generatedTexture->SetPixels(px);
    generatedTexture->Apply();
}

void VyxAuroraFadeNear::UpdateApply() {
    if (!Aurora) return;
    Aurora->FadeNearTex = generatedTexture;
    Aurora->UpdateFadeNearTex();
}

}  // namespace park
