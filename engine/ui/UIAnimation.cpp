/*
 * Slides panels between a remembered rest place and a spot below their canvas. The first call that
 * needs a panel's rest place records where it stands, so RestPosition has to run before anything
 * here moves the panel; later calls reuse the record. MoveIn and MoveOut choose the two ends and
 * hand them to Slide, which stops the panel's previous tween and keeps the new one's id in rest_.
 */
#include "engine/ui/UIAnimation.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UIAnimation& UIAnimation::Instance() {
    static UIAnimation instance;
    return instance;
}

uint64_t UIAnimation::Key(const Entity& e) {
    ObjectHandle h = e.Handle();
    // Generation in the high half, slot in the low one: gen 2 with index 5 gives 0x200000005. The
    // clean-up in RestPosition unpacks keys by the same layout.
    return (uint64_t(h.gen) << 32) | h.index;
}

void UIAnimation::Reset() {
    speed = 1;
    autoAnimation = false;
    moveTime = 0.5f;
    rest_.clear();
}

Vector2 UIAnimation::Current(Entity& panel) const {
    if (auto* rt = panel.GetComponent<RectTransform>()) return rt->AnchoredPosition();
    Vector3 p = panel.transform().LocalPosition();
    return {p.x, p.y};
}

void UIAnimation::Place(Entity& panel, const Vector2& p) const {
    if (auto* rt = panel.GetComponent<RectTransform>()) {
        rt->SetAnchoredPosition(p);
        return;
    }
    Vector3 at = panel.transform().LocalPosition();
    panel.transform().SetLocalPosition({p.x, p.y, at.z});
}

Vector2 UIAnimation::RestPosition(Entity& panel) {
    auto it = rest_.find(Key(panel));
    if (it == rest_.end()) {
        // Panels of unloaded scenes are forgotten once there are many.
        if (rest_.size() >= 256)
            std::erase_if(rest_, [](const auto& kv) {
                return ObjectHandle{uint32_t(kv.first), uint32_t(kv.first >> 32)}.Get() == nullptr;
            });
        it = rest_.emplace(Key(panel), Rest{Current(panel), 0}).first;
    }
    return it->second.at;
}

Vector2 UIAnimation::OutPosition(Entity& panel) {
    // Below the whole canvas, whatever the panel's own place in it.
    float drop = 1000;
    if (auto* rt = panel.GetComponent<RectTransform>())
        if (Canvas* root = rt->RootCanvas())
            if (auto* canvasRect = root->entity().GetComponent<RectTransform>()) {
                // With a canvas sizeDelta.y of 1080 and a panel's of 200, the panel drops 1280; a
                // sum of 0 or less keeps the default 1000.
                float h = canvasRect->SizeDelta().y + rt->SizeDelta().y;
                if (h > 0) drop = h;
            }
    Vector2 r = RestPosition(panel);
    return {r.x, r.y - drop};
}

bool UIAnimation::IsMoving(Entity& panel) const {
    auto it = rest_.find(Key(panel));
    return it != rest_.end() && it->second.tween && TweenHandle(it->second.tween).IsRunning();
}

void UIAnimation::Slide(Entity& panel, const Vector2& from, const Vector2& to, bool deactivateAtEnd) {
    // Makes sure the entry holds a real rest place; the lookup below would otherwise create one
    // with a default position.
    RestPosition(panel);
    Rest& r = rest_[Key(panel)];
    // Two running tweens would both write the panel's position, so the old one is stopped first.
    if (r.tween) TweenHandle(r.tween).Stop();
    r.tween = 0;
    float time = speed > 0 ? moveTime / speed : 0;
    if (time <= 0) {
        Place(panel, to);
        if (deactivateAtEnd) panel.SetActive(false);
        return;
    }
    Place(panel, from);
    // The panel may be destroyed in mid-slide, so the callbacks look it up through this reference
    // and do nothing once it is gone.
    Ref<Entity> target = &panel;
    TweenHandle h = Tween::ValueTo(panel, Vector3(from.x, from.y, 0), Vector3(to.x, to.y, 0), time,
                                   [this, target](const Vector3& v) {
                                       if (Entity* e = target.Get()) Place(*e, {v.x, v.y});
                                   });
    h.Ease(EaseType::EaseOutCubic);
    if (deactivateAtEnd)
        h.OnComplete([target] {
            if (Entity* e = target.Get()) e->SetActive(false);
        });
    r.tween = h.Id();
}

void UIAnimation::MoveIn(Entity& panel) {
    Vector2 rest = RestPosition(panel);
    // A panel already on its way keeps going from where it is; any other comes from below.
    Vector2 from = IsMoving(panel) ? Current(panel) : OutPosition(panel);
    panel.SetActive(true);
    Slide(panel, from, rest, false);
}

void UIAnimation::MoveOut(Entity& panel) {
    // An inactive panel is out of view already.
    if (!panel.ActiveSelf()) return;
    Slide(panel, Current(panel), OutPosition(panel), true);
}

void UIAnimation::PlaceOut(Entity& panel) {
    Vector2 out = OutPosition(panel);  // records the rest place first
    Rest& r = rest_[Key(panel)];
    // A slide still running would pull the panel away from the place set below.
    if (r.tween) TweenHandle(r.tween).Stop();
    r.tween = 0;
    Place(panel, out);
}

void UIAnimation::MoveInChildren(Entity& parent) {
    // The children are gathered first, so the walk does not depend on the child list staying
    // unchanged while panels move. Inactive children are left as they are.
    std::vector<Ref<Entity>> kids;
    for (int i = 0; i < parent.transform().ChildCount(); ++i) kids.emplace_back(&parent.transform().GetChild(i).entity());
    for (Ref<Entity>& k : kids)
        if (Entity* e = k.Get(); e && e->ActiveSelf()) MoveIn(*e);
}

void UIAnimation::SetPointerInput(Canvas& canvas, bool on) {
    for (GraphicRaycaster* r : canvas.entity().GetComponents<GraphicRaycaster>()) r->SetEnabled(on);
    CanvasGroup* g = canvas.entity().GetComponent<CanvasGroup>();
    // A group is added only to switch input off; with none present there is no flag to switch back
    // on.
    if (!g && !on) g = canvas.entity().AddComponent<CanvasGroup>();
    if (g) g->interactable = on;
}

}  // namespace engine
