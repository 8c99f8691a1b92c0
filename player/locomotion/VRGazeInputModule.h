#pragma once
// Gaze as the user-interface pointer: the centre of the view hovers what the head points at,
// and a press of "Fire1" clicks it (down, up and click in one frame). No drag, no timed click.
#include <memory>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputModules.h"

namespace park {
using namespace engine;

class VRGazeInputModule : public PointerInputModule {
public:
    RaycastResult CurrentRaycast;      // this frame's gaze hit; empty object when none
    Ref<Entity> currentLookAtHandler;  // the nearest click handler from the hovered object up

    void Process() override;
    PointerEventData* GazeData() const { return pointerEventData.get(); }

    REFLECT(VRGazeInputModule) { c.Base<PointerInputModule>(); }

private:
    void Look();
    void Select();
    std::unique_ptr<PointerEventData> pointerEventData;  // made on the first frame, reused after
    std::vector<RaycastResult> results_;
};

// Raises pointer events on its own object only (not its parents), for the scene data's events.
class IpointerAction : public Behaviour {
public:
    void ClickStateEvent();
    void ClickUpEvent();
    void ClickDownEvent();
    REFLECT(IpointerAction) { c.OP(ClickStateEvent).OP(ClickUpEvent).OP(ClickDownEvent); }
};

// Presses `element` as a submit would (a button answers as if clicked).
class ClickSimulate : public Behaviour {
public:
    Ref<Entity> element;
    void ClickOn();
    REFLECT(ClickSimulate) { c.FIELD(element).OP(ClickOn); }
};

}  // namespace park
