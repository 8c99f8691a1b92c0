/*
 * Gives drawable UI components their rect transform, their nearest canvas and the colour to draw
 * with, and holds the name tables for the image enums. The drawing colour is worked out afresh on
 * each call, so no cached value has to be kept up to date.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER(Graphic);
REGISTER(Text);
REGISTER(Image);
REGISTER(RawImage);

const std::vector<std::pair<std::string, ImageType>>& EnumNames(ImageType) {
    static const std::vector<std::pair<std::string, ImageType>> n = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}};
    return n;
}

const std::vector<std::pair<std::string, FillMethod>>& EnumNames(FillMethod) {
    static const std::vector<std::pair<std::string, FillMethod>> n = {{"Horizontal", FillMethod::Horizontal},
                                                                     {"Vertical", FillMethod::Vertical},
                                                                     {"Radial90", FillMethod::Radial90},
                                                                     {"Radial180", FillMethod::Radial180},
                                                                     {"Radial360", FillMethod::Radial360}};
    return n;
}

RectTransform& Graphic::rectTransform() { return EnsureRectTransform(entity()); }

Canvas* Graphic::GetCanvas() const {
    // The walk starts at the object itself, so a canvas on the same entity wins over one higher
    // up.
    for (Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->entity().GetComponent<Canvas>()) return c;
    return nullptr;
}

Color Graphic::EffectiveColor() const {
    // The groups scale alpha alone: 0.4 after the tint, under a group alpha of 0.5, becomes 0.2.
    Color c = color * tint_;
    c.a *= GroupAlpha(entity());
    return c;
}

void Graphic::Awake() { EnsureRectTransform(entity()); }

}  // namespace engine
