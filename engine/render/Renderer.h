#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
const std::vector<std::pair<std::string, ShadowCastingMode>>& EnumNames(ShadowCastingMode);

// What a renderer draws with. `materials` holds the shared materials as the scene data names
// them; GetMaterial() swaps the first for a private copy the first time it is asked for, and
// returns that copy from then on, so the shared asset stays untouched.
class Renderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> materials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    int lightmapIndex = -1;

    // The first material, copied for this renderer on first access (the default material
    // when there is none).
    std::shared_ptr<Material> GetMaterial();
    // Uses m as this renderer's own material (no copy).
    void SetMaterial(std::shared_ptr<Material> m);
    std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Every material, each copied once for this renderer.
    std::vector<std::shared_ptr<Material>> Materials();
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& m);
    // True once a private copy of slot i was made.
    bool HasInstance(size_t i = 0) const { return i < instanced_.size() && instanced_[i]; }

    // Bounds in world space: the local bounds carried through the transform, kept until the
    // transform's change stamp or the local bounds change.
    Bounds WorldBounds() const;
    // Seen by some camera in the last render pass (for a renderer whose object answers no
    // visibility hook, worked out when asked, against the pass's views and today's bounds).
    bool isVisible() const;

    void OnEnable();
    void OnDisable();

    REFLECT(Renderer) {
        c.FIELD(materials)
            .FIELD(shadowCastingMode)
            .FIELD(receiveShadows)
            .FIELD(sortingOrder)
            .FIELD(sortingLayerName)
            .FIELD(lightmapIndex);
    }

protected:
    // Local-space bounds, or world-space ones when `world` is set.
    virtual Bounds ContentBounds(bool& world) const = 0;

private:
    friend class RenderSystem;
    std::vector<bool> instanced_;
    mutable bool visible_ = false;
    bool seenThisPass_ = false;
    mutable int64_t passEvaluated_ = -1;
    mutable uint64_t boundsStamp_ = UINT64_MAX;
    mutable Bounds boundsLocal_, boundsWorld_;
};

// Which mesh a mesh renderer on the same object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> sharedMesh() const { return mesh; }
    REFLECT(MeshFilter) { c.FIELD(mesh); }
};

class MeshRenderer : public Renderer {
public:
    REFLECT(MeshRenderer) { c.Base<Renderer>(); }

protected:
    Bounds ContentBounds(bool& world) const override;

private:
    // The filter last found and its place among the object's components: checked, not
    // followed, before use, so a removed filter is never read.
    mutable const Component* filter_ = nullptr;
    mutable size_t filterIndex_ = 0;
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    Ref<Transform> rootBone;
    List<Ref<Transform>> bones;
    Bounds localBounds;
    bool updateWhenOffscreen = false;
    REFLECT(SkinnedMeshRenderer) {
        c.Base<Renderer>().FIELD(sharedMesh).FIELD(rootBone).FIELD(bones).FIELD(localBounds).FIELD(updateWhenOffscreen);
    }

protected:
    Bounds ContentBounds(bool& world) const override;
};

// A rectangle of a texture; sizes in world units are pixels / pixelsPerUnit.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;                    // pixels of the texture
    Vector2 pivot{0.5f, 0.5f};    // within rect, 0..1
    float pixelsPerUnit = 100;
    Vector4 border;

    Bounds bounds() const;
    // The whole texture when rect has no area.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // "x.sprite.json" ({"texture", "rect", "pivot", "pixelsPerUnit"}) or a texture path.
    static std::shared_ptr<Sprite> LoadAsset(const std::string& path);
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    REFLECT(SpriteRenderer) { c.Base<Renderer>().FIELD(sprite).FIELD(color).FIELD(flipX).FIELD(flipY); }

protected:
    Bounds ContentBounds(bool& world) const override;
};

// A polyline with widths and colours along it.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    bool loop = false;
    int numCornerVertices = 0;
    int numCapVertices = 0;

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n);
    // Out-of-range indices are refused with a log line (a zero vector is read).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& p) { positions = p; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(const Color& start, const Color& end) {
        startColor = start;
        endColor = end;
    }

    REFLECT(LineRenderer) {
        c.Base<Renderer>()
            .FIELD(positions)
            .FIELD(startWidth)
            .FIELD(endWidth)
            .FIELD(widthMultiplier)
            .FIELD(startColor)
            .FIELD(endColor)
            .FIELD(useWorldSpace)
            .FIELD(loop)
            .FIELD(numCornerVertices)
            .FIELD(numCapVertices);
    }

protected:
    Bounds ContentBounds(bool& world) const override;
};

// Leaves a trail of the object's recent world positions, each kept for `time` seconds.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float startWidth = 1;
    float endWidth = 0;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.1f;
    bool autodestruct = false;
    bool emitting = true;

    int positionCount() const { return int(points_.size()); }
    Vector3 GetPosition(int index) const;
    void Clear() { points_.clear(); }
    // Called once per frame by the render subsystem.
    void Advance(float now);

    void OnEnable();
    void OnDisable();

    REFLECT(TrailRenderer) {
        c.Base<Renderer>()
            .FIELD(time)
            .FIELD(startWidth)
            .FIELD(endWidth)
            .FIELD(widthMultiplier)
            .FIELD(startColor)
            .FIELD(endColor)
            .FIELD(minVertexDistance)
            .FIELD(autodestruct)
            .FIELD(emitting);
    }

protected:
    Bounds ContentBounds(bool& world) const override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    std::vector<Point> points_;
    bool hadPoints_ = false;
    float lastMove_ = 0;
};

}  // namespace engine
