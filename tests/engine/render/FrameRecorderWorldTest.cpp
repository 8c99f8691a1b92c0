// What the recorder makes of the world's other drawables: static batches, projectors, light
// cookies, text meshes, sprites and lens flares.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

std::shared_ptr<Material> Unlit(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor("_Color", c);
    return m;
}

struct Yard {
    World w;
    Camera* cam = nullptr;
    std::shared_ptr<Material> white = Unlit(Color::White()), red = Unlit(Color(1, 0, 0, 1)), blue = Unlit(Color(0, 0, 1, 1));
    Yard() {
        w.MakeCurrent();
        Screen::SetResolution(160, 120, false);
        StereoView::Reset();
        Entity* e = w.CreateEntity("Cam");
        e->tag = "MainCamera";
        e->transform().SetPosition({0, 0, -40});
        cam = e->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->farClipPlane = 200;
    }
    MeshRenderer* Block(const char* name, Transform* parent, Vector3 at, const std::shared_ptr<Material>& m,
                        PrimitiveType type = PrimitiveType::Cube) {
        Entity* e = w.CreateEntity(name);
        if (parent) e->transform().SetParent(parent, false);
        e->transform().SetLocalPosition(at);
        e->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type);
        auto* r = e->AddComponent<MeshRenderer>();
        r->materials = {m};
        return r;
    }
    // One copy of the scenery: four white blocks, three red ones and a blue quad.
    Entity* Scenery(int k, bool isStatic) {
        Entity* root = w.CreateEntity("Scenery");
        root->isStatic = isStatic;
        root->transform().SetPosition({-9.0f + 6.0f * float(k % 4), -9.0f + 6.0f * float(k / 4), 0});
        for (int i = 0; i < 4; ++i) Block("White", &root->transform(), {float(i) - 1.5f, 1, 0}, white);
        for (int i = 0; i < 3; ++i) Block("Red", &root->transform(), {float(i) - 1, -1, 0}, red);
        Block("Blue", &root->transform(), {0, 0, -1}, blue, PrimitiveType::Quad);
        return root;
    }
    RenderFrame Record(FrameRecorder& rec) {
        RenderFrame f;
        rec.Record(w, 160, 120, f);
        return f;
    }
};

}  // namespace

TEST(FrameRecorder_StaticBatching, SixteenCopiesDrawAboutAsOftenAsOne) {
    LogCapture quiet;
    GraphicsDevice* device = Graphics::Offscreen();
    struct Case {
        const char* what;
        int copies;
        bool isStatic;
        bool ownColours;  // each copy's materials differ, so nothing can share a call
        int items;        // opaque items recorded
        bool withinTwice;  // draw calls at most twice those of one copy
    } cases[] = {
        {"one static copy: a batch per shared material, the lone quad as it is", 1, true, false, 3, true},
        {"sixteen static copies", 16, true, false, 3, true},
        {"sixteen copies not marked static: drawn as instances", 16, false, false, 16 * 8, true},
        {"sixteen copies in colours of their own", 16, false, true, 16 * 8, false},
    };
    int oneCopyCalls = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Yard y;
        for (int k = 0; k < c.copies; ++k) {
            if (c.ownColours) {
                float f = float(k) / 16;
                y.white = Unlit(Color(1, 1, f, 1));
                y.red = Unlit(Color(1, f, 0, 1));
                y.blue = Unlit(Color(f, 0, 1, 1));
            }
            y.Scenery(k, c.isStatic);
        }
        FrameRecorder rec;
        RenderFrame f = y.Record(rec);
        ASSERT_EQ(f.passes.size(), 1u);
        EXPECT_EQ(int(f.passes[0].opaque.size()), c.items);
        if (!device) continue;
        ASSERT_TRUE(device->Draw(f));
        int calls = device->Stats().drawCalls;
        if (c.copies == 1) oneCopyCalls = calls;
        else if (c.withinTwice) EXPECT_LE(calls, 2 * oneCopyCalls);
        else EXPECT_GT(calls, 2 * oneCopyCalls);
    }
}

TEST(FrameRecorder_StaticBatching, BatchesFollowWhatTheirMembersDo) {
    LogCapture quiet;
    Yard y;
    Entity* root = y.Scenery(0, true);
    FrameRecorder rec;
    y.Record(rec);
    ASSERT_EQ(rec.StaticBatches().size(), 2u);
    const FrameRecorder::StaticBatch& whites = rec.StaticBatches()[0];
    EXPECT_EQ(whites.members, 4);
    EXPECT_EQ(whites.mesh->vertexCount(), 4 * Mesh::Primitive(PrimitiveType::Cube)->vertexCount());
    // In world space: the first white block sits at the root's place plus its own.
    EXPECT_NEAR(whites.bounds.Min().x, -9.0f - 1.5f - 0.5f, 1e-4f);

    // A member switched off leaves its batch.
    Transform* first = root->transform().Children()[0];
    first->entity().SetActive(false);
    y.Record(rec);
    EXPECT_EQ(rec.StaticBatches()[0].members, 3);
    first->entity().SetActive(true);

    // A member moved takes the batch along.
    first->SetLocalPosition({-10, 1, 0});
    y.Record(rec);
    EXPECT_NEAR(rec.StaticBatches()[0].bounds.Min().x, -9.0f - 10.0f - 0.5f, 1e-4f);

    // A transparent material is drawn in depth order, never batched.
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    for (Transform* t : root->transform().Children())
        if (t->entity().name == "Red") t->entity().GetComponent<MeshRenderer>()->materials = {glass};
    RenderFrame f = y.Record(rec);
    EXPECT_EQ(rec.StaticBatches().size(), 1u);
    EXPECT_EQ(f.passes[0].transparent.size(), 3u);

    // A batch out of the camera's culling mask is not drawn.
    y.cam->cullingMask = 0;
    f = y.Record(rec);
    EXPECT_TRUE(f.passes[0].opaque.empty());
}

TEST(FrameRecorder_Projectors, ThrowOntoSolidSurfacesInsideTheirFrustum) {
    LogCapture quiet;
    Yard y;
    y.cam->transform().SetPosition({0, 0, -10});
    y.Block("Inside", nullptr, {0, 0, 0}, y.white);
    y.Block("Outside", nullptr, {4, 0, 0}, y.white);
    y.Block("Ignored", nullptr, {0, 0.5f, 0}, y.white)->entity().SetLayer(9);
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    y.Block("Glass", nullptr, {-0.5f, 0, 0}, glass);
    Entity* pe = y.w.CreateEntity("Projector");
    pe->transform().SetPosition({0, 0, -5});
    auto* p = pe->AddComponent<Projector>();
    p->orthographic = true;
    p->orthographicSize = 1;
    p->ignoreLayers = 1 << 9;
    p->material = std::make_shared<Material>("Projector/Multiply");
    FrameRecorder rec;
    // Without its texture there is nothing to throw, and that is said once.
    RenderFrame f = y.Record(rec);
    EXPECT_TRUE(f.passes[0].projectors.empty());
    y.Record(rec);
    EXPECT_EQ(quiet.Count("has no \"_ShadowTex\" texture"), 1);

    p->material->SetTexture("_ShadowTex", std::make_shared<Texture2D>(2, 2));
    f = y.Record(rec);
    ASSERT_EQ(f.passes[0].projectors.size(), 1u);
    const ProjectorItem& item = f.passes[0].projectors[0];
    EXPECT_TRUE(item.multiply);
    ASSERT_EQ(item.receivers.size(), 1u);
    EXPECT_NEAR(item.receivers[0].bounds.center.x, 0, 1e-4f);
    EXPECT_EQ(item.receivers[0].layer, 0);

    p->SetEnabled(false);
    f = y.Record(rec);
    EXPECT_TRUE(f.passes[0].projectors.empty());
    EXPECT_EQ(quiet.Count("no shader"), 0);
}

TEST(FrameRecorder_Cookies, SpotAndDirectionalCookiesMapTheWorldOntoTheTexture) {
    Yard y;
    auto cookie = std::make_shared<Texture2D>(4, 4);
    Entity* se = y.w.CreateEntity("Spot");
    auto* spot = se->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 90;
    spot->range = 10;
    spot->cookie = cookie;
    Entity* de = y.w.CreateEntity("Sun");
    auto* sun = de->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->cookie = cookie;
    sun->cookieSize = 4;
    Entity* pe = y.w.CreateEntity("Lamp");
    pe->transform().SetPosition({5, 0, 0});
    auto* point = pe->AddComponent<Light>();
    point->cookie = cookie;  // a point light's cookie is a cube map: a flat one is not drawn
    Entity* ce = y.w.CreateEntity("Lantern");
    ce->transform().SetPosition({0, 3, 0});
    auto* lantern = ce->AddComponent<Light>();
    lantern->cookie = std::make_shared<Cubemap>(4);
    FrameRecorder rec;
    RenderFrame f = y.Record(rec);
    const auto& lights = f.passes[0].lights;
    ASSERT_EQ(lights.size(), 4u);
    auto uv = [](const LightItem& l, Vector3 p) {
        Vector4 c = l.cookieMatrix * Vector4(p.x, p.y, p.z, 1);
        return Vector2(c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f);
    };
    ASSERT_TRUE(lights[0].cookie);
    // A 90-degree spot: the edge of its cone at 2 m ahead is 2 m aside, the cookie's edge.
    EXPECT_NEAR(uv(lights[0], {0, 0, 2}).x, 0.5f, 1e-4f);
    EXPECT_NEAR(uv(lights[0], {2, 0, 2}).x, 1.0f, 1e-3f);
    EXPECT_NEAR(uv(lights[0], {0, -1, 1}).y, 0.0f, 1e-3f);
    ASSERT_TRUE(lights[1].cookie);
    // Directional: once across the texture every cookieSize metres.
    EXPECT_NEAR(uv(lights[1], {2, 0, 7}).x - uv(lights[1], {-2, 0, 3}).x, 1.0f, 1e-4f);
    EXPECT_FALSE(lights[2].cookie);
    // A cube-map cookie looks up the direction from the light.
    ASSERT_TRUE(lights[3].cookie);
    Vector3 d = lights[3].cookieMatrix.MultiplyPoint3x4({0, 1, 0});
    EXPECT_NEAR(d.y, -2, 1e-4f);
}

TEST(FrameRecorder_TextMesh, GlyphsSitInTheObjectsPlaneByTheirAnchor) {
    LogCapture quiet;
    if (!Font::Default()) GTEST_SKIP() << "no font here";
    Yard y;
    y.cam->transform().SetPosition({0, 0, -5});
    Entity* e = y.w.CreateEntity("Sign");
    auto* t = e->AddComponent<TextMesh>();
    t->text = "<color=#ff0000>Été</color>";
    t->fontSize = 20;
    t->characterSize = 0.1f;
    t->color = Color(0, 0, 0, 1);
    struct Case {
        TextAnchor anchor;
        int column, row;  // where the origin is on the block: 0 left/top, 1 middle, 2 right/bottom
    } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        t->anchor = c.anchor;
        FrameRecorder rec;
        RenderFrame f = y.Record(rec);
        const auto& quads = f.passes[0].quads;
        ASSERT_EQ(quads.size(), 3u);  // the tags are not drawn, "É" and "é" are one glyph each
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const QuadItem& q : quads) {
            EXPECT_TRUE(q.alphaOnly);
            EXPECT_EQ(q.texture, Font::Default()->Atlas());
            EXPECT_FLOAT_EQ(q.colors[0].r, 0);
            for (const Vector3& p : q.corners) {
                EXPECT_NEAR(p.z, 0, 1e-5f);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
        // Two metres of text per twenty pixels of font size at a character size of 0.1: about 0.2 m a line.
        EXPECT_GT(x1 - x0, 0.2f);
        EXPECT_LT(x1 - x0, 0.8f);
        float wantX = c.column == 0 ? x0 : c.column == 1 ? (x0 + x1) / 2 : x1;
        EXPECT_NEAR(wantX, 0, 0.02f);
        if (c.row == 0) EXPECT_LE(y1, 0.02f);
        if (c.row == 2) EXPECT_GE(y0, -0.02f);
    }
    // Text typed out a letter at a time is laid out again as it grows.
    {
        FrameRecorder rec;
        t->text = "É";
        EXPECT_EQ(y.Record(rec).passes[0].quads.size(), 1u);
        t->text = "Ét";
        EXPECT_EQ(y.Record(rec).passes[0].quads.size(), 2u);
        t->text = "<color=#ff0000>Été</color>";
    }
    // Italics lean the glyphs; bold draws each twice.
    {
        t->fontStyle = FontStyle::Italic;
        FrameRecorder rec;
        RenderFrame f = y.Record(rec);
        ASSERT_EQ(f.passes[0].quads.size(), 3u);
        const QuadItem& q = f.passes[0].quads[0];
        EXPECT_GT(q.corners[1].x - q.corners[0].x, 0.005f);
        t->fontStyle = FontStyle::Bold;
        EXPECT_EQ(y.Record(rec).passes[0].quads.size(), 6u);
        t->fontStyle = FontStyle::Normal;
    }
    // Outside the camera's mask, or switched off: nothing.
    e->SetLayer(5);
    y.cam->cullingMask = ~(1 << 5);
    FrameRecorder rec;
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
    y.cam->cullingMask = -1;
    // A renderer beside it hides the text while switched off.
    auto* beside = e->AddComponent<MeshRenderer>();
    EXPECT_EQ(y.Record(rec).passes[0].quads.size(), 3u);
    beside->SetEnabled(false);
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
    beside->SetEnabled(true);
    t->characterSize = 0;  // no size: nothing, rather than glyphs at no place
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
    t->characterSize = 0.1f;
    t->SetEnabled(false);
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
}

TEST(FrameRecorder_LensFlare, GlowsOnlyWhileItsSourceIsInView) {
    Yard y;
    y.cam->transform().SetPosition({0, 0, 0});
    Entity* e = y.w.CreateEntity("Lamp");
    e->transform().SetPosition({1, 0.5f, 10});
    auto* lf = e->AddComponent<LensFlare>();
    FrameRecorder rec;
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());  // no flare asset: nothing
    lf->flare = std::make_shared<Flare>();
    lf->flare->elementCount = 3;
    RenderFrame f = y.Record(rec);
    ASSERT_EQ(f.passes[0].quads.size(), 3u);
    for (const QuadItem& q : f.passes[0].quads) EXPECT_TRUE(q.additive);
    // A solid block between the eye and the lamp fades the flare out at its speed (3 a second),
    // and it fades in again once the block has gone.
    MeshRenderer* block = y.Block("Block", nullptr, {0.5f, 0.25f, 5}, y.white);
    auto alpha = [&] {
        RenderFrame fr = y.Record(rec);
        return fr.passes[0].quads.empty() ? 0.0f : fr.passes[0].quads[0].colors[0].a;
    };
    auto wait = [&](int frames) {
        for (int i = 0; i < frames; ++i) y.w.Step();
    };
    EXPECT_FLOAT_EQ(alpha(), 1);
    wait(10);  // a sixth of a second
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    wait(20);
    EXPECT_EQ(alpha(), 0);
    block->transform().SetPosition({-3, 0, 5});
    wait(20);
    EXPECT_NEAR(alpha(), 1, 1e-4f);
    EXPECT_EQ(y.Record(rec).passes[0].quads.size(), 3u);
    RenderSettings::flareStrength = 0.5f;  // the scene's flares at half strength
    EXPECT_NEAR(alpha(), 0.5f, 1e-4f);
    RenderSettings::flareStrength = 1;
    lf->fadeSpeed = 0;  // no speed: at once
    block->transform().SetPosition({0.5f, 0.25f, 5});
    EXPECT_EQ(alpha(), 0);
    block->transform().SetPosition({-3, 0, 5});
    EXPECT_FLOAT_EQ(alpha(), 1);
    // Static blocks hide it by their own boxes, not by the box round their batch.
    Entity* wall = y.w.CreateEntity("Wall");
    wall->isStatic = true;
    y.Block("Left", &wall->transform(), {-2, 0, 5}, y.red);
    y.Block("Right", &wall->transform(), {4, 0, 5}, y.red);
    EXPECT_FLOAT_EQ(alpha(), 1);
    ASSERT_EQ(rec.StaticBatches().size(), 1u);
    y.Block("Middle", &wall->transform(), {0.5f, 0.25f, 5}, y.red);
    EXPECT_EQ(alpha(), 0);
    wall->SetActive(false);
    e->transform().SetPosition({1, 0.5f, -10});  // behind the camera
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
    e->transform().SetPosition({30, 0.5f, 10});  // far off to the side
    EXPECT_TRUE(y.Record(rec).passes[0].quads.empty());
}

TEST(FrameRecorder_Sprites, BlendFarthestFirstWithinTheirOrder) {
    Yard y;
    y.cam->transform().SetPosition({0, 0, 0});
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(8, 8));
    auto add = [&](const char* name, float z, Color c, int order = 0) {
        Entity* e = y.w.CreateEntity(name);
        e->transform().SetPosition({0, 0, z});
        auto* r = e->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->color = c;
        r->sortingOrder = order;
        return r;
    };
    // Made nearest first: a near crosshair must still come after the buttons behind it.
    add("Near", 0.5f, Color(0, 1, 0, 1));
    add("Far", 3, Color(1, 0, 0, 1));
    add("Middle", 2, Color(0, 0, 1, 1));
    FrameRecorder rec;
    RenderFrame f = y.Record(rec);
    const auto& quads = f.passes[0].quads;
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].colors[0], Color(1, 0, 0, 1));
    EXPECT_EQ(quads[1].colors[0], Color(0, 0, 1, 1));
    EXPECT_EQ(quads[2].colors[0], Color(0, 1, 0, 1));
    // A higher order is drawn later, however far.
    add("Behind", 5, Color(1, 1, 0, 1), 1);
    RenderFrame g = y.Record(rec);
    ASSERT_EQ(g.passes[0].quads.size(), 4u);
    EXPECT_EQ(g.passes[0].quads[3].colors[0], Color(1, 1, 0, 1));
}
