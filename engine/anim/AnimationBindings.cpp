/*
 * Connects the curves of clips to properties of objects below a root and writes blended values
 * back to them. Each distinct property becomes a target with a block of four channels, and clips
 * that drive the same property share that block, which is what lets their values be mixed. The
 * value a property had when first bound is stored as its default. Objects are reached through
 * handles, so one that has been destroyed is skipped. Queued animation events are also sent from
 * here.
 */
#include "engine/anim/AnimationBindings.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

void DispatchAnimationEvents(Component& owner, std::vector<PendingAnimationEvent>& events) {
    if (events.empty()) return;
    std::vector<PendingAnimationEvent> pending;
    // The queue is emptied before anything is sent, so a handler that queues more events does not
    // disturb this loop.
    pending.swap(events);
    ObjectHandle self = owner.Handle();
    for (const PendingAnimationEvent& p : pending) {
        // Checked before each event because the previous handler may have destroyed the owner. The
        // handle comes first: the owner reference may be used only while the handle still
        // resolves.
        if (!self.Get() || owner.IsDestroying() || owner.entity().IsDestroying()) break;
        if (!owner.entity().SendMessage(p.event->functionName, p.event->parameter, SendOptions::DontRequireReceiver))
            Log::Errorf("AnimationEvent '{}' on '{}' has no receiver (clip '{}')", p.event->functionName,
                        owner.entity().Path(), p.clip ? p.clip->name : std::string());
    }
    // keep the buffer's capacity for the next step
    if (self.Get() && events.empty()) {
        // The handle test above also guards the events buffer, which can be a member of the owner,
        // as it is for Animation. Events queued by handlers stay there for the next dispatch.
        pending.clear();
        events.swap(pending);
    }
}

// Drops all targets, so channel numbers held by clips bound earlier lose their meaning and those
// clips must be bound again.
void AnimationBindings::Reset(Entity* root) {
    root_ = root ? root->Handle() : ObjectHandle{};
    targets_.clear();
    defaults_.clear();
    warned_.clear();
}

Entity* AnimationBindings::Root() const { return static_cast<Entity*>(root_.Get()); }

void AnimationBindings::Bind(BoundClip& bound, const std::shared_ptr<AnimationClip>& clip) {
    // Holds the clip alive for as long as it is bound. The overload taking a reference does not do
    // this, so there the caller must keep the clip.
    bound.keep = clip;
    if (clip) Bind(bound, *clip);
    else bound = BoundClip{};
}

void AnimationBindings::Bind(BoundClip& bound, const AnimationClip& clip) {
    bound.clip = &clip;
    bound.version = clip.Version();
    bound.curves.clear();
    for (const ClipCurve& c : clip.Curves()) {
        int ch = ChannelFor(c, clip.name);
        // Stores a pointer to the curve inside the clip, so it holds only while the clip's curve
        // list is unchanged; the version noted above identifies the list that was bound. Curves
        // that cannot be bound are left out and the others still play.
        if (ch >= 0) bound.curves.push_back({&c.curve, ch});
    }
}

// Returns the channel a curve writes to, adding a target if needed, or -1 when it cannot be bound.
int AnimationBindings::ChannelFor(const ClipCurve& curve, std::string_view clipName) {
    Entity* root = Root();
    if (!root || curve.target.kind == AnimProperty::Invalid) return -1;
    auto warn = [&](const std::string& why) {
        std::string key = curve.path + "|" + curve.property;
        // One warning per path and property until the next Reset, whichever clip asks.
        if (warned_.insert(key).second)
            Log::Warningf("Animation '{}' on '{}': cannot bind '{}' of '{}': {}", clipName, root->Path(),
                          curve.property, curve.path.empty() ? std::string(".") : curve.path, why);
        return -1;
    };
    // An empty path means the root itself.
    Transform* t = curve.path.empty() ? &root->transform() : root->transform().Find(curve.path);
    if (!t) return warn("no object at that path");
    Entity& e = t->entity();

    Target want;
    want.kind = curve.target.kind;
    switch (curve.target.kind) {
    case AnimProperty::LocalPosition:
    case AnimProperty::LocalEuler:
    case AnimProperty::LocalScale:
        want.object = t->Handle();
        // The raw pointer serves to recognise the same object in the search below; reads and
        // writes go through the handle.
        want.identity = t;
        break;
    case AnimProperty::MaterialFloat:
    case AnimProperty::MaterialColor:
    case AnimProperty::MaterialVector:
    case AnimProperty::MaterialTextureST: {
        Renderer* r = e.GetComponent<Renderer>();
        if (!r) return warn("the object has no Renderer");
        want.object = r->Handle();
        want.identity = r;
        want.name = curve.target.name;
        break;
    }
    case AnimProperty::ComponentField:
    case AnimProperty::Enabled: {
        Component* c = e.GetComponent(curve.target.component);
        if (!c) return warn("the object has no " + curve.target.component);
        want.object = c->Handle();
        want.identity = c;
        want.name = curve.target.name;
        if (curve.target.kind == AnimProperty::ComponentField) {
            // Looked up from the component's actual type, so fields registered for its bases are
            // found too. Keeping the accessor avoids a lookup by name in each frame.
            want.field = AnimatedFields::Find(c->Type(), curve.target.name);
            if (!want.field) return warn("the field is not registered for animation");
        } else if (!c->Type().isBehaviour) {
            // Reading and writing this kind cast the object to Behaviour, so other components must
            // be refused here.
            return warn("the component has no enabled flag");
        }
        break;
    }
    case AnimProperty::EntityActive:
        want.object = e.Handle();
        want.identity = &e;
        break;
    case AnimProperty::Invalid: return -1;
    }

    size_t index = 0;
    for (; index < targets_.size(); ++index) {
        const Target& x = targets_[index];
        // The name is part of the match because one renderer or component can have several
        // animated properties.
        if (x.kind == want.kind && x.identity == want.identity && x.name == want.name) break;
    }
    if (index == targets_.size()) {
        targets_.push_back(std::move(want));
        // Grown before its address is taken, since resizing may move the array. The read happens
        // once, when the target is new, so a clip bound later to the same property does not
        // replace the rest value with an animated one.
        defaults_.resize(targets_.size() * 4, 0.0f);
        ReadCurrent(targets_.back(), &defaults_[index * 4]);
    }
    // Records which of the four channels a curve drives.
    targets_[index].mask |= uint8_t(1u << curve.target.channel);
    // The target at index 2 owns channels 8 to 11, so its channel 1 is number 9.
    return int(index) * 4 + curve.target.channel;
}

// Leaves the output as it was when the object or its material is gone; for a new target that means
// zeros.
void AnimationBindings::ReadCurrent(const Target& t, float* out) const {
    Object* o = t.object.Get();
    if (!o) return;
    switch (t.kind) {
    case AnimProperty::LocalPosition: {
        Vector3 p = static_cast<Transform*>(o)->LocalPosition();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        break;
    }
    case AnimProperty::LocalEuler: {
        Vector3 p = static_cast<Transform*>(o)->LocalEulerAngles();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        break;
    }
    case AnimProperty::LocalScale: {
        Vector3 p = static_cast<Transform*>(o)->LocalScale();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        break;
    }
    case AnimProperty::MaterialFloat:
    case AnimProperty::MaterialColor:
    case AnimProperty::MaterialVector:
    case AnimProperty::MaterialTextureST: {
        // the renderer's own copy: what the shared asset holds stays untouched
        std::shared_ptr<Material> m = static_cast<Renderer*>(o)->GetMaterial();
        if (!m) return;
        if (t.kind == AnimProperty::MaterialFloat) {
            out[0] = m->GetFloat(t.name);
        } else if (t.kind == AnimProperty::MaterialColor) {
            Color c = m->GetColor(t.name);
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        } else if (t.kind == AnimProperty::MaterialVector) {
            Vector4 v = m->GetVector(t.name);
            out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
        } else {
            // Scale takes channels 0 and 1 and offset 2 and 3, the layout the masks in Apply rely
            // on.
            Vector2 s = m->GetTextureScale(t.name), off = m->GetTextureOffset(t.name);
            out[0] = s.x, out[1] = s.y, out[2] = off.x, out[3] = off.y;
        }
        break;
    }
    case AnimProperty::ComponentField: t.field->get(*static_cast<Component*>(o), out); break;
    case AnimProperty::Enabled: out[0] = static_cast<Behaviour*>(o)->Enabled() ? 1.0f : 0.0f; break;
    case AnimProperty::EntityActive: out[0] = static_cast<Entity*>(o)->ActiveSelf() ? 1.0f : 0.0f; break;
    case AnimProperty::Invalid: break;
    }
}

void AnimationBindings::Apply(const float* values, const uint8_t* touched) {
    for (size_t ti = 0; ti < targets_.size(); ++ti) {
        const Target& t = targets_[ti];
        const size_t base = ti * 4;
        uint8_t m = 0;
        for (int c = 0; c < 4; ++c)
            if (touched[base + c] && (t.mask & (1u << c))) m |= uint8_t(1u << c);
        if (!m) continue;
        Object* o = t.object.Get();
        if (!o || o->IsDestroying()) continue;
        const float* v = values + base;
        auto pick = [&](float current, int c) { return (m & (1u << c)) ? v[c] : current; };
        switch (t.kind) {
        case AnimProperty::LocalPosition: {
            auto* tr = static_cast<Transform*>(o);
            Vector3 p = tr->LocalPosition();
            Vector3 n(pick(p.x, 0), pick(p.y, 1), pick(p.z, 2));
            // An unchanged value is not set again, which spares the transform a needless change.
            if (n != p) tr->SetLocalPosition(n);
            break;
        }
        case AnimProperty::LocalScale: {
            auto* tr = static_cast<Transform*>(o);
            Vector3 p = tr->LocalScale();
            Vector3 n(pick(p.x, 0), pick(p.y, 1), pick(p.z, 2));
            if (n != p) tr->SetLocalScale(n);
            break;
        }
        case AnimProperty::LocalEuler: {
            // axes no curve drives keep the rest pose: reading Euler angles back each frame could flip them
            const float* rest = &defaults_[base];
            // With only y driven, at 90, the rotation is built from the rest x, 90 and the rest z.
            Quaternion q = Quaternion::Euler(pick(rest[0], 0), pick(rest[1], 1), pick(rest[2], 2));
            auto* tr = static_cast<Transform*>(o);
            Quaternion cur = tr->LocalRotation();
            if (q.x != cur.x || q.y != cur.y || q.z != cur.z || q.w != cur.w) tr->SetLocalRotation(q);
            break;
        }
        case AnimProperty::MaterialFloat:
        case AnimProperty::MaterialColor:
        case AnimProperty::MaterialVector:
        case AnimProperty::MaterialTextureST: {
            std::shared_ptr<Material> mat = static_cast<Renderer*>(o)->GetMaterial();
            if (!mat) break;
            if (t.kind == AnimProperty::MaterialFloat) {
                mat->SetFloat(t.name, v[0]);
            } else if (t.kind == AnimProperty::MaterialColor) {
                // A material without this colour property supplies no current value, so the
                // captured default fills the channels no curve drives.
                Color c = mat->HasProperty(t.name) ? mat->GetColor(t.name) : Color(defaults_[base], defaults_[base + 1],
                                                                                   defaults_[base + 2], defaults_[base + 3]);
                mat->SetColor(t.name, Color(pick(c.r, 0), pick(c.g, 1), pick(c.b, 2), pick(c.a, 3)));
            } else if (t.kind == AnimProperty::MaterialVector) {
                Vector4 x = mat->GetVector(t.name);
                mat->SetVector(t.name, Vector4(pick(x.x, 0), pick(x.y, 1), pick(x.z, 2), pick(x.w, 3)));
            } else {
                // Bits 0 and 1 are the scale, bits 2 and 3 the offset; a half that is not driven
                // is not written.
                if (m & 3u) {
                    Vector2 s = mat->GetTextureScale(t.name);
                    mat->SetTextureScale(t.name, Vector2(pick(s.x, 0), pick(s.y, 1)));
                }
                if (m & 12u) {
                    Vector2 off = mat->GetTextureOffset(t.name);
                    mat->SetTextureOffset(t.name, Vector2(pick(off.x, 2), pick(off.y, 3)));
                }
            }
            break;
        }
        case AnimProperty::ComponentField: {
            auto& c = *static_cast<Component*>(o);
            float cur[4] = {0, 0, 0, 0};
            t.field->get(c, cur);
            // The setter writes the whole field, so undriven channels must carry the value just
            // read. Entries beyond the accessor's channel count are ignored by the setters made
            // from member pointers.
            for (int i = 0; i < 4; ++i) cur[i] = pick(cur[i], i);
            t.field->set(c, cur);
            break;
        }
        // A blended value has to pass one half to count as on: a curve at 1 with weight 0.3 over a
        // rest value of 0 gives 0.3, which is off.
        case AnimProperty::Enabled: static_cast<Behaviour*>(o)->SetEnabled(v[0] > 0.5f); break;
        case AnimProperty::EntityActive: static_cast<Entity*>(o)->SetActive(v[0] > 0.5f); break;
        case AnimProperty::Invalid: break;
        }
    }
}

}  // namespace engine
