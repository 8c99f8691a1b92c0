/*
 * Steps the listed animators, then the listed animations, and keeps the two lists they are stepped
 * from. An item carries its own slot number in systemIndex_, so leaving takes no search, and -1
 * means it is in no list. While PostUpdate walks the lists, a removal only empties the slot;
 * Compact closes the gaps after both walks.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

template <class T>
void AnimationSystem::AddTo(List<T>& list, T& item, int& count) {
    // A slot number of 0 or more means the item is listed already, so a second Add changes
    // nothing.
    if (item.systemIndex_ >= 0) return;
    item.systemIndex_ = int(list.items.size());
    list.items.push_back(&item);
    ++count;
}

template <class T>
void AnimationSystem::RemoveFrom(List<T>& list, T& item, int& count) {
    int i = item.systemIndex_;
    if (i < 0 || i >= int(list.items.size()) || list.items[i] != &item) return;
    --count;
    if (iterating_) {
        list.items[i] = nullptr;
        list.holes = true;
    } else {
        // Outside a walk the last item fills the gap, so order is not kept: removing slot 1 of
        // four moves slot 3 there.
        list.items[i] = list.items.back();
        if (list.items[i]) list.items[i]->systemIndex_ = i;
        list.items.pop_back();
    }
    // Must follow the swap, which writes the old slot number back when the item is itself the last
    // one.
    item.systemIndex_ = -1;
}

template <class T>
void AnimationSystem::Compact(List<T>& list) {
    if (!list.holes) return;
    size_t w = 0;
    for (T* t : list.items) {
        if (!t) continue;
        t->systemIndex_ = int(w);
        list.items[w++] = t;
    }
    list.items.resize(w);
    list.holes = false;
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a, count_[0]); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a, count_[0]); }
void AnimationSystem::Add(Animation& a) { AddTo(animations_, a, count_[1]); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(animations_, a, count_[1]); }

void AnimationSystem::PostUpdate() {
    const TimeState& t = World::Current().time;
    iterating_ = true;
    // walked by index up to the sizes at the start: additions join next frame
    const size_t na = animators_.items.size();
    for (size_t i = 0; i < na; ++i) {
        Animator* a = animators_.items[i];
        if (!a) continue;
        float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
        try {
            a->Tick(dt);
        } catch (const std::exception& e) {
            World::ReportError(a, "the animation step", e);
        }
    }
    const size_t nb = animations_.items.size();
    for (size_t i = 0; i < nb; ++i) {
        Animation* a = animations_.items[i];
        if (!a) continue;
        try {
            a->Step(t.deltaTime);
        } catch (const std::exception& e) {
            World::ReportError(a, "the animation step", e);
        }
    }
    iterating_ = false;
    Compact(animators_);
    Compact(animations_);
}

}  // namespace engine
