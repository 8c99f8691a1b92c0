#pragma once
// Sensors that run lists of instruction objects: each slot is told "Execute" in list order.
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Sends "Execute" to each set slot in order; an unset slot is logged at `level` and skipped.
void RunInstructions(const Component& sensor, const List<Ref<Entity>>& list, LogLevel level);

// Sits on a child of the clickable object; its transmit on the parent forwards the pointer events.
class JEPClickSensor : public Behaviour {
public:
    List<Ref<Entity>> OnMouseDownInstructions;
    List<Ref<Entity>> OnMouseUpInstructions;
    List<Ref<Entity>> OnMouseDragInstructions;
    List<Ref<Entity>> OnMouseEnterInstructions;
    List<Ref<Entity>> OnMouseExitInstructions;

    void Start();
    void OnMouseDownEvent();
    void OnMouseUpEvent();
    void OnMouseDragEvent();
    void OnMouseEnterEvent();
    void OnMouseExitEvent();

    REFLECT(JEPClickSensor) {
        c.FIELD(OnMouseDownInstructions).FIELD(OnMouseUpInstructions).FIELD(OnMouseDragInstructions)
            .FIELD(OnMouseEnterInstructions).FIELD(OnMouseExitInstructions);
        c.OP(OnMouseDownEvent).OP(OnMouseUpEvent).OP(OnMouseDragEvent).OP(OnMouseEnterEvent).OP(OnMouseExitEvent);
    }
};

// Added to the clickable object at run time: turns its pointer events into messages to `cs`'s object.
class JEPClickSensorTransmit : public Behaviour {
public:
    Ref<JEPClickSensor> cs;

    void Start();
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseDrag();
    void OnMouseEnter();
    void OnMouseExit();

    REFLECT(JEPClickSensorTransmit) { c.FIELD(cs); }
};

// On an object with a trigger collider: runs its lists as colliders enter, stay and leave.
class JEPProximitySensor : public Behaviour {
public:
    List<Ref<Entity>> OnEnterInstructions;
    List<Ref<Entity>> OnStayInstructions;
    List<Ref<Entity>> OnExitInstructions;

    void OnTriggerEnter(Collider& other);
    void OnTriggerStay(Collider& other);
    void OnTriggerExit(Collider& other);

    REFLECT(JEPProximitySensor) { c.FIELD(OnEnterInstructions).FIELD(OnStayInstructions).FIELD(OnExitInstructions); }
};

}  // namespace park
