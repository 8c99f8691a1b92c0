/*
 * Turns UTF-8 text into textured quads. FreeType rasterises a character once, at one fixed size,
 * into its font's atlas, and Layout scales the stored metrics to the size asked for. Font::Get
 * maps a name to a file and shares one Font per path, with the default font as fallback. Layout
 * gets glyphs from GlyphOf, which finds them room through Place, and applies the changed atlas
 * once at the end; AddQuad then turns each laid-out quad into a world-space item.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/RenderFrame.h"

namespace engine {

namespace {

FT_Library Library() {
    // Started once, on first use. A failure is kept as null and not tried again, so it is logged
    // once and every later Open fails.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Errorf("Render: FreeType could not start; text is not drawn");
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

// The Debian font a font name stands for: serif and mono names keep their family, the rest
// (Arial, Helvetica, Liberation Sans...) are sans.
std::string FileFor(std::string_view name) {
    std::string n(name);
    if (std::filesystem::path(n).has_extension()) return n;  // a path of its own
    std::string low;
    // The cast is needed because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (char c : n) low += char(std::tolower(static_cast<unsigned char>(c)));
    static const char* const known[] = {"arial", "helvetica", "liberation", "dejavu", "sans", "serif", "mono",
                                        "courier", "times", "georgia", "verdana", "tahoma", "roboto", "legacyruntime"};
    // A match anywhere in the name is enough, so "Arial Black" counts as known. The empty result
    // tells Get that there is no file to try.
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return low.find(k) != std::string::npos; }))
        return "";  // a font the machine has nothing like
    bool bold = low.find("bold") != std::string::npos;
    std::string family = "DejaVuSans";
    // Mono is tested first, and "serif" counts only without "sans", so "sans serif" stays sans.
    // "DejaVu Serif Bold" ends up as DejaVuSerif-Bold.ttf.
    if (low.find("mono") != std::string::npos || low.find("courier") != std::string::npos) family = "DejaVuSansMono";
    else if (low.find("serif") != std::string::npos && low.find("sans") == std::string::npos) family = "DejaVuSerif";
    else if (low.find("times") != std::string::npos || low.find("georgia") != std::string::npos) family = "DejaVuSerif";
    return std::string(kFontDir) + family + (bold ? "-Bold" : "") + ".ttf";
}

}  // namespace

std::string Font::DefaultPath() { return std::string(kFontDir) + "DejaVuSans.ttf"; }

Font::~Font() {
    // The face is null when Open failed. The library is never shut down here, so fonts held in
    // statics can still release their faces at exit.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

Font* Font::Default() {
    // The Font is kept even when its file fails to open, so callers get a usable pointer, with
    // fallback metrics and boxes for glyphs.
    static std::unique_ptr<Font> font = [] {
        std::unique_ptr<Font> f(new Font());
        if (!f->Open(DefaultPath())) Log::Errorf("Render: the default font '{}' could not be loaded; text is not drawn", DefaultPath());
        return f;
    }();
    return font.get();
}

Font* Font::Get(std::string_view name) {
    // Keyed by file path, so names that resolve to the same file, such as "Times" and "Georgia",
    // share one Font and one atlas. Entries are never erased, so the returned pointers stay valid
    // while the program runs.
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    static std::set<std::string> failed;
    std::string path = FileFor(name.empty() ? "Arial" : name);
    // Sent to Default so that the default file is not opened again with a second atlas.
    if (path == DefaultPath()) return Default();
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second.get();
    // The set holds the path, or the bare name when there is no path, so each failure is logged
    // and tried only once.
    if (failed.count(path.empty() ? std::string(name) : path)) return Default();
    std::unique_ptr<Font> f(new Font());
    if (path.empty()) {
        failed.insert(std::string(name));
        Log::Errorf("Render: no font '{}'; its text falls back to the default font", name);
        return Default();
    }
    if (!f->Open(path)) {
        failed.insert(path);
        Log::Errorf("Render: no font '{}' ({}); its text falls back to the default font", name, path);
        return Default();
    }
    return fonts.emplace(path, std::move(f)).first->second.get();
}

bool Font::Open(const std::string& path) {
    path_ = path;
    // The atlas is made before the face is opened, because a font that fails to open still needs
    // it for its boxes.
    atlas_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
    atlas_->name = "Font atlas " + std::filesystem::path(path).filename().string();
    atlas_->wrapMode = TextureWrapMode::Clamp;
    // White with zero alpha: glyphs differ from the background in alpha alone, so blending at
    // their edges does not change the colour.
    std::vector<Color32> clear(size_t(kAtlasSize) * kAtlasSize, Color32(255, 255, 255, 0));
    atlas_->SetPixels32(clear);
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || !std::filesystem::exists(path) || FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        // Without a face there are no metrics, so plausible fractions of the raster size keep
        // lines apart.
        lineHeight_ = kRasterSize * 1.2f;
        ascender_ = kRasterSize * 0.9f;
        atlas_->Apply();
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, kRasterSize);
    face_ = face;
    // FreeType gives these in 64ths of a pixel: 1920 means 30 pixels.
    ascender_ = float(face->size->metrics.ascender) / 64.0f;
    lineHeight_ = float(face->size->metrics.height) / 64.0f;
    atlas_->Apply();
    return true;
}

// Fills the atlas in rows, left to right. A glyph that would pass the right edge starts a new row,
// placed above the tallest glyph of the current one. False means no room is left for this height,
// with x and y untouched; a lower glyph may still fit.
bool Font::Place(int w, int h, int& x, int& y) {
    if (penX_ + w + kGap > kAtlasSize) {
        penX_ = kGap;
        penY_ += rowH_ + kGap;
        rowH_ = 0;
    }
    if (penY_ + h + kGap > kAtlasSize) return false;
    x = penX_;
    y = penY_;
    penX_ += w + kGap;
    rowH_ = std::max(rowH_, h);
    return true;
}

const Font::Glyph& Font::GlyphOf(char32_t cp) {
    // Results are cached whether or not the font has the glyph, so a missing character is logged
    // and counted once per font.
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = static_cast<FT_Face>(face_);
    // Index 0 is FreeType's mark for a character the font lacks, so it takes the box path below
    // instead of drawing the font's own substitute.
    FT_UInt index = face ? FT_Get_Char_Index(face, FT_ULong(cp)) : 0;
    bool loaded = index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0;
    if (loaded) {
        // The slot belongs to the face and is overwritten by the next load, so metrics and pixels
        // are copied out here.
        FT_GlyphSlot s = face->glyph;
        g.w = int(s->bitmap.width);
        g.h = int(s->bitmap.rows);
        g.left = float(s->bitmap_left);
        g.top = float(s->bitmap_top);
        g.advance = float(s->advance.x) / 64.0f;
        // A space has an empty bitmap: it keeps its advance but takes no room in the atlas.
        if (g.w > 0 && g.h > 0) {
            if (!Place(g.w, g.h, g.x, g.y)) {
                Log::Errorf("Render: the glyph atlas of '{}' is full; more characters draw as boxes", path_);
                loaded = false;
            } else {
                // FreeType's rows run from the top; the texture's from the bottom.
                for (int row = 0; row < g.h; ++row)
                    for (int col = 0; col < g.w; ++col) {
                        // Rows are pitch bytes apart, which can be more than the width because of
                        // padding.
                        uint8_t a = s->bitmap.buffer[row * s->bitmap.pitch + col];
                        atlas_->SetPixel(g.x + col, g.y + (g.h - 1 - row), Color(1, 1, 1, a / 255.0f));
                    }
                // Only marks the change; Layout applies the atlas once for all the glyphs a text
                // added.
                dirty_ = true;
            }
        }
    }
    if (!loaded) {
        if (cp != U' ' && cp != U'\t') {
            ++missing_;
            Log::Errorf("Render: the font '{}' has no glyph for U+{:04X}; it draws as a box", path_, unsigned(cp));
        }
        // An outlined box, the height of a capital letter.
        g = Glyph{};
        g.box = true;
        g.w = kRasterSize / 2;
        g.h = int(kRasterSize * 0.7f);
        g.left = 2;
        g.top = float(g.h);
        g.advance = float(g.w + 4);
        if (Place(g.w, g.h, g.x, g.y)) {
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) {
                    // The two outermost texels on each side are opaque and the inside is clear,
                    // which draws an outline.
                    bool edge = x < 2 || y < 2 || x >= g.w - 2 || y >= g.h - 2;
                    atlas_->SetPixel(g.x + x, g.y + y, Color(1, 1, 1, edge ? 1.0f : 0.0f));
                }
            dirty_ = true;
        } else {
            // With no room even for the box, zero size makes Layout emit no quad while still
            // moving on by the advance, so the following text keeps its place.
            g.w = g.h = 0;
        }
    }
    return glyphs_.emplace(cp, g).first->second;
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float size, const Rect& area, TextAnchor anchor,
                                    float lineSpacing, bool wrap) {
    std::vector<GlyphQuad> out;
    if (size <= 0 || text.empty()) return out;
    float k = size / kRasterSize;
    std::vector<char32_t> cps = Utf8::Decode(text);
    // Lines as ranges of code points, with their widths at the raster size.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t start = 0, lastSpace = SIZE_MAX;
    float width = 0, widthAtSpace = 0;
    // Line breaking works in raster pixels, so the area is scaled up to match: at half the raster
    // size, an area 100 wide allows 200.
    float limit = area.width / k;
    // Runs one step past the end to close the last line. Text that ends in a newline therefore
    // gets one more, empty line, which counts in the total height.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (cps[i] == U'\r') continue;
        float adv = GlyphOf(cps[i]).advance;
        if (cps[i] == U' ') {
            lastSpace = i;
            // Taken before the space is added, so a line broken here is aligned without its
            // trailing space.
            widthAtSpace = width;
        }
        // Breaks only at a space after the line's first character; a word longer than the limit
        // has no such space and runs over the edge.
        if (wrap && width + adv > limit && lastSpace != SIZE_MAX && lastSpace > start) {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            width = 0;
            // Characters after the break were measured as part of the old line and are counted
            // again for the new one. With "aaa bbb", 10 per character and a limit of 50, the
            // second b would reach 60: the first line closes with width 30, and the new one
            // restarts at 10 for the first b.
            for (size_t j = start; j < i; ++j) width += GlyphOf(cps[j]).advance;
            lastSpace = SIZE_MAX;
        }
        width += adv;
    }
    float lineH = lineHeight_ * lineSpacing * k;
    float total = lineH * float(lines.size());
    int a = int(anchor);
    // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and
    // row 1, the right middle.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // The y axis points up, so lines are stacked downwards from here. For the middle row, an area
    // from 0 to 100 and 40 of text give 70, so the text spans 70 to 30. Text taller than the area
    // spills over; nothing is cut.
    float top = row == 0 ? area.YMax() : row == 1 ? area.y + (area.height + total) * 0.5f : area.y + total;
    const float inv = 1.0f / kAtlasSize;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float w = line.width * k;
        float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - w) * 0.5f : area.XMax() - w;
        float baseline = top - float(l) * lineH - ascender_ * k;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (cps[i] == U'\r') continue;
            const Glyph& g = GlyphOf(cps[i]);
            if (g.w > 0 && g.h > 0) {
                GlyphQuad q;
                // The glyph's top is measured up from the baseline: top 20 with height 28 puts the
                // bottom edge 8 below it, as for a letter with a tail.
                q.rect = Rect(x + g.left * k, baseline + (g.top - float(g.h)) * k, float(g.w) * k, float(g.h) * k);
                q.uv0 = Vector2(float(g.x) * inv, float(g.y) * inv);
                q.uv1 = Vector2(float(g.x + g.w) * inv, float(g.y + g.h) * inv);
                out.push_back(q);
            }
            x += g.advance * k;
        }
    }
    // Comes after both passes over the text, when every glyph it needs is in the atlas; text made
    // of cached glyphs skips it.
    if (dirty_) {
        atlas_->Apply(false);
        dirty_ = false;
    }
    return out;
}

// With rich set, drops b, i, color and size tags, opening or closing, and keeps other tags as
// text: "a<b>c</b>" gives "ac". Tabs become four spaces in either mode.
std::string PlainText(std::string_view s, bool rich) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (rich && s[i] == '<') {
            size_t close = s.find('>', i);
            // Without a closing bracket the tag is empty and the test below fails, so the '<' of
            // "a < b" is kept as text.
            std::string_view tag = s.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
            // A prefix match, so that tags carrying a value, such as "color=red", are recognised.
            auto known = [&](std::string_view n) { return tag.rfind(n, 0) == 0; };
            if (close != std::string_view::npos && (tag == "b" || tag == "i" || known("color") || known("size"))) {
                // Stops on the '>' itself; the loop's own increment steps past it.
                i = close;
                continue;
            }
        }
        if (s[i] == '\t') out += "    ";
        else out += s[i];
    }
    return out;
}

void Font::AddQuad(const GlyphQuad& g, const Matrix4x4& toWorld, float z, float lean, const Color& color,
                   std::vector<QuadItem>& out) const {
    // Drawn with a margin of the clear texels around the glyph: a thin stroke ("l", "i") drawn
    // much smaller than the raster size would otherwise cover no pixel's centre and vanish.
    const float m = kGap / 2.0f, texel = 1.0f / kAtlasSize;
    float texW = (g.uv1.x - g.uv0.x) * kAtlasSize, texH = (g.uv1.y - g.uv0.y) * kAtlasSize;
    // Converts the margin from texels to the quad's units: a glyph 20 texels wide drawn 10 wide
    // turns a margin of 2 into 1. A quad of zero width or height gets no margin on that axis,
    // which avoids dividing by zero.
    float mx = texW > 0 ? m * g.rect.width / texW : 0, my = texH > 0 ? m * g.rect.height / texH : 0;
    float a = g.rect.x - mx, b = g.rect.XMax() + mx, y0 = g.rect.y - my, y1 = g.rect.YMax() + my;
    QuadItem& q = out.emplace_back();
    // Corners run bottom left, top left, top right, bottom right. Only the top two move by lean,
    // which slants the glyph and leaves its foot in place.
    q.corners = {toWorld.MultiplyPoint3x4({a, y0, z}), toWorld.MultiplyPoint3x4({a + lean, y1, z}),
                 toWorld.MultiplyPoint3x4({b + lean, y1, z}), toWorld.MultiplyPoint3x4({b, y0, z})};
    q.colors = {color, color, color, color};
    // The texture area grows by the same margin as the corners, so the glyph keeps its size and
    // position. Half a gap per side keeps it out of the neighbouring glyph's texels.
    q.uv0 = Vector2(g.uv0.x - (mx > 0 ? m * texel : 0), g.uv0.y - (my > 0 ? m * texel : 0));
    q.uv1 = Vector2(g.uv1.x + (mx > 0 ? m * texel : 0), g.uv1.y + (my > 0 ? m * texel : 0));
    q.texture = atlas_;
    q.alphaOnly = true;
}

}  // namespace engine
