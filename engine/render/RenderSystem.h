#pragma once
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"

#include "engine/core/World.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Renderer;
class ParticleSystem;
class TrailRenderer;
class Light;
class Projector;
class LensFlare;
class TextMesh;

// The render side of a world: enabled cameras and renderers, particle systems and trails.
// Before rendering each frame it advances particles and trails, then, for each enabled
// camera in depth order, raises the process-wide Camera::OnPreCullAll callbacks, OnPreCull,
// OnWillRenderObject on the objects of the renderers it sees, OnPreRender and OnPostRender;
// visibility changes raise OnBecameVisible/Invisible. Only renderers whose objects answer one
// of those hooks are culled in the pass; any other renderer's visibility is worked out against
// the pass's views when someone asks, so scenery nobody listens to costs nothing per frame.
class RenderSystem : public Subsystem {
public:
    // Used by particles' gravity modifier; the physics module keeps it equal to its gravity.
    Vector3 gravity{0, -9.81f, 0};

    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    const std::vector<ParticleSystem*>& Particles() const { return particles_; }
    void AddParticles(ParticleSystem* p);
    void RemoveParticles(ParticleSystem* p);
    void AddTrail(TrailRenderer* t);
    void RemoveTrail(TrailRenderer* t);
    // The enabled lights, in the order they were enabled.
    const std::vector<Light*>& Lights() const { return lights_; }
    void AddLight(Light* l);
    void RemoveLight(Light* l);
    // Enabled projectors, lens flares and text meshes, in the order they were enabled.
    const std::vector<Projector*>& Projectors() const { return projectors_; }
    void AddProjector(Projector* p);
    void RemoveProjector(Projector* p);
    const std::vector<LensFlare*>& Flares() const { return flares_; }
    void AddFlare(LensFlare* f);
    void RemoveFlare(LensFlare* f);
    const std::vector<TextMesh*>& Texts() const { return texts_; }
    void AddText(TextMesh* t);
    void RemoveText(TextMesh* t);

    // Renderers the camera would draw: enabled, in its culling mask, inside its frustum and
    // nearer than the layer's cull distance.
    std::vector<Renderer*> VisibleRenderers(const Camera& cam) const;
    bool Sees(const Camera& cam, const Renderer& r) const;

    // What a frame's culling needs of one camera, worked out once for all renderers.
    struct View {
        std::vector<Plane> planes;
        Vector3 position, forward;
        int cullingMask = 0;
        std::vector<float> layerCullDistances;
        bool layerCullSpherical = false;
    };
    static View ViewOf(const Camera& cam);
    static View ViewOf(const Camera& cam, std::vector<Plane> planes);
    static bool Sees(const View& v, const Renderer& r);
    // Bounds on a layer: in the view's culling mask, nearer than the layer's cull distance and
    // inside its frustum.
    static bool Sees(const View& v, int layer, const Bounds& b);

    // Seen by a camera of the last pass (see Renderer::isVisible).
    bool SeenInLastPass(const Renderer& r);

    void BeforeRender() override;
    int Order() const override { return 100; }

private:
    // The renderers whose objects answer a visibility hook, kept until renderers or
    // components come or go.
    const std::vector<Renderer*>& Listeners();

    std::vector<Renderer*> listeners_;
    uint64_t renderersEpoch_ = 0, listenersRenderers_ = UINT64_MAX, listenersComponents_ = UINT64_MAX;
    std::vector<View> lastViews_;
    int64_t pass_ = 0;

    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    std::vector<Light*> lights_;
    std::vector<Projector*> projectors_;
    std::vector<LensFlare*> flares_;
    std::vector<TextMesh*> texts_;
};

}  // namespace engine
