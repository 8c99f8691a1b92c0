/*
 * Checks the step from a world to a recorded frame and from there to pixels. The recorder tests
 * build a small scene, step the world, record it and inspect the passes: which cameras draw where,
 * what they see, in which order, and with which lights. Others call the recorder's parts directly,
 * for the look of a material, for skinning and for the sky. The last stage is tested with PNG
 * files written and read back, and with an off-screen device that draws frames built by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Returned by reference so that a test can set the count back to zero; it is shared by the whole
// process.
int& PreCulls() {
    static int n = 0;
    return n;
}
int& PreRenders() {
    static int n = 0;
    return n;
}

// Counts the camera hooks on its entity, to show who raises them: the world's step or the
// recorder.
class CallbackCounter : public Behaviour {
public:
    void OnPreCull(Camera&) { ++PreCulls(); }
    void OnPreRender(Camera&) { ++PreRenders(); }
    REFLECT(CallbackCounter) {}
};
REGISTER(CallbackCounter);

// A world with one tagged camera on a 200 by 100 screen. The stereo settings are static and
// outlive the world, so they are reset on both ends: a test may switch stereo on and leave the
// rest to the destructor, even when an assertion ends it early.
struct Scene3 {
    World w;
    Camera* cam = nullptr;
    Scene3() {
        w.MakeCurrent();
        Screen::SetResolution(200, 100, false);
        StereoView::Reset();
        Entity* e = w.CreateEntity("Cam");
        e->tag = "MainCamera";
        cam = e->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
    }
    ~Scene3() { StereoView::Reset(); }
    // Without a material the renderer keeps what it was created with. The returned pointer belongs
    // to the world.
    MeshRenderer* Cube(const char* name, Vector3 at, std::shared_ptr<Material> m = nullptr, int layer = 0) {
        Entity* e = w.CreateEntity(name);
        e->transform().SetPosition(at);
        e->SetLayer(layer);
        e->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
        auto* r = e->AddComponent<MeshRenderer>();
        if (m) r->materials = {m};
        return r;
    }
    // Starts from a new recorder and an empty frame on each call, so nothing is carried over from
    // an earlier recording.
    RenderFrame Record(int width = 200, int height = 100) {
        RenderFrame f;
        FrameRecorder().Record(w, width, height, f);
        return f;
    }
};

// The setter runs after the colour is set, so a case can override anything. Green is 0.25 here and
// 1 in white, which is how the table test tells this material from the default one.
std::shared_ptr<Material> Mat(const char* shader, std::function<void(Material&)> set = {}) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor("_Color", Color(0.5f, 0.25f, 1, 1));
    if (set) set(*m);
    return m;
}

}  // namespace

TEST(FrameRecorder, LooksFollowTheShaderAndItsProperties) {
    LogCapture log;
    auto mask = std::make_shared<Texture2D>(2, 2);
    // Builds a setter for one mode. The value is captured by copy, because the inner function
    // outlives the call that made it.
    auto mode = [](float v) { return [v](Material& m) { m.SetFloat("_Mode", v); }; };
    struct Case {
        const char* what;
        std::shared_ptr<Material> m;
        bool lit, transparent, twoSided;
        // The rows hold to three queues: 2000 solid, 2450 cut-out, 3000 transparent. A look counts
        // as transparent exactly in the rows at 3000, so a transparent shader moved to 2000 is
        // drawn as solid and loses its blending.
        int queue;
        bool isDefault;  // drawn as the default material
        // The alpha below which a pixel is dropped; -1 where there is no cut-out. A cut-out shader
        // without a value of its own gets 0.5.
        float cutoff;
        // Masked means that a texture limits the self-illumination; without one the whole surface
        // glows.
        bool premultiplied, selfIllum, masked;
    } cases[] = {
        {"standard", Mat("Standard"), true, false, false, 2000, false, -1, false, false, false},
        {"unlit colour", Mat("Unlit/Color"), false, false, false, 2000, false, -1, false, false, false},
        {"legacy transparent", Mat("Transparent/Diffuse"), true, true, false, 3000, false, -1, false, false, false},
        {"queue set on the material wins", Mat("Transparent/Diffuse", [](Material& m) { m.renderQueue = 2000; }), true, false, false, 2000, false, -1, false, false, false},
        {"culling off", Mat("Standard", [](Material& m) { m.SetFloat("_Cull", 0); }), true, false, true, 2000, false, -1, false, false, false},
        {"particles", Mat("Particles/Additive"), false, true, true, 3000, false, -1, false, false, false},
        {"unknown shader", Mat("Nothing/Like/This"), true, false, false, 2000, true, -1, false, false, false},
        {"a texture that failed to load", Mat("Unlit/Texture", [](Material& m) { m.SetTexture("_MainTex", nullptr); }), true, false, false, 2000, true, -1, false, false, false},
        {"no material", nullptr, true, false, false, 2000, true, -1, false, false, false},
        {"a cut-out shader with its cut-off", Mat("Unlit/Transparent Cutout", [](Material& m) { m.SetFloat("_Cutoff", 1); }), false, false, false, 2450, false, 1, false, false, false},
        {"a cut-out shader without one", Mat("Legacy Shaders/Transparent/Cutout/Diffuse"), true, false, false, 2450, false, 0.5f, false, false, false},
        {"standard opaque mode ignores alpha", Mat("Standard", mode(0)), true, false, false, 2000, false, -1, false, false, false},
        {"standard cutout mode", Mat("Standard", [](Material& m) { m.SetFloat("_Mode", 1); m.SetFloat("_Cutoff", 0.3f); }), true, false, false, 2450, false, 0.3f, false, false, false},
        {"standard fade mode", Mat("Standard", mode(2)), true, true, false, 3000, false, -1, false, false, false},
        {"standard transparent mode", Mat("Standard", mode(3)), true, true, false, 3000, false, -1, true, false, false},
        {"a legacy transparent shader ignores a leftover mode", Mat("Transparent/Diffuse", mode(0)), true, true, false, 3000, false, -1, false, false, false},
        {"transparent mode forced into the solid queue", Mat("Standard", [](Material& m) { m.SetFloat("_Mode", 3); m.renderQueue = 2000; }), true, false, false, 2000, false, -1, false, false, false},
        {"self-illuminated all over", Mat("Self-Illumin/Diffuse"), true, false, false, 2000, false, -1, false, true, false},
        {"an illumination mask", Mat("Legacy Shaders/Diffuse", [&](Material& m) { m.SetTexture("_Illum", mask); }), true, false, false, 2000, false, -1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needs no world and takes a null material, which gives the default look.
        SurfaceLook look = FrameRecorder::Look(c.m.get());
        EXPECT_EQ(look.lit, c.lit);
        EXPECT_EQ(look.transparent, c.transparent);
        EXPECT_EQ(look.twoSided, c.twoSided);
        EXPECT_EQ(look.queue, c.queue);
        // Comparing green is enough: 1 means the default material, 0.25 the case's own colour.
        Color want = c.isDefault ? Color::White() : Color(0.5f, 0.25f, 1, 1);
        EXPECT_FLOAT_EQ(look.color.g, want.g);
        EXPECT_FLOAT_EQ(look.cutoff, c.cutoff);
        EXPECT_EQ(look.premultiplied, c.premultiplied);
        EXPECT_EQ(look.selfIllum, c.selfIllum);
        EXPECT_EQ(look.illum != nullptr, c.masked);
    }
    // The unknown shader is named once, however often its material is looked at; every other shader is known.
    FrameRecorder::Look(cases[6].m.get());
    // The index 6 above is the place of the "unknown shader" row, so a row put in before it has to
    // move the index too.
    EXPECT_EQ(log.Count("Nothing/Like/This"), 1);
    EXPECT_EQ(log.Count("no shader"), 1);
}

TEST(FrameRecorder_Culling, RecordsWhatEachCameraSeesInDepthOrder) {
    Scene3 s;
    s.cam->depth = 1;
    s.Cube("Ahead", {0, 0, 5});
    s.Cube("Behind", {0, 0, -5});
    s.Cube("Masked", {0, 1, 5}, nullptr, 9);
    // Every layer but 9, so the cube called "Masked" drops out though it stands in view.
    s.cam->cullingMask = ~(1 << 9);
    Entity* e2 = s.w.CreateEntity("Overlay");
    Camera* second = e2->AddComponent<Camera>();
    second->depth = -1;
    // The lower right quarter: on the 200 by 100 screen that is x = 100, 100 wide and 50 high.
    second->rect = Rect(0.5f, 0, 0.5f, 0.5f);
    second->clearFlags = CameraClearFlags::Depth;
    Entity* e3 = s.w.CreateEntity("ToTexture");
    // No depth is given, yet this pass must come before the overlay at -1: drawing into a texture
    // decides, not depth.
    e3->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(16, 16, 24);
    s.w.Step();

    RenderFrame f = s.Record();
    // The render-texture camera draws into its texture (first, so that the frame can show it),
    // not the screen.
    ASSERT_EQ(f.passes.size(), 3u);
    EXPECT_EQ(f.passes[0].target, CameraPass::Target::Texture);
    // The size is that of the texture; the 200 by 100 passed to Record applies to the screen.
    EXPECT_EQ(f.passes[0].viewport.width, 16);
    EXPECT_EQ(f.passes[0].viewport.height, 16);
    EXPECT_NE(f.passes[1].target, CameraPass::Target::Texture);
    EXPECT_EQ(f.passes[1].clear, CameraClearFlags::Depth);  // depth -1 first
    EXPECT_EQ(f.passes[1].viewport.x, 100);
    EXPECT_EQ(f.passes[1].viewport.width, 100);
    EXPECT_EQ(f.passes[1].viewport.height, 50);
    const CameraPass& main = f.passes[2];
    // Of three cubes one is left: one is behind the camera, one is masked out.
    ASSERT_EQ(main.opaque.size(), 1u);
    EXPECT_FLOAT_EQ(main.opaque[0].model.GetPosition().z, 5);
}

TEST(FrameRecorder_Stereo, TwoEyesSideBySideApartByTheSeparation) {
    Scene3 s;
    s.cam->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +X: right is -Z
    s.Cube("Ahead", {5, 0, 0});
    s.w.Step();
    // Switched on after the step: the recorder reads the settings when it records.
    StereoView::enabled = true;
    StereoView::eyeSeparation = 0.1f;
    RenderFrame f = s.Record();
    // One camera, two passes, left eye first. Each gets half of the 200 pixels.
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_TRUE(f.lens.on);
    const CameraPass &l = f.passes[0], &r = f.passes[1];
    EXPECT_EQ(l.viewport.x, 0);
    EXPECT_EQ(l.viewport.width, 100);
    EXPECT_EQ(r.viewport.x, 100);
    EXPECT_EQ(r.viewport.width, 100);
    // Each eye moves by half the separation, 0.05, along the camera's own right. That is -Z after
    // the turn, so the left eye is at +0.05; an offset along world X would fail here.
    EXPECT_NEAR(l.eye.z, 0.05f, 1e-5);
    EXPECT_NEAR(r.eye.z, -0.05f, 1e-5);
    EXPECT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(r.opaque.size(), 1u);
}

TEST(FrameRecorder_Callbacks, RecordingRaisesNoneEvenInStereo) {
    Scene3 s;
    s.cam->entity().AddComponent<CallbackCounter>();
    // The counters may hold calls from earlier tests, so they start again from zero.
    PreCulls() = PreRenders() = 0;
    s.w.Step();
    // The step alone accounts for these calls. Recording twice, with two eyes each time, must
    // leave the counts as they are, or scripts would see extra calls for every picture taken.
    EXPECT_EQ(PreCulls(), 1);
    EXPECT_EQ(PreRenders(), 1);
    StereoView::enabled = true;
    s.Record();
    s.Record();
    EXPECT_EQ(PreCulls(), 1);
    EXPECT_EQ(PreRenders(), 1);
}

TEST(FrameRecorder, TransparentBackToFrontOpaqueFrontToBack) {
    Scene3 s;
    auto glass = Mat("Transparent/Diffuse");
    // Neither ascending nor descending, so the order of creation satisfies neither check.
    for (float z : {4.0f, 9.0f, 6.0f}) {
        s.Cube("Glass", {0, 0, z}, glass);
        s.Cube("Stone", {0.5f, 0, z});
    }
    s.w.Step();
    RenderFrame f = s.Record();
    ASSERT_EQ(f.passes.size(), 1u);
    // Reads the depth from the translation in the item's model matrix.
    auto z = [](const std::vector<DrawItem>& v, size_t i) { return v[i].model.GetPosition().z; };
    const CameraPass& p = f.passes[0];
    ASSERT_EQ(p.transparent.size(), 3u);
    ASSERT_EQ(p.opaque.size(), 3u);
    // Glass blends over what is already drawn, so the farthest comes first. Stone goes the other
    // way round, nearest first.
    EXPECT_EQ(z(p.transparent, 0), 9);
    EXPECT_EQ(z(p.transparent, 2), 4);
    EXPECT_EQ(z(p.opaque, 0), 4);
    EXPECT_EQ(z(p.opaque, 2), 9);
}

TEST(FrameRecorder, LightsReachOnlyWhatIsInTheirRange) {
    Scene3 s;
    Entity* sun = s.w.CreateEntity("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;
    Entity* lamp = s.w.CreateEntity("Lamp");
    lamp->transform().SetPosition({0, 0, 4});
    Light* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    // The lamp at z = 4 reaches to 6: the near cube is 1 away, the far one 26.
    l->range = 2;
    s.Cube("Near", {0, 0, 5});
    s.Cube("Far", {3, 0, 30});
    s.w.Step();
    RenderFrame f = s.Record();
    // Uses at(), which throws when there is no pass, where an index would read past the end.
    const CameraPass& p = f.passes.at(0);
    ASSERT_EQ(p.lights.size(), 2u);
    ASSERT_EQ(p.opaque.size(), 2u);
    // An item's lights are indices into the pass's own list, not lights themselves, and -1 marks
    // an empty slot. Item 0 is the near cube, because solid items are sorted front to back.
    EXPECT_EQ(p.opaque[0].lights[0], 0);  // the directional light first
    EXPECT_EQ(p.opaque[0].lights[1], 1);
    EXPECT_EQ(p.opaque[1].lights[0], 0);
    EXPECT_EQ(p.opaque[1].lights[1], -1);  // out of the lamp's range
}

TEST(PixelImage, PngKeepsPixelsWithTheOriginBottomLeft) {
    auto dir = std::filesystem::temp_directory_path() / "vrpark-image-test";
    std::filesystem::create_directories(dir);
    PixelImage img;
    img.width = 3;
    img.height = 2;
    // Rows run from the bottom up, left to right, so At(x, y) is element y * 3 + x: At(2, 1) is
    // the sixth. Its alpha of 128 shows that transparency survives the file as well.
    img.pixels = {Color32(255, 0, 0), Color32(0, 255, 0), Color32(0, 0, 255),
                  Color32(10, 20, 30), Color32(40, 50, 60), Color32(70, 80, 90, 128)};
    std::string why;
    std::string path = (dir / "a.png").string();
    ASSERT_TRUE(img.WritePng(path, why)) << why;
    // Read into a new image, so that the size and pixels can come from the file alone.
    PixelImage back;
    ASSERT_TRUE(PixelImage::ReadPng(path, back, why)) << why;
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_TRUE(back.At(0, 0) == Color32(255, 0, 0));
    EXPECT_TRUE(back.At(2, 1) == Color32(70, 80, 90, 128));
    // A folder that does not exist: refused, and nothing half-written left behind.
    std::string bad = (dir / "no" / "such" / "b.png").string();
    EXPECT_FALSE(img.WritePng(bad, why));
    // Data goes under the ".part" name before it gets its own, so that is where a leftover would
    // be.
    EXPECT_FALSE(std::filesystem::exists(bad + ".part"));
    std::filesystem::remove_all(dir);
}

// The device keeps meshes and textures on the GPU: a change to either must show in the next frame.
TEST(OffscreenDevice, RedrawsAMeshAndATextureAfterTheyChange) {
    LogCapture quiet;
    // Null where the machine cannot draw off screen; the test is then skipped, not failed.
    GraphicsDevice* d = Graphics::Offscreen();
    if (!d) GTEST_SKIP() << "no off-screen drawing here";
    auto mesh = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));
    tex->Apply();
    RenderFrame f;
    f.width = 32;
    f.height = 32;
    CameraPass p;
    p.viewport = {0, 0, 32, 32};
    p.clear = CameraClearFlags::SolidColor;
    p.background = Color(0, 0, 0, 1);
    // The view matrix is the inverse of the camera's pose, here 2 in front of the quad. At 60
    // degrees the view reaches 2 * tan(30) = 1.15 from the middle and the quad 0.5, so it covers
    // about 7 pixels each way around pixel (16, 16).
    p.view = Matrix4x4::TRS({0, 0, -2}, Quaternion::Identity(), Vector3::One()).Inverse();
    p.projection = Matrix4x4::Perspective(60, 1, 0.1f, 10);
    DrawItem item;
    item.mesh = mesh;
    // Without lighting the pixel shows the texture's own colour, which allows tight bounds.
    item.look.lit = false;
    item.look.twoSided = true;
    item.look.mainTexture = tex;
    // The item and then the pass are copied into the frame, but the item's mesh and texture are
    // shared pointers: changes made below reach the same frame without building it again.
    p.opaque.push_back(item);
    f.passes.push_back(p);
    PixelImage img;
    ASSERT_TRUE(d->Draw(f) && d->ReadPixels(img));
    EXPECT_GT(img.At(16, 16).r, 240);
    // Remembered after the first draw, so that an upload caused by the texture change alone would
    // show.
    int uploads = d->Stats().meshUploads;

    tex->SetPixel(0, 0, Color(0, 0, 1, 1));
    // The pixel written above has to be applied before the draw that should show it.
    tex->Apply();
    ASSERT_TRUE(d->Draw(f) && d->ReadPixels(img));
    EXPECT_GT(img.At(16, 16).b, 240);
    EXPECT_LT(img.At(16, 16).r, 15);
    EXPECT_EQ(d->Stats().meshUploads, uploads);  // the unchanged mesh was not sent again

    // Move the quad's vertices off to one side: the middle shows the background.
    std::vector<Vector3> v = mesh->vertices();
    // By 3, well beyond the 1.15 the view reaches, so no part of the quad stays in the picture.
    for (Vector3& x : v) x.x += 3;
    mesh->SetVertices(v);
    ASSERT_TRUE(d->Draw(f) && d->ReadPixels(img));
    EXPECT_LT(img.At(16, 16).b, 15);
    // Three frames were drawn and the count is 1, so it covers the last frame. The quad is still
    // submitted though none of it is in view.
    EXPECT_EQ(d->Stats().drawCalls, 1);
}

TEST(FrameRecorder_Skinning, BonesMoveTheirVerticesByWeight) {
    Scene3 s;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 2, 1});
    // Unset indices are 0: "a" follows the first bone, "b" the second, and "half" takes 0.5 from
    // each.
    BoneWeight a, b, half;
    a.weight0 = 1;
    b.boneIndex0 = 1;
    b.weight0 = 1;
    half.boneIndex1 = 1;
    half.weight0 = half.weight1 = 0.5f;
    mesh->SetBoneWeights({a, b, half});
    // With identity bind poses a bone's own placement is applied straight to the vertex, which
    // keeps the sums below simple.
    mesh->bindposes = {Matrix4x4::Identity(), Matrix4x4::Identity()};
    Entity* e = s.w.CreateEntity("Skin");
    e->transform().SetPosition({0, 0, 5});
    auto* r = e->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    Entity* b0 = s.w.CreateEntity("B0");
    Entity* b1 = s.w.CreateEntity("B1");
    b0->transform().SetPosition({0, 0, 5});
    // The second bone is 2 to the right: vertex 1 goes to 1 + 2 = 3, and vertex 2 to 0.5 * 0 + 0.5
    // * 2 = 1.
    b1->transform().SetPosition({2, 0, 5});
    r->bones = {&b0->transform(), &b1->transform()};
    FrameRecorder rec;
    auto posed = rec.Skin(*r);
    ASSERT_NE(posed, nullptr);
    const auto& v = posed->vertices();
    EXPECT_NEAR(v[0].x, 0, 1e-5);
    EXPECT_NEAR(v[1].x, 3, 1e-5);
    EXPECT_NEAR(v[2].x, 1, 1e-5);  // halfway between the two bones
    EXPECT_NEAR(v[2].y, 1, 1e-5);
    // The posed vertices are in world space. The bones already stand at z = 5, so the renderer's
    // own position, also 5, must not be added again, which would give 10.
    EXPECT_NEAR(v[2].z, 5, 1e-5);
    // Fewer bones than bind poses: no posing, the renderer draws its bind pose.
    r->bones.pop_back();
    // Null is the recorder's way to say there is no posed mesh; callers have to check for it
    // before use.
    EXPECT_EQ(rec.Skin(*r), nullptr);
}

TEST(FrameRecorder_Sky, FlatPicturesAndCubeMapsMakeSkiesOfTheirKind) {
    // Two separate textures of the same size, so that the last check can tell by the pointer which
    // one was used.
    auto flat = std::make_shared<Texture2D>(4, 2), other = std::make_shared<Texture2D>(4, 2);
    auto cube = std::make_shared<Cubemap>(4);
    struct Case {
        const char* what;
        std::shared_ptr<Material> m;
        SkyLook::Kind first, second;
        // The value expected back, held to the range 0 to 1: the case that sets 2 expects 1.
        float blend;
    } cases[] = {
        {"one flat picture", Mat("Skybox/Fade", [&](Material& m) { m.SetTexture("_Tex", flat); }), SkyLook::Kind::Panorama,
         SkyLook::Kind::Gradient, 0},
        {"two flat pictures blended", Mat("Skybox/Blend", [&](Material& m) {
             m.SetTexture("_Tex", flat);
             m.SetTexture("_Tex1", other);
             m.SetFloat("_SkyBlend", 0.25f);
         }), SkyLook::Kind::Panorama, SkyLook::Kind::Panorama, 0.25f},
        {"a cube map and a flat picture", Mat("Skybox/Blend", [&](Material& m) {
             m.SetTexture("_Tex", cube);
             m.SetTexture("_Tex1", flat);
             m.SetFloat("_SkyBlend", 2);
         }), SkyLook::Kind::Cube, SkyLook::Kind::Panorama, 1},
        {"a picture fading in over the plain sky", Mat("Skybox/Fade", [&](Material& m) {
             m.SetTexture("_Tex", flat);
             // With a blend on this shader the picture becomes the second sky and the plain
             // gradient the first. In the first case, which sets none, the same picture is the
             // first sky.
             m.SetFloat("_Blend", 0.5f);
         }), SkyLook::Kind::Gradient, SkyLook::Kind::Panorama, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so Sky has to write it even when there is nothing to
        // blend.
        float blend = -1;
        SkyLook second;
        SkyLook first = FrameRecorder::Sky(c.m.get(), blend, second);
        EXPECT_EQ(first.kind, c.first);
        // At a blend of 0 the second sky does not show and its kind is not checked, so the
        // Gradient in the first case is a filler.
        if (c.blend > 0) EXPECT_EQ(second.kind, c.second);
        EXPECT_FLOAT_EQ(blend, c.blend);
        // Flat is the first picture in each case that starts with a panorama; a swap of the two
        // textures would show here.
        if (first.kind == SkyLook::Kind::Panorama) EXPECT_EQ(first.panorama, flat);
    }
}
