#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void RemoveKeepOrder(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
template <class T>
std::vector<ObjectHandle> Handles(const std::vector<T*>& v) {
    std::vector<ObjectHandle> h;
    h.reserve(v.size());
    for (T* x : v) h.push_back(x->Handle());
    return h;
}
}  // namespace

void RenderSystem::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void RenderSystem::RemoveCamera(Camera* c) { RemoveKeepOrder(cameras_, c); }
void RenderSystem::AddRenderer(Renderer* r) { AddOnce(renderers_, r); }
void RenderSystem::RemoveRenderer(Renderer* r) { RemoveKeepOrder(renderers_, r); }
void RenderSystem::AddParticles(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderSystem::RemoveParticles(ParticleSystem* p) { RemoveKeepOrder(particles_, p); }
void RenderSystem::AddTrail(TrailRenderer* t) { AddOnce(trails_, t); }
void RenderSystem::RemoveTrail(TrailRenderer* t) { RemoveKeepOrder(trails_, t); }

bool RenderSystem::Sees(const Camera& cam, const Renderer& r) const { return Sees(cam, r, cam.FrustumPlanes()); }

bool RenderSystem::Sees(const Camera& cam, const Renderer& r, const std::vector<Plane>& planes) const {
    if (!r.IsActiveAndEnabled()) return false;
    int layer = r.entity().Layer();
    if (!(cam.cullingMask & (1 << layer))) return false;
    Bounds b = r.WorldBounds();
    float cull = size_t(layer) < cam.layerCullDistances.size() ? cam.layerCullDistances[size_t(layer)] : 0.0f;
    if (cull > 0) {
        Vector3 d = b.center - cam.transform().Position();
        float dist = cam.layerCullSpherical ? d.Magnitude() : Vector3::Dot(d, cam.transform().Forward());
        if (dist > cull) return false;
    }
    return Camera::BoundsInside(planes, b);
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(const Camera& cam) const {
    std::vector<Renderer*> out;
    std::vector<Plane> planes = cam.FrustumPlanes();
    for (Renderer* r : renderers_)
        if (Sees(cam, *r, planes)) out.push_back(r);
    return out;
}

void RenderSystem::BeforeRender() {
    World& w = World::Current();
    float dt = w.time.deltaTime;
    for (ObjectHandle h : Handles(particles_))
        if (auto* p = static_cast<ParticleSystem*>(h.Get()); p && p->IsActiveAndEnabled()) p->Advance(dt);
    for (ObjectHandle h : Handles(trails_))
        if (auto* t = static_cast<TrailRenderer*>(h.Get()); t && t->IsActiveAndEnabled()) t->Advance(w.time.time);

    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::vector<ObjectHandle> cams = Handles(order);
    std::vector<ObjectHandle> rends = Handles(renderers_);
    for (ObjectHandle rh : rends)
        if (auto* r = static_cast<Renderer*>(rh.Get())) r->seenThisPass_ = false;
    for (ObjectHandle ch : cams) {
        auto* cam = static_cast<Camera*>(ch.Get());
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        Camera::OnPreCullAll().Raise(cam);
        cam = static_cast<Camera*>(ch.Get());
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        cam->entity().DispatchHook(Hook::OnPreCull, cam);
        cam = static_cast<Camera*>(ch.Get());
        if (!cam) continue;
        // Callbacks may move the camera, but a frame's culling uses its pose after pre-cull.
        std::vector<Plane> planes = cam->FrustumPlanes();
        for (ObjectHandle rh : rends) {
            auto* r = static_cast<Renderer*>(rh.Get());
            cam = static_cast<Camera*>(ch.Get());
            if (!cam) break;
            if (!r || !Sees(*cam, *r, planes)) continue;
            r->seenThisPass_ = true;
            r->entity().DispatchHook(Hook::OnWillRenderObject, cam);
        }
        cam = static_cast<Camera*>(ch.Get());
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        cam->entity().DispatchHook(Hook::OnPreRender, cam);
        if ((cam = static_cast<Camera*>(ch.Get()))) cam->entity().DispatchHook(Hook::OnPostRender, cam);
    }
    for (ObjectHandle rh : rends) {
        auto* r = static_cast<Renderer*>(rh.Get());
        if (!r) continue;
        bool now = r->seenThisPass_ && r->IsActiveAndEnabled();
        if (now == r->visible_) continue;
        r->visible_ = now;
        r->entity().DispatchHook(now ? Hook::OnBecameVisible : Hook::OnBecameInvisible);
    }
}

}  // namespace engine
