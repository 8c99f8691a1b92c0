#pragma once
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;
class Animation;

// Advances every enabled Animator and Animation once per frame, after update and routines
// (the animation phase), so late update sees this frame's pose.
class AnimationSystem : public Subsystem {
public:
    void PostUpdate() override;
    int AnimatorCount() const { return count_[0]; }
    int AnimationCount() const { return count_[1]; }

private:
    friend class Animator;
    friend class Animation;
    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);

    // Slots emptied while the lists are walked (an event disabling an animator) are
    // compacted after the pass; additions wait for the next frame.
    template <class T>
    struct List {
        std::vector<T*> items;
        bool holes = false;
    };
    template <class T>
    void AddTo(List<T>& list, T& item, int& count);
    template <class T>
    void RemoveFrom(List<T>& list, T& item, int& count);
    template <class T>
    void Compact(List<T>& list);

    List<Animator> animators_;
    List<Animation> animations_;
    int count_[2] = {0, 0};
    bool iterating_ = false;
};

}  // namespace engine
