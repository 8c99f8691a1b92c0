#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
const std::vector<std::pair<std::string, LightType>>& EnumNames(LightType);
const std::vector<std::pair<std::string, LightShadows>>& EnumNames(LightShadows);
const std::vector<std::pair<std::string, LightRenderMode>>& EnumNames(LightRenderMode);

// The look of a lens flare; only its name and element count are kept.
class Flare : public Asset {
public:
    int elementCount = 0;
    static std::shared_ptr<Flare> LoadAsset(const std::string& path);
};

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float bounceIntensity = 1;
    float range = 10;
    float spotAngle = 30;
    std::shared_ptr<Texture> cookie;
    float cookieSize = 10;
    std::shared_ptr<Flare> flare;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    float shadowBias = 0.05f;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;

    // The enabled lights of the current world.
    static std::vector<Light*> GetLights(LightType type, int layer);

    void OnEnable();
    void OnDisable();

    // "type" names the component's class in scene data, so the light's type is "lightType" there.
    REFLECT(Light) {
        c.Field("lightType", &Light::type)
            .FIELD(color)
            .FIELD(intensity)
            .FIELD(bounceIntensity)
            .FIELD(range)
            .FIELD(spotAngle)
            .FIELD(cookie)
            .FIELD(cookieSize)
            .FIELD(flare)
            .FIELD(shadows)
            .FIELD(shadowStrength)
            .FIELD(shadowBias)
            .FIELD(renderMode)
            .FIELD(cullingMask);
    }
};

// Throws a material onto the scene through a frustum of its own.
class Projector : public Behaviour {
public:
    std::shared_ptr<Material> material;
    float fieldOfView = 60;
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    int ignoreLayers = 0;
    void OnEnable();
    void OnDisable();
    REFLECT(Projector) {
        c.FIELD(material)
            .FIELD(fieldOfView)
            .FIELD(aspectRatio)
            .FIELD(orthographic)
            .FIELD(orthographicSize)
            .FIELD(nearClipPlane)
            .FIELD(farClipPlane)
            .FIELD(ignoreLayers);
    }
};

class LensFlare : public Behaviour {
public:
    float brightness = 1;
    Color color = Color::White();
    float fadeSpeed = 3;
    std::shared_ptr<Flare> flare;
    void OnEnable();
    void OnDisable();
    REFLECT(LensFlare) { c.FIELD(brightness).FIELD(color).FIELD(fadeSpeed).FIELD(flare); }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
const std::vector<std::pair<std::string, TextAnchor>>& EnumNames(TextAnchor);
const std::vector<std::pair<std::string, TextAlignment>>& EnumNames(TextAlignment);
const std::vector<std::pair<std::string, FontStyle>>& EnumNames(FontStyle);

// Text placed in the world, drawn from the font's glyph atlas: characterSize metres per ten
// pixels of the font size, in the object's plane, read from the front (the object's -z side).
class TextMesh : public Behaviour {
public:
    std::string text;
    int fontSize = 0;  // 0: the font's own size
    Color color = Color::White();
    float characterSize = 1;
    float lineSpacing = 1;
    float offsetZ = 0;
    float tabSize = 4;
    bool richText = true;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    FontStyle fontStyle = FontStyle::Normal;
    std::string font;  // font name

    void OnEnable();
    void OnDisable();
    REFLECT(TextMesh) {
        c.FIELD(text)
            .FIELD(fontSize)
            .FIELD(color)
            .FIELD(characterSize)
            .FIELD(lineSpacing)
            .FIELD(offsetZ)
            .FIELD(tabSize)
            .FIELD(richText)
            .FIELD(anchor)
            .FIELD(alignment)
            .FIELD(fontStyle)
            .FIELD(font);
    }
};

}  // namespace engine
