/*
 * Draws a frame with OpenGL ES 3: Draw clears the target, runs the camera passes in list order,
 * lays the overlay on top and, if some pass asks for the eye buffer, puts that buffer on the
 * target through a lens mesh. Within a pass the order is clear or sky, solid items, projectors,
 * blended items, quads, overlay-queue items, then image effects. Meshes and textures reach the GPU
 * on first use through caches keyed by object address and checked against weak references. Init
 * must succeed first, and the calls need its GL context current.
 */
#include "engine/render/gles/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine::gles {

namespace {

// With u_instanced at 1 the model matrix comes from attributes 4 to 7 and the normal matrix is
// worked out per vertex; otherwise both come from uniforms. Locations 0 to 3 must match the order
// in which Upload packs a mesh's vertices, and 4 to 7 the pointers DrawItems sets. An ST vector
// scales by xy and offsets by zw: (2, 2, 0.5, 0) turns a uv of (0.25, 0.5) into (1, 1).
const char* const kSurfaceVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;  // the model matrix's columns, per instance
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMat;
uniform vec4 u_st;
uniform vec4 u_illumST;
uniform int u_instanced;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_illumUv;
out vec4 v_color;
void main() {
    mat4 model = u_model;
    mat3 normalMat = u_normalMat;
    if (u_instanced == 1) {
        model = mat4(a_model0, a_model1, a_model2, a_model3);
        normalMat = transpose(inverse(mat3(model)));
    }
    vec4 w = model * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_normal = normalMat * a_normal;
    v_uv = a_uv * u_st.xy + u_st.zw;
    v_illumUv = a_uv * u_illumST.xy + u_illumST.zw;
    v_color = a_color;
    gl_Position = u_viewProj * w;
}
)";

// How much of a surface at distance d shows through the fog (linear, exponential, squared).
const char* const kFogGlsl = R"(
float FogFactor(int mode, vec3 params, float d) {
    float f;
    if (mode == 1) f = (params.z - d) / max(params.z - params.y, 1e-4);
    else if (mode == 2) f = exp(-params.x * d);
    else f = exp(-(params.x * d) * (params.x * d));
    return clamp(f, 0.0, 1.0);
}
)";

// Fog comes last, so it covers emission and glow as well. The alpha test also drops a pixel whose
// alpha equals the cutoff, so a cutoff of 0 removes fully clear pixels. Point and spot lights fade
// with the square of 1 - (d / range) squared: at half the range 0.75 * 0.75 = 0.5625 is left. A
// spot reaches full strength a quarter of the way from its edge cosine to 1, at 0.85 for an edge
// of 0.8. Light directions are used as they come, so they must have unit length.
const std::string kSurfaceFs = std::string(R"(#version 300 es
precision highp float;
)") + kFogGlsl + R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_illumUv;
in vec4 v_color;
uniform vec4 u_color;
uniform int u_useTex;
uniform sampler2D u_tex;
uniform vec4 u_emission;
uniform float u_cutoff;        // negative: no alpha test
uniform int u_premultiplied;   // 1: the diffuse part fades with alpha, the emission does not
uniform int u_selfIllum;       // 0 none, 1 all over, 2 through the mask's alpha
uniform sampler2D u_illum;
uniform int u_cookieOn[4];     // 0 none, 1 a flat cookie, 2 a cube map
uniform mat4 u_cookieMat[4];
uniform sampler2D u_cookie0;
uniform sampler2D u_cookie1;
uniform sampler2D u_cookie2;
uniform sampler2D u_cookie3;
uniform samplerCube u_cookieCube0;
uniform samplerCube u_cookieCube1;
uniform samplerCube u_cookieCube2;
uniform samplerCube u_cookieCube3;
uniform int u_lit;
uniform int u_vertexColors;
uniform vec3 u_eye;
uniform int u_lightCount;
uniform vec4 u_lightPos[4];    // xyz position, w type (0 directional, 1 point, 2 spot)
uniform vec4 u_lightDir[4];    // xyz direction it shines, w cosine of the half spot angle
uniform vec4 u_lightColor[4];  // rgb times intensity, w range
uniform vec3 u_ambSky;
uniform vec3 u_ambEq;
uniform vec3 u_ambGround;
uniform int u_ambFlat;
uniform int u_fogMode;         // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 u_fogColor;
uniform vec3 u_fogParams;      // density, start, end
out vec4 o_color;
vec4 cookieAt(int i, vec2 uv) {
    if (i == 0) return texture(u_cookie0, uv);
    if (i == 1) return texture(u_cookie1, uv);
    if (i == 2) return texture(u_cookie2, uv);
    return texture(u_cookie3, uv);
}
vec4 cookieCubeAt(int i, vec3 d) {
    if (i == 0) return texture(u_cookieCube0, d);
    if (i == 1) return texture(u_cookieCube1, d);
    if (i == 2) return texture(u_cookieCube2, d);
    return texture(u_cookieCube3, d);
}
// How much of light i passes its cookie here: the cookie's colour times its alpha.
vec3 cookie(int i, float type) {
    if (u_cookieOn[i] == 0) return vec3(1.0);
    vec4 c = u_cookieMat[i] * vec4(v_world, 1.0);
    if (u_cookieOn[i] == 2) {
        vec4 t = cookieCubeAt(i, c.xyz);
        return t.rgb * t.a;
    }
    if (c.w <= 0.0) return vec3(0.0);
    vec2 uv = c.xy / c.w * 0.5 + 0.5;
    if (type > 1.5) {
        if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) return vec3(0.0);
    } else {
        uv = fract(uv);
    }
    vec4 t = cookieAt(i, uv);
    return t.rgb * t.a;
}
void main() {
    vec4 base = u_color;
    if (u_useTex == 1) base *= texture(u_tex, v_uv);
    if (u_vertexColors == 1) base *= v_color;
    if (u_cutoff >= 0.0 && base.a <= u_cutoff) discard;
    vec3 rgb = base.rgb;
    vec3 glow = vec3(0.0);
    if (u_selfIllum == 1) glow = base.rgb;
    else if (u_selfIllum == 2) glow = base.rgb * texture(u_illum, v_illumUv).a;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = u_ambFlat == 1 ? u_ambSky
                   : (n.y >= 0.0 ? mix(u_ambEq, u_ambSky, n.y) : mix(u_ambEq, u_ambGround, -n.y));
        for (int i = 0; i < 4; ++i) {
            if (i >= u_lightCount) break;
            float type = u_lightPos[i].w;
            vec3 L;
            float att = 1.0;
            if (type < 0.5) {
                L = -u_lightDir[i].xyz;
            } else {
                vec3 d = u_lightPos[i].xyz - v_world;
                float dist = length(d);
                L = d / max(dist, 1e-4);
                float r = dist / max(u_lightColor[i].w, 1e-4);
                att = clamp(1.0 - r * r, 0.0, 1.0);
                att *= att;
                if (type > 1.5) {
                    float c = dot(-L, u_lightDir[i].xyz);
                    float inner = mix(u_lightDir[i].w, 1.0, 0.25);
                    att *= smoothstep(u_lightDir[i].w, inner, c);
                }
            }
            light += u_lightColor[i].rgb * max(dot(n, L), 0.0) * att * cookie(i, type);
        }
        rgb *= light;
    }
    if (u_premultiplied == 1) rgb *= base.a;
    rgb += u_emission.rgb + glow;
    if (u_fogMode > 0) rgb = mix(u_fogColor.rgb, rgb, FogFactor(u_fogMode, u_fogParams, length(v_world - u_eye)));
    o_color = vec4(rgb, base.a);
}
)";

// A triangle over the whole viewport; each pixel looks up the sky in its view direction.
const char* const kSkyVs = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square roots make the gradient change fastest near the horizon: at d.y = 0.25 the sky is
// already halfway to the top colour, and at d.y = -0.25 the ground colour is reached in full. In a
// panorama the direction +z lands in the middle, at (0.5, 0.5). The second sky is evaluated only
// when u_blend is above 0, which lets DrawSky skip its uploads otherwise.
const char* const kSkyFs = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform float u_blend;
uniform int u_kind[2];   // 0 gradient, 1 cube, 2 panorama
uniform vec3 u_top[2];
uniform vec3 u_horizon[2];
uniform vec3 u_ground[2];
uniform vec3 u_tint[2];
uniform samplerCube u_cube0;
uniform samplerCube u_cube1;
uniform sampler2D u_pano0;
uniform sampler2D u_pano1;
out vec4 o_color;
vec3 gradient(int i, vec3 d) {
    if (d.y >= 0.0) return mix(u_horizon[i], u_top[i], sqrt(d.y));
    return mix(u_horizon[i], u_ground[i], sqrt(min(-d.y * 4.0, 1.0)));
}
vec2 longLat(vec3 d) {
    return vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
}
vec3 skyOf(int i, vec3 d) {
    int k = u_kind[i];
    if (k == 1) return (i == 0 ? texture(u_cube0, d).rgb : texture(u_cube1, d).rgb) * u_tint[i];
    if (k == 2) return (i == 0 ? texture(u_pano0, longLat(d)).rgb : texture(u_pano1, longLat(d)).rgb) * u_tint[i];
    return gradient(i, d);
}
void main() {
    vec4 p = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 d = normalize(p.xyz / p.w);
    vec3 a = skyOf(0, d);
    vec3 c = a;
    if (u_blend > 0.0) {
        vec3 b = skyOf(1, d);
        c = mix(a, b, u_blend);
    }
    o_color = vec4(c, 1.0);
}
)";

// DrawLens builds the mesh in clip space already, so no matrix is applied here.
const char* const kLensVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;     // in the eye buffer
layout(location = 2) in vec2 a_local;  // within the eye's half, 0..1 when on the picture
out vec2 v_uv;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

// Where the distortion reaches past the eye's picture the pixel turns black. The test needs
// v_local, because v_uv is made from clamped values and would smear the picture's border outwards
// instead.
const char* const kLensFs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec2 v_local;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    if (v_local.x < 0.0 || v_local.x > 1.0 || v_local.y < 0.0 || v_local.y > 1.0) o_color = vec4(0.0, 0.0, 0.0, 1.0);
    else o_color = vec4(texture(u_tex, v_uv).rgb, 1.0);
}
)";

// Quads: UI graphics, glyphs, sprites, particles and line strips, with their own colours.
// Each vertex says how it uses the texture (0 not at all, 1 colour times texture, 2 the
// texture's alpha only), so plain quads, glyphs and images of one texture share a draw call.
const char* const kQuadVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = int(a_mode + 0.5);
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// Mode 0 returns before the texture lookup, so a plain quad can share a batch with whatever
// texture is bound. Mode 2 takes its colour from the vertex alone: white at alpha 0.5 over a texel
// alpha of 0.5 gives white at 0.25. The mode is passed flat because GLSL ES does not interpolate
// integers.
const char* const kQuadFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    if (v_mode == 0) {
        o_color = v_color;
        return;
    }
    vec4 t = texture(u_tex, v_uv);
    o_color = v_mode == 2 ? vec4(v_color.rgb, v_color.a * t.a) : v_color * t;
}
)";

// A projector's texture over surfaces already drawn, looked up through its frustum.
const char* const kProjectorVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_projector;
uniform vec4 u_surfaceST;
out vec4 v_proj;
out vec3 v_world;
out vec2 v_uv;
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    v_proj = u_projector * w;
    v_world = w.xyz;
    v_uv = a_uv * u_surfaceST.xy + u_surfaceST.zw;
    gl_Position = u_viewProj * w;
}
)";

// Points behind the projector (w at or below 0) are dropped before the divide, which would
// otherwise mirror the picture behind it. The output fits the blend DrawProjectors picks.
// Multiplying fades towards white, which changes nothing: a texel of 0.2 at alpha 0.5 gives 0.6,
// so the surface keeps 60 percent. Adding fades towards black instead.
const std::string kProjectorFs = std::string(R"(#version 300 es
precision highp float;
)") + kFogGlsl + R"(
in vec4 v_proj;
in vec3 v_world;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform sampler2D u_surfaceTex;  // a cut-out surface's own texture, for its holes
uniform float u_cutoff;
uniform vec4 u_surfaceColor;
uniform vec4 u_st;
uniform vec4 u_color;
uniform int u_multiply;
uniform vec3 u_eye;
uniform int u_fogMode;      // as the surface shader's
uniform vec3 u_fogParams;
out vec4 o_color;
void main() {
    if (v_proj.w <= 0.0) discard;
    if (u_cutoff >= 0.0 && (texture(u_surfaceTex, v_uv) * u_surfaceColor).a <= u_cutoff) discard;
    vec3 p = v_proj.xyz / v_proj.w;
    if (any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec2 uv = (p.xy * 0.5 + 0.5) * u_st.xy + u_st.zw;
    vec4 t = texture(u_tex, uv) * u_color;
    // What the fog hides of the surface it hides of the projection too.
    float f = u_fogMode > 0 ? FogFactor(u_fogMode, u_fogParams, length(v_world - u_eye)) : 1.0;
    float a = t.a * f;
    if (u_multiply == 1) o_color = vec4(mix(vec3(1.0), t.rgb, a), 1.0);
    else o_color = vec4(t.rgb * a, 1.0);
}
)";

// Image effects over a copy of the camera's picture, one full-viewport triangle each.
const char* const kEffectVs = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// u_params means something else for each kind. Aura: x is the strength. Bloom: x is the threshold,
// y the strength, z the radius in pixels, sampled at 12 points on each of 4 rings whose weights 1,
// 0.75, 0.5 and 0.25 add up to 30. Cartoon: x is the brightness jump that counts as an edge, y the
// number of colour steps, z the distance in pixels to the compared neighbours; with 4 steps a
// channel of 0.6 becomes floor(2.9) / 4 = 0.5.
const char* const kEffectFs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform int u_kind;      // 0 aura, 1 bloom, 2 cartoon
uniform vec4 u_color;
uniform vec3 u_params;
uniform vec2 u_texel;    // the size of one pixel in uv
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 c = texture(u_tex, v_uv).rgb;
    if (u_kind == 0) {
        // Strongest at the edges, nothing in the middle.
        vec2 d = (v_uv - 0.5) * 2.0;
        float w = clamp(dot(d, d) * 0.6, 0.0, 1.0) * u_params.x;
        c = mix(c, u_color.rgb, w);
    } else if (u_kind == 1) {
        // Pixels above the threshold glow over a disc of the radius.
        vec3 glow = vec3(0.0);
        float total = 0.0;
        for (int ring = 1; ring <= 4; ++ring) {
            float r = u_params.z * float(ring) / 4.0;
            for (int k = 0; k < 12; ++k) {
                float a = float(k) * 0.5235988 + float(ring) * 0.3;
                vec3 s = texture(u_tex, v_uv + vec2(cos(a), sin(a)) * r * u_texel).rgb;
                float wgt = 1.0 - float(ring - 1) / 4.0;
                glow += max(s - vec3(u_params.x), vec3(0.0)) * wgt;
                total += wgt;
            }
        }
        c += glow / total * u_params.y * 4.0;
    } else {
        // Posterised colour, dark where the colour jumps.
        float levels = max(u_params.y, 2.0);
        vec3 q = floor(c * levels + 0.5) / levels;
        vec2 o = u_texel * u_params.z;
        float gx = luma(texture(u_tex, v_uv + vec2(o.x, 0.0)).rgb) - luma(texture(u_tex, v_uv - vec2(o.x, 0.0)).rgb);
        float gy = luma(texture(u_tex, v_uv + vec2(0.0, o.y)).rgb) - luma(texture(u_tex, v_uv - vec2(0.0, o.y)).rgb);
        float edge = step(u_params.x, sqrt(gx * gx + gy * gy));
        c = mix(q, u_color.rgb, edge);
    }
    o_color = vec4(c, 1.0);
}
)";

// Returns 0 on failure, with the driver's log (cut to fit the buffer) in why and the shader object
// already deleted. On success why is left alone and the caller owns the shader.
GLuint Compile(GLenum kind, const char* src, std::string& why) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = std::string("a shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 and fills why when either stage or the link itself fails, with the objects made on the
// way deleted. Init relies on that 0 to stop its chain.
GLuint Link(const char* vs, const char* fs, std::string& why) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, why);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, why);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion, and GL frees it together with the program.
    // From here on the program's id is the only thing to keep.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        why = std::string("a shader program did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Modes other than Clamp and Mirror become repeat.
GLint Wrap(TextureWrapMode w) {
    switch (w) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Works on the texture currently bound to kind, so the caller binds first. GL has no mipmap
// variants for magnifying, so mips affects the minifying filter alone. Passing true for a texture
// without mipmaps would make it incomplete, and it would sample as black.
void SetFilter(GLenum kind, const Texture& t, bool mips) {
    bool point = t.filterMode == FilterMode::Point;
    glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(kind, GL_TEXTURE_MIN_FILTER,
                    mips ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
}

// Cube faces in GL run from their top row; the engine's pixels from the bottom.
std::vector<Color32> FlipRows(const std::vector<Color32>& px, int w, int h) {
    // Row y lands at row h - 1 - y: of four rows, row 0 goes to row 3 and row 1 to row 2. Pixels
    // within a row keep their order.
    std::vector<Color32> out(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + ptrdiff_t(y) * w, w, out.begin() + ptrdiff_t(h - 1 - y) * w);
    return out;
}

std::vector<Color32> ToBytes(const std::vector<Color>& c) {
    std::vector<Color32> out;
    out.reserve(c.size());
    for (const Color& x : c) out.emplace_back(x);
    return out;
}

// Values are compared exactly and textures by pointer. A batch is drawn with the look of its first
// item, so a look field that DrawItems uses has to be compared here; one left out would put the
// first item's value on all the others.
bool SameLook(const SurfaceLook& a, const SurfaceLook& b) {
    auto same = [](const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    auto same4 = [](const Vector4& x, const Vector4& y) { return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w; };
    return same(a.color, b.color) && a.mainTexture == b.mainTexture && same4(a.mainST, b.mainST) &&
           same(a.emission, b.emission) && a.lit == b.lit && a.transparent == b.transparent && a.additive == b.additive &&
           a.twoSided == b.twoSided && a.vertexColors == b.vertexColors && a.premultiplied == b.premultiplied &&
           a.cutoff == b.cutoff && a.illum == b.illum && same4(a.illumST, b.illumST) && a.selfIllum == b.selfIllum &&
           a.queue == b.queue;
}

// Items drawn as instances of one call: one mesh and sub-mesh, one look and the same lights
// (and, checked by the caller, the same winding: a mirrored transform culls the other faces).
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    // The light lists must match slot by slot, since the batch sends one set of light uniforms.
    // The same lights in another order make another batch.
    return a.mesh == b.mesh && a.submesh == b.submesh && a.lights == b.lights && SameLook(a.look, b.look);
}

// Narrows the search for a group; SameBatch makes the decision. Items that SameBatch calls equal
// must get equal keys, so only fields it compares may be mixed in. Different items may collide:
// pure red and a green of 0.5 both give a colour sum of 1, and SameBatch then tells them apart.
uint64_t KeyOf(const DrawItem& d) {
    uint64_t h = std::hash<const void*>()(d.mesh.get());
    auto mix = [&](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(uint64_t(d.submesh));
    mix(std::hash<const void*>()(d.look.mainTexture.get()));
    mix(std::hash<float>()(d.look.color.r + 2 * d.look.color.g + 4 * d.look.color.b));
    mix(uint64_t(d.look.queue));
    // Going through uint8_t keeps a negative index from spreading its sign over all 64 bits: -1 is
    // mixed in as 255.
    for (int8_t l : d.lights) mix(uint64_t(uint8_t(l)));
    return h;
}

// The inverse transpose keeps normals perpendicular under uneven scaling: a model stretched by 2
// along x shrinks a normal's x to a half, where the model matrix itself would tilt it the wrong
// way. Both layouts are column-major, so out[5] (column 1, row 2) comes from n.m[6]. The length is
// not kept; the fragment shader normalizes.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    Matrix4x4 n = m.Inverse().Transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.m[c * 4 + r];
}

}  // namespace

// Makes no GL calls of its own. Release deletes the GL objects, and has to run while the context
// is still current.
GlesRenderer::~GlesRenderer() = default;

// Needs a current GL context. ready_ is set as the last step, and until then Draw returns false.
bool GlesRenderer::Init(std::string& why) {
    // Each program is linked only if the one before it succeeded, so why keeps the first failure
    // and the last id alone tells whether all six exist. A program added to the chain has to keep
    // this pattern.
    surface_.id = Link(kSurfaceVs, kSurfaceFs.c_str(), why);
    sky_.id = surface_.id ? Link(kSkyVs, kSkyFs, why) : 0;
    lens_.id = sky_.id ? Link(kLensVs, kLensFs, why) : 0;
    quad_.id = lens_.id ? Link(kQuadVs, kQuadFs, why) : 0;
    effect_.id = quad_.id ? Link(kEffectVs, kEffectFs, why) : 0;
    projector_.id = effect_.id ? Link(kProjectorVs, kProjectorFs.c_str(), why) : 0;
    if (!projector_.id) return false;
    // A name the linker does not find, or has optimized away, gives -1, and GL silently ignores
    // values set at -1. A misspelt name therefore shows up as a uniform without effect, not as an
    // error.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    GLuint s = surface_.id;
    surface_.model = u(s, "u_model");
    surface_.viewProj = u(s, "u_viewProj");
    surface_.normalMat = u(s, "u_normalMat");
    surface_.st = u(s, "u_st");
    surface_.color = u(s, "u_color");
    surface_.useTex = u(s, "u_useTex");
    surface_.tex = u(s, "u_tex");
    surface_.emission = u(s, "u_emission");
    surface_.lit = u(s, "u_lit");
    surface_.vertexColors = u(s, "u_vertexColors");
    surface_.eye = u(s, "u_eye");
    surface_.lightCount = u(s, "u_lightCount");
    surface_.lightPos = u(s, "u_lightPos");
    surface_.lightDir = u(s, "u_lightDir");
    surface_.lightColor = u(s, "u_lightColor");
    surface_.ambSky = u(s, "u_ambSky");
    surface_.ambEq = u(s, "u_ambEq");
    surface_.ambGround = u(s, "u_ambGround");
    surface_.ambFlat = u(s, "u_ambFlat");
    surface_.fogMode = u(s, "u_fogMode");
    surface_.fogColor = u(s, "u_fogColor");
    surface_.fogParams = u(s, "u_fogParams");
    surface_.illumST = u(s, "u_illumST");
    surface_.instanced = u(s, "u_instanced");
    surface_.cutoff = u(s, "u_cutoff");
    surface_.premultiplied = u(s, "u_premultiplied");
    surface_.selfIllum = u(s, "u_selfIllum");
    surface_.illum = u(s, "u_illum");
    // GLSL ES 3.00 does not let a loop variable index an array of samplers, so the cookie samplers
    // are separate uniforms called u_cookie0 to u_cookie3, while u_cookieOn and u_cookieMat are
    // real arrays looked up as "[0]" to "[3]".
    for (int i = 0; i < 4; ++i) {
        std::string at = "[" + std::to_string(i) + "]";
        surface_.cookieOn[i] = u(s, ("u_cookieOn" + at).c_str());
        surface_.cookieMat[i] = u(s, ("u_cookieMat" + at).c_str());
        surface_.cookie[i] = u(s, ("u_cookie" + std::to_string(i)).c_str());
        surface_.cookieCube[i] = u(s, ("u_cookieCube" + std::to_string(i)).c_str());
    }
    GLuint pr = projector_.id;
    projector_.model = u(pr, "u_model");
    projector_.viewProj = u(pr, "u_viewProj");
    projector_.projector = u(pr, "u_projector");
    projector_.tex = u(pr, "u_tex");
    projector_.st = u(pr, "u_st");
    projector_.color = u(pr, "u_color");
    projector_.multiply = u(pr, "u_multiply");
    projector_.eye = u(pr, "u_eye");
    projector_.surfaceTex = u(pr, "u_surfaceTex");
    projector_.surfaceST = u(pr, "u_surfaceST");
    projector_.surfaceColor = u(pr, "u_surfaceColor");
    projector_.cutoff = u(pr, "u_cutoff");
    projector_.fogMode = u(pr, "u_fogMode");
    projector_.fogParams = u(pr, "u_fogParams");
    GLuint k = sky_.id;
    sky_.invViewProj = u(k, "u_invViewProj");
    sky_.blend = u(k, "u_blend");
    const char* names[2][6] = {{"u_kind[0]", "u_top[0]", "u_horizon[0]", "u_ground[0]", "u_tint[0]", "u_cube0"},
                               {"u_kind[1]", "u_top[1]", "u_horizon[1]", "u_ground[1]", "u_tint[1]", "u_cube1"}};
    for (int i = 0; i < 2; ++i) {
        sky_.kind[i] = u(k, names[i][0]);
        sky_.top[i] = u(k, names[i][1]);
        sky_.horizon[i] = u(k, names[i][2]);
        sky_.ground[i] = u(k, names[i][3]);
        sky_.tint[i] = u(k, names[i][4]);
        sky_.cube[i] = u(k, names[i][5]);
        sky_.pano[i] = u(k, i == 0 ? "u_pano0" : "u_pano1");
    }
    lens_.tex = u(lens_.id, "u_tex");
    quad_.mvp = u(quad_.id, "u_mvp");
    quad_.tex = u(quad_.id, "u_tex");
    effect_.tex = u(effect_.id, "u_tex");
    effect_.kind = u(effect_.id, "u_kind");
    effect_.color = u(effect_.id, "u_color");
    effect_.params = u(effect_.id, "u_params");
    effect_.texel = u(effect_.id, "u_texel");
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    {
        // Ten floats, or 40 bytes, per vertex: position at byte 0, uv at 12, colour at 20 and mode
        // at 36. DrawQuads writes its vertices in exactly this order, and kQuadVs reads them at
        // locations 0 to 3.
        const GLsizei stride = 10 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(9 * sizeof(float)));
    }
    glBindVertexArray(0);
    // Only the names are made here. DrawEffects gives the texture its storage once it knows the
    // viewport's size, and DrawItems fills the instance buffer for each batch.
    glGenTextures(1, &effectTex_);
    glGenBuffers(1, &instanceVbo_);

    // Stays without attributes: the sky and effect shaders build their triangle from gl_VertexID,
    // but a vertex array is still bound for those draws.
    glGenVertexArrays(1, &skyVao_);
    // Stands in wherever a flat texture is absent, since multiplying by white changes nothing. The
    // filter has to be set, because GL's default minifying filter expects mipmaps and this texture
    // has none.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Takes the place of an absent cube map, so that each cube sampler has a complete texture
    // behind it. A cube sky whose texture could not be had is drawn black through it.
    const uint8_t black[4] = {0, 0, 0, 255};
    glGenTextures(1, &blackCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, blackCube_);
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ready_ = true;
    return true;
}

// Needs the GL context current. The caches are emptied whether or not Init succeeded; the objects
// Init makes go only if ready_ is set, and clearing it afterwards makes Draw refuse to run.
void GlesRenderer::Release() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    // A borrowed id is the colour texture of a render target, which Free deletes along with that
    // target. Deleting it here too would delete the same name twice.
    for (auto& [k, t] : textures_)
        if (!t.borrowed) glDeleteTextures(1, &t.id);
    textures_.clear();
    for (auto& [k, t] : sixSided_) glDeleteTextures(1, &t.id);
    sixSided_.clear();
    Free(eye_);
    if (lensVao_) {
        glDeleteVertexArrays(1, &lensVao_);
        glDeleteBuffers(1, &lensVbo_);
        glDeleteBuffers(1, &lensIbo_);
        lensVao_ = 0;
    }
    for (auto& [k, t] : targets_) Free(t.target);
    targets_.clear();
    if (ready_) {
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteBuffers(1, &quadVbo_);
        glDeleteTextures(1, &effectTex_);
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteProgram(quad_.id);
        glDeleteProgram(effect_.id);
        glDeleteProgram(projector_.id);
        glDeleteVertexArrays(1, &skyVao_);
        glDeleteTextures(1, &whiteTex_);
        glDeleteTextures(1, &blackCube_);
        glDeleteProgram(surface_.id);
        glDeleteProgram(sky_.id);
        glDeleteProgram(lens_.id);
    }
    ready_ = false;
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed, or null
// for a null or empty mesh. An upload ends with no vertex array bound, so a caller binds the one
// it draws with after this call.
GlesRenderer::GpuMesh* GlesRenderer::Upload(const std::shared_ptr<Mesh>& mesh, DeviceStats& stats) {
    if (!mesh || mesh->IsEmpty()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    // The address alone is not proof of identity: a new mesh can be allocated where a dead one
    // was. Locking the weak reference and comparing it catches that case, and the version catches
    // edits to the same mesh.
    if (g.vao && !g.source.expired() && g.source.lock() == mesh && g.version == mesh->Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.version = mesh->Version();
    const auto& v = mesh->vertices();
    std::vector<Vector3> computedNormals;
    const std::vector<Vector3>* normals = &mesh->normals();
    // Missing or mismatched normals are computed on a copy, so the caller's mesh and its version
    // stay as they are.
    if (normals->size() != v.size()) {
        Mesh copy = *mesh;
        copy.RecalculateNormals();
        computedNormals = copy.normals();
        normals = &computedNormals;
    }
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors();
    std::vector<float> data;
    data.reserve(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
        // Streams shorter than the vertex list are filled up with uv (0, 0) and white, so that
        // each vertex has the full twelve floats and the stride holds.
        Vector3 n = i < normals->size() ? (*normals)[i] : Vector3::Up();
        Vector2 t = i < uv.size() ? uv[i] : Vector2();
        Color c = i < col.size() ? col[i] : Color::White();
        float f[12] = {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        data.insert(data.end(), f, f + 12);
    }
    // The sub-meshes share one index buffer and each keeps its first index and count. Lists of 6
    // and 9 indices give (0, 6) and (6, 9), so the second is drawn from byte 6 * 4 = 24. The
    // indices themselves are not shifted, as all sub-meshes use the same vertices.
    std::vector<uint32_t> indices;
    g.submeshes.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& idx = mesh->Indices(s);
        g.submeshes.emplace_back(GLuint(indices.size()), GLsizei(idx.size()));
        indices.insert(indices.end(), idx.begin(), idx.end());
    }
    // The vertex array has to be bound first, because it records the element buffer and the
    // attribute pointers set below. Draws later bind only the array and get all of it back.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    // 48 bytes per vertex, with position at 0, normal at 12, uv at 24 and colour at 32. Attributes
    // 4 to 7 stay disabled here; DrawItems turns them on for an instanced draw and off again.
    const GLsizei stride = 12 * sizeof(float);
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += size_t(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    ++stats.meshUploads;
    return &g;
}

// Returns the GPU copy of a texture, or null if there is nothing usable. It may bind to the active
// texture unit, which changes what that unit holds; callers therefore do their uploads first or
// bind again afterwards.
const GlesRenderer::GpuTexture* GlesRenderer::Upload(const std::shared_ptr<Texture>& tex, DeviceStats& stats) {
    if (!tex || !tex->IsValid() || tex->width() <= 0 || tex->height() <= 0) return nullptr;
    // A render texture has no pixels to upload. Its entry points at the target's colour texture,
    // and borrowed marks that the targets_ entry owns it. Asking for one that no camera has drawn
    // into yet creates it, filled with black.
    if (dynamic_cast<RenderTexture*>(tex.get())) {
        Target* t = TargetOf(tex);
        if (!t) return nullptr;
        GpuTexture& g = textures_[tex.get()];
        g.source = tex;
        g.id = t->color;
        g.kind = GL_TEXTURE_2D;
        g.borrowed = true;
        return &g;
    }
    auto* t2 = dynamic_cast<Texture2D*>(tex.get());
    auto* cube = dynamic_cast<Cubemap*>(tex.get());
    if (!t2 && !cube) return nullptr;
    GpuTexture& g = textures_[tex.get()];
    // The copy is current while the object is the same, its apply count has not moved and its size
    // is unchanged. The lock guards against a new texture at a dead one's address.
    if (g.id && g.source.lock() == tex && g.applyCount == tex->ApplyCount() && g.width == tex->width() &&
        g.height == tex->height())
        return &g;
    if (!g.id) glGenTextures(1, &g.id);
    g.source = tex;
    g.applyCount = tex->ApplyCount();
    g.width = tex->width();
    g.height = tex->height();
    g.kind = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(g.kind, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL takes the first row of a 2D image as its bottom one, which is also where the engine's
    // pixels start, so these go up without flipping.
    if (t2) {
        const auto& px = t2->RawPixels();
        if (px.size() != size_t(g.width) * size_t(g.height)) return nullptr;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    } else {
        for (int f = 0; f < 6; ++f) {
            auto px = FlipRows(ToBytes(cube->GetPixels(CubemapFace(f))), g.width, g.width);
            if (px.size() != size_t(g.width) * size_t(g.width)) px.assign(size_t(g.width) * size_t(g.width), Color32());
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, g.width, g.width, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         px.data());
        }
    }
    // Mipmaps are made from the base level, so this has to come after the image, and for a cube
    // after all six faces. The same flag goes to SetFilter, which keeps the filter in step with
    // the levels that exist.
    bool mips = tex->mipmap();
    if (mips) glGenerateMipmap(g.kind);
    SetFilter(g.kind, *tex, mips);
    glTexParameteri(g.kind, GL_TEXTURE_WRAP_S, cube ? GL_CLAMP_TO_EDGE : Wrap(tex->wrapMode));
    glTexParameteri(g.kind, GL_TEXTURE_WRAP_T, cube ? GL_CLAMP_TO_EDGE : Wrap(tex->wrapMode));
    ++stats.textureUploads;
    return &g;
}

// Builds one cube map out of six separate textures, face f going to GL's face f in the order +X,
// -X, +Y, -Y, +Z, -Z. The cache is keyed by the address of face 4.
GLuint GlesRenderer::UploadSixSided(const SkyLook& sky, DeviceStats& stats) {
    const Texture* key = sky.faces[4].get();
    SixSided& s = sixSided_[key];
    bool same = s.id != 0;
    // The cube is reused only if each face is the same object as at the last upload and its apply
    // count has not moved. One changed face rebuilds all six.
    for (int f = 0; f < 6; ++f)
        same = same && s.faces[f].lock() == sky.faces[f] && (!sky.faces[f] || s.applied[f] == sky.faces[f]->ApplyCount());
    if (same) return s.id;
    if (!s.id) glGenTextures(1, &s.id);
    // Faces of different sizes are sampled to the largest.
    int size = 1;
    for (const auto& f : sky.faces)
        if (f && f->IsValid()) size = std::max(size, std::max(f->width(), f->height()));
    // Caps the cost of the resampling below, which visits 6 * size * size pixels on the CPU.
    // Larger faces are thinned out: a 4096 face at size 2048 gives every second pixel.
    size = std::min(size, 2048);
    glBindTexture(GL_TEXTURE_CUBE_MAP, s.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int f = 0; f < 6; ++f) {
        s.faces[f] = sky.faces[f];
        s.applied[f] = sky.faces[f] ? sky.faces[f]->ApplyCount() : 0;
        // A cube map is complete only if its six faces are square and of one size, so a face that
        // is absent, invalid or not a Texture2D still gets an image, in opaque black. The others
        // are sampled by nearest pixel: in a 1024 cube, x = 700 reads column 350 of a 512 wide
        // face.
        std::vector<Color32> px(size_t(size) * size_t(size), Color32(0, 0, 0, 255));
        if (auto* t = dynamic_cast<Texture2D*>(sky.faces[f].get()); t && t->IsValid() && t->width() > 0 && t->height() > 0)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    px[size_t(y) * size_t(size) + size_t(x)] = t->GetPixel(x * t->width() / size, y * t->height() / size);
        px = FlipRows(px, size, size);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++stats.textureUploads;
    return s.id;
}

// Makes the three GL objects on the first call and afterwards only gives them new storage, so the
// texture's id survives a change of size. The contents are undefined until cleared or drawn. On
// return t.fbo is the bound framebuffer and t.color is bound to the active texture unit.
void GlesRenderer::Resize(Target& t, int w, int h, GLint filter, GLint wrap) {
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    t.width = w;
    t.height = h;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

// Resetting the struct puts fbo back to 0, the mark of an empty target, so a second call does
// nothing and a later Resize starts afresh.
void GlesRenderer::Free(Target& t) {
    if (!t.fbo) return;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Storage is kept while the frame's size stays the same. Clamping keeps filtering at the outer
// border from wrapping round to the opposite side of the buffer.
void GlesRenderer::EnsureEyeBuffer(int w, int h) {
    if (eye_.fbo && eye_.width == w && eye_.height == h) return;
    Resize(eye_, w, h, GL_LINEAR, GL_CLAMP_TO_EDGE);
}

// Returns false, with the draw and triangle counts at 0, when Init has not succeeded or the frame
// has no area. The two upload counters in stats are not reset here.
bool GlesRenderer::Draw(const RenderFrame& frame, GLuint target, DeviceStats& stats) {
    stats.drawCalls = 0;
    stats.triangles = 0;
    if (!ready_ || frame.width <= 0 || frame.height <= 0) return false;
    // A single pass aimed at the eye buffer is enough to make the whole frame stereo, and the
    // overlay then goes to the eye buffer too.
    bool stereo = std::any_of(frame.passes.begin(), frame.passes.end(),
                              [](const CameraPass& p) { return p.target == CameraPass::Target::EyeBuffer; });
    if (stereo) {
        EnsureEyeBuffer(frame.width, frame.height);
        glBindFramebuffer(GL_FRAMEBUFFER, eye_.fbo);
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The order of the list matters: a pass that draws into a texture has to come before the
    // passes that show it if they are to see this frame's picture.
    for (const CameraPass& pass : frame.passes) {
        if (pass.target == CameraPass::Target::Texture) {
            // A texture without a usable size has no target, and its pass is skipped while the
            // others go on.
            Target* t = TargetOf(pass.targetTexture);
            if (!t) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, pass.target == CameraPass::Target::EyeBuffer ? eye_.fbo : target);
        }
        DrawPass(pass, stats);
    }
    // In stereo the overlay is drawn into the eye buffer, so that the lens mesh bends it together
    // with the picture behind it.
    glBindFramebuffer(GL_FRAMEBUFFER, stereo ? eye_.fbo : target);
    DrawOverlay(frame, stereo, stats);
    if (stereo) DrawLens(frame, target, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // Looking through all the caches each frame would be wasteful, so dead objects may keep their
    // GL memory for up to 120 frames.
    if (++frames_ % 120 == 0) Sweep();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Errorf("Render: OpenGL ES reported error 0x{:x} while drawing a frame", unsigned(err));
        // GL can hold several error flags at once. The rest are read off here so that they do not
        // turn up as the next frame's errors.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    return true;
}

// Expects the pass's framebuffer to be bound already. It leaves blending and the scissor test off
// and depth writes on, which is the state Draw continues with.
void GlesRenderer::DrawPass(const CameraPass& pass, DeviceStats& stats) {
    const PixelRect& v = pass.viewport;
    if (v.width <= 0 || v.height <= 0) return;
    glViewport(v.x, v.y, v.width, v.height);
    // glClear takes no notice of the viewport, so without the scissor one eye's clear would wipe
    // the other eye's half of the buffer.
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    // Clearing depth has no effect while depth writes are off, so they are turned on before the
    // switch.
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
    case CameraClearFlags::SolidColor:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Skybox:
        // Colour needs no clear, as the sky's triangle covers the whole viewport without blending.
        // It writes no depth, so everything drawn later passes in front of it.
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(pass, stats);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    // Uniforms belong to the program and keep their values while another one is in use. What is
    // set here for the pass therefore still holds when the surface program is selected again after
    // the projectors and the quads.
    glUseProgram(surface_.id);
    Matrix4x4 vp = pass.projection * pass.view;
    glUniformMatrix4fv(surface_.viewProj, 1, GL_FALSE, vp.m);
    glUniform3f(surface_.eye, pass.eye.x, pass.eye.y, pass.eye.z);
    glUniform3f(surface_.ambSky, pass.ambient.sky.r, pass.ambient.sky.g, pass.ambient.sky.b);
    glUniform3f(surface_.ambEq, pass.ambient.equator.r, pass.ambient.equator.g, pass.ambient.equator.b);
    glUniform3f(surface_.ambGround, pass.ambient.ground.r, pass.ambient.ground.g, pass.ambient.ground.b);
    glUniform1i(surface_.ambFlat, pass.ambient.flat ? 1 : 0);
    // The mode's number goes straight to the shader, so the enum has to count linear as 1,
    // exponential as 2 and squared as 3; 0 is kept for no fog. With a linear fog from 10 to 50, a
    // pixel 20 away keeps (50 - 20) / 40 = 0.75 of its own colour.
    glUniform1i(surface_.fogMode, pass.fog.on ? int(pass.fog.mode) : 0);
    glUniform4f(surface_.fogColor, pass.fog.color.r, pass.fog.color.g, pass.fog.color.b, pass.fog.color.a);
    glUniform3f(surface_.fogParams, pass.fog.density, pass.fog.start, pass.fog.end);
    glUniform1i(surface_.tex, 0);
    glUniform1i(surface_.illum, 1);
    // Units 0 and 1 hold the main texture and the glow mask, 2 to 5 the flat cookies and 6 to 9
    // the cube ones. Flat and cube samplers must not share a unit: GL refuses a draw in which
    // samplers of different types point at the same one.
    for (int k = 0; k < 4; ++k) {
        glUniform1i(surface_.cookie[k], 2 + k);
        glUniform1i(surface_.cookieCube[k], 6 + k);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the engine's triangles wind clockwise seen from the front
    DrawItems(pass, pass.opaque, false, stats);
    if (!pass.projectors.empty()) {
        DrawProjectors(pass, stats);
        glUseProgram(surface_.id);
    }
    // The quads (canvases in the world, sprites, particles) blend with the transparent queue,
    // under what a material puts in the overlay queue (a fade cover round the head).
    const std::span<const DrawItem> blended(pass.transparent);
    // Takes the first overlay item as the dividing line, so the transparent list has to arrive
    // with its overlay items at the end. Anything behind the first one is drawn over the quads
    // too.
    const size_t split = size_t(std::ranges::find_if(blended, [](const DrawItem& item) {
                                    return item.look.queue >= RenderQueue::Overlay;
                                }) - blended.begin());
    DrawItems(pass, blended.first(split), true, stats);
    DrawQuads(pass.quads, vp, true, stats);
    if (split < blended.size()) {
        glUseProgram(surface_.id);
        DrawItems(pass, blended.subspan(split), true, stats);
    }
    // Comes after everything else in the pass, because the effects work on a copy of the finished
    // picture.
    DrawEffects(pass, stats);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Finds or makes the framebuffer behind a render texture; null if the texture is missing or has no
// area.
GlesRenderer::Target* GlesRenderer::TargetOf(const std::shared_ptr<Texture>& tex) {
    if (!tex || !tex->IsValid() || tex->width() <= 0 || tex->height() <= 0) return nullptr;
    RenderTarget& rt = targets_[tex.get()];
    Target& t = rt.target;
    if (t.fbo && rt.source.lock() == tex && t.width == tex->width() && t.height == tex->height()) return &t;
    rt.source = tex;
    // A target can be made in the middle of a pass, when Upload meets a render texture for the
    // first time. The framebuffer being drawn into is noted here and bound again at the end, or
    // the rest of that pass would land in the new target.
    GLint was = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
    GLint filter = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Leaves the new target's framebuffer bound, which the clear below depends on.
    Resize(t, tex->width(), tex->height(), filter, Wrap(tex->wrapMode));
    // Black until a camera draws into it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(was));
    return &t;
}

// Draws the quads blended and in list order without writing depth, so a later quad covers an
// earlier one. The program, vertex array and textures are changed, and blending is off afterwards;
// with an empty list nothing is touched.
void GlesRenderer::DrawQuads(const std::vector<QuadItem>& quads, const Matrix4x4& mvp, bool depthTest,
                             DeviceStats& stats) {
    if (quads.empty()) return;
    // Textures first: uploads bind to the active unit.
    glActiveTexture(GL_TEXTURE0);
    std::vector<GLuint>& ids = quadIds_;
    ids.resize(quads.size());
    for (size_t i = 0; i < quads.size(); ++i)
        ids[i] = IdOf(quads[i].texture ? Upload(quads[i].texture, stats) : nullptr);
    glUseProgram(quad_.id);
    glUniformMatrix4fv(quad_.mvp, 1, GL_FALSE, mvp.m);
    glUniform1i(quad_.tex, 0);
    // The overlay passes false, so its quads lie over whatever the depth buffer holds; quads in
    // the world pass true and are hidden by solid surfaces.
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Quads are seen from both sides, which also means their corners may run either way round.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    std::vector<float>& data = quadData_;
    // Quads in a row that share a blend and at most one texture run as one draw call.
    size_t i = 0;
    // Only neighbours are joined, so the drawing order is kept. The batch's texture is the first
    // non-zero id it meets, and quads without one fit anywhere: ids 0, 5, 0, 5, 7 give one call
    // with the first four and a second for the last. The first quad of a batch always fits, so the
    // loop moves on each time.
    while (i < quads.size()) {
        size_t j = i;
        GLuint tex = 0;
        data.clear();
        while (j < quads.size() && quads[j].additive == quads[i].additive && (!ids[j] || !tex || ids[j] == tex)) {
            const QuadItem& q = quads[j];
            if (ids[j]) tex = ids[j];
            float mode = !ids[j] ? 0.0f : q.alphaOnly ? 2.0f : 1.0f;
            // The uvs belong to the corners in order: 0 is (u0, v0), 1 is (u0, v1), 2 is (u1, v1)
            // and 3 is (u1, v0). The corners are joined as triangles 0 1 2 and 0 2 3, giving six
            // vertices per quad.
            const Vector2 uv[4] = {{q.uv0.x, q.uv0.y}, {q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv1.y}, {q.uv1.x, q.uv0.y}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vector3& p = q.corners[size_t(k)];
                const Color& c = q.colors[size_t(k)];
                float v[10] = {p.x, p.y, p.z, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a, mode};
                data.insert(data.end(), v, v + 10);
            }
            ++j;
        }
        // Each batch replaces the buffer's whole storage, so the driver can hand out fresh memory
        // while the GPU still reads the batch before.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
        // Both blends weigh the quad by its alpha; an additive one keeps what is behind it in
        // full, an ordinary one dims it by 1 - alpha.
        glBlendFunc(GL_SRC_ALPHA, quads[i].additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 10));
        ++stats.drawCalls;
        stats.triangles += int((j - i) * 2);
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws the receivers a second time with the projector's shader, blending onto the colours already
// there. It runs after the solid items, whose depth it tests against, and leaves the projector
// program selected, so DrawPass switches back.
void GlesRenderer::DrawProjectors(const CameraPass& pass, DeviceStats& stats) {
    Matrix4x4 vp = pass.projection * pass.view;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Drawn over the very surfaces already in the depth buffer.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    for (const ProjectorItem& p : pass.projectors) {
        const GpuTexture* projected = Upload(p.texture, stats);
        // The shader samples a flat texture, so a cube map is skipped along with a missing one.
        if (!projected || !projected->id || projected->kind != GL_TEXTURE_2D) continue;
        GLuint tex = projected->id;
        glUseProgram(projector_.id);
        glUniformMatrix4fv(projector_.viewProj, 1, GL_FALSE, vp.m);
        glUniformMatrix4fv(projector_.projector, 1, GL_FALSE, p.viewProj.m);
        glUniform4f(projector_.st, p.st.x, p.st.y, p.st.z, p.st.w);
        glUniform4f(projector_.color, p.color.r, p.color.g, p.color.b, p.color.a);
        glUniform1i(projector_.multiply, p.multiply ? 1 : 0);
        glUniform3f(projector_.eye, pass.eye.x, pass.eye.y, pass.eye.z);
        glUniform1i(projector_.fogMode, pass.fog.on ? int(pass.fog.mode) : 0);
        glUniform3f(projector_.fogParams, pass.fog.density, pass.fog.start, pass.fog.end);
        glUniform1i(projector_.tex, 0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Multiplying puts the shader's output times what is there, so white leaves the surface
        // alone; adding uses both in full, so black does. The shader fades to the matching colour,
        // and u_multiply has to agree with this choice.
        if (p.multiply) glBlendFunc(GL_DST_COLOR, GL_ZERO);
        else glBlendFunc(GL_ONE, GL_ONE);
        glUniform1i(projector_.surfaceTex, 1);
        for (const DrawItem& item : p.receivers) {
            GpuMesh* g = Upload(item.mesh, stats);
            if (!g || item.submesh < 0 || item.submesh >= int(g->submeshes.size())) continue;
            auto [first, count] = g->submeshes[size_t(item.submesh)];
            if (count == 0) continue;
            // Nothing lands in a cut-out's holes.
            const SurfaceLook& look = item.look;
            // Only a surface with an alpha test needs its own texture here. With white in its
            // place, a surface without a texture is tested on its colour's alpha alone.
            GLuint own = Id2D(look.cutoff >= 0 && look.mainTexture ? Upload(look.mainTexture, stats) : nullptr);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, own ? own : whiteTex_);
            glActiveTexture(GL_TEXTURE0);
            // The upload above may have bound the surface's texture to unit 0, so the projector's
            // is put back for each receiver.
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1f(projector_.cutoff, look.cutoff);
            glUniform4f(projector_.surfaceST, look.mainST.x, look.mainST.y, look.mainST.z, look.mainST.w);
            glUniform4f(projector_.surfaceColor, look.color.r, look.color.g, look.color.b, look.color.a);
            glBindVertexArray(g->vao);
            // Has to pick the same faces as DrawItems does, or the projection would fall on faces
            // that were not drawn.
            if (item.look.twoSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(item.model.Determinant() < 0 ? GL_FRONT : GL_BACK);
            }
            glUniformMatrix4fv(projector_.model, 1, GL_FALSE, item.model.m);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(first) * 4));
            ++stats.drawCalls;
            stats.triangles += count / 3;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Each effect copies the viewport from the bound framebuffer into effectTex_ and draws over it,
// because a shader cannot read the target it writes. The next effect copies that result, so the
// effects build on each other in list order.
void GlesRenderer::DrawEffects(const CameraPass& pass, DeviceStats& stats) {
    const PixelRect& v = pass.viewport;
    for (const EffectItem& e : pass.effects) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, effectTex_);
        // The storage is shared by the passes and made anew only when the viewport's size differs
        // from the last one. Clamping keeps bloom samples beyond the border from picking up the
        // opposite side.
        if (effectW_ != v.width || effectH_ != v.height) {
            effectW_ = v.width;
            effectH_ = v.height;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, v.width, v.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        // The picture so far, read from the bound target.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, v.x, v.y, v.width, v.height);
        glUseProgram(effect_.id);
        glUniform1i(effect_.tex, 0);
        glUniform1i(effect_.kind, int(e.kind));
        glUniform4f(effect_.color, e.color.r, e.color.g, e.color.b, e.color.a);
        // The meaning of the three numbers depends on the kind, as set out in kEffectFs.
        glUniform3f(effect_.params, e.a, e.b, e.c);
        glUniform2f(effect_.texel, 1.0f / float(v.width), 1.0f / float(v.height));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.triangles;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Draws into the framebuffer Draw has bound, once for a flat frame and once per eye in stereo, so
// a stereo frame counts its overlay's draw calls twice. The full viewport is restored at the end.
void GlesRenderer::DrawOverlay(const RenderFrame& frame, bool stereo, DeviceStats& stats) {
    if (frame.overlay.empty() || frame.overlaySize.x <= 0 || frame.overlaySize.y <= 0) return;
    float w = frame.overlaySize.x, h = frame.overlaySize.y;
    int eyes = stereo ? 2 : 1;
    // In stereo the eyes lie side by side: a frame 1920 wide gives the left eye x from 0 to 959
    // and the right eye 960 to 1919.
    int eyeW = stereo ? frame.width / 2 : frame.width;
    for (int eye = 0; eye < eyes; ++eye) {
        glViewport(eye * eyeW, 0, eyeW, frame.height);
        glScissor(eye * eyeW, 0, eyeW, frame.height);
        glEnable(GL_SCISSOR_TEST);
        // Maps 0 to w and 0 to h onto the whole view, so overlay positions do not depend on the
        // resolution.
        Matrix4x4 ortho = Matrix4x4::Ortho(0, w, 0, h, -1, 1);
        if (stereo) {
            // Seen at overlayDepth: each eye's copy moves towards the nose by half the eye
            // separation over the width a 60-degree view spans at that depth.
            float shift = (0.5f * frame.lens.eyeSeparation) / std::max(0.1f, frame.overlayDepth * 0.57735f);
            // With an eye separation of 0.064 at a depth of 2 the shift is 0.032 / 1.1547 = 0.0277
            // in clip units. The left eye's copy is scaled by 0.9723 and moved right, so its right
            // edge stays at 0.9723 + 0.0277 = 1 and its left edge comes in to -0.9446. The cap
            // keeps a very near overlay at half its size or more.
            shift = std::min(shift, 0.5f);
            // Drawn that much smaller, so that the moved copy keeps its far edge in the eye: a
            // score in a corner would otherwise be cut from one eye.
            Matrix4x4 move = Matrix4x4::Translate(Vector3(eye == 0 ? shift : -shift, 0, 0)) *
                             Matrix4x4::Scale(Vector3(1 - shift, 1 - shift, 1));
            ortho = move * ortho;
        }
        DrawQuads(frame.overlay, ortho, false, stats);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.width, frame.height);
}

// Fills the viewport with the sky and leaves the depth buffer as it was. It turns the depth test
// and culling off, and DrawPass and DrawItems set them again.
void GlesRenderer::DrawSky(const CameraPass& pass, DeviceStats& stats) {
    Matrix4x4 rot = pass.view;
    // Elements 12 to 14 are the translation in a column-major matrix. Without it the sky depends
    // on where the camera looks and not on where it stands, and the inverse gives directions from
    // the origin.
    rot.m[12] = rot.m[13] = rot.m[14] = 0;
    Matrix4x4 inv = (pass.projection * rot).Inverse();
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.m);
    glUniform1f(sky_.blend, pass.skyBlend);
    const SkyLook* skies[2] = {&pass.sky, &pass.sky2};
    // Uploads bind to the active unit, so all of them happen before the units are set.
    GLuint cubes[2] = {0, 0}, panos[2] = {0, 0};
    glActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < 2; ++i) {
        // At a blend of 0 the shader reads only the first sky, so the second one's textures need
        // not be uploaded.
        if (i == 1 && pass.skyBlend <= 0) break;
        if (skies[i]->kind == SkyLook::Kind::Cube) cubes[i] = IdOf(Upload(skies[i]->cube, stats));
        else if (skies[i]->kind == SkyLook::Kind::SixSided) cubes[i] = UploadSixSided(*skies[i], stats);
        else if (skies[i]->kind == SkyLook::Kind::Panorama) panos[i] = IdOf(Upload(skies[i]->panorama, stats));
    }
    for (int i = 0; i < 2; ++i) {
        const SkyLook& s = *skies[i];
        GLuint cube = cubes[i];
        // A panorama whose texture could not be had falls back to the gradient. A cube sky in the
        // same position stays a cube and gets the black cube map below.
        bool isPano = s.kind == SkyLook::Kind::Panorama && panos[i];
        bool isCube = !isPano && s.kind != SkyLook::Kind::Gradient && s.kind != SkyLook::Kind::Panorama;
        auto c3 = [](GLint at, const Color& c, float k) { glUniform3f(at, c.r * k, c.g * k, c.b * k); };
        glUniform1i(sky_.kind[i], isPano ? 2 : isCube ? 1 : 0);
        // The cubes use units 1 and 2 and the panoramas 3 and 4, so the two sampler types stay
        // apart. All four get a texture even when the sky's kind leaves them unread.
        glActiveTexture(GL_TEXTURE3 + i);
        glBindTexture(GL_TEXTURE_2D, isPano ? panos[i] : whiteTex_);
        glUniform1i(sky_.pano[i], 3 + i);
        // Exposure is multiplied into the colours here, so the shader knows nothing of it. For
        // cubes and panoramas it works through the tint.
        c3(sky_.top[i], s.top, s.exposure);
        c3(sky_.horizon[i], s.horizon, s.exposure);
        c3(sky_.ground[i], s.ground, s.exposure);
        c3(sky_.tint[i], s.tint, s.exposure);
        glActiveTexture(GL_TEXTURE1 + i);
        glBindTexture(GL_TEXTURE_CUBE_MAP, isCube && cube ? cube : blackCube_);
        glUniform1i(sky_.cube[i], 1 + i);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthMask(GL_TRUE);
}

// Draws the items with the surface program, which the caller must have selected with the pass's
// uniforms set. Solid items are grouped into instanced calls; blended ones are drawn singly in the
// order given, since reordering them would change the picture.
void GlesRenderer::DrawItems(const CameraPass& pass, std::span<const DrawItem> items, bool transparent,
                             DeviceStats& stats) {
    if (transparent) {
        // Blended surfaces test against depth but do not write it, so they cannot hide another
        // blended surface drawn after them.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE0);
    // A mirrored transform turns the winding over.
    mirrored_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) mirrored_[i] = items[i].model.Determinant() < 0;
    // Solid items of one mesh, look, winding and set of lights are drawn as instances of one
    // call, in the order the first of each appears (so queues keep their order); blended ones
    // one at a time. Groups are found through an open-addressed table of their keys, whose
    // probing meets groups of one key in the order they were made.
    size_t groupCount = items.size();
    if (!transparent) {
        // The size is a power of two, so that h & (slots - 1) picks a slot, and at least twice the
        // number of items: 20 items take 64 slots. The table is then at most half full, and
        // probing is sure to meet an empty slot.
        size_t slots = 16;
        while (slots < items.size() * 2) slots *= 2;
        groupSlots_.assign(slots, UINT32_MAX);
        groupFirst_.clear();
        groupKey_.clear();
        itemGroup_.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            uint64_t h = KeyOf(items[i]);
            size_t at = size_t(h) & (slots - 1);
            for (;; at = (at + 1) & (slots - 1)) {
                uint32_t gi = groupSlots_[at];
                // An empty slot ends the search: no group fits, so the item founds one and becomes
                // its first member, whose look, lights and winding stand for the group.
                if (gi == UINT32_MAX) {
                    gi = uint32_t(groupFirst_.size());
                    groupSlots_[at] = gi;
                    groupFirst_.push_back(uint32_t(i));
                    groupKey_.push_back(h);
                    itemGroup_[i] = gi;
                    break;
                }
                uint32_t first = groupFirst_[gi];
                // The stored key is compared first because it is cheap and rules out nearly all
                // wrong groups before SameBatch goes through the look.
                if (groupKey_[gi] == h && mirrored_[first] == mirrored_[i] && SameBatch(items[first], items[i])) {
                    itemGroup_[i] = gi;
                    break;
                }
            }
        }
        // Each group's items in a row, in their order.
        groupCount = groupFirst_.size();
        // A counting sort. For items in groups 0, 1, 0 the counts give {0, 2, 1}, and the running
        // sum turns them into the starts {0, 2, 3}. Group g then owns groupMembers_ from
        // groupStart_[g] up to, but not including, groupStart_[g + 1].
        groupStart_.assign(groupCount + 1, 0);
        for (uint32_t gi : itemGroup_) ++groupStart_[gi + 1];
        for (size_t g = 0; g < groupCount; ++g) groupStart_[g + 1] += groupStart_[g];
        groupMembers_.resize(items.size());
        // A second copy of the starts serves as write positions, so groupStart_ stays intact for
        // the drawing loop. In the example above the members come out as {0, 2, 1}.
        groupFill_.assign(groupStart_.begin(), groupStart_.end() - 1);
        for (size_t i = 0; i < items.size(); ++i) groupMembers_[groupFill_[itemGroup_[i]]++] = uint32_t(i);
    }
    glUniform1i(surface_.instanced, 0);
    const Mesh* boundMesh = nullptr;
    for (size_t gi = 0; gi < groupCount; ++gi) {
        // For blended items the group index is the item index, and the group tables, which still
        // hold the solid items' data, must not be read.
        size_t firstIndex = transparent ? gi : groupFirst_[gi];
        size_t members = transparent ? 1 : groupStart_[gi + 1] - groupStart_[gi];
        const DrawItem& item = items[firstIndex];
        GpuMesh* g = Upload(item.mesh, stats);
        if (!g || item.submesh < 0 || item.submesh >= int(g->submeshes.size())) continue;
        auto [first, count] = g->submeshes[size_t(item.submesh)];
        if (count == 0) continue;
        if (item.mesh.get() != boundMesh) {
            glBindVertexArray(g->vao);
            boundMesh = item.mesh.get();
        }
        const SurfaceLook& look = item.look;
        // Premultiplied looks have their colour faded in the shader already, so the source counts
        // in full and emission shows even where alpha is 0. A lit colour of 0.8 at alpha 0.25 with
        // an emission of 0.1 puts 0.3 over 0.75 of what is behind.
        if (transparent)
            glBlendFunc(look.premultiplied ? GL_ONE : GL_SRC_ALPHA, look.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        bool mirrored = mirrored_[firstIndex];
        if (look.twoSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(mirrored ? GL_FRONT : GL_BACK);
        }
        // An instanced draw ignores these two matrices and takes its own from the instance buffer.
        // The other uniforms hold for all of a batch's members.
        glUniformMatrix4fv(surface_.model, 1, GL_FALSE, item.model.m);
        float nm[9];
        NormalMatrix(item.model, nm);
        glUniformMatrix3fv(surface_.normalMat, 1, GL_FALSE, nm);
        glUniform4f(surface_.st, look.mainST.x, look.mainST.y, look.mainST.z, look.mainST.w);
        glUniform4f(surface_.color, look.color.r, look.color.g, look.color.b, look.color.a);
        glUniform4f(surface_.emission, look.emission.r, look.emission.g, look.emission.b, 0);
        glUniform1i(surface_.lit, look.lit ? 1 : 0);
        glUniform1i(surface_.vertexColors, look.vertexColors ? 1 : 0);
        // Uploads bind to the active unit: all of them first, then the units.
        GLuint tex = Id2D(look.mainTexture ? Upload(look.mainTexture, stats) : nullptr);
        bool is2D = tex != 0;
        GLuint illum = Id2D(look.illum ? Upload(look.illum, stats) : nullptr);
        GLuint cookies[4] = {0, 0, 0, 0};
        bool cubeCookie[4] = {false, false, false, false};
        if (look.lit)
            for (int k = 0; k < 4; ++k) {
                // The list of lights ends at the first index that is negative or out of range. The
                // loop that packs the lights stops by the same rule, so cookie slot k belongs to
                // light k in the shader.
                int8_t li = item.lights[size_t(k)];
                if (li < 0 || size_t(li) >= pass.lights.size()) break;
                const auto& c = pass.lights[size_t(li)].cookie;
                const GpuTexture* cookie = c ? Upload(c, stats) : nullptr;
                cookies[k] = IdOf(cookie);
                if (cookies[k]) cubeCookie[k] = cookie->kind == GL_TEXTURE_CUBE_MAP;
            }
        glUniform1f(surface_.cutoff, look.cutoff);
        // Only blended draws fade the colour by alpha here. A solid item is written as it is, and
        // the fade would merely darken it.
        glUniform1i(surface_.premultiplied, transparent && look.premultiplied ? 1 : 0);
        // A self-lit look without a usable mask glows all over, and with one it glows by the
        // mask's alpha.
        glUniform1i(surface_.selfIllum, !look.selfIllum ? 0 : illum ? 2 : 1);
        glUniform4f(surface_.illumST, look.illumST.x, look.illumST.y, look.illumST.z, look.illumST.w);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, illum ? illum : whiteTex_);
        for (int k = 0; k < 4; ++k) {
            glActiveTexture(GLenum(GL_TEXTURE2 + k));
            glBindTexture(GL_TEXTURE_2D, cookies[k] && !cubeCookie[k] ? cookies[k] : whiteTex_);
            glActiveTexture(GLenum(GL_TEXTURE6 + k));
            glBindTexture(GL_TEXTURE_CUBE_MAP, cookies[k] && cubeCookie[k] ? cookies[k] : blackCube_);
            glUniform1i(surface_.cookieOn[k], !cookies[k] ? 0 : cubeCookie[k] ? 2 : 1);
            if (cookies[k]) {
                const LightItem& l = pass.lights[size_t(item.lights[size_t(k)])];
                glUniformMatrix4fv(surface_.cookieMat[k], 1, GL_FALSE, l.cookieMatrix.m);
            }
        }
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(surface_.useTex, is2D ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, is2D ? tex : whiteTex_);
        // Each light fills one vec4 in each of three arrays, the spare fourth values carrying its
        // type, spot cosine and range. An unlit look sends a count of 0.
        float pos[16] = {}, dir[16] = {}, col[16] = {};
        int n = 0;
        if (look.lit)
            for (int8_t li : item.lights) {
                if (li < 0 || size_t(li) >= pass.lights.size()) break;
                const LightItem& l = pass.lights[size_t(li)];
                float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
                float* p = pos + n * 4;
                float* d = dir + n * 4;
                float* c = col + n * 4;
                p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z, p[3] = type;
                d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z, d[3] = l.spotCos;
                c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b, c[3] = l.range;
                ++n;
            }
        glUniform1i(surface_.lightCount, n);
        if (n) {
            glUniform4fv(surface_.lightPos, n, pos);
            glUniform4fv(surface_.lightDir, n, dir);
            glUniform4fv(surface_.lightColor, n, col);
        }
        // A lone item uses the plain path, which spares it the instance buffer; its matrices are
        // already in the uniforms. Blended items all come this way.
        if (members == 1) {
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(first) * 4));
        } else {
            std::vector<float>& instances = instances_;
            instances.clear();
            for (size_t m = groupStart_[gi]; m < groupStart_[gi + 1]; ++m) {
                const Matrix4x4& model = items[groupMembers_[m]].model;
                instances.insert(instances.end(), model.m, model.m + 16);
            }
            // Must be bound before the pointers are set, because glVertexAttribPointer records
            // whichever array buffer is bound at that moment.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(float)), instances.data(), GL_STREAM_DRAW);
            // A mat4 attribute takes four locations, one column each, at bytes 0, 16, 32 and 48 of
            // a 64-byte matrix. A divisor of 1 moves on by one matrix per instance instead of per
            // vertex.
            for (GLuint a = 0; a < 4; ++a) {
                glEnableVertexAttribArray(4 + a);
                glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                      reinterpret_cast<const void*>(size_t(a) * 4 * sizeof(float)));
                glVertexAttribDivisor(4 + a, 1);
            }
            glUniform1i(surface_.instanced, 1);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(first) * 4),
                                    GLsizei(members));
            glUniform1i(surface_.instanced, 0);
            // The mesh's vertex array goes back to drawing one at a time.
            for (GLuint a = 0; a < 4; ++a) {
                glVertexAttribDivisor(4 + a, 0);
                glDisableVertexAttribArray(4 + a);
            }
        }
        ++stats.drawCalls;
        // Counts what the instances add up to: 36 indices drawn for 5 members are 60 triangles in
        // one draw call.
        stats.triangles += count / 3 * int(members);
    }
    glBindVertexArray(0);
}

// Draws the eye buffer to the target through a grid for each eye. The distortion is worked out at
// the grid's vertices and interpolated between them, so a finer grid follows the curve more
// closely. With the lens off both coefficients are 0 and the picture passes straight through.
void GlesRenderer::DrawLens(const RenderFrame& frame, GLuint target, DeviceStats& stats) {
    int grid = std::clamp(frame.lens.gridSize, 1, 128);
    float k1 = frame.lens.on ? frame.lens.k1 : 0, k2 = frame.lens.on ? frame.lens.k2 : 0;
    // The height of one eye's half over its width: a 1920 by 1080 frame gives 1080 / 960 = 1.125.
    float aspect = float(frame.height) / std::max(1.0f, frame.width * 0.5f);
    if (!lensVao_ || k1 != lensK1_ || k2 != lensK2_ || grid != lensGrid_) {
        if (!lensVao_) {
            glGenVertexArrays(1, &lensVao_);
            glGenBuffers(1, &lensVbo_);
            glGenBuffers(1, &lensIbo_);
        }
        lensK1_ = k1;
        lensK2_ = k2;
        lensGrid_ = grid;
        std::vector<float> v;
        std::vector<uint32_t> idx;
        for (int eye = 0; eye < 2; ++eye) {
            // Six floats per vertex, so this is the number of vertices already written. It moves
            // the second eye's indices past the first eye's grid.
            uint32_t base = uint32_t(v.size() / 6);
            for (int j = 0; j <= grid; ++j)
                for (int i = 0; i <= grid; ++i) {
                    float u = float(i) / grid, w = float(j) / grid;
                    // Measured from the eye's centre, 1 at its side edge; the height keeps its proportion.
                    float dx = 2 * u - 1, dy = (2 * w - 1) * aspect;
                    // The vertex stays on its even grid on screen, and the place it reads from is
                    // pushed outwards by f, which shrinks the picture towards the middle when the
                    // coefficients are positive. With k1 = 0.2 and k2 = 0, the point u = 0.75 at
                    // mid-height has r2 = 0.25 and f = 1.05 and reads from 0.7625.
                    float r2 = dx * dx + dy * dy;
                    float f = 1 + k1 * r2 + k2 * r2 * r2;
                    float lu = (dx * f + 1) * 0.5f, lw = (dy * f / aspect + 1) * 0.5f;
                    float px = (eye * 0.5f + u * 0.5f) * 2 - 1, py = w * 2 - 1;
                    // The buffer position is clamped to the eye's own half so that it cannot reach
                    // into the other eye's picture. lu and lw are stored unclamped, and the shader
                    // uses them to black out what lies beyond the edge.
                    float bu = eye * 0.5f + std::clamp(lu, 0.0f, 1.0f) * 0.5f, bv = std::clamp(lw, 0.0f, 1.0f);
                    float vert[6] = {px, py, bu, bv, lu, lw};
                    v.insert(v.end(), vert, vert + 6);
                }
            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i) {
                    // The corners of a cell are a, b in one row and c, d in the next, each row
                    // holding grid + 1 vertices. With a grid of 1 an eye has 4 vertices and 6
                    // indices.
                    uint32_t a = base + uint32_t(j * (grid + 1) + i), b = a + 1, c = a + uint32_t(grid + 1), d = c + 1;
                    uint32_t q[6] = {a, b, c, b, d, c};
                    idx.insert(idx.end(), q, q + 6);
                }
        }
        lensIndexCount_ = GLsizei(idx.size());
        glBindVertexArray(lensVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lensVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lensIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(a * 2 * sizeof(float)));
        }
    }
    // Until here the eye buffer may still be the bound framebuffer. It has to be released as a
    // target before it is read as a texture.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(lens_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, eye_.color);
    glUniform1i(lens_.tex, 0);
    glBindVertexArray(lensVao_);
    glDrawElements(GL_TRIANGLES, lensIndexCount_, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += lensIndexCount_ / 3;
    glBindVertexArray(0);
}

// Drops the GL copies of meshes and textures that nothing holds any more.
void GlesRenderer::Sweep() {
    // erase returns the next entry, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            // A borrowed id is left alone, because the targets_ loop below frees it with its
            // framebuffer.
            if (!it->second.borrowed) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.target);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sixSided_.begin(); it != sixSided_.end();) {
        // A six-sided sky goes once none of its faces is alive. A face that was null from the
        // start counts as gone, since an empty weak reference reports itself expired.
        bool gone = std::all_of(it->second.faces.begin(), it->second.faces.end(), [](auto& w) { return w.expired(); });
        if (gone) {
            glDeleteTextures(1, &it->second.id);
            it = sixSided_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gles
