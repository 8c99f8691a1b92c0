#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GraphicsDevice.h"

namespace engine::gles {

// Draws recorded frames with OpenGL ES 3.0 on whatever context is current: shaders, the
// meshes and textures uploaded once (again when they change), the eye buffer of the stereo
// view and its lens pass. The owner (an EGL or SDL device) makes the context and the target.
class GlesRenderer {
public:
    GlesRenderer() = default;
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles the shaders; false with the reason when the context cannot run them.
    bool Init(std::string& why);
    // Draws into framebuffer `target` (0: the window's), which is frame.width x frame.height.
    bool Draw(const RenderFrame& frame, GLuint target, DeviceStats& stats);
    // Frees the GL objects; the context must still be current.
    void Release();

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<std::pair<GLuint, GLsizei>> submeshes;  // first index, count
    };
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        int applyCount = -1, width = 0, height = 0;
        GLuint id = 0;
        GLenum kind = GL_TEXTURE_2D;
        bool borrowed = false;  // a render texture's picture, owned by its target
    };
    struct SurfaceProgram {
        GLuint id = 0;
        GLint model, viewProj, normalMat, st, color, useTex, tex, emission, lit, vertexColors, eye;
        GLint lightCount, lightPos, lightDir, lightColor, ambSky, ambEq, ambGround, ambFlat;
        GLint fogMode, fogColor, fogParams;
        GLint illumST, cutoff, premultiplied, selfIllum, illum, instanced;
        GLint cookieOn[4], cookieMat[4], cookie[4], cookieCube[4];
    };
    struct ProjectorProgram {
        GLuint id = 0;
        GLint model, viewProj, projector, tex, st, color, multiply, eye, fogMode, fogParams;
        GLint surfaceTex, surfaceST, surfaceColor, cutoff;
    };
    struct SkyProgram {
        GLuint id = 0;
        GLint invViewProj, blend, kind[2], top[2], horizon[2], ground[2], tint[2], cube[2], pano[2];
    };
    struct QuadProgram {
        GLuint id = 0;
        GLint mvp, tex;
    };
    struct EffectProgram {
        GLuint id = 0;
        GLint tex, kind, color, params, texel;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct LensProgram {
        GLuint id = 0;
        GLint tex;
    };

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh, DeviceStats& stats);
    // The texture as uploaded (null when it cannot be drawn).
    const GpuTexture* Upload(const std::shared_ptr<Texture>& tex, DeviceStats& stats);
    static GLuint IdOf(const GpuTexture* t) { return t ? t->id : 0; }
    // Its id when it is a flat picture, else 0.
    static GLuint Id2D(const GpuTexture* t) { return t && t->kind == GL_TEXTURE_2D ? t->id : 0; }
    GLuint UploadSixSided(const SkyLook& sky, DeviceStats& stats);
    void EnsureEyeBuffer(int w, int h);
    // Gives a target a colour texture and a depth-stencil buffer of that size (made on first
    // use) and leaves its framebuffer bound.
    static void Resize(Target& t, int w, int h, GLint filter, GLint wrap);
    static void Free(Target& t);
    void DrawPass(const CameraPass& pass, DeviceStats& stats);
    void DrawSky(const CameraPass& pass, DeviceStats& stats);
    void DrawItems(const CameraPass& pass, std::span<const DrawItem> items, bool transparent, DeviceStats& stats);
    void DrawLens(const RenderFrame& frame, GLuint target, DeviceStats& stats);
    void Sweep();
    void DrawQuads(const std::vector<QuadItem>& quads, const Matrix4x4& mvp, bool depthTest, DeviceStats& stats);
    void DrawEffects(const CameraPass& pass, DeviceStats& stats);
    void DrawProjectors(const CameraPass& pass, DeviceStats& stats);
    void DrawOverlay(const RenderFrame& frame, bool stereo, DeviceStats& stats);
    Target* TargetOf(const std::shared_ptr<Texture>& tex);

    bool ready_ = false;
    SurfaceProgram surface_;
    SkyProgram sky_;
    LensProgram lens_;
    QuadProgram quad_;
    EffectProgram effect_;
    ProjectorProgram projector_;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint effectTex_ = 0;
    GLuint instanceVbo_ = 0;  // model matrices of instanced draws
    int effectW_ = 0, effectH_ = 0;
    // Render textures' framebuffers, by texture.
    struct RenderTarget {
        std::weak_ptr<Texture> source;
        Target target;
    };
    std::unordered_map<const Texture*, RenderTarget> targets_;
    GLuint skyVao_ = 0;
    GLuint whiteTex_ = 0, blackCube_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    // Six-sided skies become one cube texture, keyed by their front face.
    struct SixSided {
        std::array<std::weak_ptr<Texture>, 6> faces;
        std::array<int, 6> applied{};
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, SixSided> sixSided_;
    Target eye_;
    GLuint lensVao_ = 0, lensVbo_ = 0, lensIbo_ = 0;
    float lensK1_ = -1, lensK2_ = -1;
    int lensGrid_ = 0;
    GLsizei lensIndexCount_ = 0;
    int frames_ = 0;
    // Scratch of the draw calls, kept from frame to frame so drawing allocates nothing.
    std::vector<uint8_t> mirrored_;
    std::vector<uint32_t> groupSlots_, groupFirst_, itemGroup_, groupStart_, groupFill_, groupMembers_;
    std::vector<uint64_t> groupKey_;
    std::vector<float> instances_, quadData_;
    std::vector<GLuint> quadIds_;
};

}  // namespace engine::gles
