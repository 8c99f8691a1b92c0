// What the UI toolkit gives the renderer to draw: the canvases' images, raw images and texts
// (screen-space ones over the view, world-space ones in each camera's pass) and the
// immediate-mode GUI pass over everything.
#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/FrameRecorder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Texture and uvs keep their QuadItem defaults, so plain backgrounds need nothing more and image
// callers set them afterwards.
QuadItem Quad(const std::array<Vector3, 4>& corners, const Color& c) {
    QuadItem q;
    q.corners = corners;
    q.colors = {c, c, c, c};
    return q;
}

// Layout works in the space of area and toWorld then places each glyph, so canvas text passes its
// object's matrix and GUI text the identity.
void AddText(Font* font, const std::string& text, float size, const Rect& area, TextAnchor anchor, float spacing,
             const Matrix4x4& toWorld, const Color& color, std::vector<QuadItem>& out) {
    if (!font || text.empty() || color.a <= 0) return;
    for (const GlyphQuad& g : font->Layout(text, size, area, anchor, spacing)) font->AddQuad(g, toWorld, 0, 0, color, out);
}

void AddImage(Image& img, RectTransform& rt, const Color& c, std::vector<QuadItem>& out) {
    std::array<Vector3, 4> w = rt.WorldCorners();
    Vector2 uv0{0, 0}, uv1{1, 1};
    std::shared_ptr<Texture> tex;
    if (img.sprite && img.sprite->texture) {
        const Sprite& sp = *img.sprite;
        tex = sp.texture;
        float tw = float(sp.texture->width()), th = float(sp.texture->height());
        // A sprite rect without width stands for the whole texture. Dividing by the texture size
        // turns pixels into uvs: x 32 and width 64 in a texture 256 pixels wide give u from 0.125
        // to 0.375.
        Rect px = sp.rect.width > 0 ? sp.rect : Rect(0, 0, tw, th);
        uv0 = {px.x / tw, px.y / th};
        uv1 = {px.XMax() / tw, px.YMax() / th};
    }
    // Position and uv shrink by the same fraction, so the image is cut off and not squeezed. With
    // fillAmount 0.25 and u from 0.125 to 0.375, uv1.x becomes 0.1875. At zero or below no quad is
    // added; at 1 or more the full quad stays.
    if (img.type == ImageType::Filled && img.fillAmount < 1) {
        float f = img.fillAmount;
        if (f <= 0) return;
        // Linear fills shorten the quad from the far side; radial ones show as a linear sweep.
        bool vertical = img.fillMethod == FillMethod::Vertical;
        auto lerp = [&](const Vector3& a, const Vector3& b) { return a + (b - a) * f; };
        if (vertical) {
            w[1] = lerp(w[0], w[1]);
            w[2] = lerp(w[3], w[2]);
            uv1.y = uv0.y + (uv1.y - uv0.y) * f;
        } else {
            w[2] = lerp(w[1], w[2]);
            w[3] = lerp(w[0], w[3]);
            uv1.x = uv0.x + (uv1.x - uv0.x) * f;
        }
    }
    QuadItem q = Quad(w, c);
    q.uv0 = uv0;
    q.uv1 = uv1;
    q.texture = tex;
    out.push_back(q);
}

// A canvas's graphics in hierarchy order: parents under their children.
void Walk(Transform& t, std::vector<QuadItem>& out) {
    Entity& e = t.entity();
    // An inactive object ends the walk for its whole subtree, while a disabled or fully
    // transparent graphic skips only itself and the children are still visited.
    if (!e.ActiveInHierarchy()) return;
    for (Component* c : e.Components()) {
        auto* g = AsKind<Graphic>(c);
        if (!g || !g->Enabled()) continue;
        Color color = g->EffectiveColor();
        if (color.a <= 0) continue;
        RectTransform& rt = g->rectTransform();
        if (auto* img = AsKind<Image>(c)) {
            AddImage(*img, rt, color, out);
        } else if (auto* raw = AsKind<RawImage>(c)) {
            QuadItem q = Quad(rt.WorldCorners(), color);
            q.texture = raw->texture;
            q.uv0 = {raw->uvRect.x, raw->uvRect.y};
            q.uv1 = {raw->uvRect.XMax(), raw->uvRect.YMax()};
            out.push_back(q);
        } else if (auto* text = AsKind<Text>(c)) {
            std::string s = PlainText(text->text, text->supportRichText);
            Rect area = rt.LocalRect();
            Font* font = Font::Get(text->font);
            float size = float(std::max(1, text->fontSize));
            // Only the vertical extent is tested, with half a unit of tolerance. From fontSize 14
            // the loop tests 14 down to 5; if none fits, 4 is used untested.
            if (text->resizeTextForBestFit) {
                // Shrinks until every glyph stays inside the rectangle.
                for (; size > 4; size -= 1) {
                    auto glyphs = font->Layout(s, size, area, text->alignment, text->lineSpacing);
                    bool fits = std::all_of(glyphs.begin(), glyphs.end(), [&](const GlyphQuad& q) {
                        return q.rect.y >= area.y - 0.5f && q.rect.YMax() <= area.YMax() + 0.5f;
                    });
                    if (fits) break;
                }
            }
            AddText(font, s, size, area, text->alignment, text->lineSpacing, t.LocalToWorldMatrix(), color, out);
        }
    }
    for (Transform* child : t.Children()) Walk(*child, out);
}

std::vector<Canvas*> RootCanvases(World& world, bool worldSpace) {
    std::vector<Canvas*> out;
    auto* ui = world.Find<UiSystem>();
    if (!ui) return out;
    // Comparing with worldSpace splits the canvases in two: false picks overlay and camera
    // canvases together, true the world-space ones. Nested canvases are left out because Walk
    // reaches them through their root.
    for (Canvas* c : ui->canvases)
        if (c->IsActiveAndEnabled() && c->IsRootCanvas() && (c->renderMode == RenderMode::WorldSpace) == worldSpace)
            out.push_back(c);
    // The sort is stable, so canvases with equal sortingOrder keep their order in the UiSystem
    // list.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void WorldCanvases(World& world, Camera& cam, CameraPass& pass) {
    for (Canvas* c : RootCanvases(world, true)) {
        // Layer is a bit index into the mask, so layer 5 tests the bit worth 32. Only the root
        // canvas's layer counts here; Walk does not test those of its children.
        if (!(cam.cullingMask & (1 << c->entity().Layer()))) continue;
        Walk(c->transform(), pass.quads);
    }
}

// Flips a rect measured down from the top of the screen into one measured up from the bottom. With
// screenH 600, y 10 and height 20 give y 570, the lower edge.
Rect FromTop(const Rect& r, float screenH) { return Rect(r.x, screenH - r.y - r.height, r.width, r.height); }

void GuiPass(World& world, float screenH, std::vector<QuadItem>& out) {
    auto* gui = world.Find<GuiSystem>();
    if (!gui) return;
    std::vector<const GuiElement*> elements;
    elements.reserve(gui->Elements().size());
    for (const GuiElement& e : gui->Elements()) elements.push_back(&e);
    // Lower depth is in front, so it draws last.
    std::stable_sort(elements.begin(), elements.end(), [](const GuiElement* a, const GuiElement* b) { return a->depth > b->depth; });
    Font* font = Font::Get(GUI::skin.font);
    const Matrix4x4 id = Matrix4x4::Identity();
    for (const GuiElement* element : elements) {
        const GuiElement& e = *element;
        Rect r = FromTop(e.rect, screenH);
        std::array<Vector3, 4> corners{Vector3(r.x, r.y, 0), Vector3(r.x, r.YMax(), 0), Vector3(r.XMax(), r.YMax(), 0),
                                       Vector3(r.XMax(), r.y, 0)};
        TextAnchor anchor = e.alignment;
        switch (e.kind) {
        case GuiKind::Box:
        case GuiKind::TextArea:
        case GuiKind::TextField:
            if (e.background) out.push_back(Quad(corners, Color(0.1f, 0.1f, 0.1f, 0.75f)));
            break;
        case GuiKind::Button:
            if (e.background) out.push_back(Quad(corners, Color(0.35f, 0.35f, 0.35f, 0.9f)));
            anchor = TextAnchor::MiddleCenter;
            break;
        default: break;
        }
        if (e.kind == GuiKind::Box) anchor = TextAnchor::UpperCenter;
        float size = float(e.fontSize > 0 ? e.fontSize : 14);
        // Text is added after its background so that it lies over it, inset by 2 pixels a side: an
        // element 100 pixels wide leaves 96 for text.
        AddText(font, e.text, size, Rect(r.x + 2, r.y + 2, r.width - 4, r.height - 4), anchor, 1, id, e.color, out);
    }
}

void Overlay(World& world, RenderFrame& frame) {
    float w = float(Screen::Width()), h = float(Screen::Height());
    frame.overlaySize = Vector2(w, h);
    for (Canvas* c : RootCanvases(world, false)) Walk(c->transform(), frame.overlay);
    // This must come after the canvases, since later quads in the list cover earlier ones.
    GuiPass(world, h, frame.overlay);
}

// The constant exists for its initialiser, which hooks both functions into the frame recorder
// during static initialisation.
const bool registered = [] {
    FrameRecorder::AddContributor(WorldCanvases, Overlay);
    return true;
}();

}  // namespace

}  // namespace engine
