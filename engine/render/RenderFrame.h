#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {

// One recorded frame: plain data that a graphics device draws. The recorder turns the render
// data into it; devices read nothing else, so neither side needs to know the other's insides.
// New kinds of work (UI, particles, render targets, image effects) are new pass kinds and
// fields here, with a device that knows them.

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels from the bottom left of the target
};

// What a surface looks like, resolved from its material's shader and properties.
// The drawing queues of materials: lower draws first; from Blended on, surfaces blend.
namespace RenderQueue {
constexpr int Geometry = 2000, AlphaTest = 2450, Blended = 2500, Transparent = 3000, Overlay = 4000;
}  // namespace RenderQueue

struct SurfaceLook {
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    Vector4 mainST{1, 1, 0, 0};            // scale xy, offset zw
    Color emission{0, 0, 0, 0};
    bool lit = true;
    bool transparent = false;
    bool additive = false;
    bool twoSided = false;
    bool vertexColors = false;
    // The standard shader's transparent mode: the diffuse part fades with alpha, the emission stays.
    bool premultiplied = false;
    // Alpha test: fragments whose alpha is at or below it are dropped (negative: none).
    float cutoff = -1;
    // Self-illumination: the surface's colour glows where this mask's alpha is (null: no mask).
    std::shared_ptr<Texture> illum;
    Vector4 illumST{1, 1, 0, 0};
    bool selfIllum = false;  // glows by the mask, or all over without one
    int queue = RenderQueue::Geometry;
};

struct LightItem {
    LightType type = LightType::Directional;
    Vector3 position;
    Vector3 direction{0, 0, 1};  // where the light shines
    Color color = Color::White();  // times intensity
    float range = 10;
    float spotCos = 0.5f;  // cosine of half the spot angle
    // The light's cookie: its colour times its alpha masks the light, looked up at cookieMatrix *
    // world position (a spot's frustum, a directional light's plane tiled every cookieSize
    // metres, or a point light's own space for the direction into its cube map).
    std::shared_ptr<Texture> cookie;
    Matrix4x4 cookieMatrix = Matrix4x4::Identity();
};

struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    Matrix4x4 model = Matrix4x4::Identity();
    SurfaceLook look;
    // Indices into the pass's lights, the strongest first; -1 ends the list.
    std::array<int8_t, 4> lights{-1, -1, -1, -1};
    float viewDepth = 0;  // for sorting transparent items back to front
    int layer = 0;
    Bounds bounds;  // in world space
    bool merged = false;  // a static batch: its bounds hold many objects and the space between
};

struct SkyLook {
    // Panorama: a 2-D texture wrapped round the viewer, longitude across and latitude up.
    enum class Kind { Gradient, Cube, SixSided, Panorama };
    Kind kind = Kind::Gradient;
    Color top{0.36f, 0.55f, 0.86f, 1};
    Color horizon{0.75f, 0.83f, 0.92f, 1};
    Color ground{0.37f, 0.35f, 0.34f, 1};
    Color tint = Color::White();
    float exposure = 1;
    std::shared_ptr<Texture> cube;                     // Kind::Cube
    std::array<std::shared_ptr<Texture>, 6> faces;     // Kind::SixSided: +X, -X, +Y, -Y, +Z, -Z
    std::shared_ptr<Texture> panorama;                 // Kind::Panorama
};

struct FogLook {
    bool on = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float density = 0.01f;
    float start = 0, end = 300;
};

struct AmbientLook {
    // Flat uses sky only; the others mix sky, equator and ground by the normal's height.
    bool flat = true;
    Color sky{0.2f, 0.2f, 0.2f, 1}, equator{0.2f, 0.2f, 0.2f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
};

// A textured, coloured quad: UI graphics, glyphs, sprites, particles, line segments. Corners
// run bottom left, top left, top right, bottom right, in world space for a camera pass's quads
// and in the frame's pixels (origin bottom left) for the overlay.
struct QuadItem {
    std::array<Vector3, 4> corners;
    std::array<Color, 4> colors{Color::White(), Color::White(), Color::White(), Color::White()};
    Vector2 uv0{0, 0}, uv1{1, 1};
    std::shared_ptr<Texture> texture;  // null: plain colour
    bool additive = false;
    // Glyphs and alpha-only masks keep the quad's colour and take the texture's alpha.
    bool alphaOnly = false;
};

// An image effect over a camera's picture, after its objects are drawn.
struct EffectItem {
    enum class Kind { Aura, Bloom, Cartoon };
    Kind kind = Kind::Bloom;
    // Aura: tint rgb, strength a (the vignette's colour and weight at the edges).
    // Bloom: threshold, intensity, radius in pixels. Cartoon: edge threshold, colour levels, edge width.
    Color color = Color::White();
    float a = 0, b = 0, c = 0;
};

// A projector's texture thrown onto the surfaces inside its frustum, drawn over them.
struct ProjectorItem {
    Matrix4x4 viewProj = Matrix4x4::Identity();  // world to the projector's clip space
    std::shared_ptr<Texture> texture;
    Vector4 st{1, 1, 0, 0};
    Color color = Color::White();
    // Multiply darkens what it falls on (shadows, blobs); otherwise the texture adds light.
    bool multiply = false;
    std::vector<DrawItem> receivers;
};

// One camera (or one eye of it) drawn into one rectangle of the target.
struct CameraPass {
    // Texture: the camera's render texture (targetTexture) instead of the frame.
    enum class Target { Frame, EyeBuffer, Texture };
    Target target = Target::Frame;
    std::shared_ptr<Texture> targetTexture;
    PixelRect viewport;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    Matrix4x4 view = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    Vector3 eye;
    SkyLook sky;
    // A second sky mixed over the first by skyBlend (0: the first only).
    SkyLook sky2;
    float skyBlend = 0;
    FogLook fog;
    AmbientLook ambient;
    std::vector<LightItem> lights;
    std::vector<DrawItem> opaque;       // front to back
    std::vector<DrawItem> transparent;  // back to front
    std::vector<ProjectorItem> projectors;  // over the opaque items, before the transparent ones
    std::vector<QuadItem> quads;        // after the transparent items, in order
    std::vector<EffectItem> effects;    // in order, over the finished picture
};

// The headset's lens correction: each eye's half of the eye buffer drawn through a barrel
// distortion r' = r (1 + k1 r^2 + k2 r^4), r measured from the eye's centre, 1 at the half's edge.
struct LensPass {
    bool on = false;
    float k1 = 0, k2 = 0;
    int gridSize = 24;  // quads per side of each eye's mesh
    float eyeSeparation = 0.064f;  // metres, for the overlay's depth in each eye
};

struct RenderFrame {
    int width = 0, height = 0;
    // Render-texture cameras come first, so that what shows their textures sees this frame's picture.
    std::vector<CameraPass> passes;
    // Screen-space UI over every camera, in pixels of the frame (of one eye in the headset view,
    // where each eye gets it at overlayDepth metres).
    std::vector<QuadItem> overlay;
    Vector2 overlaySize;  // the overlay's pixel space (the screen's size), mapped onto the frame
    float overlayDepth = 2;
    LensPass lens;
    void Clear() {
        passes.clear();
        overlay.clear();
        lens = {};
    }
};

}  // namespace engine
