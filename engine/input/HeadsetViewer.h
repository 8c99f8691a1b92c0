#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

// The headset runtime's viewer: the rig whose first child is the head. Its trigger flag goes up
// with a tap (the viewer's trigger or a screen touch) and stays up until the end of the first frame
// that runs a physics step, so that a behaviour reading it in a fixed step never misses a press.
// While the time scale is 0 no step will come, and the flag goes at the end of the frame.
class HeadsetViewer : public Behaviour {
public:
    bool triggered = false;

    void OnEnable();
    void OnDisable();
    bool Triggered() const { return triggered; }
    // The view transform (the first child); null when the rig has no child.
    Transform* Head();

    REFLECT(HeadsetViewer) { c.FIELD(triggered).OP(Triggered); }
};

class HeadsetViewers : public Subsystem {
public:
    void OnAttach(World& w) override { world_ = &w; }
    void BeginFrame() override;
    void EndOfFrame() override;
    int Order() const override { return 10; }  // after the input is sampled
    std::vector<HeadsetViewer*> viewers;

private:
    World* world_ = nullptr;
    int64_t stepsAtStart_ = 0;
};

}  // namespace engine
