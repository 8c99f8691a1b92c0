/*
 * Keeps the lists of enabled render objects and runs the per-frame pass that moves effects
 * forward, culls and raises visibility hooks. BeforeRender takes snapshots of the lists, because
 * hooks may destroy or disable objects while it loops. It records one View per camera in
 * lastViews_, and SeenInLastPass later tests other renderers against those views on demand. The
 * pass number and the epochs tell when a cached answer or the listener list is out of date.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Adding an object twice keeps its first position, so the lists stay in enabling order without
// duplicates. The search is linear.
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
// Shifts the later entries down instead of swapping in the last one, since the order is visible to
// callers and breaks ties between cameras of equal depth. Removing an absent pointer does nothing.
template <class T>
void RemoveKeepOrder(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
// Handles let a loop notice that an object has gone: Get() is tested for null where a raw pointer
// would dangle.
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
// The epoch moves even if the renderer was already listed; that costs one rebuild of the listener
// list and nothing else.
void RenderSystem::AddRenderer(Renderer* r) {
    AddOnce(renderers_, r);
    ++renderersEpoch_;
}
void RenderSystem::RemoveRenderer(Renderer* r) {
    RemoveKeepOrder(renderers_, r);
    ++renderersEpoch_;
}
void RenderSystem::AddParticles(ParticleSystem* p) { AddOnce(particles_, p); }
void RenderSystem::RemoveParticles(ParticleSystem* p) { RemoveKeepOrder(particles_, p); }
void RenderSystem::AddTrail(TrailRenderer* t) { AddOnce(trails_, t); }
void RenderSystem::RemoveTrail(TrailRenderer* t) { RemoveKeepOrder(trails_, t); }
void RenderSystem::AddLight(Light* l) { AddOnce(lights_, l); }
void RenderSystem::RemoveLight(Light* l) { RemoveKeepOrder(lights_, l); }
void RenderSystem::AddProjector(Projector* p) { AddOnce(projectors_, p); }
void RenderSystem::RemoveProjector(Projector* p) { RemoveKeepOrder(projectors_, p); }
void RenderSystem::AddFlare(LensFlare* f) { AddOnce(flares_, f); }
void RenderSystem::RemoveFlare(LensFlare* f) { RemoveKeepOrder(flares_, f); }
void RenderSystem::AddText(TextMesh* t) { AddOnce(texts_, t); }
void RenderSystem::RemoveText(TextMesh* t) { RemoveKeepOrder(texts_, t); }

RenderSystem::View RenderSystem::ViewOf(const Camera& cam) { return ViewOf(cam, cam.FrustumPlanes()); }

// Takes the planes from the caller, so culling can use a frustum other than the camera's own. The
// braces fill View in field order, so reordering its fields breaks this line.
RenderSystem::View RenderSystem::ViewOf(const Camera& cam, std::vector<Plane> planes) {
    return {std::move(planes),         cam.transform().Position(), cam.transform().Forward(),
            cam.cullingMask,           cam.layerCullDistances,     cam.layerCullSpherical};
}

bool RenderSystem::Sees(const View& v, const Renderer& r) {
    return r.IsActiveAndEnabled() && Sees(v, r.entity().Layer(), r.WorldBounds());
}

// The cheap tests come first and the frustum test last. A layer past the end of the distance list,
// or with distance 0, has no limit. For a centre at (30, 0, 40) from a camera facing +Z, the
// spherical distance is 50 and the depth 40, so a limit of 45 culls it in spherical mode only. A
// centre behind the camera has negative depth and is left to the frustum test.
bool RenderSystem::Sees(const View& v, int layer, const Bounds& b) {
    if (!(v.cullingMask & (1 << layer))) return false;
    float cull = size_t(layer) < v.layerCullDistances.size() ? v.layerCullDistances[size_t(layer)] : 0.0f;
    if (cull > 0) {
        Vector3 d = b.center - v.position;
        float dist = v.layerCullSpherical ? d.Magnitude() : Vector3::Dot(d, v.forward);
        if (dist > cull) return false;
    }
    return Camera::BoundsInside(v.planes, b);
}

bool RenderSystem::Sees(const Camera& cam, const Renderer& r) const { return Sees(ViewOf(cam), r); }

// Rebuilds only when a renderer or component epoch has moved. BeforeRender must call it before
// advancing pass_ and clearing lastViews_, because a rebuild asks SeenInLastPass about the
// previous pass.
const std::vector<Renderer*>& RenderSystem::Listeners() {
    if (listenersRenderers_ == renderersEpoch_ && listenersComponents_ == Entity::ComponentEpoch())
        return listeners_;
    listeners_.clear();
    for (Renderer* r : renderers_)
        for (const Component* c : r->entity().Components()) {
            const TypeInfo& t = c->Type();
            if (t.isBehaviour && (t.Has(Hook::OnWillRenderObject) || t.Has(Hook::OnBecameVisible) ||
                                  t.Has(Hook::OnBecameInvisible))) {
                SeenInLastPass(*r);  // a new listener's changes count from what the last pass saw
                listeners_.push_back(r);
                // One matching component is enough; going on could list the renderer twice and
                // raise its hooks twice.
                break;
            }
        }
    listenersRenderers_ = renderersEpoch_;
    listenersComponents_ = Entity::ComponentEpoch();
    return listeners_;
}

// Works the answer out at most once per pass and keeps it in the renderer. It uses the renderer's
// bounds and enabled state at the time of the first question, against the views stored by the
// pass. With no views the answer is false.
bool RenderSystem::SeenInLastPass(const Renderer& r) {
    if (r.passEvaluated_ == pass_) return r.visible_;
    r.passEvaluated_ = pass_;
    r.visible_ = false;
    for (const View& v : lastViews_)
        if (Sees(v, r)) {
            r.visible_ = true;
            break;
        }
    return r.visible_;
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(const Camera& cam) const {
    std::vector<Renderer*> out;
    View v = ViewOf(cam);
    for (Renderer* r : renderers_)
        if (Sees(v, *r)) out.push_back(r);
    return out;
}

void RenderSystem::BeforeRender() {
    World& w = World::Current();
    float dt = w.time.deltaTime;
    for (ObjectHandle h : Handles(particles_))
        if (auto* p = static_cast<ParticleSystem*>(h.Get()); p && p->IsActiveAndEnabled()) p->Advance(dt);
    for (ObjectHandle h : Handles(trails_))
        if (auto* t = static_cast<TrailRenderer*>(h.Get()); t && t->IsActiveAndEnabled()) t->Advance(w.time.time);

    // Sorts a copy, so cameras_ keeps its enabling order and may change during callbacks. The
    // stable sort lets cameras of equal depth run in that order.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::vector<ObjectHandle> cams = Handles(order);
    // Pointers are followed as they are until a callback has run: only a callback can take a
    // renderer or a camera away in the middle of the pass; after one, every use is checked.
    const std::vector<Renderer*> rends = Listeners();
    ++pass_;
    lastViews_.clear();
    const std::vector<ObjectHandle> rendHandles = Handles(rends);
    bool called = false;
    auto renderer = [&](size_t i) -> Renderer* {
        return !called || rendHandles[i].Get() ? rends[i] : nullptr;
    };
    // Cleared once before all cameras, since the flag gathers sightings: being seen by one of two
    // cameras is enough.
    for (Renderer* r : rends) r->seenThisPass_ = false;
    for (ObjectHandle ch : cams) {
        auto* cam = static_cast<Camera*>(ch.Get());
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        if (Camera::OnPreCullAll().Count() > 0) {
            called = true;
            Camera::OnPreCullAll().Raise(cam);
            cam = static_cast<Camera*>(ch.Get());
            if (!cam || !cam->IsActiveAndEnabled()) continue;
        }
        if (cam->entity().DispatchHook(Hook::OnPreCull, cam)) {
            called = true;
            cam = static_cast<Camera*>(ch.Get());
            // A camera disabled by its own OnPreCull is still culled for, but the check after the
            // renderer loop skips its OnPreRender and OnPostRender.
            if (!cam) continue;
        }
        // Callbacks may move the camera, but a frame's culling uses its pose after pre-cull.
        lastViews_.push_back(ViewOf(*cam));
        const View& view = lastViews_.back();
        for (size_t i = 0; i < rends.size(); ++i) {
            Renderer* r = renderer(i);
            if (!r || !Sees(view, *r)) continue;
            r->seenThisPass_ = true;
            if (r->entity().DispatchHook(Hook::OnWillRenderObject, cam)) {
                called = true;
                // If the hook destroyed the camera, the remaining renderers are skipped; sightings
                // already marked still count.
                if (!(cam = static_cast<Camera*>(ch.Get()))) break;
            }
        }
        cam = static_cast<Camera*>(ch.Get());
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        called |= cam->entity().DispatchHook(Hook::OnPreRender, cam);
        if ((cam = static_cast<Camera*>(ch.Get()))) called |= cam->entity().DispatchHook(Hook::OnPostRender, cam);
    }
    // Runs after all cameras, so a renderer gets at most one change hook per pass. One that was
    // visible and is now seen by a single camera gets none.
    for (size_t i = 0; i < rends.size(); ++i) {
        Renderer* r = renderer(i);
        if (!r) continue;
        bool now = r->seenThisPass_ && r->IsActiveAndEnabled();
        // Marks the answer as settled, so SeenInLastPass returns visible_ instead of testing
        // again. Both fields are written before the hook runs, so a callback that asks gets the
        // new state.
        r->passEvaluated_ = pass_;
        if (now == r->visible_) continue;
        r->visible_ = now;
        called |= r->entity().DispatchHook(now ? Hook::OnBecameVisible : Hook::OnBecameInvisible);
    }
}

}  // namespace engine
