#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class World;
class Material;
class SkinnedMeshRenderer;
class RenderSystem;
class Renderer;
class TextMesh;

// How the frame is laid out on the screen: the headset's two eyes side by side through the
// viewer's lenses, or one view for a desktop.
struct StereoView {
    static inline bool enabled = false;
    static inline float eyeSeparation = 0.064f;  // metres between the eyes
    // Barrel distortion of the lens pass: r' = r (1 + k1 r^2 + k2 r^4).
    static inline float k1 = 0.22f;
    static inline float k2 = 0.24f;
    static void Reset() {
        enabled = false;
        eyeSeparation = 0.064f;
        k1 = 0.22f;
        k2 = 0.24f;
    }
};

// Turns a world's render data into a RenderFrame: the enabled cameras in depth order with
// their clear flags, viewports, culling masks and layer distances, what each sees with its
// material, the lights, fog, ambient light and sky. It raises no callback: the frame loop
// has raised them once per camera already.
class FrameRecorder {
public:
    void Record(World& world, int width, int height, RenderFrame& out);
    // Records only what one camera sees (no overlay, no lens), once per rotation into `out`,
    // as one frame: a cubemap capture points it along each face with a 90-degree view.
    void RecordCamera(World& world, Camera& cam, const std::vector<Quaternion>& rotations, float fov, int size,
                      std::vector<CameraPass>& out);

    // What other modules draw (the UI toolkit its canvases): `pass` is called for every camera
    // pass with the camera it shows, `overlay` once per frame for the screen-space overlay.
    using PassContributor = void (*)(World&, Camera&, CameraPass&);
    using OverlayContributor = void (*)(World&, RenderFrame&);
    static void AddContributor(PassContributor pass, OverlayContributor overlay);

    // The look of a material as the surface shader draws it; the default material's when the
    // shader is unknown or a texture it names is missing.
    static SurfaceLook Look(const Material* m);
    // The sky a skybox material shows (the default gradient for null).
    static SkyLook Sky(const Material* m, float& blend, SkyLook& second);

    // The mesh of a skinned renderer moved by its bones, in world space; null when the mesh
    // has no bone weights and bind poses or the renderer too few bones (it then draws in its
    // bind pose).
    std::shared_ptr<Mesh> Skin(SkinnedMeshRenderer& r);

    // Static renderers (their object or a parent marked static) that share a material and a
    // layer are merged into one world-space mesh per group, drawn as one item; rebuilt when any
    // of them changes (enabled, mesh, material, place). Groups of one stay as they are.
    struct StaticBatch {
        std::shared_ptr<Material> material;
        int layer = 0;
        std::shared_ptr<Mesh> mesh;
        Bounds bounds;
        int members = 0;
        std::vector<Bounds> parts;  // each member's, for what stands in front of a flare
    };
    const std::vector<StaticBatch>& StaticBatches() const { return batches_; }

private:
    struct Scene;
    static Scene ReadSceneOf(RenderSystem* rs);
    void RecordPass(World& world, const Scene& scene, Camera& cam, const Vector3& pos, const Quaternion& rot,
                    const Matrix4x4& projection, CameraPass& pass);
    struct Skinned {
        std::weak_ptr<Mesh> source;
        std::shared_ptr<Mesh> posed;
        int frame = 0;
    };
    std::unordered_map<const SkinnedMeshRenderer*, Skinned> skinned_;
    int frame_ = 0;
    void UpdateBatches(RenderSystem& rs);
    std::vector<StaticBatch> batches_;
    std::unordered_set<const Renderer*> batched_;
    uint64_t batchKey_ = 0;
    const RenderSystem* batchSystem_ = nullptr;
    std::unordered_set<const void*> warned_;  // projectors without a texture, named once
    // Text meshes' glyphs in their own space, laid out again only when the text or its look changes.
    struct TextLayout {
        const Font* font = nullptr;
        std::string text;
        float size = 0, lineSpacing = 0;
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        FontStyle style = FontStyle::Normal;
        bool rich = false;
        std::vector<GlyphQuad> glyphs;
        int frame = 0;
    };
    const std::vector<GlyphQuad>& TextGlyphs(const TextMesh& tm, Font& font);
    std::unordered_map<const TextMesh*, TextLayout> texts_;
    // How much of each lens flare shows (0..1): it fades towards shown or hidden at its speed.
    struct FlareFade {
        float shown = 0, time = 0;
        int frame = 0;
    };
    float FlareShown(const void* source, bool seen, float speed);
    std::unordered_map<const void*, FlareFade> flares_;
};

}  // namespace engine
