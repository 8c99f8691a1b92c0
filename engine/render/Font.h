#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Light.h"  // TextAnchor
#include "engine/render/Texture.h"

namespace engine {

// One glyph of laid-out text: a rectangle in the text's own space (y up) and where it sits in
// the font's atlas.
struct GlyphQuad {
    Rect rect;
    Vector2 uv0, uv1;  // bottom left, top right
};

struct QuadItem;

// Text as drawn: rich-text tags (<b>, <i>, <color=#fff>, </size>...) left out when `rich`;
// tabs are four spaces.
std::string PlainText(std::string_view s, bool rich);

// A font rasterised by FreeType into a glyph atlas (white, coverage in alpha), grown as
// characters are asked for. Names map to Debian's fonts ("Arial" and other sans fonts to
// DejaVu Sans); a font that cannot be loaded falls back to the default one, logged once.
class Font {
public:
    ~Font();
    // The shared font of that name, made on first use; never null while a default font loads.
    static Font* Get(std::string_view name);
    static Font* Default();
    // Where the default font's file is looked for.
    static std::string DefaultPath();

    // Lays out UTF-8 text in `area` (its own space, y up) at `size` pixels per em, lines
    // broken at '\n' and, when `wrap`, at spaces that would leave the area. Each character is
    // one glyph; one the font lacks draws as a box (logged once per character).
    std::vector<GlyphQuad> Layout(std::string_view text, float size, const Rect& area, TextAnchor anchor,
                                  float lineSpacing = 1, bool wrap = true);
    const std::shared_ptr<Texture2D>& Atlas() const { return atlas_; }
    // A laid-out glyph as a quad of the atlas in the colour, its rectangle carried by `toWorld`
    // at depth `z`; `lean` shifts its top edge sideways (italics).
    void AddQuad(const GlyphQuad& g, const Matrix4x4& toWorld, float z, float lean, const Color& color,
                 std::vector<QuadItem>& out) const;
    const std::string& Path() const { return path_; }
    // Characters that drew as a box since the font was made.
    int MissingGlyphs() const { return missing_; }

private:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas
        float left = 0, top = 0, advance = 0;  // at the raster size, pixels
        bool box = false;
    };
    Font() = default;
    bool Open(const std::string& path);
    const Glyph& GlyphOf(char32_t cp);
    bool Place(int w, int h, int& x, int& y);

    static constexpr int kRasterSize = 32;
    static constexpr int kAtlasSize = 512;
    // Clear texels between glyphs: each is drawn with half of them around it (see AddQuad).
    static constexpr int kGap = 4;
    void* face_ = nullptr;  // FT_Face
    std::string path_;
    std::shared_ptr<Texture2D> atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int penX_ = kGap, penY_ = kGap, rowH_ = 0;
    float ascender_ = 0, lineHeight_ = 0;
    int missing_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
