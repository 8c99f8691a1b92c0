#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// Turns its object with the headset: the head pose is applied at the start of every frame,
// before any behaviour's update, as the headset runtime does with its camera.
class HeadTracker : public Behaviour {
public:
    bool trackPosition = false;
    void OnEnable();
    void OnDisable();
    REFLECT(HeadTracker) { c.FIELD(trackPosition); }
};

class HeadTracking : public Subsystem {
public:
    void BeginFrame() override;
    int Order() const override { return 10; }  // after the input is sampled
    std::vector<HeadTracker*> trackers;
};

}  // namespace engine
