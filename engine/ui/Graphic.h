#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"     // TextAnchor, FontStyle
#include "engine/render/Renderer.h"  // Sprite
#include "engine/render/Texture.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a canvas draws; with raycastTarget on, pointer events find it.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform& rectTransform();
    // The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;
    // The tint a selectable's transition or a toggle's fade puts over the colour, as a canvas
    // renderer would; not scene data.
    Color CanvasTint() const { return tint_; }
    void SetCanvasTint(const Color& c) { tint_ = c; }
    // What a renderer would draw with: colour, tint and the alpha of the canvas groups above.
    Color EffectiveColor() const;

    void Awake();
    REFLECT(Graphic) { c.FIELD(color).FIELD(raycastTarget); }

private:
    Color tint_ = Color::White();
};

class Text : public Graphic {
public:
    std::string text;
    std::string font = "Arial";  // a font by name
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;

    REFLECT(Text) {
        c.Base<Graphic>()
            .FIELD(text)
            .FIELD(font)
            .FIELD(fontSize)
            .FIELD(fontStyle)
            .FIELD(lineSpacing)
            .FIELD(supportRichText)
            .FIELD(alignment)
            .FIELD(resizeTextForBestFit);
    }
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
const std::vector<std::pair<std::string, ImageType>>& EnumNames(ImageType);
const std::vector<std::pair<std::string, FillMethod>>& EnumNames(FillMethod);

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0-1; SetFillAmount clamps
    bool fillClockwise = true;
    int fillOrigin = 0;
    bool preserveAspect = false;

    void SetFillAmount(float f) { fillAmount = Mathf::Clamp01(f); }
    REFLECT(Image) {
        c.Base<Graphic>()
            .FIELD(sprite)
            .FIELD(type)
            .FIELD(fillMethod)
            .FIELD(fillAmount)
            .FIELD(fillClockwise)
            .FIELD(fillOrigin)
            .FIELD(preserveAspect);
    }
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    REFLECT(RawImage) { c.Base<Graphic>().FIELD(texture).FIELD(uvRect); }
};

}  // namespace engine
