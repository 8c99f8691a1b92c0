/*
 * Turns pointer events and trigger contacts into runs of instruction lists. For clicks, control
 * starts on the parent object: JEPClickSensor's Start adds a transmit there, the transmit finds
 * the sensor among its children, and each pointer event then goes as a named message to the
 * sensor's object, whose handler runs the matching list. The proximity sensor needs no such relay
 * and runs its lists straight from the trigger callbacks. Both end in RunInstructions, which knows
 * an instruction only by the message "Execute".
 */
#include "player/sensors/JEPSensors.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Register.h"
#include "player/sensors/SensorSupport.h"

namespace park {

REGISTER(JEPClickSensor);
REGISTER(JEPClickSensorTransmit);
REGISTER(JEPProximitySensor);

void RunInstructions(const Component& sensor, const List<Ref<Entity>>& list, LogLevel level) {
    // By index: an instruction may change the list's owner, never the list's size.
    for (size_t i = 0; i < list.size(); ++i) {
        // An empty list does nothing and logs nothing; only a slot that exists but is unset
        // reaches the message below.
        if (Entity* instruction = list[i].Get()) {
            instruction->SendMessage("Execute");
        } else {
            Log::Write(level, "Error found at: " + RootName(sensor) +
                                  " | There is no instructions assigned to be executed. Assign an instruction or "
                                  "set the size of instructions to 0");
        }
    }
}

// --- JEPClickSensor -------------------------------------------------------------------------

void JEPClickSensor::Start() {
    Transform* parent = transform().Parent();
    if (!parent) {
        Log::Errorf("JEPClickSensor on '{}' needs a parent object with a collider to be clicked", entity().Path());
        return;
    }
    // Pointer events arrive at the object with the collider, so without this relay a click would
    // not reach the handlers below.
    parent->entity().AddComponent<JEPClickSensorTransmit>();
}

void JEPClickSensor::OnMouseDownEvent() { RunInstructions(*this, OnMouseDownInstructions, LogLevel::Error); }
void JEPClickSensor::OnMouseUpEvent() { RunInstructions(*this, OnMouseUpInstructions, LogLevel::Error); }
void JEPClickSensor::OnMouseDragEvent() { RunInstructions(*this, OnMouseDragInstructions, LogLevel::Error); }
void JEPClickSensor::OnMouseEnterEvent() { RunInstructions(*this, OnMouseEnterInstructions, LogLevel::Error); }
void JEPClickSensor::OnMouseExitEvent() { RunInstructions(*this, OnMouseExitInstructions, LogLevel::Error); }

// --- JEPClickSensorTransmit -----------------------------------------------------------------

void JEPClickSensorTransmit::Start() {
    cs = entity().GetComponentInChildren<JEPClickSensor>();
    // A trigger no longer blocks movement but still takes the pointer.
    Ref<Collider> collider = GetComponent<Collider>();
    collider->SetTrigger(true);
}

// The message goes by name to the whole object, so other behaviours there answer it too: a
// ClickPopupGUI beside the sensor opens on the same OnMouseUpEvent.
void JEPClickSensorTransmit::OnMouseDown() { cs->entity().SendMessage("OnMouseDownEvent"); }
void JEPClickSensorTransmit::OnMouseUp() { cs->entity().SendMessage("OnMouseUpEvent"); }
void JEPClickSensorTransmit::OnMouseDrag() { cs->entity().SendMessage("OnMouseDragEvent"); }
void JEPClickSensorTransmit::OnMouseEnter() { cs->entity().SendMessage("OnMouseEnterEvent"); }
void JEPClickSensorTransmit::OnMouseExit() { cs->entity().SendMessage("OnMouseExitEvent"); }

// --- JEPProximitySensor ---------------------------------------------------------------------

void JEPProximitySensor::OnTriggerEnter(Collider&) { RunInstructions(*this, OnEnterInstructions, LogLevel::Info); }
// Runs again for each step a collider stays inside, so the instructions in this list must bear
// being repeated.
void JEPProximitySensor::OnTriggerStay(Collider&) { RunInstructions(*this, OnStayInstructions, LogLevel::Info); }
void JEPProximitySensor::OnTriggerExit(Collider&) { RunInstructions(*this, OnExitInstructions, LogLevel::Info); }

}  // namespace park
